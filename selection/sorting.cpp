/*
 * Sorts the current slot by a numeric key or by name. SortBy notes the key only after the sort,
 * because sorting gives the slot a new version and an earlier note would be stale at once.
 */
#include "selection/sorting.h"

#include <algorithm>
#include <cstring>

#include "selection/key_tests.h"
#include "selection/list_key.h"
#include "selection/selection_ring.h"

int NameOrder(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // As signed chars, bytes from 0x80 up would sort before ASCII.
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When the shared bytes are equal the shorter text comes first: "AB" against "ABC" gives 0 - 1 =
  // -1.
  return (a.size() > common) - (b.size() > common);
}

int16_t CompareNames(const int16_t* first, const int16_t* second) {
  return Directed(NameOrder(FieldText(WeaponTable[*first]->Name), FieldText(WeaponTable[*second]->Name)));
}

TSortComparator ComparatorOf(const TSortKey& sort) { return sort.Key != nullptr ? sort.Key->Compare : CompareNames; }

void SortBy(const TSortKey& sort) {
  SortComparator = ComparatorOf(sort);
  SelectionRing.SortCurrent(SortComparator);
  if (sort.Key != nullptr) NoteListKey(*sort.Key);
}
