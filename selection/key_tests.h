// How a numeric key filters and orders, from the function that computes its
// exact value: the range test each row of the key table installs as its
// filter predicate, and the three-way comparison it installs as its sort
// comparator. Both read RangeTransfer (the bounds, the direction).
#pragma once

#include <algorithm>
#include <cstdint>

#include "data/catalog.h"
#include "data/record.h"
#include "selection/range_transfer.h"

// Exact values: the distance keys' sums and products pass 16 bits.
using TKeyFunction = int32_t (*)(const TWeaponRecord&);

// The exact value held to the bounds' 16-bit range first, so that the
// largest upper bound (what an empty box means) keeps every larger value and
// the smallest lower bound every smaller one.
inline int16_t ClampedToBounds(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

template <TKeyFunction Key>
int16_t KeyInRange(const TWeaponRecord& w) {
  const int16_t value = ClampedToBounds(Key(w));
  return RangeTransfer.LowerBound <= value && value <= RangeTransfer.UpperBound;
}

// The bounds of a wide key's filter, the program's own keys whose values
// pass 16 bits: whole 32-bit numbers, where RangeTransfer's 16-bit bounds
// would turn a typed 50000 into 32767. Empty boxes stand for 0 and the
// largest value.
struct TWideBounds {
  int32_t Lower = 0, Upper = INT32_MAX;
};
extern TWideBounds WideBounds;

template <TKeyFunction Key>
int16_t WideKeyInRange(const TWeaponRecord& w) {
  const int32_t value = Key(w);
  return WideBounds.Lower <= value && value <= WideBounds.Upper;
}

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
