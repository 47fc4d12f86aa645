#include "base/printf_text.h"

#include <cstdarg>
#include <cstdio>

void AppendFormatted(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // Written straight into room at the end in one pass, and a second time
  // only when it did not fit: the detail texts make thousands of these.
  constexpr std::size_t kRoom = 256;
  const std::size_t start = out.size();
  out.resize(start + kRoom);
  const int length = std::vsnprintf(out.data() + start, kRoom, format, args);
  va_end(args);
  if (length > 0 && static_cast<std::size_t>(length) >= kRoom) {
    out.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, again);
  }
  out.resize(start + static_cast<std::size_t>(length > 0 ? length : 0));
  va_end(again);
}
