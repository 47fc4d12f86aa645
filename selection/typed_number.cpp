#include "selection/typed_number.h"

#include <cstdint>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Read as atoi does, held to lowest..highest.
int64_t ReadClamped(const char* text, int64_t lowest, int64_t highest) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Stop accumulating once past the range: the rest cannot bring it back.
  int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (magnitude <= highest + 1) magnitude = magnitude * 10 + (*p - '0');
  }
  const int64_t value = negative ? -magnitude : magnitude;
  return value > highest ? highest : value < lowest ? lowest : value;
}

}  // namespace

int16_t ReadTypedNumber(const char* text) { return static_cast<int16_t>(ReadClamped(text, INT16_MIN, INT16_MAX)); }

int32_t ReadTypedWideNumber(const char* text) { return static_cast<int32_t>(ReadClamped(text, INT32_MIN, INT32_MAX)); }
