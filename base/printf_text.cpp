#include "base/printf_text.h"

#include <cstdarg>
#include <cstdio>

void AppendFormatted(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, again);
    out.resize(start + static_cast<std::size_t>(length));
  }
  va_end(again);
}

std::string FillWording(std::string_view pattern, std::string_view value, std::string_view other) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.substr(i, 3) == "{v}" || pattern.substr(i, 3) == "{o}") {
      text += pattern[i + 1] == 'v' ? value : other;
      i += 3;
    } else {
      text += pattern[i++];
    }
  }
  return text;
}
