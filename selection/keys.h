// The numeric keys shared by the range filters and the sorts (the sixteen of
// the menus, then the program's expected damage), and the sort keys (the
// seventeen of the menu in its order, then expected damage). Steps, the
// dialogs' captions and the command-line tool all work from these rows;
// which menu command stands for which key is the shell's business.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/sjis.h"
#include "data/record.h"
#include "selection/key_tests.h"
#include "selection/selection_ring.h"

constexpr int kNumericKeyCount = 17;
constexpr int kSortKeyCount = 18;

// Key names for the range dialog's captions, by label index.
extern const TSjisText RangeLabels[kNumericKeyCount];

struct TNumericKey {
  const char* Name;    // as the command-line tool spells it
  int LabelIndex;      // into RangeLabels
  bool NeedsDistance;  // the keys over distances: ask for a distance range first
  bool Wide;           // bounds are 32-bit (WideBounds), not RangeTransfer's 16
  TKeyFunction Value;
  TFilterPredicate InRange;  // lower bound <= value <= upper bound
  TSortComparator Compare;   // by value, in the direction of SortAscending
};

// In label index order.
extern const TNumericKey kNumericKeys[kNumericKeyCount];

struct TSortKey {
  const char* Name;        // as the command-line tool spells it
  const TNumericKey* Key;  // null: the name order
};

// In the order of the sort menu's commands, the name order first.
extern const TSortKey kSortKeys[kSortKeyCount];

inline bool NeedsDistance(const TSortKey& sort) { return sort.Key != nullptr && sort.Key->NeedsDistance; }

// Null when nothing matches.
const TNumericKey* NumericKeyNamed(std::string_view name);
const TSortKey* SortKeyNamed(std::string_view name);
