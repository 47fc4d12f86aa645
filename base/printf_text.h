// printf-style formatting into a std::string. The formats are Shift-JIS bytes:
// no trailing byte of a double-byte character is '%', so the directives read
// the same as in ASCII and widths count bytes.
#pragma once

#include <string>
#include <string_view>

void AppendFormatted(std::string& out, const char* format, ...);

// `pattern` with each "{v}" as `value` and each "{o}" as `other`: how the
// wordings of a refused step or field name what is at fault.
std::string FillWording(std::string_view pattern, std::string_view value, std::string_view other);
