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
int16_t KeepBelowSix(const TWeaponRecord& w) { return w.Number < 6 ? 7 : 0; }
int16_t KeepBelowFour(const TWeaponRecord& w) { return w.Number < 4; }
int16_t Descending(const int16_t* a, const int16_t* b) { return static_cast<int16_t>(*b - *a); }

class SelectionRingTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadFixture(PlausibleWeapons(8)).ok()); }
};

using List = std::vector<int16_t>;

// The steps of one session, each with the ring's position and list after it.
TEST_F(SelectionRingTest, StepsFollowTheStateTable) {
  enum class Op { Start, Filter, Undo, Reset };
  struct Step {
    const char* what;
    Op op;
    TFilterPredicate predicate;
    int16_t current, oldest, undoable;
    List list;
  };
  const Step steps[] = {
      {"Start", Op::Start, nullptr, 0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"filter A", Op::Filter, KeepBelowSix, 1, 0, 1, {0, 1, 2, 3, 4}},
      {"filter B", Op::Filter, KeepOddNumbers, 2, 0, 2, {0, 2, 4}},
      {"filter C", Op::Filter, KeepBelowFour, 0, 1, 2, {0, 2}},
      {"Undo", Op::Undo, nullptr, 2, 1, 1, {0, 2, 4}},
      {"Undo", Op::Undo, nullptr, 1, 1, 0, {0, 1, 2, 3, 4}},
      {"Undo without history", Op::Undo, nullptr, 1, 1, 0, {0, 1, 2, 3, 4}},
      {"filter D", Op::Filter, KeepBelowFour, 2, 1, 1, {0, 1, 2}},
      {"ResetToAll", Op::Reset, nullptr, 0, 1, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"Undo after reset", Op::Undo, nullptr, 2, 1, 1, {0, 1, 2}},
  };
  for (const Step& s : steps) {
    switch (s.op) {
      case Op::Start:
        SelectionRing.Start();
        break;
      case Op::Filter:
        SelectionRing.ApplyFilter(s.predicate);
        break;
      case Op::Undo:
        SelectionRing.Undo();
        break;
      case Op::Reset:
        SelectionRing.ResetToAll();
        break;
    }
    EXPECT_EQ(SelectionRing.Current, s.current) << s.what;
    EXPECT_EQ(SelectionRing.Oldest, s.oldest) << s.what;
    EXPECT_EQ((SelectionRing.Current - SelectionRing.Oldest + 3) % 3, s.undoable) << s.what;
    EXPECT_EQ(SelectionRing.CanUndo(), s.undoable != 0) << s.what;
    EXPECT_EQ(CurrentList(), s.list) << s.what;
  }
}

TEST_F(SelectionRingTest, AFilterThatKeepsEverythingIsStillAStep) {
  SelectionRing.ApplyFilter(KeepAll);
  EXPECT_TRUE(SelectionRing.CanUndo());
  EXPECT_EQ(CurrentList(), (List{0, 1, 2, 3, 4, 5, 6, 7}));
  SelectionRing.Undo();
  EXPECT_FALSE(SelectionRing.CanUndo());
  EXPECT_EQ(CurrentList(), (List{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SelectionRingTest, SortingReordersInPlaceAndIsLostWithItsStep) {
  SelectionRing.ApplyFilter(KeepOddNumbers);
  SelectionRing.SortCurrent(Descending);
  EXPECT_EQ(CurrentList(), (List{6, 4, 2, 0}));
  EXPECT_EQ(SelectionRing.Current, 1) << "a sort makes no step";

  // A filter after a sort keeps the sorted order.
  SelectionRing.ApplyFilter(KeepBelowSix);
  EXPECT_EQ(CurrentList(), (List{4, 2, 0}));

  SelectionRing.Undo();
  EXPECT_EQ(CurrentList(), (List{6, 4, 2, 0}));
  SelectionRing.Undo();
  EXPECT_EQ(CurrentList(), (List{0, 1, 2, 3, 4, 5, 6, 7}));
  SelectionRing.SortCurrent(Descending);
  EXPECT_FALSE(SelectionRing.CanUndo()) << "with no history a sort cannot be undone";
  SelectionRing.ResetToAll();
  EXPECT_EQ(CurrentList(), (List{0, 1, 2, 3, 4, 5, 6, 7})) << "reset is in file order";
}

TEST_F(SelectionRingTest, EmptySelections) {
  SelectionRing.ApplyFilter(KeepNone);
  EXPECT_TRUE(CurrentList().empty());
  SelectionRing.SortCurrent(Descending);
  SelectionRing.ApplyFilter(KeepAll);
  EXPECT_TRUE(CurrentList().empty());
  EXPECT_EQ(SelectionRing.Current, 2);

  ASSERT_TRUE(LoadFixture({}).ok());
  EXPECT_TRUE(CurrentList().empty());
  SelectionRing.ApplyFilter(KeepAll);
  SelectionRing.SortCurrent(Descending);
  EXPECT_TRUE(CurrentList().empty());
  EXPECT_TRUE(SelectionRing.CanUndo());
}

TEST_F(SelectionRingTest, StartResetsTheRingCompletely) {
  SelectionRing.ApplyFilter(KeepNone);
  SelectionRing.ApplyFilter(KeepNone);
  SelectionRing.Start();
  EXPECT_EQ(SelectionRing.Current, 0);
  EXPECT_EQ(SelectionRing.Oldest, 0);
  EXPECT_EQ(CurrentList(), (List{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(SelectionRing, ConstructedEmpty) {
  const TSelectionRing ring;
  EXPECT_EQ(ring.AllCount, 0);
  EXPECT_EQ(ring.Current, 0);
  EXPECT_EQ(ring.Oldest, 0);
  EXPECT_FALSE(ring.CanUndo());
}

}  // namespace
