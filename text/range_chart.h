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
  int16_t Record = 0;
  bool Chosen = false;  // the list's choice, drawn apart from the compared ones
  std::array<int32_t, kDistances> Power{}, HitRate{}, ExpectedDamage{};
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
  std::array<bool, kChartPanels> LogScale{};
  bool ClipOutliers = false;  // far-out values drawn at the edge, not in the scale
  int Tab = 0;                // the panel shown when the panels are tabbed
  // The keyboard cursor: a series (index into the series drawn) at a
  // distance (0..8); -1 for none.
  int CursorSeries = -1, CursorDistance = -1;
};

struct TColour {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TColour&) const = default;
};

struct TChartPoint {
  double X = 0, Y = 0;
};

struct TChartBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(double x, double y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
  bool Holds(const TChartBox& b) const {
    return b.Left >= Left - 0.01 && b.Right <= Right + 0.01 && b.Top >= Top - 0.01 && b.Bottom <= Bottom + 0.01;
  }
};

struct TChartShape {
  enum class TKind {
    Rect,      // points[0] top left, points[1] bottom right; filled, outlined when width > 0
    Polyline,  // stroked through the points
    Polygon,   // filled; when hollow, white inside its outline
    Circle,    // points[0] the centre; filled, or hollow as a polygon
    Text,      // points[0] on the baseline
  };
  enum class TAlign { Left, Centre, Right };

  TKind Kind = TKind::Polyline;
  TColour Colour;       // fill, stroke or text colour
  TColour Outline;      // Rect only
  double Width = 1;     // stroke width; Rect: outline width
  double Radius = 0;    // Circle
  bool Dashed = false;  // Polyline
  bool Hollow = false;  // Polygon, Circle
  bool Bold = false;    // Text
  TAlign Align = TAlign::Left;
  int Panel = -1;  // Text: the panel it labels, -1 for the chart's own
  std::vector<TChartPoint> Points;
  std::string Text;  // Shift-JIS
};

// Where a value was drawn, for pointing at it.
struct TChartMark {
  int Series = 0, Panel = 0, Distance = 0;
  TChartPoint At;
  bool Clipped = false;  // outside the scale, drawn at the plot's edge
};

struct TChartDrawing {
  int Width = 0, Height = 0;        // at least the size asked for
  int FontPixels = 12;              // the fixed-pitch font: a half-width character is half as wide
  bool Tabbed = false;              // one panel at a time, chosen by its tab
  std::vector<TChartShape> Shapes;  // in painting order
  // Each panel whole (title, tick labels, plot) and its plotting area;
  // empty for a panel tabbed away. The tabs, when tabbed.
  std::array<TChartBox, kChartPanels> Panels{}, Plots{}, Tabs{};
  std::vector<TChartMark> Marks;
};

TChartDrawing DrawRangeChart(const std::vector<TChartSeries>& series, int width = kChartWidth,
                             int height = kChartHeight, const TChartView& view = {});

// Where a text shape's letters lie, in the fixed-pitch font of `fontPixels`.
TChartBox TextBox(const TChartShape& text, int font_pixels);

// What lies under a point of the drawing: a value's mark (within a few
// pixels, the nearest), a tab, or nothing.
struct TChartHit {
  enum class TKind { None, Point, Tab };
  TKind Kind = TKind::None;
  int Series = -1, Panel = -1, Distance = -1;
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
