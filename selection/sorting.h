// The comparators of the ソート menu. SortAscending is read at every
// comparison, so a sort uses the direction in force when it runs.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/catalog.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"

// Byte code order of two Shift-JIS texts, bytes unsigned, as strcmp.
int NameOrder(std::string_view a, std::string_view b);
// By the records' own Name fields.
int16_t CompareNames(const int16_t* first, const int16_t* second);

// The key's comparator; the name order's for the name.
TSortComparator ComparatorOf(const TSortKey& sort);
// Installs SortComparator and sorts the current selection in place. A distance
// key needs its distance range set first (ConvertDistanceTexts).
void SortBy(const TSortKey& sort);
