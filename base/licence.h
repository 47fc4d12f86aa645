// Who holds the copyright and under what licence, as every program's
// --version tells it after its own line, the way GNU programs do.
#pragma once

inline constexpr char kCopyrightLine[] = "Copyright (C) 2026 KR Catalog Team";
inline constexpr char kLicenceLines[] =
    "License MIT: <https://spdx.org/licenses/MIT.html>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
