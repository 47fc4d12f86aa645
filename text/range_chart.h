// The range chart: power, hit rate and expected damage over the distances
// 1..9 for a few weapons, laid out as a list of shapes that both the chart
// window (through its painter) and the SVG writer draw, so the window, its
// saved pictures and `vkcat profile --format svg` show the same chart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"

struct TChartSeries {
  int16_t record = 0;
  bool chosen = false;  // the list's choice, drawn apart from the compared ones
  std::array<int32_t, kDistances> power{}, hitRate{}, expectedDamage{};
};

// The compared weapons in order, then the list's choice (-1: none) unless it
// is one of them. Expected damage uses the formula in force.
std::vector<TChartSeries> ChartSeries(std::span<const int16_t> compared, int16_t chosen = -1);

constexpr int kChartPanels = 3;  // power, hit rate, expected damage, top to bottom
constexpr int kChartLooks = 8;   // compared weapons told apart by colour and marker
constexpr int kChartWidth = 720;
constexpr int kChartHeight = 540;
// The largest side of a saved picture, in the viewer and in vkcat alike: a
// window's size from the settings may be anything.
constexpr int kMaxChartSide = 10000;
// A panel's plotting area is never lower: a shorter window shows one panel
// at a time under tabs, and below what even that needs the picture keeps
// its least size and the window scrolls.
constexpr int kMinPlotHeight = 64;
constexpr int kMinPlotWidth = 150;

// The panels by the words vkcat and velko.ini name them with.
constexpr std::string_view kChartPanelWords[kChartPanels] = {"power", "hit-rate", "expected"};
// "power,expected": those panels on a logarithmic scale; nullopt for a word
// that names no panel. And back: the words of the panels set, in order.
std::optional<std::array<bool, kChartPanels>> ReadPanelWords(std::string_view list);
std::string PanelWords(const std::array<bool, kChartPanels>& panels);

// How the reader asked to see the chart.
struct TChartView {
  std::array<bool, kChartPanels> logScale{};
  bool clipOutliers = false;  // far-out values drawn at the edge, not in the scale
  int tab = 0;                // the panel shown when the panels are tabbed
  // The keyboard cursor: a series (index into the series drawn) at a
  // distance (0..8); -1 for none.
  int cursorSeries = -1, cursorDistance = -1;
};

struct TColour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const TColour&) const = default;
};

struct TChartPoint {
  double x = 0, y = 0;
};

struct TChartBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool Holds(const TChartBox& b) const {
    return b.left >= left - 0.01 && b.right <= right + 0.01 && b.top >= top - 0.01 && b.bottom <= bottom + 0.01;
  }
};

struct TChartShape {
  enum class Kind {
    Rect,      // points[0] top left, points[1] bottom right; filled, outlined when width > 0
    Polyline,  // stroked through the points
    Polygon,   // filled; when hollow, white inside its outline
    Circle,    // points[0] the centre; filled, or hollow as a polygon
    Text,      // points[0] on the baseline
  };
  enum class Align { Left, Centre, Right };

  Kind kind = Kind::Polyline;
  TColour colour;       // fill, stroke or text colour
  TColour outline;      // Rect only
  double width = 1;     // stroke width; Rect: outline width
  double radius = 0;    // Circle
  bool dashed = false;  // Polyline
  bool hollow = false;  // Polygon, Circle
  bool bold = false;    // Text
  Align align = Align::Left;
  int panel = -1;  // Text: the panel it labels, -1 for the chart's own
  std::vector<TChartPoint> points;
  std::string text;  // Shift-JIS
};

// Where a value was drawn, for pointing at it.
struct TChartMark {
  int series = 0, panel = 0, distance = 0;
  TChartPoint at;
  bool clipped = false;  // outside the scale, drawn at the plot's edge
};

struct TChartDrawing {
  int width = 0, height = 0;        // at least the size asked for
  int fontPixels = 12;              // the fixed-pitch font: a half-width character is half as wide
  bool tabbed = false;              // one panel at a time, chosen by its tab
  std::vector<TChartShape> shapes;  // in painting order
  // Each panel whole (title, tick labels, plot) and its plotting area;
  // empty for a panel tabbed away. The tabs, when tabbed.
  std::array<TChartBox, kChartPanels> panels{}, plots{}, tabs{};
  std::vector<TChartMark> marks;
};

TChartDrawing DrawRangeChart(const std::vector<TChartSeries>& series, int width = kChartWidth,
                             int height = kChartHeight, const TChartView& view = {});

// Where a text shape's letters lie, in the fixed-pitch font of `fontPixels`.
TChartBox TextBox(const TChartShape& text, int fontPixels);

// What lies under a point of the drawing: a value's mark (within a few
// pixels, the nearest), a tab, or nothing.
struct TChartHit {
  enum class Kind { None, Point, Tab };
  Kind kind = Kind::None;
  int series = -1, panel = -1, distance = -1;
};
TChartHit HitTestChart(const TChartDrawing& drawing, double x, double y);

// One weapon's exact values at one distance, for a tooltip: Shift-JIS lines
// joined by LF.
std::string ChartPointText(const TChartSeries& series, int distance);

// A large number as the axis shows it: 2.5万, 8億; smaller ones as they are.
std::string CompactNumber(int64_t value);

// A standalone SVG document (UTF-8) of the drawing.
std::string RangeChartSvg(const TChartDrawing& drawing);

// "Number Name Distance Power HitRate ExpectedDamage" and one line per weapon
// and distance, tab-separated, names in Shift-JIS, LF line ends.
std::string ProfileTsv(std::span<const int16_t> records);
