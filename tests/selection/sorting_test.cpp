/*
 * Checks the sort keys, the name comparison and the damage key against known orders. A test loads
 * weapons, sets the global direction, damage mode and distances, calls SortBy(), and reads the
 * result back as record indices through Listed(). Those globals are read when the sort runs, so
 * they have to be set beforehand, and they outlast the test that set them. One parameterized test
 * covers every entry of kSortKeys; the rest pin down cases where a plausible comparator would go
 * wrong, such as 16-bit extremes, names that fill their field and large damage products.
 */
#include "selection/sorting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalog.h"
#include "selection/damage.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "tests/selection/selection_fixture.h"
#include "tests/support/fixtures.h"

namespace {

TEST(NameOrder, ByteCodeOrderWithUnsignedBytes) {
  struct Case {
    std::string A, B;
    int Order;
  };
  // Byte 0x82 leads a double-byte character and 0xB1 is a single-byte katakana. As signed bytes
  // both would be negative and sort before "Z". Results are exactly -1, 0 or 1, so swapping the
  // arguments must flip the sign.
  const Case cases[] = {
      {"", "", 0},
      {"abc", "abc", 0},
      {"abc", "abd", -1},
      {"ab", "abc", -1},  // a prefix goes first
      {"", "a", -1},
      {"Z", "\x82\x60", -1},  // ASCII before double-byte: bytes unsigned
      {"\x82\x60", "\xB1", -1},
      {"\xEE\xEC", "\x82\x4F", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameOrder(c.A, c.B), c.Order) << DecodeSjis(c.A) << " vs " << DecodeSjis(c.B);
    EXPECT_EQ(NameOrder(c.B, c.A), -c.Order);
  }
}

// Weapons whose keys are ordered differently from one another, so that a
// comparator on the wrong field gives the wrong order.
std::vector<TWeaponFields> Scrambled() {
  // Seven distinct values that include both 16-bit extremes; each field reads them from a
  // different starting point.
  const int16_t a[] = {5, -3, 32767, 0, -32768, 12, 7};
  std::vector<TWeaponFields> weapons;
  const int n = static_cast<int>(std::size(a));
  for (int i = 0; i < n; ++i) {
    TWeaponFields w = PlausibleWeapon(i);
    auto v = [&](int shift) { return a[(i + shift) % n]; };
    w.Price = v(0);
    w.Weight = v(1);
    w.Destruction = v(2);
    w.Attacks = v(3);
    w.Rounds = v(4);
    w.HitTaken = v(5);
    w.Armour = v(6);
    w.Induction = v(1);
    w.AttackDown = v(2);
    w.EvasionDown = v(3);
    w.MoveDown = v(4);
    w.ComputerDown = v(5);
    w.SensorDown = v(6);
    w.AutoRounds = 1;
    // Dividing by 16 keeps each entry within -2048 to 2047. Small values such as 5 and -3 become
    // 0, so ties between weapons can occur.
    for (int d = 0; d < kDistances; ++d) {
      w.Power[d] = static_cast<int16_t>(v(d) / 16);
      w.HitRate[d] = static_cast<int16_t>(v(d + 3) / 16);
    }
    if (i % 2 == 0) w.Attribute = Sjis("盾");
    // Mixes half-width and full-width katakana with falling numbers, so that name order differs
    // from file order.
    w.Name = Sjis(std::string(i % 2 ? "ｼ" : "シ") + std::to_string(n - i));
    weapons.push_back(w);
  }
  return weapons;
}

class EverySortKey : public testing::TestWithParam<int> {};

TEST_P(EverySortKey, OrdersByItsKeyInBothDirections) {
  const TSortKey& sort = kSortKeys[GetParam()];
  Load(Scrambled());
  SetDamageMode(3);
  ASSERT_TRUE(ConvertDistanceTexts("2", "8"));
  // Uses <= so that equal keys pass in either order; the test does not fix how ties are arranged.
  // A null Key marks the name sort, which has no numeric value to compare.
  auto before = [&](int16_t x, int16_t y) {
    if (sort.Key == nullptr) return NameOrder(FieldText(WeaponTable[x]->Name), FieldText(WeaponTable[y]->Name)) <= 0;
    return sort.Key->Value(*WeaponTable[x]) <= sort.Key->Value(*WeaponTable[y]);
  };
  for (int16_t ascending : {int16_t{1}, int16_t{0}}) {
    RangeTransfer.SortAscending = ascending;
    SortBy(sort);
    EXPECT_EQ(SortComparator, ComparatorOf(sort));
    const Indices list = Listed();
    ASSERT_EQ(list.size(), 7u);
    // Checking neighbours is enough, because the order is transitive.
    for (std::size_t k = 1; k < list.size(); ++k) {
      const bool in_order = ascending ? before(list[k - 1], list[k]) : before(list[k], list[k - 1]);
      EXPECT_TRUE(in_order) << sort.Name << (ascending ? " ascending" : " descending") << " at " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands300To316, EverySortKey, testing::Range(0, kSortKeyCount),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = kSortKeys[info.param].Name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "hit-rate" becomes "hit_rate".
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// The extremes differ by 65535, which wraps to -1 in 16 bits, so a comparator returning a 16-bit
// difference would misplace them.
TEST(SortBy, ExtremeKeysOrderCorrectly) {
  std::vector<TWeaponFields> weapons;
  for (int16_t price : {int16_t{32767}, int16_t{-32768}, int16_t{0}, int16_t{-1}, int16_t{1}}) {
    TWeaponFields w = PlausibleWeapon(static_cast<int>(weapons.size()));
    w.Price = price;
    weapons.push_back(w);
  }
  Load(weapons);
  RangeTransfer.SortAscending = 1;
  SortBy(*SortKeyNamed("price"));
  EXPECT_EQ(Listed(), (Indices{1, 3, 2, 4, 0}));
  // Turning the direction round leaves the order until the next sort.
  RangeTransfer.SortAscending = 0;
  EXPECT_EQ(Listed(), (Indices{1, 3, 2, 4, 0}));
  SortBy(*SortKeyNamed("price"));
  EXPECT_EQ(Listed(), (Indices{0, 4, 2, 3, 1}));
}

TEST(SortBy, DefenceRatePutsNonShieldsFirst) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(4);
  for (int i : {0, 2}) {
    weapons[i].Attribute = Sjis("盾");
    weapons[i].HitTaken = static_cast<int16_t>(30 - i);
  }
  // If HitTaken counted without a shield, this 50 would sort last, after the shields' 28 and 30.
  weapons[1].HitTaken = 50;  // no shield: defence rate 0
  Load(weapons);
  RangeTransfer.SortAscending = 1;
  SortBy(*SortKeyNamed("defence"));
  const Indices list = Listed();
  // Weapons 1 and 3 tie at 0, so only the two shields at the end are checked.
  EXPECT_EQ(Indices(list.begin() + 2, list.end()), (Indices{2, 0}));
}

TEST(SortBy, NamesUseTheRecordsWholeField) {
  TWeaponFields full = PlausibleWeapon(0);
  full.Name = Sjis("ビームライフル改良型試作機ＸＹ");  // 30 bytes, no NUL in the record
  TWeaponFields shorter = PlausibleWeapon(1);
  shorter.Name = Sjis("ビームライフル改良型試作機Ｘ");
  TWeaponFields ascii = PlausibleWeapon(2);
  ascii.Name = "Zaku";
  TWeaponFields two_words = PlausibleWeapon(3);
  two_words.Name = Sjis("ビームライフル改良型試作機ＸＹ").substr(0, 8) + " Z";  // cut at the blank
  Load({full, shorter, ascii, two_words});
  RangeTransfer.SortAscending = 1;
  SortBy(*SortKeyNamed("name"));
  // "Z" is 0x5A, below the lead byte 0x83 of the other names, so "Zaku" comes first. The rest
  // share a beginning and go by length: the cut name, then 28 bytes, then 30.
  EXPECT_EQ(Listed(), (Indices{2, 3, 1, 0}));
  RangeTransfer.SortAscending = 0;
  SortBy(*SortKeyNamed("name"));
  EXPECT_EQ(Listed(), (Indices{0, 1, 3, 2}));
}

TEST(CompareNames, StopsAtTheEndOfAFullField) {
  // The same 30 bytes, then different bytes right after the field.
  TWeaponFields arm = PlausibleWeapon(0);
  arm.Name = Sjis("ビームライフル改良型試作機ＸＹ");
  arm.Place = TEquipPlace::Arm;
  // Copied after the name and place are set, so the two records differ in Place alone.
  TWeaponFields shoulder = arm;
  shoulder.Place = TEquipPlace::Shoulder;
  Load({arm, shoulder});
  const int16_t first = 0, second = 1;
  RangeTransfer.SortAscending = 1;
  // Reading on into Place would give a nonzero result in both directions.
  EXPECT_EQ(CompareNames(&first, &second), 0);
  EXPECT_EQ(CompareNames(&second, &first), 0);
}

TEST(SortBy, DamageUsesTheFormulaInForce) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(2);
  weapons[0].Power = {100, 0, 0, 0, 0, 0, 0, 0, 0};
  weapons[0].Destruction = 1;
  weapons[1].Power = {10, 0, 0, 0, 0, 0, 0, 0, 0};
  weapons[1].Destruction = 20;
  Load(weapons);
  RangeTransfer.SortAscending = 1;
  // Distance 1 alone counts, so the plain damages are 100 and 10.
  ASSERT_TRUE(ConvertDistanceTexts("1", "1"));
  const TSortKey& damage = *SortKeyNamed("damage");
  SetDamageMode(0);
  SortBy(damage);
  EXPECT_EQ(Listed(), (Indices{1, 0}));
  SetDamageMode(1);  // × Destruction: 100 against 200
  SortBy(damage);
  EXPECT_EQ(Listed(), (Indices{0, 1}));
}

// 130 × 250 = 32500 fits 16 bits; 200 × 200 = 40000 and 300 × 300 = 90000
// would wrap to -25536 and 24464. The sort goes by the exact products.
TEST(SortBy, DamageOrdersByExactProducts) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
  const int16_t factors[][2] = {{130, 250}, {200, 200}, {300, 300}};
  for (int i = 0; i < 3; ++i) {
    weapons[i].Power = {factors[i][0], 0, 0, 0, 0, 0, 0, 0, 0};
    weapons[i].Destruction = factors[i][1];
  }
  Load(weapons);
  SetDamageMode(1);
  ASSERT_TRUE(ConvertDistanceTexts("1", "1"));
  RangeTransfer.SortAscending = 0;
  SortBy(*SortKeyNamed("damage"));
  // Wrapped to 16 bits the keys would be 32500, -25536 and 24464, and this descending list would
  // come out as 0, 2, 1.
  EXPECT_EQ(Listed(), (Indices{2, 1, 0}));
  RangeTransfer.SortAscending = 1;
  SortBy(*SortKeyNamed("damage"));
  EXPECT_EQ(Listed(), (Indices{0, 1, 2}));
  // The mode is global, so it is put back for the tests that follow.
  SetDamageMode(0);
}

}  // namespace
