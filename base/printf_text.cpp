#include "base/printf_text.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The directives the program's own formats use: %%, and %d or %s with an
// optional '-' (or, for %d, '0') and a width. A format of only these is
// written here, in one pass and without the C library's machinery, which
// took most of the time of a detail list; any other goes to vsnprintf.
bool Simple(const char* f) {
  for (; *f; ++f) {
    if (*f != '%') continue;
    ++f;
    if (*f == '%') continue;
    const bool zero = *f == '0';
    if (*f == '-' || zero) ++f;
    while (*f >= '0' && *f <= '9') ++f;
    if (*f != 'd' && (*f != 's' || zero)) return false;
  }
  return true;
}

void Pad(std::string& out, std::size_t length, std::size_t width, char fill) {
  if (length < width) out.append(width - length, fill);
}

void WriteSimple(std::string& out, const char* f, va_list args) {
  for (; *f; ++f) {
    if (*f != '%') {
      const char* end = std::strchr(f, '%');
      const std::size_t n = end ? static_cast<std::size_t>(end - f) : std::strlen(f);
      out.append(f, n);
      f += n - 1;
      continue;
    }
    ++f;
    if (*f == '%') {
      out += '%';
      continue;
    }
    const bool left = *f == '-', zero = *f == '0';
    if (left || zero) ++f;
    std::size_t width = 0;
    for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + static_cast<std::size_t>(*f - '0');
    if (*f == 's') {
      const char* text = va_arg(args, const char*);
      if (!text) text = "(null)";
      const std::size_t n = std::strlen(text);
      if (!left) Pad(out, n, width, ' ');
      out.append(text, n);
      if (left) Pad(out, n, width, ' ');
      continue;
    }
    const int value = va_arg(args, int);
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto n = static_cast<std::size_t>(end - digits);
    if (left) {
      out.append(digits, n);
      Pad(out, n, width, ' ');
    } else if (zero) {
      // The sign before the zeros.
      const std::size_t sign = value < 0 ? 1 : 0;
      out.append(digits, sign);
      Pad(out, n, width, '0');
      out.append(digits + sign, n - sign);
    } else {
      Pad(out, n, width, ' ');
      out.append(digits, n);
    }
  }
}

}  // namespace

void AppendFormatted(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (Simple(format)) {
    WriteSimple(out, format, args);
    va_end(args);
    return;
  }
  va_list again;
  va_copy(again, args);
  // Written straight into room at the end in one pass, and a second time
  // only when it did not fit.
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
