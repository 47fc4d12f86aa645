/*
 * Checks which key, if any, goes with the current selection and how its header is worded. The
 * fixture loads three weapons whose price and damage orders run opposite ways. The tests then
 * sort, filter, undo and reset through shared global state, and Shown() turns the key and the list
 * into one comparable string. Distances and damage mode are set before the call that reads them.
 */
#include "selection/list_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/sorting.h"
#include "tests/selection/selection_fixture.h"

namespace {

class ListKeyTest : public testing::Test {
 protected:
  // Over distances 3 to 5, Power[2] to Power[4] add up to 300, 310 and 320. Times Destruction 100,
  // 110 and 120 that makes 30000, 34100 and 38400, while the prices fall from 300 to 100.
  void SetUp() override {
    std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
    for (int i = 0; i < 3; ++i) {
      weapons[i].Price = static_cast<int16_t>(300 - 100 * i);
      weapons[i].Power = {0, 0, 100, 200, static_cast<int16_t>(10 * i), 0, 0, 0, 0};
      weapons[i].Destruction = static_cast<int16_t>(100 + 10 * i);
    }
    weapons[2].Place = TEquipPlace::Arm;
    Load(weapons);
    RangeTransfer.SortAscending = 1;
  }
  // The damage mode is global, so one left set here would carry over into the tests that run next.
  void TearDown() override { SetDamageMode(0); }

  // The header, and each listed weapon's value, in list order.
  static std::string Shown() {
    const TListKey* key = CurrentListKey();
    if (key == nullptr) return "none";
    std::string shown = key->Header + ":";
    // Values is indexed by record index, not by position in the list.
    for (int16_t r : Listed()) shown += " " + std::to_string(key->Values[r]);
    return shown;
  }
};

TEST_F(ListKeyTest, FollowsTheStepThatMadeOrOrderedTheSlot) {
  EXPECT_EQ(Shown(), "none") << "the file order has no key";
  SortBy(*SortKeyNamed("price"));
  EXPECT_EQ(Shown(), Sjis("価格") + ": 100 200 300");

  SetDamageMode(1);
  ASSERT_TRUE(ConvertDistanceTexts("3", "5"));
  ASSERT_TRUE(ApplyKeyRangeFilter(*NumericKeyNamed("damage"), "", ""));
  // Past 16 bits, and kept by the empty upper box.
  const std::string damage = Sjis("ダメージ 3-5 威力×破壊力") + ": 38400 34100 30000";
  EXPECT_EQ(Shown(), damage) << "a filter keeps the order it found and shows its own key";

  SetDamageMode(0);
  EXPECT_EQ(Shown(), damage) << "a later formula does not change what the slot was filtered by";

  for (int code = 0; code < kPlaceCodes; ++code) RangeTransfer.PlaceFlags[code] = code == kPlaceArm;
  ApplyPlaceFilter();
  EXPECT_EQ(Shown(), "none");

  // The key belongs to the slot: one undo returns to the damage filter's slot, the next to the
  // slot sorted by price.
  SelectionRing.Undo();
  EXPECT_EQ(Shown(), damage);
  SelectionRing.Undo();
  EXPECT_EQ(Shown(), Sjis("価格") + ": 100 200 300");

  SelectionRing.ResetToAll();
  EXPECT_EQ(Shown(), "none");
  SortBy(*SortKeyNamed("price"));
  SortBy(*SortKeyNamed("name"));
  EXPECT_EQ(Shown(), "none") << "a name sort takes the key away";
}

TEST_F(ListKeyTest, HeaderNamesDistancesAndFormula) {
  struct Case {
    const char* Key;
    int16_t Mode;
    const char* From;
    const char* To;
    const char* Header;
  };
  // Equal distances collapse to one number, and a key that does not depend on distance shows its
  // bare name.
  const Case cases[] = {
      {"damage", 0, "1", "9", "ダメージ 1-9 威力"},
      {"damage", 3, "2", "2", "ダメージ 2 威力×同時攻撃回数×破壊力"},
      {"damage", 5, "4", "6", "ダメージ 4-6 威力×オート攻撃回数×破壊力"},
      {"damage", 9, "1", "1", "ダメージ 1 威力"},  // an unknown mode computes like 0
      {"hit-rate", 3, "3", "5", "命中率 3-5"},     // the formula never applies
      {"weight", 3, "3", "5", "重量"},
  };
  for (const Case& c : cases) {
    SetDamageMode(c.Mode);
    ASSERT_TRUE(ConvertDistanceTexts(c.From, c.To));
    EXPECT_EQ(ListKeyHeader(*NumericKeyNamed(c.Key)), Sjis(c.Header)) << c.Header;
  }
}

}  // namespace
