// The weapons held for side-by-side comparison: up to four record indices
// (eight when the reader asks for that) in the order they were added. They
// are weapons, not list lines, so filters, sorts and undo leave them alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxCompared = 4;
constexpr int kMaxComparedAsked = 8;

class TComparison {
 public:
  // A weapon already held stays where it is; one past the limit pushes out
  // the oldest. False when nothing changed.
  bool Add(int16_t record);
  // kMaxCompared or up to kMaxComparedAsked; a lower limit lets the oldest go.
  void SetLimit(int limit);
  int Limit() const { return limit_; }
  bool Remove(int16_t record);
  void Clear() { records_.clear(); }
  // Empty and back to four, as at start.
  void Reset() {
    Clear();
    limit_ = kMaxCompared;
  }
  bool Contains(int16_t record) const;
  bool Empty() const { return records_.empty(); }
  const std::vector<int16_t>& Weapons() const { return records_; }

 private:
  std::vector<int16_t> records_;
  int limit_ = kMaxCompared;
};

extern TComparison Comparison;

// A weapon named as the user would name it: "#N" for record number N, or its
// name as the list shows it (Shift-JIS), exactly.
struct TWeaponLookup {
  std::optional<int16_t> Record;
  std::vector<int16_t> SameName;  // more than one: the name is ambiguous
};
TWeaponLookup FindWeapon(std::string_view typed);

// One compared weapon as velko.ini keeps it: "<Number> <name>" (empty for a
// name with a line break in it).
std::string ComparedSetting(int16_t record);
// The weapon a kept value names, when the loaded file still has it under
// that number and name.
std::optional<int16_t> ComparedFromSetting(std::string_view value);
