/*
 * Checks the lines of the weapon list: the byte layout of one line, and the order in which the
 * current selection puts them. ListLine and RecordListLines go by record number, while
 * CurrentListLines and CurrentListOrder go by list position and also fill the shared LineRecord,
 * which maps a position back to its record.
 */
#include "text/list_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/sorting.h"
#include "tests/support/fixtures.h"

namespace {

const char kName30[] = "ビームライフル改良型試作機ＸＹ";  // 30 bytes in Shift-JIS
const char kAttr18[] = "ＢＳ盾ＡＣＤＥＦＨ";              // 18 bytes

TEST(ListLine, ColumnsCountBytes) {
  TWeaponFields full = PlausibleWeapon(0);
  full.Name = Sjis(kName30);
  full.Attribute = Sjis(kAttr18);
  full.Price = -123;
  full.Weight = 456;
  TWeaponFields small = PlausibleWeapon(1);
  small.Name = "Zaku";
  small.Attribute = Sjis("Ｂ");
  small.Price = 0;
  small.Weight = 32767;
  TWeaponFields wide = PlausibleWeapon(2);
  wide.Name = Sjis("盾 予備");  // the name ends at its blank
  wide.Attribute = "";
  // Six characters do not fit the five of a number column, so this price and the weight below each
  // push the line one byte wider instead of being cut.
  wide.Price = -12345;
  wide.Weight = -32768;
  ASSERT_TRUE(LoadFixture({full, small, wide}).Ok());

  // The layout is 30 bytes of name, a blank, 20 of attribute, a blank, 5 of price, four blanks and
  // 5 of weight: 66 in all.
  const std::string expected[] = {
      Sjis(kName30) + " " + Sjis(kAttr18) + "   " + " -123" + "    " + "  456",
      "Zaku" + std::string(26, ' ') + " " + Sjis("Ｂ") + std::string(18, ' ') + " " + "    0" + "    " + "32767",
      Sjis("盾") + std::string(28, ' ') + " " + std::string(20, ' ') + " " + "-12345" + "    " + "-32768",
  };
  for (int16_t r = 0; r < 3; ++r) EXPECT_EQ(ListLine(r), expected[r]) << r;
  EXPECT_EQ(ListLine(0).size(), 66u);
  EXPECT_EQ(ListLine(2).size(), 68u);  // two numbers of six characters
}

TEST(CurrentListLines, FollowTheCurrentOrderAndFillLineRecord) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(4);
  const int16_t prices[] = {300, 100, 400, 200};
  for (int i = 0; i < 4; ++i) weapons[i].Price = prices[i];
  ASSERT_TRUE(LoadFixture(weapons).Ok());
  // The direction is not an argument of SortBy but a field of the shared RangeTransfer, set before
  // the sort.
  RangeTransfer.SortAscending = 1;
  SortBy(*SortKeyNamed("price"));

  const std::vector<std::string> lines = CurrentListLines();
  // Prices 300, 100, 400, 200 in rising order are those of records 1, 3, 0, 2.
  const int16_t order[] = {1, 3, 0, 2};
  ASSERT_EQ(lines.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(LineRecord[k], order[k]);
    EXPECT_EQ(lines[k], ListLine(order[k]));
  }
  // The lines made once in record order, put in list order by a refill.
  const std::vector<std::string> made = RecordListLines();
  ASSERT_EQ(made.size(), 4u);
  // Wipes what CurrentListLines left, so the records checked below can only come from
  // CurrentListOrder.
  std::fill(std::begin(LineRecord), std::end(LineRecord), int16_t{-1});
  const std::span<const int16_t> listed = CurrentListOrder();
  ASSERT_EQ(listed.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(LineRecord[k], order[k]);
    EXPECT_EQ(made[static_cast<std::size_t>(listed[k])], lines[k]);
  }
  EXPECT_EQ(ListCaption(4), Sjis("武装数： 4  (名前/属性/価格/重量)"));
}

TEST(CurrentListLines, EmptySelection) {
  ASSERT_TRUE(LoadFixture({}).Ok());
  EXPECT_TRUE(CurrentListLines().empty());
  EXPECT_EQ(ListCaption(0), Sjis("武装数： 0  (名前/属性/価格/重量)"));
}

}  // namespace
