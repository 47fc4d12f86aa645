// The comparison table and the range chart's series and drawing, as the
// comparison window, the chart window and vkcat show them.
#include "selection/comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "tests/support/fixtures.h"
#include "text/comparison_text.h"
#include "text/range_chart.h"

namespace {

// Three weapons: a rifle, a dearer and heavier one that hits harder, and a
// shield whose HitTaken is its defence rate.
std::vector<TWeaponFields> Trio() {
  std::vector<TWeaponFields> w = PlausibleWeapons(3);
  w[1].Price = 1300;  // rifle 0: 1000
  w[1].Weight = 15;   // rifle 0: 20
  w[1].Power[0] = 350;
  w[1].AutoRounds = 0;
  w[2].Attribute = Sjis("盾");
  w[2].HitTaken = 7;
  w[2].Price = 1000;  // as cheap as rifle 0
  // Rates of 1/N: 1/2 is the most, 1/0 none at all.
  w[0].ComputerDown = 2, w[1].ComputerDown = 5, w[2].ComputerDown = 0;
  w[0].SensorDown = 0, w[1].SensorDown = 4, w[2].SensorDown = 0;
  return w;
}

const TComparisonRow& Row(const TComparisonTable& t, const char* label) {
  const std::string sjis = Sjis(label);
  const auto at = std::find_if(t.Rows.begin(), t.Rows.end(), [&](const TComparisonRow& r) { return r.Label == sjis; });
  if (at == t.Rows.end()) ADD_FAILURE() << "no row " << label;
  return at == t.Rows.end() ? t.Rows.front() : *at;
}

std::vector<bool> Marks(const TComparisonRow& r) {
  std::vector<bool> marks;
  for (const TComparisonCell& c : r.Cells) marks.push_back(c.Best);
  return marks;
}

std::vector<std::string> Differences(const TComparisonRow& r) {
  std::vector<std::string> out;
  for (const TComparisonCell& c : r.Cells) out.push_back(c.Difference);
  return out;
}

constexpr TDistanceRange kAll{0, 8};

}  // namespace

TEST(ComparisonTable, MarksTheBestValueOfEachRowTheWayItCounts) {
  ASSERT_TRUE(LoadFixture(Trio()).Ok());
  const TComparisonTable t = BuildComparison(std::vector<int16_t>{0, 1, 2}, kAll);
  struct Case {
    const char* Row;
    std::vector<bool> Marks;
  };
  const Case cases[] = {
      {"価格", {true, false, true}},        // lower is better; a tie marks both
      {"重量", {false, true, false}},       // 15 beats 20, 22
      {"威力 1", {false, true, false}},     // higher is better
      {"総弾数", {false, false, false}},    // all equal: no mark
      {"装備個所", {false, false, false}},  // a text has no best
      {"被弾率", {false, false, true}},     // lower: the shield takes 3
      {"防御率", {false, false, true}},
      {"敵ｺﾝﾋﾟｭｰﾀｰ能力低下率", {true, false, false}},  // 1/2 beats 1/5 and none
      {"敵センサー能力低下率", {false, true, false}},  // 1/4 beats none
  };
  for (const Case& c : cases) EXPECT_EQ(Marks(Row(t, c.Row)), c.Marks) << c.Row;
}

// A difference says what it means where its sign would mislead: where less
// is better, and for a rate of 1/N, whose N grows as the rate falls.
TEST(ComparisonTable, ShowsDifferencesFromTheFirstColumnAndAShieldsDefenceRate) {
  ASSERT_TRUE(LoadFixture(Trio()).Ok());
  const TComparisonTable t = BuildComparison(std::vector<int16_t>{0, 1, 2}, kAll);
  struct Case {
    const char* Row;
    std::vector<std::string> Differences;
  };
  const Case cases[] = {
      {"価格", {"", Sjis("(+300 悪)"), "(0)"}},
      {"重量", {"", Sjis("(-5 良)"), Sjis("(+2 悪)")}},
      {"被弾率", {"", "(0)", Sjis("(-7 良)")}},
      {"威力 1", {"", "(+50)", "(0)"}},  // more is better: the sign says it
      {"敵ｺﾝﾋﾟｭｰﾀｰ能力低下率", {"", Sjis("(+3 悪)"), Sjis("(-2 悪)")}},
      {"敵センサー能力低下率", {"", Sjis("(+4 良)"), "(0)"}},  // from none to 1/4
      {"装備個所", {"", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Differences(Row(t, c.Row)), c.Differences) << c.Row;
  // A shield shows half its HitTaken as hit-taken rate, all of it as defence.
  EXPECT_EQ(Row(t, "被弾率").Cells[2].Text, "3%");
  EXPECT_EQ(Row(t, "防御率").Cells[2].Text, "7%");
  EXPECT_EQ(Row(t, "防御率").Cells[0].Text, "0%");
  EXPECT_EQ(Row(t, "被弾率").Cells[0].Text, "10%");
}

TEST(ComparisonTable, DamageRowsUseTheRangeAndTheFormulaInForce) {
  ASSERT_TRUE(LoadFixture(Trio()).Ok());
  const std::vector<int16_t> both{0, 1};
  // Mode 4, times AutoRounds: weapon 1 has none, so nothing over any range.
  SetDamageMode(4);
  TComparisonTable t = BuildComparison(both, {2, 3});
  EXPECT_EQ(Row(t, "ダメージ").Cells[0].Text, std::to_string((260 + 240) * 3));
  EXPECT_EQ(Row(t, "ダメージ").Cells[1].Text, "0");
  EXPECT_EQ(Row(t, "期待ダメージ").Cells[1].Text, "0");
  EXPECT_EQ(Marks(Row(t, "期待ダメージ")), (std::vector<bool>{true, false}));
  // Mode 0 over distance 1: 350 beats 300; expected 350 x 90 / 100.
  SetDamageMode(0);
  t = BuildComparison(both, {0, 0});
  EXPECT_EQ(Row(t, "ダメージ").Cells[1].Text, "350");
  EXPECT_EQ(Row(t, "期待ダメージ").Cells[1].Text, "315");
  EXPECT_EQ(Differences(Row(t, "ダメージ")), (std::vector<std::string>{"", "(+50)"}));
}

TEST(ComparisonTable, TextLinesUpItsColumnsAndNamesTheRangeAndFormula) {
  ASSERT_TRUE(LoadFixture(Trio()).Ok());
  SetDamageMode(1);
  const std::string text = ComparisonText(BuildComparison(std::vector<int16_t>{0, 1}, {2, 4}));
  std::vector<std::string> lines;
  for (std::size_t from = 0, at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  ASSERT_GT(lines.size(), 40u);
  EXPECT_NE(lines[0].find(Sjis("距離 3-5 威力×破壊力")), std::string::npos) << DecodeSjis(lines[0]);
  // Every value of the second column ends where its number ends.
  const std::size_t edge = lines[1].find("No.002") + 6;
  EXPECT_EQ(lines[2].find(Sjis("ライフル1")) + Sjis("ライフル1").size(), edge);
  const std::string price = lines[3];
  EXPECT_EQ(price.rfind("1300", edge) + 4, edge) << price;
  EXPECT_EQ(price.substr(edge), Sjis("   (+300 悪)"));
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // Nothing to compare: a hint, no table.
  EXPECT_EQ(ComparisonText(BuildComparison({}, kAll)).find("No."), std::string::npos);
}

TEST(ComparedWeapons, KeptByNumberAndNameAndFoundAgainOnlyWhenBothMatch) {
  std::vector<TWeaponFields> w = PlausibleWeapons(3);
  w[2].Name = "Bad\nName";
  ASSERT_TRUE(LoadFixture(w).Ok());
  EXPECT_EQ(ComparedSetting(1), "2 " + Sjis("ライフル1"));
  EXPECT_EQ(ComparedSetting(2), "");  // would break its line in velko.ini
  EXPECT_EQ(ComparedFromSetting(ComparedSetting(1)), std::optional<int16_t>(1));
  for (const std::string& kept : {"1 " + Sjis("ライフル1"), "4 " + Sjis("ライフル1"), std::string("0 x"),
                                  std::string("2"), std::string(""), "02 " + Sjis("ライフル1") + " "})
    EXPECT_EQ(ComparedFromSetting(kept), std::nullopt) << kept;
  // Typed names: "#N" or the exact name the list shows.
  EXPECT_EQ(FindWeapon("#3").Record, std::optional<int16_t>(2));
  EXPECT_EQ(FindWeapon("#4").Record, std::nullopt);
  EXPECT_EQ(FindWeapon(Sjis("ライフル0")).Record, std::optional<int16_t>(0));
  EXPECT_EQ(FindWeapon(Sjis("ライフル")).Record, std::nullopt);
}

TEST(Comparison, HoldsFourWeaponsInTheOrderAddedAndAFifthPushesOutTheOldest) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(6)).Ok());
  TComparison c;
  for (int16_t r : {0, 1, 2, 1, 3}) c.Add(r);
  EXPECT_EQ(c.Weapons(), (std::vector<int16_t>{0, 1, 2, 3}));
  EXPECT_TRUE(c.Add(5));
  EXPECT_EQ(c.Weapons(), (std::vector<int16_t>{1, 2, 3, 5}));
  EXPECT_FALSE(c.Add(6));  // no such weapon
  EXPECT_TRUE(c.Remove(2));
  EXPECT_FALSE(c.Remove(2));
  EXPECT_EQ(c.Weapons(), (std::vector<int16_t>{1, 3, 5}));
}

TEST(RangeChart, SeriesHoldTheComparedWeaponsAndTheChoiceOnce) {
  ASSERT_TRUE(LoadFixture(Trio()).Ok());
  SetDamageMode(2);  // times Attacks (4)
  const std::vector<int16_t> compared{2, 0};
  std::vector<TChartSeries> s = ChartSeries(compared, 1);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].Record, 1);  // the choice first, then the compared in order
  EXPECT_TRUE(s[0].Chosen);
  EXPECT_EQ(s[1].Record, 2);
  EXPECT_EQ(s[2].Record, 0);
  EXPECT_EQ(s[0].Power[0], 350);
  EXPECT_EQ(s[0].HitRate[8], 50);
  EXPECT_EQ(s[0].ExpectedDamage[0], 350 * 90 * 4 / 100);
  EXPECT_EQ(s[2].ExpectedDamage[8], (140 * 50 * 4 + 50) / 100);
  // A chosen weapon already compared is drawn once, as compared.
  s = ChartSeries(compared, 0);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FALSE(s[0].Chosen || s[1].Chosen);
  EXPECT_TRUE(ChartSeries({}, -1).empty());
}

TEST(RangeChart, DrawsEachQuantityAsALineThatRisesWithItsValues) {
  ASSERT_TRUE(LoadFixture(Trio()).Ok());
  const TChartDrawing d = DrawRangeChart(ChartSeries(std::vector<int16_t>{0}), 600, 450);
  EXPECT_EQ(d.Width, 600);
  EXPECT_EQ(d.Height, 450);
  std::vector<const TChartShape*> curves;
  for (const TChartShape& s : d.Shapes)
    if (s.Kind == TChartShape::TKind::Polyline && s.Points.size() == kDistances) curves.push_back(&s);
  ASSERT_EQ(curves.size(), 3u);  // power, hit rate, expected damage
  for (const TChartShape* c : curves) {
    // Falling values over the distances: every point lower on the page.
    for (int i = 1; i < kDistances; ++i) EXPECT_GT(c->Points[i].Y, c->Points[i - 1].Y);
    for (const TChartPoint& p : c->Points) {
      EXPECT_GE(p.X, 0);
      EXPECT_LE(p.X, 600);
      EXPECT_GE(p.Y, 0);
      EXPECT_LE(p.Y, 450);
    }
  }
  const bool named = std::any_of(d.Shapes.begin(), d.Shapes.end(), [](const TChartShape& s) {
    return s.Kind == TChartShape::TKind::Text && s.Text.find(Sjis("ライフル0")) != std::string::npos;
  });
  EXPECT_TRUE(named);
  // A window too small for the layout still draws, inside nothing negative.
  EXPECT_FALSE(DrawRangeChart(ChartSeries(std::vector<int16_t>{0}), 1, 1).Shapes.empty());
}

TEST(RangeChart, ValuesAtTheEndsOfTheirRangesStayOnTheCanvas) {
  std::vector<TWeaponFields> w = PlausibleWeapons(2);
  w[0].Power.fill(32767);
  w[0].HitRate.fill(32767);
  w[0].Destruction = w[0].AutoRounds = 32767;
  w[1].Power.fill(-32768);
  w[1].HitRate.fill(32767);
  w[1].Destruction = w[1].AutoRounds = 32767;
  ASSERT_TRUE(LoadFixture(w).Ok());
  SetDamageMode(5);  // expected damage far past 32 bits, held at its ends
  for (int height : {540, 120, 40}) {
    const TChartDrawing d = DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1}), 400, height);
    for (const TChartShape& s : d.Shapes) {
      if (s.Kind != TChartShape::TKind::Polyline) continue;
      // The layout keeps a least size of its own below which it overflows.
      for (const TChartPoint& p : s.Points) ASSERT_TRUE(p.Y >= -1 && p.Y <= std::max(height, 180) + 1) << p.Y;
    }
  }
}

TEST(RangeChart, SvgEscapesNamesAndKeepsOutWhatXmlForbids) {
  std::vector<TWeaponFields> w = PlausibleWeapons(1);
  w[0].Name = "A&B<C>\"D\x01";
  ASSERT_TRUE(LoadFixture(w).Ok());
  const std::string svg = RangeChartSvg(DrawRangeChart(ChartSeries(std::vector<int16_t>{0})));
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_NE(svg.find("A&amp;B&lt;C&gt;&quot;D\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(svg.find('\x01'), std::string::npos);
  EXPECT_NE(svg.find("width=\"720\" height=\"540\""), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}
