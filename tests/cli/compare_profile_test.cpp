// vkcat compare and vkcat profile: the comparison table and the range
// chart's values and SVG, and every refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/selection_ring.h"
#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"
#include "text/comparison_text.h"
#include "text/range_chart.h"

namespace {

std::vector<WeaponFields> Catalog() {
  std::vector<WeaponFields> c = PlausibleWeapons(6);
  c[2].Name = Sjis("ライフル1");  // shares its name with record 2
  c[4].Attribute = Sjis("盾");
  c[5].Name = Sjis("Blade X");  // shown as "Blade"
  return c;
}

class CompareProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDataFile(file, Catalog()); }
  TempDir dir;
  const std::string file = dir.File("wepon.dat");
};

std::string WithLf(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

}  // namespace

TEST_F(CompareProfileTest, CompareShowsTheViewersTableForWeaponsByNumberOrName) {
  const Outcome o = Vkcat({"compare", file, "#5", "ライフル3", "Blade", "--distances", "2..3", "--damage-mode", "3"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // The engine's table for the file vkcat has just loaded, in UTF-8 with LF.
  SetDamageMode(3);
  const std::string table = ComparisonText(BuildComparison(std::vector<int16_t>{4, 3, 5}, {1, 2}));
  EXPECT_EQ(o.out, WithLf(DecodeSjis(table)));
  EXPECT_NE(o.out.find("距離 2-3 威力×同時攻撃回数×破壊力"), std::string::npos);
  // --sjis: the bytes as the window holds them; the default range and formula.
  const Outcome sjis = Vkcat({"compare", "--sjis", file, "#1", "#2"});
  ASSERT_EQ(sjis.status, 0) << sjis.err;
  SetDamageMode(0);
  EXPECT_EQ(sjis.out, ComparisonText(BuildComparison(std::vector<int16_t>{0, 1}, {0, 8})));
  // More than the window's four, as the window holds them when asked.
  const Outcome six = Vkcat({"compare", "--sjis", file, "#6", "#5", "#4", "#3", "#2", "#1"});
  ASSERT_EQ(six.status, 0) << six.err;
  EXPECT_EQ(six.out, ComparisonText(BuildComparison(std::vector<int16_t>{5, 4, 3, 2, 1, 0}, {0, 8})));
}

TEST_F(CompareProfileTest, CompareRefusesWhatNamesNoWeaponWithNothingOnStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {{"#7"}, 2, "no weapon #7: the file holds #1..#6"},
      {{"#0"}, 2, "no weapon #0"},
      {{"#1x"}, 2, "no weapon #1x"},
      {{"ライフル9"}, 2, "no weapon is named \"ライフル9\""},
      {{"Blade X"}, 2, "no weapon is named"},  // the list shows "Blade"
      {{"ライフル1"}, 2, "several weapons are named \"ライフル1\": #2 #3"},
      {{"#1", "ライフル0"}, 2, "weapon #1 is named twice"},
      {{"#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8", "#9"}, 2, "at most 8 weapons"},
      {{"#1", "--distances", "3..2"}, 2, "--distances 3..2"},
      {{"#1", "--distances", "0..9"}, 2, "--distances 0..9"},
      {{"#1", "--damage-mode", "6"}, 2, "--damage-mode 6"},
      {{"#1", "--bogus"}, 2, "usage:"},
      {{}, 2, "usage:"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"compare", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Vkcat(args);
    EXPECT_EQ(o.status, c.status) << c.said;
    EXPECT_EQ(o.out, "") << c.said;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
  }
  const Outcome missing = Vkcat({"compare", dir.File("none.dat"), "#1"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
}

TEST_F(CompareProfileTest, ProfilePrintsEachWeaponOfTheSelectionAtEachDistance) {
  const Outcome o =
      Vkcat({"profile", file, "--filter", "price=1020..1040", "--damage-mode", "2", "--descending", "--sort", "price"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::vector<std::string> lines;
  for (std::size_t from = 0, at; (at = o.out.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(o.out.substr(from, at - from));
  ASSERT_EQ(lines.size(), 1u + 3 * kDistances);
  EXPECT_EQ(lines[0], "Number\tName\tDistance\tPower\tHitRate\tExpectedDamage");
  // Dearest first: #5 (1040), #4, #3; power 300 - 20d, hit rate 90 - 5d,
  // expected damage times Attacks (4).
  EXPECT_EQ(lines[1], "5\tライフル4\t1\t300\t90\t1080");
  EXPECT_EQ(lines[9], "5\tライフル4\t9\t140\t50\t280");
  EXPECT_EQ(lines[10], "4\tライフル3\t1\t300\t90\t1080");
  EXPECT_EQ(lines[27], "3\tライフル1\t9\t140\t50\t280");
}

TEST_F(CompareProfileTest, ProfileAsSvgIsTheChartOfTheFirstFourWeapons) {
  const Outcome o = Vkcat({"profile", file, "--format", "svg", "--descending", "--sort", "price"});
  ASSERT_EQ(o.status, 0) << o.err;
  const TSelectionRing& ring = SelectionRing;
  const std::vector<int16_t> first(ring.Slot[ring.Current], ring.Slot[ring.Current] + 4);
  EXPECT_EQ(first, (std::vector<int16_t>{5, 4, 3, 2}));
  SetDamageMode(0);
  EXPECT_EQ(o.out, RangeChartSvg(DrawRangeChart(ChartSeries(first))));
  EXPECT_EQ(o.out.find("ライフル0"), std::string::npos);  // the fifth is not drawn
  const Outcome sized = Vkcat({"profile", file, "--size", "300x200", "--format", "svg"});
  ASSERT_EQ(sized.status, 0) << sized.err;
  EXPECT_EQ(sized.out, RangeChartSvg(DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1, 2, 3}), 300, 200)));

  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"profile", file, "--format", "png"},
                                                                                   {"profile", file, "--format"},
                                                                                   {"profile", file, "--sort", "nope"},
                                                                                   {"profile", file, "--size", "300"},
                                                                                   {"profile", file, "--size", "0x200"},
                                                                                   {"profile", file, "--size"}}) {
    const Outcome refused = Vkcat(bad);
    EXPECT_EQ(refused.status, 2) << bad.back();
    EXPECT_EQ(refused.out, "");
  }
}

TEST_F(CompareProfileTest, ProfileDrawsTheChartAsTheWindowIsAskedToShowIt) {
  const Outcome o = Vkcat({"profile", file, "--format", "svg", "--log", "power,expected", "--clip-outliers",
                           "--weapons", "6", "--size", "640x480"});
  ASSERT_EQ(o.status, 0) << o.err;
  TChartView view;
  view.logScale = {true, false, true};
  view.clipOutliers = true;
  EXPECT_EQ(o.out, RangeChartSvg(DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1, 2, 3, 4, 5}), 640, 480, view)));
  const Outcome twice = Vkcat({"profile", file, "--format", "svg", "--log", "hit-rate", "--log", "power"});
  view = {};
  view.logScale = {true, true, false};
  EXPECT_EQ(twice.out, RangeChartSvg(DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1, 2, 3}), kChartWidth,
                                                    kChartHeight, view)));

  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--log", "power"},  // the TSV has no scale
                                             {"--clip-outliers"},
                                             {"--format", "svg", "--log", "damage"},
                                             {"--format", "svg", "--log", "power,"},
                                             {"--format", "svg", "--log"},
                                             {"--format", "svg", "--weapons", "9"},
                                             {"--format", "svg", "--weapons", "0"}}) {
    std::vector<std::string> args = {"profile", file};
    args.insert(args.end(), bad.begin(), bad.end());
    const Outcome refused = Vkcat(args);
    EXPECT_EQ(refused.status, 2) << bad.back();
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("vkcat profile: "), std::string::npos) << refused.err;
  }
}
