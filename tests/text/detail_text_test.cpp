/*
 * Checks the text that describes one weapon, as DetailText makes it from a record number and as
 * BuildDetailText writes it into a string for a line of the list. The second depends on list state
 * shared by the whole program, so a test loads its weapons, sorts if it needs to, and calls
 * CurrentListLines before it asks for a line. Texts are compared in Shift-JIS, where column widths
 * count bytes.
 */
#include "text/detail_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/sorting.h"
#include "tests/support/fixtures.h"
#include "text/list_text.h"

namespace {

// Record 5 of its file: a shield whose texts fill their fields.
TWeaponFields FullShield() {
  TWeaponFields w;
  w.Name = Sjis("ビームライフル改良型試作機ＸＹ");  // 30 bytes
  w.Place = TEquipPlace::Hand;
  w.HandKind = 1;
  // The 盾 stands among other letters here and the weapon still gets a shield's rates, so it need
  // not be the whole attribute.
  w.Attribute = Sjis("ＢＳ盾ＡＣＤＥＦＨ");  // 18 bytes
  w.Price = -123;
  w.Weight = 456;
  w.Rounds = 30;
  w.Attacks = 2;
  w.AutoRounds = 5;
  w.HitRate = {95, 90, 85, 80, 75, 70, 65, 60, -5};
  // The last value has four digits and fills its column, so it follows 160 with no blank between:
  // "1601400".
  w.Power = {300, 280, 260, 240, 220, 200, 180, 160, 1400};
  w.Destruction = 77;
  w.AttackDown = 10;
  w.EvasionDown = 15;
  w.MoveDown = 20;
  w.ComputerDown = 4;
  w.SensorDown = 12;
  w.BeamCoating = 1;
  w.HitTaken = 7;
  w.Armour = 250;
  w.Induction = 3;
  w.Comment = Sjis("試作型の大型ビーム兵器で盾としても使える優秀な装備です。！！");  // 60 bytes
  return w;
}

void LoadWithFullShieldFifth() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(4);
  weapons.push_back(FullShield());
  ASSERT_TRUE(LoadFixture(weapons).Ok());
  CurrentListLines();
}

TEST(DetailText, EveryPieceByteForByte) {
  LoadWithFullShieldFifth();
  const std::string expected = Sjis(
      "  No. 005\r\n"
      "  武器名:ビームライフル改良型試作機ＸＹ      値段: -123       重量:  456\r\n"
      "装備個所:両手／片手兼用  武器タイプ:ＢＳ盾ＡＣＤＥＦＨ      破壊力:   77\r\n"
      "  総弾数:  30      通常攻撃可能回数:   2      オート射撃時使用弾数:    5\r\n"
      "  被弾率:   3%     敵攻撃能力低下率:  10%     敵センサー能力低下率: 1/12\r\n"
      "  装甲値: 250      敵移動能力低下率:  20%     敵ｺﾝﾋﾟｭｰﾀｰ能力低下率: 1/ 4\r\n"
      "  誘爆率:   3%     敵回避能力低下率:  15%     対ビームコーティング:   有\r\n"
      "  防御率:   7%\r\n"
      "射程距離:   1   2   3   4   5   6   7   8   9\r\n"
      "  命中率:  95  90  85  80  75  70  65  60  -5\r\n"
      "    威力: 300 280 260 240 220 200 180 1601400\r\n"
      "コメント:試作型の大型ビーム兵器で盾としても使える優秀な装備です。！！\r\n");
  EXPECT_EQ(DetailText(4), expected);
  // Old contents in the string show that BuildDetailText replaces the text and does not append to
  // it.
  std::string text = "left over";
  BuildDetailText(text, 4);
  EXPECT_EQ(text, expected);
}

TEST(DetailText, ShieldRatesAndCoating) {
  struct Case {
    const char* Attribute;
    int16_t HitTaken;
    int16_t Coating;
    const char* HitTakenLine;  // what follows "被弾率:"
    const char* DefenceLine;   // what follows "防御率:"
    const char* CoatingText;   // what follows "対ビームコーティング: "
  };
  // A shield shows half its HitTaken, rounded toward zero: 7 gives 3 and -7 gives -3, not -4. Its
  // defence rate is the whole value. Other weapons show HitTaken unhalved and a defence rate of 0.
  const Case cases[] = {
      {"盾", 7, 0, "   3%", "   7%", "  無"},
      {"盾", -7, 1, "  -3%", "  -7%", "  有"},
      {"Ｂ", 7, 0, "   7%", "   0%", "  無"},
      {"Ｂ", 7, 2, "   7%", "   0%", "   2"},  // no label for 2: the number itself
      {"Ｂ", 7, -1, "   7%", "   0%", "  -1"},
  };
  std::vector<TWeaponFields> weapons;
  for (const Case& c : cases) {
    // Weapons are added in the order of the cases, so record r belongs to cases[r] in the loop
    // below.
    TWeaponFields w = PlausibleWeapon(static_cast<int>(weapons.size()));
    w.Attribute = Sjis(c.Attribute);
    w.HitTaken = c.HitTaken;
    w.BeamCoating = c.Coating;
    weapons.push_back(w);
  }
  ASSERT_TRUE(LoadFixture(weapons).Ok());
  for (int16_t r = 0; r < static_cast<int16_t>(std::size(cases)); ++r) {
    const Case& c = cases[r];
    const std::string text = DetailText(r);
    EXPECT_NE(text.find(Sjis("被弾率:") + c.HitTakenLine), std::string::npos) << r;
    EXPECT_NE(text.find(Sjis("防御率:") + c.DefenceLine + "\r\n"), std::string::npos) << r;
    // The line end closes the match, so nothing may follow the value; the hit-taken rate above has
    // none because its line goes on.
    EXPECT_NE(text.find(Sjis("対ビームコーティング: ") + Sjis(c.CoatingText) + "\r\n"), std::string::npos) << r;
  }
}

TEST(DetailText, PlaceLabelsAndNumbers) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
  weapons[0].HandKind = 2;
  weapons[1].Place = TEquipPlace::Arm;
  weapons[2].Place = TEquipPlace::Shoulder;
  ASSERT_TRUE(LoadFixture(weapons).Ok());
  const char* labels[] = {"両手専用        ", "腕              ", "肩              "};
  for (int16_t r = 0; r < 3; ++r) {
    const std::string text = DetailText(r);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // first line. Record 0 shows as 001.
    EXPECT_EQ(text.rfind("  No. 00" + std::to_string(r + 1) + "\r\n", 0), 0u);
    EXPECT_NE(text.find(Sjis(std::string("装備個所:") + labels[r] + "武器タイプ:")), std::string::npos) << r;
  }
}

TEST(BuildDetailText, FollowsTheListLinesAfterASort) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
  weapons[0].Price = 30;
  weapons[1].Price = 10;
  weapons[2].Price = 20;
  ASSERT_TRUE(LoadFixture(weapons).Ok());
  RangeTransfer.SortAscending = 1;
  SortBy(*SortKeyNamed("price"));
  CurrentListLines();
  std::string text;
  BuildDetailText(text, 0);
  EXPECT_EQ(text, DetailText(1));
  BuildDetailText(text, 2);
  EXPECT_EQ(text, DetailText(0));
}

TEST(BuildDetailText, LineOutsideTheTableGivesNothing) {
  LoadWithFullShieldFifth();
  std::string text = "old";
  for (int16_t line : {int16_t{-1}, int16_t{400}, int16_t{32767}}) {
    BuildDetailText(text, line);
    EXPECT_EQ(text, "") << line;
  }
}

}  // namespace
