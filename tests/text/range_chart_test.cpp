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
std::vector<TWeaponFields> WithAnOutlier() {
  std::vector<TWeaponFields> w = PlausibleWeapons(4);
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
  for (const TChartShape& s : d.Shapes)
    if (s.Kind == TChartShape::TKind::Text) texts.push_back(&s);
  return texts;
}

bool Overlap(const TChartBox& a, const TChartBox& b) {
  return a.Left < b.Right - 0.01 && b.Left < a.Right - 0.01 && a.Top < b.Bottom - 0.01 && b.Top < a.Bottom - 0.01;
}

double PlotHeight(const TChartDrawing& d, int panel) { return d.Plots[panel].Bottom - d.Plots[panel].Top; }

class RangeChartShapes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadFixture(WithAnOutlier()).Ok());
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
  log.LogScale = {true, true, true};
  TChartView clipped;
  clipped.ClipOutliers = true;
  TChartView last_tab;
  last_tab.Tab = 2;
  const std::pair<int, int> sizes[] = {{720, 540}, {640, 480},  {624, 402}, {320, 240}, {312, 201},
                                       {250, 600}, {1400, 260}, {200, 150}, {1, 1}};
  for (const TChartView& view : {TChartView{}, log, clipped, last_tab})
    for (const auto& [width, height] : sizes) {
      const TChartDrawing d = DrawRangeChart(series, width, height, view);
      const std::string where = std::to_string(width) + "x" + std::to_string(height) +
                                (view.LogScale[0]    ? " log"
                                 : view.ClipOutliers ? " clipped"
                                                     : "");
      EXPECT_GE(d.Width, width) << where;
      EXPECT_GE(d.Height, height) << where;
      const TChartBox picture{0, 0, static_cast<double>(d.Width), static_cast<double>(d.Height)};
      const std::vector<const TChartShape*> texts = Texts(d);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const TChartBox box = TextBox(*texts[i], d.FontPixels);
        const std::string text = DecodeSjis(texts[i]->Text);
        EXPECT_TRUE(picture.Holds(box)) << where << ": " << text;
        if (texts[i]->Panel >= 0) {
          EXPECT_TRUE(d.Panels[texts[i]->Panel].Holds(box)) << where << ": " << text;
        }
        for (std::size_t k = i + 1; k < texts.size(); ++k)
          EXPECT_FALSE(Overlap(box, TextBox(*texts[k], d.FontPixels)))
              << where << ": " << text << " / " << DecodeSjis(texts[k]->Text);
      }
      int shown = 0;
      for (int panel = 0; panel < kChartPanels; ++panel) {
        if (d.Plots[panel].Empty()) continue;
        ++shown;
        EXPECT_GE(PlotHeight(d, panel), kMinPlotHeight) << where;
        EXPECT_TRUE(picture.Holds(d.Panels[panel])) << where;
        for (int other = panel + 1; other < kChartPanels; ++other)
          EXPECT_FALSE(Overlap(d.Panels[panel], d.Panels[other])) << where;
      }
      EXPECT_EQ(shown, d.Tabbed ? 1 : kChartPanels) << where;
      for (const TChartMark& m : d.Marks) EXPECT_TRUE(d.Plots[m.Panel].Holds({m.At.X, m.At.Y, m.At.X, m.At.Y}));
    }
}

// Three panels while each can have its least height; below that one panel
// at a time under tabs; below what that needs, the picture keeps its size.
TEST_F(RangeChartShapes, PanelsStackIntoTabsBelowTheirLeastHeightAndNeverCollapse) {
  const std::vector<TChartSeries> series = ChartSeries(All(), -1);
  int last_three = 0;
  for (int height = 600; height >= 40; height -= 10) {
    const TChartDrawing d = DrawRangeChart(series, 720, height);
    if (!d.Tabbed) last_three = height;
    EXPECT_EQ(d.Tabbed, height < last_three || last_three == 0) << height << ": tabs only below the three panels";
  }
  EXPECT_GT(last_three, 240);
  EXPECT_LT(last_three, 400);
  // Choosing a tab shows its panel; clicking one tells which it is.
  TChartView view;
  view.Tab = 1;
  const TChartDrawing d = DrawRangeChart(series, 320, 240, view);
  ASSERT_TRUE(d.Tabbed);
  EXPECT_TRUE(d.Plots[0].Empty());
  EXPECT_FALSE(d.Plots[1].Empty());
  EXPECT_TRUE(d.Plots[2].Empty());
  const TChartBox tab = d.Tabs[2];
  const TChartHit hit = HitTestChart(d, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  EXPECT_EQ(hit.Kind, TChartHit::TKind::Tab);
  EXPECT_EQ(hit.Panel, 2);
  // Too small even for one panel: as large as it must be, to be scrolled.
  const TChartDrawing tiny = DrawRangeChart(series, 120, 90);
  EXPECT_GT(tiny.Width, 120);
  EXPECT_GT(tiny.Height, 90);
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
    if (t->Panel == 2 && t->Align == TChartShape::TAlign::Right) labels.push_back(DecodeSjis(t->Text));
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
  view.LogScale[0] = true;
  const TChartDrawing d = DrawRangeChart(ChartSeries(All(), -1), 720, 700, view);
  std::vector<std::pair<double, std::string>> ticks;  // height, label
  for (const TChartShape* t : Texts(d))
    if (t->Panel == 0 && t->Align == TChartShape::TAlign::Right) ticks.push_back({t->Points[0].Y, DecodeSjis(t->Text)});
  // Power from -40 and 0, then 140 to 30000: the band for 0 and below, then 100 .. 10万.
  std::vector<std::string> labels;
  for (const auto& t : ticks) labels.push_back(t.second);
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "100", "1000", "1万", "10万"}));
  for (std::size_t i = 2; i < ticks.size(); ++i)
    EXPECT_NEAR(ticks[i - 1].first - ticks[i].first, ticks[1].first - ticks[2].first, 0.01) << labels[i];
  // The negative power lies at the bottom, held there; zero is in place.
  for (const TChartMark& m : d.Marks) {
    if (m.Panel != 0) continue;
    const int32_t v = ChartSeries(All(), -1)[m.Series].Power[m.Distance];
    EXPECT_EQ(m.Clipped, v < 0) << v;
    if (v <= 0) {
      EXPECT_DOUBLE_EQ(m.At.Y, d.Plots[0].Bottom);
    }
  }
}

// With outliers clipped, the 30000 is held at the top edge and the other
// weapons' values fill the plot instead of a flat line along its bottom.
TEST_F(RangeChartShapes, AnOutlierClippedLeavesTheScaleToTheOthers) {
  const std::vector<TChartSeries> series = ChartSeries(All(), -1);
  auto spread = [&](const TChartDrawing& d) {  // of the ordinary weapons' power, as a share of the plot
    double top = d.Plots[0].Bottom, bottom = d.Plots[0].Top;
    for (const TChartMark& m : d.Marks)
      if (m.Panel == 0 && series[m.Series].Record != 0) top = std::min(top, m.At.Y), bottom = std::max(bottom, m.At.Y);
    return (bottom - top) / PlotHeight(d, 0);
  };
  const TChartDrawing plain = DrawRangeChart(series);
  TChartView view;
  view.ClipOutliers = true;
  const TChartDrawing clipped = DrawRangeChart(series, kChartWidth, kChartHeight, view);
  EXPECT_LT(spread(plain), 0.05);
  EXPECT_GT(spread(clipped), 0.5);
  int held = 0;
  for (const TChartMark& m : clipped.Marks)
    if (m.Clipped) {
      ++held;
      EXPECT_EQ(series[m.Series].Record, 0);
      EXPECT_DOUBLE_EQ(m.At.Y, clipped.Plots[m.Panel].Top);
    }
  EXPECT_GT(held, 0);
  for (const TChartMark& m : plain.Marks) EXPECT_FALSE(m.Clipped);
}

// Pointing at a value tells the weapon, the distance and the exact values;
// the keyboard cursor rings the same value in every panel.
TEST_F(RangeChartShapes, APointsTextHoldsItsExactValuesAndTheCursorRingsIt) {
  const std::vector<TChartSeries> series = ChartSeries(All(), 1);
  const TChartDrawing d = DrawRangeChart(series);
  const auto mark = std::find_if(d.Marks.begin(), d.Marks.end(), [&](const TChartMark& m) {
    return series[m.Series].Record == 0 && m.Distance == 8 && m.Panel == 2;
  });
  ASSERT_NE(mark, d.Marks.end());
  const TChartHit hit = HitTestChart(d, mark->At.X + 3, mark->At.Y - 2);
  EXPECT_EQ(hit.Kind, TChartHit::TKind::Point);
  EXPECT_EQ(hit.Series, mark->Series);
  EXPECT_EQ(hit.Distance, 8);
  EXPECT_EQ(HitTestChart(d, mark->At.X + 30, mark->At.Y + 30).Kind, TChartHit::TKind::None);
  // 30000 × 80 / 100 × 30000
  EXPECT_EQ(DecodeSjis(ChartPointText(series[hit.Series], hit.Distance)),
            "No.001 レールガン２型\n距離 9\n威力 30000\n命中率 80%\n期待ダメージ 720000000 (7.2億)");
  EXPECT_EQ(ChartPointText(series[0], 9), "");

  TChartView view;
  view.CursorSeries = mark->Series;
  view.CursorDistance = 8;
  const TChartDrawing cursor = DrawRangeChart(series, kChartWidth, kChartHeight, view);
  int rings = 0;
  for (const TChartShape& s : cursor.Shapes) {
    if (s.Kind != TChartShape::TKind::Polyline || s.Points.size() != 25) continue;
    double x = 0, y = 0;
    for (const TChartPoint& p : s.Points) x += p.X / 25, y += p.Y / 25;
    const bool around = std::any_of(cursor.Marks.begin(), cursor.Marks.end(), [&](const TChartMark& m) {
      return m.Series == mark->Series && m.Distance == 8 && std::abs(m.At.X - x) < 1 && std::abs(m.At.Y - y) < 1;
    });
    rings += around;
  }
  EXPECT_EQ(rings, kChartPanels);
}

// Eight compared weapons and the choice: nine lines that all look apart.
TEST(RangeChartLooks, EightComparedAndTheChoiceAreToldApart) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(9)).Ok());
  const TChartDrawing d = DrawRangeChart(ChartSeries(std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7}, 8));
  // The legend's sample of each line: its colour, marker and fill.
  std::set<std::tuple<uint8_t, uint8_t, uint8_t, std::size_t, bool, bool>> looks;
  for (std::size_t i = 0; i + 1 < d.Shapes.size(); ++i) {
    const TChartShape &line = d.Shapes[i], &marker = d.Shapes[i + 1];
    if (line.Kind == TChartShape::TKind::Polyline && line.Points.size() == 2 && line.Points[0].Y == line.Points[1].Y &&
        line.Points[1].X - line.Points[0].X == 24)
      looks.insert({line.Colour.R, line.Colour.G, line.Colour.B, marker.Points.size(), marker.Hollow, line.Dashed});
  }
  EXPECT_EQ(looks.size(), 9u);
}
