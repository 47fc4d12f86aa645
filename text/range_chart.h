// The range chart: power, hit rate and expected damage over the distances
// 1..9 for a few weapons, laid out as a list of shapes that both the chart
// window (through its painter) and the SVG writer draw, so the window, its
// saved pictures and `vkcat profile --format svg` show the same chart.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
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

struct TColour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const TColour&) const = default;
};

struct TChartPoint {
  double x = 0, y = 0;
};

struct TChartShape {
  enum class Kind {
    Rect,      // points[0] top left, points[1] bottom right; filled, outlined when width > 0
    Polyline,  // stroked through the points
    Polygon,   // filled
    Circle,    // points[0] the centre, filled
    Text,      // points[0] on the baseline
  };
  enum class Align { Left, Centre, Right };

  Kind kind = Kind::Polyline;
  TColour colour;       // fill, stroke or text colour
  TColour outline;      // Rect only
  double width = 1;     // stroke width; Rect: outline width
  double radius = 0;    // Circle
  bool dashed = false;  // Polyline
  bool bold = false;    // Text
  Align align = Align::Left;
  std::vector<TChartPoint> points;
  std::string text;  // Shift-JIS
};

struct TChartDrawing {
  int width = 0, height = 0;
  int fontPixels = 12;              // the fixed-pitch font: a half-width character is half as wide
  std::vector<TChartShape> shapes;  // in painting order
};

constexpr int kChartWidth = 720;
constexpr int kChartHeight = 540;
// The largest side of a saved picture, in the viewer and in vkcat alike: a
// window's size from the settings may be anything.
constexpr int kMaxChartSide = 10000;

TChartDrawing DrawRangeChart(const std::vector<TChartSeries>& series, int width = kChartWidth,
                             int height = kChartHeight);

// A standalone SVG document (UTF-8) of the drawing.
std::string RangeChartSvg(const TChartDrawing& drawing);

// "Number Name Distance Power HitRate ExpectedDamage" and one line per weapon
// and distance, tab-separated, names in Shift-JIS, LF line ends.
std::string ProfileTsv(std::span<const int16_t> records);
