// The current selection and up to two earlier ones: three fixed slots of
// record indices, nothing allocated per step.
#pragma once

#include <cstdint>

#include "data/catalog.h"

// Nonzero keeps the weapon.
using TFilterPredicate = int16_t (*)(const TWeaponRecord&);
// Three-way comparison of two entries of the current list (record indices).
using TSortComparator = int16_t (*)(const int16_t* first, const int16_t* second);

class TSelectionRing {
 public:
  TSelectionRing();

  void Start();
  void ApplyFilter(TFilterPredicate predicate);
  void SortCurrent(TSortComparator comparator);
  void Undo();
  void ResetToAll();
  bool CanUndo() const { return Current != Oldest; }

  int16_t AllRecords[kMaxWeapons];
  int16_t Slot[3][kMaxWeapons];
  int16_t SlotCount[3];
  int16_t Current;
  int16_t Oldest;
  int16_t AllCount;
  // Changes whenever a slot is written or reordered, so that what was noted
  // about a slot's contents can tell it still holds.
  uint32_t SlotVersion[3];

 private:
  void Touch(int16_t slot);
  int16_t Advance();
};

extern TSelectionRing SelectionRing;
extern TFilterPredicate FilterPredicate;
extern TSortComparator SortComparator;
