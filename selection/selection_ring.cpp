/*
 * Keeps lists of record indices in three slots used as a ring: a filter or a reset writes the next
 * slot, a sort reorders the current one in place. Advance pushes Oldest ahead when Current runs
 * into it, so at most two earlier lists can be undone to. AllRecords and AllCount must be filled
 * before Start or ResetToAll copies them.
 */
#include "selection/selection_ring.h"

#include <cstdlib>
#include <cstring>

TSelectionRing SelectionRing;
TFilterPredicate FilterPredicate = nullptr;
TSortComparator SortComparator = nullptr;

namespace {

constexpr int16_t kSlots = 3;

// qsort takes no context: the comparator of the running sort waits here.
TSortComparator RunningComparator = nullptr;

uint32_t Writes = 0;

int CompareEntries(const void* first, const void* second) {
  return RunningComparator(static_cast<const int16_t*>(first), static_cast<const int16_t*>(second));
}

}  // namespace

TSelectionRing::TSelectionRing()
    : AllRecords{}, Slot{}, SlotCount{}, Current(0), Oldest(0), AllCount(0), SlotVersion{} {}

// One counter serves all three slots and is raised before it is stored, so 0 is left to mean "not
// written yet".
void TSelectionRing::Touch(int16_t slot) { SlotVersion[slot] = ++Writes; }

// A slot never holds more than the catalog's capacity, whatever AllCount says.
static int16_t CopyAll(const int16_t (&all)[kMaxWeapons], int16_t count, int16_t (&slot)[kMaxWeapons]) {
  const int16_t n = count < 0 ? 0 : count > kMaxWeapons ? kMaxWeapons : count;
  std::memcpy(slot, all, sizeof(int16_t) * static_cast<std::size_t>(n));
  return n;
}

void TSelectionRing::Start() {
  Current = 0;
  Oldest = 0;
  SlotCount[0] = CopyAll(AllRecords, AllCount, Slot[0]);
  // Slots not filled here are stamped too, so that notes about their lists from before the start
  // go stale.
  for (int16_t slot = 0; slot < kSlots; ++slot) Touch(slot);
}

int16_t TSelectionRing::Advance() {
  const int16_t previous = Current;
  Current = static_cast<int16_t>((Current + 1) % kSlots);
  // With Current 2 and Oldest 0, Current becomes 0 and Oldest 1: the list in slot 0 is given up.
  if (Current == Oldest) Oldest = static_cast<int16_t>((Oldest + 1) % kSlots);
  Touch(Current);
  return previous;
}

void TSelectionRing::ApplyFilter(TFilterPredicate predicate) {
  const int16_t previous = Advance();
  int16_t kept = 0;
  for (int16_t k = 0; k < SlotCount[previous]; ++k) {
    const int16_t r = Slot[previous][k];
    if (predicate(*WeaponTable[r]) != 0) Slot[Current][kept++] = r;
  }
  SlotCount[Current] = kept;
}

void TSelectionRing::SortCurrent(TSortComparator comparator) {
  RunningComparator = comparator;
  std::qsort(Slot[Current], static_cast<std::size_t>(SlotCount[Current]), sizeof(int16_t), CompareEntries);
  RunningComparator = nullptr;
  Touch(Current);
}

void TSelectionRing::Undo() {
  // Adding 2 modulo 3 steps back one slot without going negative: 0 becomes 2. The slot is not
  // touched, so what was noted about it still holds.
  if (Current != Oldest) Current = static_cast<int16_t>((Current + 2) % kSlots);
}

void TSelectionRing::ResetToAll() {
  Advance();
  SlotCount[Current] = CopyAll(AllRecords, AllCount, Slot[Current]);
}
