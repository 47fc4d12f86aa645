// The comparators of the ソート menu. SortAscending is read at every
// comparison, so a sort uses the direction in force when it runs.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/catalog.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"

// Three-way result of a < b, a == b, a > b: -1, 0, 1; turned round when
// sorting descending.
inline int16_t Directed(int order) {
  const int16_t sign = static_cast<int16_t>((order > 0) - (order < 0));
  return RangeTransfer.SortAscending != 0 ? sign : static_cast<int16_t>(-sign);
}

template <TKeyFunction Key>
int16_t CompareKey(const int16_t* first, const int16_t* second) {
  const int32_t a = Key(*WeaponTable[*first]);
  const int32_t b = Key(*WeaponTable[*second]);
  return Directed((a > b) - (a < b));
}

// Byte code order of two Shift-JIS texts, bytes unsigned, as strcmp.
int NameOrder(std::string_view a, std::string_view b);
// By the records' own Name fields.
int16_t CompareNames(const int16_t* first, const int16_t* second);

// Installs SortComparator and sorts the current selection in place. A distance
// key needs its distance range set first (ConvertDistanceTexts).
void SortBy(const TSortKey& sort);
