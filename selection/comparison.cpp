/*
 * Keeps a short list of weapon record indices, oldest first, and turns weapons into text and back.
 * Add and SetLimit both drop from the front, so the list stays within the limit in force.
 * FindWeapon resolves typed text, while ComparedSetting and ComparedFromSetting write and read one
 * held weapon.
 */
#include "selection/comparison.h"

#include <algorithm>
#include <cstring>

#include "data/catalog.h"

TComparison Comparison;

bool TComparison::Add(int16_t record) {
  if (record < 0 || record >= WeaponCount || Contains(record)) return false;
  // One erase is enough, since SetLimit trims at once: with a limit of 4 and 1 2 3 4 held, adding
  // 5 leaves 2 3 4 5.
  if (records_.size() >= static_cast<std::size_t>(limit_)) records_.erase(records_.begin());
  records_.push_back(record);
  return true;
}

void TComparison::SetLimit(int limit) {
  limit_ = std::clamp(limit, kMaxCompared, kMaxComparedAsked);
  if (records_.size() > static_cast<std::size_t>(limit_)) records_.erase(records_.begin(), records_.end() - limit_);
}

bool TComparison::Remove(int16_t record) {
  const auto at = std::find(records_.begin(), records_.end(), record);
  if (at == records_.end()) return false;
  records_.erase(at);
  return true;
}

bool TComparison::Contains(int16_t record) const {
  return std::find(records_.begin(), records_.end(), record) != records_.end();
}

namespace {

// The name as the list shows it: the name table's slot.
std::string_view NameOf(int16_t record) { return {NameTable[record], strnlen(NameTable[record], kNameWidth)}; }

// "N" with N in 1..WeaponCount, digits only.
std::optional<int16_t> RecordOfNumber(std::string_view digits) {
  // Three digits at most keep the number within 999, so the sum cannot overflow. Leading zeros
  // pass: "007" reads as 7, record index 6.
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > WeaponCount) return std::nullopt;
  return static_cast<int16_t>(number - 1);
}

}  // namespace

TWeaponLookup FindWeapon(std::string_view typed) {
  TWeaponLookup found;
  if (typed.starts_with('#')) {
    found.Record = RecordOfNumber(typed.substr(1));
    return found;
  }
  for (int16_t r = 0; r < WeaponCount; ++r)
    if (NameOf(r) == typed) found.SameName.push_back(r);
  // Record stays empty both for no match and for several; SameName tells the two apart.
  if (found.SameName.size() == 1) found.Record = found.SameName.front();
  return found;
}

std::string ComparedSetting(int16_t record) {
  if (record < 0 || record >= WeaponCount) return {};
  const std::string_view name = NameOf(record);
  // A line break would not fit the file's line; such a weapon is not kept.
  if (std::any_of(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; })) return {};
  return std::to_string(record + 1) + " " + std::string(name);
}

std::optional<int16_t> ComparedFromSetting(std::string_view value) {
  const std::size_t blank = value.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::optional<int16_t> record = RecordOfNumber(value.substr(0, blank));
  // Only the first blank separates, so the name may hold blanks of its own.
  if (!record || NameOf(*record) != value.substr(blank + 1)) return std::nullopt;
  return record;
}
