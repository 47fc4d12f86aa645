// The strict number syntax of vkcat's TSV and steps: an optional sign and
// digits, nothing else. Typed-box leniency (atoi) is the GUI's business.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

inline std::optional<long> ReadWholeNumber(std::string_view text, long lo, long hi) {
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return std::nullopt;
  return value;
}
