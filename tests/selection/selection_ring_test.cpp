/*
 * Exercises the selection ring: three slots of record indices, where a filter or a reset writes
 * the next slot and undo steps back to the one before. Current and Oldest mark the ends of the
 * history, so at most two steps can be undone. Loading a catalog starts the ring with every record
 * in file order, which is why most tests begin straight after the fixture's load. The small
 * predicates below keep known indices, so each expected list can be worked out by hand.
 */
#include "selection/selection_ring.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/catalog.h"
#include "tests/support/fixtures.h"

namespace {

std::vector<int16_t> CurrentList() {
  const TSelectionRing& r = SelectionRing;
  return std::vector<int16_t>(r.Slot[r.Current], r.Slot[r.Current] + r.SlotCount[r.Current]);
}

int16_t KeepAll(const TWeaponRecord&) { return 1; }
int16_t KeepNone(const TWeaponRecord&) { return 0; }
// Weapons with an odd record number, i.e. even record indices.
int16_t KeepOddNumbers(const TWeaponRecord& w) { return static_cast<int16_t>(w.Number % 2); }
// Returns 7 rather than 1 to pin down that a nonzero result of a different value also keeps the
// record. Numbers start at 1, so this keeps indices 0 to 4.
int16_t KeepBelowSix(const TWeaponRecord& w) { return w.Number < 6 ? 7 : 0; }
int16_t KeepBelowFour(const TWeaponRecord& w) { return w.Number < 4; }
// The difference fits 16 bits because the indices sorted here are small, 0 to 7.
int16_t Descending(const int16_t* a, const int16_t* b) { return static_cast<int16_t>(*b - *a); }

class SelectionRingTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadFixture(PlausibleWeapons(8)).Ok()); }
};

using IndexList = std::vector<int16_t>;

// The steps of one session, each with the ring's position and list after it.
TEST_F(SelectionRingTest, StepsFollowTheStateTable) {
  enum class Operation { Start, Filter, Undo, Reset };
  struct Step {
    const char* What;
    Operation Op;
    TFilterPredicate Predicate;
    int16_t Current, Oldest, Undoable;
    IndexList List;
  };
  // Filter C is the third step, so it wraps from slot 2 to slot 0, overwrites the starting list
  // and moves Oldest to 1. Two undos then reach slot 1, and a third changes nothing. Filter D
  // reuses slot 2, and the reset is itself a step that can be undone.
  const Step steps[] = {
      {"Start", Operation::Start, nullptr, 0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"filter A", Operation::Filter, KeepBelowSix, 1, 0, 1, {0, 1, 2, 3, 4}},
      {"filter B", Operation::Filter, KeepOddNumbers, 2, 0, 2, {0, 2, 4}},
      {"filter C", Operation::Filter, KeepBelowFour, 0, 1, 2, {0, 2}},
      {"Undo", Operation::Undo, nullptr, 2, 1, 1, {0, 2, 4}},
      {"Undo", Operation::Undo, nullptr, 1, 1, 0, {0, 1, 2, 3, 4}},
      {"Undo without history", Operation::Undo, nullptr, 1, 1, 0, {0, 1, 2, 3, 4}},
      {"filter D", Operation::Filter, KeepBelowFour, 2, 1, 1, {0, 1, 2}},
      {"ResetToAll", Operation::Reset, nullptr, 0, 1, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"Undo after reset", Operation::Undo, nullptr, 2, 1, 1, {0, 1, 2}},
  };
  for (const Step& s : steps) {
    switch (s.Op) {
      case Operation::Start:
        SelectionRing.Start();
        break;
      case Operation::Filter:
        SelectionRing.ApplyFilter(s.Predicate);
        break;
      case Operation::Undo:
        SelectionRing.Undo();
        break;
      case Operation::Reset:
        SelectionRing.ResetToAll();
        break;
    }
    EXPECT_EQ(SelectionRing.Current, s.Current) << s.What;
    EXPECT_EQ(SelectionRing.Oldest, s.Oldest) << s.What;
    // Adding 3 keeps the difference from going negative after a wrap: Current 0 and Oldest 1 give
    // (0 - 1 + 3) % 3 = 2 steps.
    EXPECT_EQ((SelectionRing.Current - SelectionRing.Oldest + 3) % 3, s.Undoable) << s.What;
    EXPECT_EQ(SelectionRing.CanUndo(), s.Undoable != 0) << s.What;
    EXPECT_EQ(CurrentList(), s.List) << s.What;
  }
}

// The list is the same before and after, so CanUndo() is what shows that a new slot was taken.
TEST_F(SelectionRingTest, AFilterThatKeepsEverythingIsStillAStep) {
  SelectionRing.ApplyFilter(KeepAll);
  EXPECT_TRUE(SelectionRing.CanUndo());
  EXPECT_EQ(CurrentList(), (IndexList{0, 1, 2, 3, 4, 5, 6, 7}));
  SelectionRing.Undo();
  EXPECT_FALSE(SelectionRing.CanUndo());
  EXPECT_EQ(CurrentList(), (IndexList{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SelectionRingTest, SortingReordersInPlaceAndIsLostWithItsStep) {
  SelectionRing.ApplyFilter(KeepOddNumbers);
  SelectionRing.SortCurrent(Descending);
  EXPECT_EQ(CurrentList(), (IndexList{6, 4, 2, 0}));
  EXPECT_EQ(SelectionRing.Current, 1) << "a sort makes no step";

  // A filter after a sort keeps the sorted order.
  SelectionRing.ApplyFilter(KeepBelowSix);
  // Index 6 has number 7 and drops out; the rest stay in descending order, since a filter copies
  // in the order it finds.
  EXPECT_EQ(CurrentList(), (IndexList{4, 2, 0}));

  // The sort was made in slot 1, so the first undo still shows it. The second reaches slot 0,
  // which was never sorted.
  SelectionRing.Undo();
  EXPECT_EQ(CurrentList(), (IndexList{6, 4, 2, 0}));
  SelectionRing.Undo();
  EXPECT_EQ(CurrentList(), (IndexList{0, 1, 2, 3, 4, 5, 6, 7}));
  SelectionRing.SortCurrent(Descending);
  EXPECT_FALSE(SelectionRing.CanUndo()) << "with no history a sort cannot be undone";
  SelectionRing.ResetToAll();
  EXPECT_EQ(CurrentList(), (IndexList{0, 1, 2, 3, 4, 5, 6, 7})) << "reset is in file order";
}

TEST_F(SelectionRingTest, EmptySelections) {
  SelectionRing.ApplyFilter(KeepNone);
  EXPECT_TRUE(CurrentList().empty());
  SelectionRing.SortCurrent(Descending);
  // A filter reads the current slot, not the whole catalog, so KeepAll cannot bring back records
  // that an earlier step dropped.
  SelectionRing.ApplyFilter(KeepAll);
  EXPECT_TRUE(CurrentList().empty());
  EXPECT_EQ(SelectionRing.Current, 2);

  // With no records at all, a filter still takes a slot and can be undone.
  ASSERT_TRUE(LoadFixture({}).Ok());
  EXPECT_TRUE(CurrentList().empty());
  SelectionRing.ApplyFilter(KeepAll);
  SelectionRing.SortCurrent(Descending);
  EXPECT_TRUE(CurrentList().empty());
  EXPECT_TRUE(SelectionRing.CanUndo());
}

// Two filters first move Current to 2, so that Start() has both a position and an empty list to
// put right.
TEST_F(SelectionRingTest, StartResetsTheRingCompletely) {
  SelectionRing.ApplyFilter(KeepNone);
  SelectionRing.ApplyFilter(KeepNone);
  SelectionRing.Start();
  EXPECT_EQ(SelectionRing.Current, 0);
  EXPECT_EQ(SelectionRing.Oldest, 0);
  EXPECT_EQ(CurrentList(), (IndexList{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(SelectionRing, ConstructedEmpty) {
  const TSelectionRing ring;
  EXPECT_EQ(ring.AllCount, 0);
  EXPECT_EQ(ring.Current, 0);
  EXPECT_EQ(ring.Oldest, 0);
  EXPECT_FALSE(ring.CanUndo());
}

}  // namespace
