// What the filter and sort tests share: a load that must succeed and the
// current selection as a list of record indices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "selection/selection_ring.h"
#include "tests/support/fixtures.h"

using Indices = std::vector<int16_t>;

// The current selection, in its order.
inline Indices Listed() {
  const TSelectionRing& ring = SelectionRing;
  return Indices(ring.Slot[ring.Current], ring.Slot[ring.Current] + ring.SlotCount[ring.Current]);
}

inline void Load(const std::vector<TWeaponFields>& weapons) { ASSERT_TRUE(LoadFixture(weapons).Ok()); }
