// The range chart's shapes at every size a window can have: labels whole
// and apart, panels never lower than their least height, large numbers
// written short, logarithmic scales, values held at the edge, and what lies
// under a point.
#include "text/range_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/sjis.h"
#include "selection/damage.h"
#include "tests/support/fixtures.h"

namespace {

// Four weapons as a player meets them: one with a power of 30000 at the
// last distance, so that with power × destruction its expected damage
// reaches eight hundred million, beside ordinary ones with zeros and one
// negative power.
std::vector<WeaponFields> WithAnOutlier() {
  std::vector<WeaponFields> w = PlausibleWeapons(4);
  w[0].Name = Sjis("レールガン２型");
  w[0].Power[8] = 30000;
  w[0].HitRate[8] = 80;
  w[0].Destruction = 30000;
  w[1].Name = Sjis("ビームキャノン試作型・長距離用");
  w[2].Power[8] = 0;
  w[2].HitRate[7] = 0;
  w[3].Power[0] = -40;
  return w;
}

std::vector<int16_t> All() { return {0, 1, 2, 3}; }

std::vector<const TChartShape*> Texts(const TChartDrawing& d) {
  std::vector<const TChartShape*> texts;
  for (const TChartShape& s : d.shapes)
    if (s.kind == TChartShape::Kind::Text) texts.push_back(&s);
  return texts;
}

bool Overlap(const TChartBox& a, const TChartBox& b) {
  return a.left < b.right - 0.01 && b.left < a.right - 0.01 && a.top < b.bottom - 0.01 && b.top < a.bottom - 0.01;
}

double PlotHeight(const TChartDrawing& d, int panel) { return d.plots[panel].bottom - d.plots[panel].top; }

class RangeChartShapes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadFixture(WithAnOutlier()).ok());
    SetDamageMode(1);  // power × destruction
  }
};

}  // namespace

// At every size, in every way of showing it: each label's letters lie on
// the picture and inside the panel they label, no two labels touch, and
// each plot shown keeps its least height.
TEST_F(RangeChartShapes, LabelsStayWholeInsideTheirPanelsAtEverySize) {
  const std::vector<TChartSeries> series = ChartSeries(All(), 0);
  TChartView log;
  log.logScale = {true, true, true};
  TChartView clipped;
  clipped.clipOutliers = true;
  TChartView lastTab;
  lastTab.tab = 2;
  const std::pair<int, int> sizes[] = {{720, 540}, {640, 480},  {624, 402}, {320, 240}, {312, 201},
                                       {250, 600}, {1400, 260}, {200, 150}, {1, 1}};
  for (const TChartView& view : {TChartView{}, log, clipped, lastTab})
    for (const auto& [width, height] : sizes) {
      const TChartDrawing d = DrawRangeChart(series, width, height, view);
      const std::string where = std::to_string(width) + "x" + std::to_string(height) +
                                (view.logScale[0]    ? " log"
                                 : view.clipOutliers ? " clipped"
                                                     : "");
      EXPECT_GE(d.width, width) << where;
      EXPECT_GE(d.height, height) << where;
      const TChartBox picture{0, 0, static_cast<double>(d.width), static_cast<double>(d.height)};
      const std::vector<const TChartShape*> texts = Texts(d);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const TChartBox box = TextBox(*texts[i], d.fontPixels);
        const std::string text = DecodeSjis(texts[i]->text);
        EXPECT_TRUE(picture.Holds(box)) << where << ": " << text;
        if (texts[i]->panel >= 0) {
          EXPECT_TRUE(d.panels[texts[i]->panel].Holds(box)) << where << ": " << text;
        }
        for (std::size_t k = i + 1; k < texts.size(); ++k)
          EXPECT_FALSE(Overlap(box, TextBox(*texts[k], d.fontPixels)))
              << where << ": " << text << " / " << DecodeSjis(texts[k]->text);
      }
      int shown = 0;
      for (int panel = 0; panel < kChartPanels; ++panel) {
        if (d.plots[panel].Empty()) continue;
        ++shown;
        EXPECT_GE(PlotHeight(d, panel), kMinPlotHeight) << where;
        EXPECT_TRUE(picture.Holds(d.panels[panel])) << where;
        for (int other = panel + 1; other < kChartPanels; ++other)
          EXPECT_FALSE(Overlap(d.panels[panel], d.panels[other])) << where;
      }
      EXPECT_EQ(shown, d.tabbed ? 1 : kChartPanels) << where;
      for (const TChartMark& m : d.marks) EXPECT_TRUE(d.plots[m.panel].Holds({m.at.x, m.at.y, m.at.x, m.at.y}));
    }
}

// Three panels while each can have its least height; below that one panel
// at a time under tabs; below what that needs, the picture keeps its size.
TEST_F(RangeChartShapes, PanelsStackIntoTabsBelowTheirLeastHeightAndNeverCollapse) {
  const std::vector<TChartSeries> series = ChartSeries(All(), -1);
  int lastThree = 0;
  for (int height = 600; height >= 40; height -= 10) {
    const TChartDrawing d = DrawRangeChart(series, 720, height);
    if (!d.tabbed) lastThree = height;
    EXPECT_EQ(d.tabbed, height < lastThree || lastThree == 0) << height << ": tabs only below the three panels";
  }
  EXPECT_GT(lastThree, 240);
  EXPECT_LT(lastThree, 400);
  // Choosing a tab shows its panel; clicking one tells which it is.
  TChartView view;
  view.tab = 1;
  const TChartDrawing d = DrawRangeChart(series, 320, 240, view);
  ASSERT_TRUE(d.tabbed);
  EXPECT_TRUE(d.plots[0].Empty());
  EXPECT_FALSE(d.plots[1].Empty());
  EXPECT_TRUE(d.plots[2].Empty());
  const TChartBox tab = d.tabs[2];
  const TChartHit hit = HitTestChart(d, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  EXPECT_EQ(hit.kind, TChartHit::Kind::Tab);
  EXPECT_EQ(hit.panel, 2);
  // Too small even for one panel: as large as it must be, to be scrolled.
  const TChartDrawing tiny = DrawRangeChart(series, 120, 90);
  EXPECT_GT(tiny.width, 120);
  EXPECT_GT(tiny.height, 90);
}

TEST(RangeChartNumbers, PanelsAreNamedByTheirWordsAndBack) {
  using Panels = std::array<bool, kChartPanels>;
  EXPECT_EQ(ReadPanelWords("expected,power"), (Panels{true, false, true}));
  EXPECT_EQ(ReadPanelWords("hit-rate"), (Panels{false, true, false}));
  for (const char* bad : {"", "power,", "damage", "Power", " power"})
    EXPECT_EQ(ReadPanelWords(bad), std::nullopt) << bad;
  EXPECT_EQ(PanelWords({true, false, true}), "power,expected");
  EXPECT_EQ(PanelWords({}), "");
}

TEST(RangeChartNumbers, LargeNumbersAreWrittenShortAndTheAxisKeepsOneUnit) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},           {9999, "9999"},         {10000, "1万"},          {25000, "2.5万"},    {12345, "1.23万"},
      {800000000, "8億"}, {-150000000, "-1.5億"}, {2147483647, "21.47億"}, {-32768, "-3.28万"}, {100000000, "1億"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(DecodeSjis(CompactNumber(value)), text) << value;
}

// The issue's own case: with power × destruction the expected damage of
// the railgun reaches 800000000, and its axis reads 億, whole.
TEST_F(RangeChartShapes, ExpectedDamageInTheHundredsOfMillionsReadsIn億) {
  const TChartDrawing d = DrawRangeChart(ChartSeries(All(), -1));
  std::vector<std::string> labels;
  for (const TChartShape* t : Texts(d))
    if (t->panel == 2 && t->align == TChartShape::Align::Right) labels.push_back(DecodeSjis(t->text));
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back(), "距離");
  EXPECT_NE(std::find(labels.begin(), labels.end(), "8億"), labels.end());
  for (std::size_t i = 0; i + 1 < labels.size(); ++i)
    EXPECT_TRUE(labels[i] == "0" || labels[i].ends_with("億")) << labels[i];
}

// On a logarithmic scale each power of ten is a tick, equally spaced, and
// zero has its own band at the bottom.
TEST_F(RangeChartShapes, LogarithmicPanelsTickEachPowerOfTenEquallyApart) {
  TChartView view;
  view.logScale[0] = true;
  const TChartDrawing d = DrawRangeChart(ChartSeries(All(), -1), 720, 700, view);
  std::vector<std::pair<double, std::string>> ticks;  // height, label
  for (const TChartShape* t : Texts(d))
    if (t->panel == 0 && t->align == TChartShape::Align::Right) ticks.push_back({t->points[0].y, DecodeSjis(t->text)});
  // Power from -40 and 0, then 140 to 30000: the band for 0 and below, then 100 .. 10万.
  std::vector<std::string> labels;
  for (const auto& t : ticks) labels.push_back(t.second);
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "100", "1000", "1万", "10万"}));
  for (std::size_t i = 2; i < ticks.size(); ++i)
    EXPECT_NEAR(ticks[i - 1].first - ticks[i].first, ticks[1].first - ticks[2].first, 0.01) << labels[i];
  // The negative power lies at the bottom, held there; zero is in place.
  for (const TChartMark& m : d.marks) {
    if (m.panel != 0) continue;
    const int32_t v = ChartSeries(All(), -1)[m.series].power[m.distance];
    EXPECT_EQ(m.clipped, v < 0) << v;
    if (v <= 0) {
      EXPECT_DOUBLE_EQ(m.at.y, d.plots[0].bottom);
    }
  }
}

// With outliers clipped, the 30000 is held at the top edge and the other
// weapons' values fill the plot instead of a flat line along its bottom.
TEST_F(RangeChartShapes, AnOutlierClippedLeavesTheScaleToTheOthers) {
  const std::vector<TChartSeries> series = ChartSeries(All(), -1);
  auto spread = [&](const TChartDrawing& d) {  // of the ordinary weapons' power, as a share of the plot
    double top = d.plots[0].bottom, bottom = d.plots[0].top;
    for (const TChartMark& m : d.marks)
      if (m.panel == 0 && series[m.series].record != 0) top = std::min(top, m.at.y), bottom = std::max(bottom, m.at.y);
    return (bottom - top) / PlotHeight(d, 0);
  };
  const TChartDrawing plain = DrawRangeChart(series);
  TChartView view;
  view.clipOutliers = true;
  const TChartDrawing clipped = DrawRangeChart(series, kChartWidth, kChartHeight, view);
  EXPECT_LT(spread(plain), 0.05);
  EXPECT_GT(spread(clipped), 0.5);
  int held = 0;
  for (const TChartMark& m : clipped.marks)
    if (m.clipped) {
      ++held;
      EXPECT_EQ(series[m.series].record, 0);
      EXPECT_DOUBLE_EQ(m.at.y, clipped.plots[m.panel].top);
    }
  EXPECT_GT(held, 0);
  for (const TChartMark& m : plain.marks) EXPECT_FALSE(m.clipped);
}

// Pointing at a value tells the weapon, the distance and the exact values;
// the keyboard cursor rings the same value in every panel.
TEST_F(RangeChartShapes, APointsTextHoldsItsExactValuesAndTheCursorRingsIt) {
  const std::vector<TChartSeries> series = ChartSeries(All(), 1);
  const TChartDrawing d = DrawRangeChart(series);
  const auto mark = std::find_if(d.marks.begin(), d.marks.end(), [&](const TChartMark& m) {
    return series[m.series].record == 0 && m.distance == 8 && m.panel == 2;
  });
  ASSERT_NE(mark, d.marks.end());
  const TChartHit hit = HitTestChart(d, mark->at.x + 3, mark->at.y - 2);
  EXPECT_EQ(hit.kind, TChartHit::Kind::Point);
  EXPECT_EQ(hit.series, mark->series);
  EXPECT_EQ(hit.distance, 8);
  EXPECT_EQ(HitTestChart(d, mark->at.x + 30, mark->at.y + 30).kind, TChartHit::Kind::None);
  // 30000 × 80 / 100 × 30000
  EXPECT_EQ(DecodeSjis(ChartPointText(series[hit.series], hit.distance)),
            "No.001 レールガン２型\n距離 9\n威力 30000\n命中率 80%\n期待ダメージ 720000000 (7.2億)");
  EXPECT_EQ(ChartPointText(series[0], 9), "");

  TChartView view;
  view.cursorSeries = mark->series;
  view.cursorDistance = 8;
  const TChartDrawing cursor = DrawRangeChart(series, kChartWidth, kChartHeight, view);
  int rings = 0;
  for (const TChartShape& s : cursor.shapes) {
    if (s.kind != TChartShape::Kind::Polyline || s.points.size() != 25) continue;
    double x = 0, y = 0;
    for (const TChartPoint& p : s.points) x += p.x / 25, y += p.y / 25;
    const bool around = std::any_of(cursor.marks.begin(), cursor.marks.end(), [&](const TChartMark& m) {
      return m.series == mark->series && m.distance == 8 && std::abs(m.at.x - x) < 1 && std::abs(m.at.y - y) < 1;
    });
    rings += around;
  }
  EXPECT_EQ(rings, kChartPanels);
}

// Eight compared weapons and the choice: nine lines that all look apart.
TEST(RangeChartLooks, EightComparedAndTheChoiceAreToldApart) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(9)).ok());
  const TChartDrawing d = DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7}, 8));
  // The legend's sample of each line: its colour, marker and fill.
  std::set<std::tuple<uint8_t, uint8_t, uint8_t, std::size_t, bool, bool>> looks;
  for (std::size_t i = 0; i + 1 < d.shapes.size(); ++i) {
    const TChartShape &line = d.shapes[i], &marker = d.shapes[i + 1];
    if (line.kind == TChartShape::Kind::Polyline && line.points.size() == 2 && line.points[0].y == line.points[1].y &&
        line.points[1].x - line.points[0].x == 24)
      looks.insert({line.colour.r, line.colour.g, line.colour.b, marker.points.size(), marker.hollow, line.dashed});
  }
  EXPECT_EQ(looks.size(), 9u);
}
