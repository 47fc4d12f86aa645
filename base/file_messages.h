// The message for a file that cannot be read, in UTF-8, with %s for its
// name: the data file reader's, and the program's string resource of that
// message, so both say it in the same words.
#pragma once

inline constexpr char kCannotReadFileText[] = "ファイル %s を読むことができません。";
