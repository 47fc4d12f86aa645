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

// Six weapons at indexes 0 to 5, which the command line calls #1 to #6. The changed names give one
// name held by two weapons, and one whose shown form differs from the stored one.
std::vector<TWeaponFields> Catalog() {
  std::vector<TWeaponFields> c = PlausibleWeapons(6);
  c[2].Name = Sjis("ライフル1");  // shares its name with record 2
  c[4].Attribute = Sjis("盾");
  c[5].Name = Sjis("Blade X");  // shown as "Blade"
  return c;
}

class CompareProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDataFile(file_, Catalog()); }
  // Declared before file_, whose initializer calls dir_.File: members are initialized in the order
  // of their declaration.
  TempDir dir_;
  const std::string file_ = dir_.File("wepon.dat");
};

// Each search starts again from the beginning, so several CRs before one LF also end as a single
// LF: "\r\r\n" becomes "\r\n" and then "\n". The loop ends because each step takes one byte away.
std::string WithLf(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

}  // namespace

TEST_F(CompareProfileTest, CompareShowsTheViewersTableForWeaponsByNumberOrName) {
  const Outcome o = Vkcat({"compare", file_, "#5", "ライフル3", "Blade", "--distances", "2..3", "--damage-mode", "3"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  EXPECT_EQ(o.Err, "");
  // The engine's table for the file vkcat has just loaded, in UTF-8 with LF.
  SetDamageMode(3);
  // Arguments count from 1 and the engine from 0: #5, ライフル3 and Blade are records 4, 3 and 5, and
  // distances 2..3 are {1, 2}. The order is that of the arguments.
  const std::string table = ComparisonText(BuildComparison(std::vector<int16_t>{4, 3, 5}, {1, 2}));
  EXPECT_EQ(o.Out, WithLf(DecodeSjis(table)));
  // A fixed piece of the heading. The comparison above takes both sides from the same engine, so
  // it could not notice a heading that is wrong in both.
  EXPECT_NE(o.Out.find("距離 2-3 威力×同時攻撃回数×破壊力"), std::string::npos);
  // --sjis: the bytes as the window holds them; the default range and formula.
  const Outcome sjis = Vkcat({"compare", "--sjis", file_, "#1", "#2"});
  ASSERT_EQ(sjis.Status, 0) << sjis.Err;
  // Without --damage-mode the command is expected to use mode 0. Mode 3 from above must not remain
  // in force for the expected table.
  SetDamageMode(0);
  EXPECT_EQ(sjis.Out, ComparisonText(BuildComparison(std::vector<int16_t>{0, 1}, {0, 8})));
  // More than the window's four, as the window holds them when asked.
  const Outcome six = Vkcat({"compare", "--sjis", file_, "#6", "#5", "#4", "#3", "#2", "#1"});
  ASSERT_EQ(six.Status, 0) << six.Err;
  EXPECT_EQ(six.Out, ComparisonText(BuildComparison(std::vector<int16_t>{5, 4, 3, 2, 1, 0}, {0, 8})));
}

TEST_F(CompareProfileTest, CompareRefusesWhatNamesNoWeaponWithNothingOnStandardOutput) {
  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Said;
  };
  // Some rows pin how arguments are read. "#1x" must not pass as #1. "#1" and ライフル0 are different
  // words for record 0, so repeats are found after the names are resolved. Nine weapons are
  // answered with the limit of 8, although #7 to #9 are not in the file either.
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
    std::vector<std::string> args = {"compare", file_};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const Outcome o = Vkcat(args);
    EXPECT_EQ(o.Status, c.Status) << c.Said;
    EXPECT_EQ(o.Out, "") << c.Said;
    EXPECT_NE(o.Err.find(c.Said), std::string::npos) << o.Err;
  }
  // A file that cannot be read exits 1, while the wrong arguments above exit 2.
  const Outcome missing = Vkcat({"compare", dir_.File("none.dat"), "#1"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "");
}

TEST_F(CompareProfileTest, ProfilePrintsEachWeaponOfTheSelectionAtEachDistance) {
  const Outcome o = Vkcat(
      {"profile", file_, "--filter", "price=1020..1040", "--damage-mode", "2", "--descending", "--sort", "price"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  std::vector<std::string> lines;
  // Collects only pieces that end in LF, so the line count below also requires a newline after the
  // last row.
  for (std::size_t from = 0, at; (at = o.Out.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(o.Out.substr(from, at - from));
  // One heading, then nine rows for each of the three weapons, 28 lines in all.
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
  const Outcome o = Vkcat({"profile", file_, "--format", "svg", "--descending", "--sort", "price"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  // Reads the selection that the command left behind in the engine, to show that the chart takes
  // the first four of the sorted weapons and not the first four of the file.
  const TSelectionRing& ring = SelectionRing;
  const std::vector<int16_t> first(ring.Slot[ring.Current], ring.Slot[ring.Current] + 4);
  EXPECT_EQ(first, (std::vector<int16_t>{5, 4, 3, 2}));
  SetDamageMode(0);
  EXPECT_EQ(o.Out, RangeChartSvg(DrawRangeChart(ChartSeries(first))));
  // Records 1 and 0 come after the four drawn. Record 1 shares its name with record 2, which is
  // drawn, so only the name of record 0 can show that something was left out.
  EXPECT_EQ(o.Out.find("ライフル0"), std::string::npos);  // the fifth is not drawn
  const Outcome sized = Vkcat({"profile", file_, "--size", "300x200", "--format", "svg"});
  ASSERT_EQ(sized.Status, 0) << sized.Err;
  // Without --sort the selection keeps the order of the file, hence records 0 to 3.
  EXPECT_EQ(sized.Out, RangeChartSvg(DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1, 2, 3}), 300, 200)));

  // Covers an unknown value, a malformed size, a zero width, and an option that ends the line
  // without its value.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"profile", file_, "--format", "png"},
                                             {"profile", file_, "--format"},
                                             {"profile", file_, "--sort", "nope"},
                                             {"profile", file_, "--size", "300"},
                                             {"profile", file_, "--size", "0x200"},
                                             {"profile", file_, "--size"}}) {
    const Outcome refused = Vkcat(bad);
    EXPECT_EQ(refused.Status, 2) << bad.back();
    EXPECT_EQ(refused.Out, "");
  }
}

TEST_F(CompareProfileTest, ProfileDrawsTheChartAsTheWindowIsAskedToShowIt) {
  const Outcome o = Vkcat({"profile", file_, "--format", "svg", "--log", "power,expected", "--clip-outliers",
                           "--weapons", "6", "--size", "640x480"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  TChartView view;
  // The flags stand for power, hit rate and expected damage, in that order.
  view.LogScale = {true, false, true};
  view.ClipOutliers = true;
  EXPECT_EQ(o.Out, RangeChartSvg(DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1, 2, 3, 4, 5}), 640, 480, view)));
  // A second --log adds to the first: both scales must be logarithmic, whichever order they are
  // given in.
  const Outcome twice = Vkcat({"profile", file_, "--format", "svg", "--log", "hit-rate", "--log", "power"});
  // Starts from a fresh view, as ClipOutliers would otherwise stay set from the first half of the
  // test.
  view = {};
  view.LogScale = {true, true, false};
  EXPECT_EQ(twice.Out, RangeChartSvg(DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1, 2, 3}), kChartWidth,
                                                    kChartHeight, view)));

  // These options shape the drawing, so they are refused when the output is not SVG. "power,"
  // fails because nothing follows the comma.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--log", "power"},  // the TSV has no scale
                                             {"--clip-outliers"},
                                             {"--format", "svg", "--log", "damage"},
                                             {"--format", "svg", "--log", "power,"},
                                             {"--format", "svg", "--log"},
                                             {"--format", "svg", "--weapons", "9"},
                                             {"--format", "svg", "--weapons", "0"}}) {
    std::vector<std::string> args = {"profile", file_};
    args.insert(args.end(), bad.begin(), bad.end());
    const Outcome refused = Vkcat(args);
    EXPECT_EQ(refused.Status, 2) << bad.back();
    EXPECT_EQ(refused.Out, "");
    EXPECT_NE(refused.Err.find("vkcat profile: "), std::string::npos) << refused.Err;
  }
}
