// printf-style formatting into a std::string. The formats are Shift-JIS bytes:
// no trailing byte of a double-byte character is '%', so the directives read
// the same as in ASCII and widths count bytes.
#pragma once

#include <string>

void AppendFormatted(std::string& out, const char* format, ...);
