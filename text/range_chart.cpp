/*
 * Turns weapon records into graphs of power, hit rate and expected damage over distance, and
 * writes them out as SVG or as a table. ChartSeries copies the figures, DrawRangeChart turns them
 * into a list of shapes in paint order, and RangeChartSvg writes that list out. Beside the shapes
 * the drawing keeps the places of points and tabs, which HitTestChart searches. Names are looked
 * up in WeaponTable only while drawing, so the catalog that gave the series must still be loaded
 * then. Text stays Shift-JIS until export, because the layout measures it by its bytes.
 */
#include "text/range_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/markup_text.h"
#include "base/printf_text.h"
#include "base/sjis.h"
#include "data/catalog.h"
#include "selection/damage.h"
#include "selection/list_key.h"
#include "text/list_text.h"

namespace {

const TSjisText kTitle("射程グラフ  期待ダメージの計算: %s");
const TSjisText kShortTitle("期待ダメージの計算: %s");
const TSjisText kPanelTitles[kChartPanels] = {TSjisText("威力"), TSjisText("命中率"), TSjisText("期待ダメージ")};
const TSjisText kLogNote("対数"), kClipNote("枠外あり"), kNoteOpen("（"), kNoteJoin("・"), kNoteClose("）");
const TSjisText kDistance("距離");
const TSjisText kChosen("（選択中）");
const TSjisText kNoWeapon("武装が選ばれていません");
const TSjisText kTenThousand("万"), kHundredMillion("億");
const TSjisText kTipLines("距離 %d\n威力 %s\n命中率 %s%%\n期待ダメージ %s");

// Told apart by colour and by marker, for readers who see colours alike;
// the second four have hollow markers.
constexpr TColour kCompared[kChartLooks] = {{0x00, 0x72, 0xB2}, {0xD5, 0x5E, 0x00}, {0x00, 0x9E, 0x73},
                                            {0xCC, 0x79, 0xA7}, {0xE6, 0x9F, 0x00}, {0x56, 0xB4, 0xE9},
                                            {0x7A, 0x6A, 0x00}, {0x8C, 0x56, 0x4B}};
constexpr TColour kChosenColour{0x33, 0x33, 0x33};
constexpr TColour kInk{0x20, 0x20, 0x20};
constexpr TColour kGrid{0xDD, 0xDD, 0xDD};
constexpr TColour kFrame{0x88, 0x88, 0x88};
constexpr TColour kPaper{0xFF, 0xFF, 0xFF};
constexpr TColour kBackground{0xF4, 0xF4, 0xF4};
constexpr TColour kTabBehind{0xE2, 0xE2, 0xE2};

enum class TMarker { Circle, Square, Triangle, Diamond, Up, Down };
constexpr TMarker kMarkers[4] = {TMarker::Circle, TMarker::Square, TMarker::Triangle, TMarker::Diamond};

// Lengths of the layout, in pixels of a 12-pixel font.
constexpr double kMargin = 8;
constexpr double kMarkRadius = 3.5;
constexpr double kHitRadius = 8;

using Values = std::array<int32_t, kDistances>;
// The panel number picks the quantity in the order of kPanelTitles, so the two must change
// together.
const Values& Quantity(const TChartSeries& s, int panel) {
  return panel == 0 ? s.Power : panel == 1 ? s.HitRate : s.ExpectedDamage;
}

// Half the font size for each byte: a kanji is two bytes in Shift-JIS and takes a full square, a
// Latin letter one byte and half a square. 距離 at 12 pixels is 4 * 6 = 24 wide. UTF-8 text would
// measure too wide, with three bytes to a kanji.
double TextWidth(std::string_view sjis, double font) { return static_cast<double>(sjis.size()) * font / 2; }

// --- the value axes

// Ticks of 1, 2 or 5 times a power of ten, `intervals` at most; 0 always in
// view (two intervals at least when it lies inside).
struct TLinearScale {
  int64_t Low = 0, High = 1, Step = 1;
};
// Tries the steps 1, 2, 5, 10, 20, 50 and so on, rounding both ends outward to whole steps, and
// takes the first that needs no more than `intervals`. For 0 to 130 in five intervals, step 20
// would need seven (0 to 140), so step 50 is taken with three (0 to 150).
TLinearScale NiceScale(int64_t low, int64_t high, int64_t intervals) {
  low = std::min<int64_t>(low, 0);
  high = std::max<int64_t>(high, 0);
  // After 0 is drawn in, both ends are equal only when both are 0; the scale then runs from 0 to
  // 1, so that Y has a height to divide by.
  if (low == high) high = low + 1;
  // A range on both sides of 0 needs a step on each side, however large the step. With a single
  // interval the search below would find no answer.
  if (low < 0 && high > 0) intervals = std::max<int64_t>(intervals, 2);
  TLinearScale s;
  for (int64_t magnitude = 1;; magnitude *= 10) {
    for (int64_t m : {1, 2, 5}) {
      s.Step = m * magnitude;
      // Division cuts toward zero, so a negative remainder takes one step more: -7 with step 5
      // gives -1, then -2, and the low end is -10.
      s.Low = (low / s.Step - (low % s.Step < 0 ? 1 : 0)) * s.Step;
      s.High = (high / s.Step + (high % s.Step > 0 ? 1 : 0)) * s.Step;
      if ((s.High - s.Low) / s.Step <= intervals) return s;
    }
  }
}

// `value` in units of `unit` (1, 10^4 or 10^8) with as many decimals as it
// needs, then the unit's sign.
std::string InUnits(int64_t value, int64_t unit) {
  if (value == 0) return "0";
  std::string out = value < 0 ? "-" : "";
  // Negating as unsigned keeps the lowest int64_t, which has no positive counterpart, from
  // overflowing.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const auto u = static_cast<uint64_t>(unit);
  out += std::to_string(magnitude / u);
  if (uint64_t rest = magnitude % u) {
    std::string decimals;
    // One digit a turn, from the tenths down, ending when nothing is left, so no trailing zeros
    // appear: 10500 in units of 10000 leaves 500, which gives "0" and then "5", so 1.05万. This
    // relies on the unit being a power of ten.
    for (uint64_t place = u / 10; rest && place; place /= 10) {
      decimals += static_cast<char>('0' + rest / place);
      rest %= place;
    }
    out += "." + decimals;
  }
  if (unit == 10000) out += kTenThousand.str();
  if (unit == 100000000) out += kHundredMillion.str();
  return out;
}

// One unit for every label of an axis, so that they read alike: 万 from six
// digits on, 億 from nine.
int64_t AxisUnit(int64_t largest) { return largest >= 100000000 ? 100000000 : largest >= 100000 ? 10000 : 1; }

int64_t Magnitude(int64_t v) { return v < 0 ? -v : v; }

struct TTick {
  int64_t Value;
  std::string Label;
};

// The scale of one panel. Linear counts only when Log is false, the exponents and the floor only
// when it is true. FloorBand is in pixels and was worked out for the plot height given to
// MakeAxis, so Y must be called with a plot of that same height.
struct TAxis {
  bool Log = false;
  TLinearScale Linear;
  int LowExponent = 0, HighExponent = 1;  // log: the decades shown
  bool Floor = false;                     // log: a band at the bottom for 0 and below
  double FloorBand = 0;
  bool Clipped = false;  // some value lies outside the scale
  std::vector<TTick> Ticks;

  // The height of `v` in a plot from `top` to `bottom`; false in `inside`
  // when it had to be held at the edge.
  double Y(int64_t v, double top, double bottom, bool* inside = nullptr) const {
    const double span = bottom - top;
    bool in = true;
    double y;
    if (Log) {
      if (v <= 0) {
        y = bottom;
        in = v == 0;
      } else {
        // Each decade gets the same height, above the floor band. With exponents 0 to 4, a plot
        // 100 pixels high and a band of 20, the value 100 is at 0.5 and lies 20 + 0.5 * 80 = 60
        // pixels above the bottom.
        const double decades = HighExponent - LowExponent;
        const double at = std::clamp((std::log10(static_cast<double>(v)) - LowExponent) / decades, 0.0, 1.0);
        y = bottom - FloorBand - at * (span - FloorBand);
        in = std::log10(static_cast<double>(v)) <= HighExponent + 1e-9;
      }
    } else {
      const int64_t held = std::clamp(v, Linear.Low, Linear.High);
      in = held == v;
      // NiceScale returns High above Low, so the divisor is not zero. On a scale of 0 to 150 the
      // value 75 lies halfway up.
      y = bottom - static_cast<double>(held - Linear.Low) * span / static_cast<double>(Linear.High - Linear.Low);
    }
    if (inside) *inside = in;
    return y;
  }
};

// Values far out from the rest (past three times the spread of the middle
// half beyond it, the spread taken at least half the median) stay out of
// the scale; kept are the bounds of the rest.
std::pair<int64_t, int64_t> KeptRange(std::vector<int64_t> values) {
  // Sorted, 10, 11, 12, 13, 14, 15, 16, 1000 have the quartiles 12 and 16 and the median 14. The
  // spread is the larger of 4 and 14 / 2, so 7, and values from 12 - 21 = -9 to 16 + 21 = 37 are
  // kept: the result is 10 to 16. The half median keeps small differences among nearly equal
  // values from counting as far out. The list must not be empty; the quartiles themselves are
  // kept, so the bounds are always set.
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const int64_t q1 = values[n / 4], q3 = values[(3 * n) / 4], median = values[n / 2];
  const int64_t spread = std::max({q3 - q1, Magnitude(median) / 2, int64_t{1}});
  const int64_t low = q1 - 3 * spread, high = q3 + 3 * spread;
  int64_t kept_low = INT64_MAX, kept_high = INT64_MIN;
  for (int64_t v : values)
    if (v >= low && v <= high) kept_low = std::min(kept_low, v), kept_high = std::max(kept_high, v);
  return {kept_low, kept_high};
}

// Gives 1 for anything below 10, 0 included.
int DecimalDigits(int64_t v) {
  int digits = 1;
  while (v >= 10) v /= 10, ++digits;
  return digits;
}

// An exponent of 0 or less gives 1; 18 is the highest whose power fits int64_t.
int64_t PowerOfTen(int exponent) {
  int64_t p = 1;
  while (exponent-- > 0) p *= 10;
  return p;
}

// Pools the values of all series, so that the compared weapons share one scale. The plot height
// only decides how many labels fit and how high the floor band is; Log and Clipped, which the
// caption shows, depend on the values and the view alone.
TAxis MakeAxis(const std::vector<TChartSeries>& series, int panel, const TChartView& view, double plot_height,
               double font) {
  std::vector<int64_t> values;
  for (const TChartSeries& s : series)
    for (int32_t v : Quantity(s, panel)) values.push_back(v);
  TAxis axis;
  const double label_spacing = 1.5 * font;
  if (view.LogScale[panel]) {
    axis.Log = true;
    int64_t lowest = INT64_MAX, highest = 0;
    for (int64_t v : values) {
      if (v > 0) lowest = std::min(lowest, v), highest = std::max(highest, v);
      // A log scale has no place for 0 or less, so such values go to the band at the bottom. That
      // is the true place of 0, but a negative value is merely held there and counts as clipped.
      if (v <= 0) axis.Floor = true;
      if (v < 0) axis.Clipped = true;
    }
    if (highest > 0) {
      axis.LowExponent = DecimalDigits(lowest) - 1;
      // The low end rounds down to a power of ten and the high end up: 35 to 2000 shows the
      // decades from 10 to 10000. A highest value that is itself a power of ten stays at the top
      // edge, so 1000 ends the scale at 1000.
      axis.HighExponent = DecimalDigits(highest) - (highest == PowerOfTen(DecimalDigits(highest) - 1) ? 1 : 0);
    }
    // If every positive value is 100, both exponents are 2; one more decade keeps Y from dividing
    // by zero.
    if (axis.HighExponent <= axis.LowExponent) axis.HighExponent = axis.LowExponent + 1;
    // At least one label's spacing, so that the "0" does not run into the label of the lowest
    // decade.
    axis.FloorBand = axis.Floor ? std::max(plot_height * 0.08, label_spacing) : 0;
    const int decades = axis.HighExponent - axis.LowExponent;
    const double decade_height = (plot_height - axis.FloorBand) / decades;
    // Labels every so many decades that they do not overlap: with 18 pixels wanted and decades 10
    // high, ceil(1.8) = 2, so every second one. The others keep an empty label, which still draws
    // a grid line.
    const int every = std::max(1, static_cast<int>(std::ceil(label_spacing / std::max(decade_height, 1.0))));
    if (axis.Floor) axis.Ticks.push_back({0, "0"});
    for (int e = axis.LowExponent; e <= axis.HighExponent; ++e) {
      const int64_t v = PowerOfTen(e);
      axis.Ticks.push_back({v, (e - axis.LowExponent) % every == 0 ? CompactNumber(v) : std::string()});
    }
    return axis;
  }
  int64_t low = 0, high = 0;
  if (!values.empty()) {
    low = *std::min_element(values.begin(), values.end());
    high = *std::max_element(values.begin(), values.end());
  }
  // With fewer than eight values the quartiles say too little about which ones lie far out, so all
  // of them set the scale.
  if (view.ClipOutliers && values.size() >= 8) {
    const auto [keptLow, keptHigh] = KeptRange(values);
    axis.Clipped = keptLow > low || keptHigh < high;
    low = keptLow, high = keptHigh;
  }
  // As many labelled lines as the plot has room for, five at most.
  const auto intervals = std::clamp<int64_t>(static_cast<int64_t>(plot_height / label_spacing), 1, 5);
  axis.Linear = NiceScale(low, high, intervals);
  // The larger end picks the unit for the whole axis: on a scale up to 150000 the tick at 50000
  // reads 5万, not 50000.
  const int64_t unit = AxisUnit(std::max(Magnitude(axis.Linear.Low), Magnitude(axis.Linear.High)));
  for (int64_t v = axis.Linear.Low; v <= axis.Linear.High; v += axis.Linear.Step)
    axis.Ticks.push_back({v, InUnits(v, unit)});
  return axis;
}

// With both notes a caption reads 威力（対数・枠外あり）; with neither the brackets are left out as well.
std::string PanelCaption(int panel, const TAxis& axis) {
  std::vector<std::string_view> notes;
  if (axis.Log) notes.push_back(kLogNote);
  if (axis.Clipped) notes.push_back(kClipNote);
  std::string caption = kPanelTitles[panel].str();
  for (std::size_t i = 0; i < notes.size(); ++i) {
    caption += (i == 0 ? kNoteOpen : kNoteJoin).str();
    caption += notes[i];
  }
  if (!notes.empty()) caption += kNoteClose.str();
  return caption;
}

// --- painting

std::string NameLabel(const TChartSeries& s) {
  std::string label;
  // Records count from 0 but are shown from 1, so record 0 is No.001.
  AppendFormatted(label, "No.%03d ", s.Record + 1);
  label += ListName(*WeaponTable[s.Record]);
  if (s.Chosen) label += kChosen.str();
  return label;
}

TChartShape Shape(TChartShape::TKind kind, TColour colour) {
  TChartShape s;
  s.Kind = kind;
  s.Colour = colour;
  return s;
}

struct TLook {
  TColour Colour;
  TMarker Marker;
  bool Hollow;
  bool Dashed;
};

// One look per series, at the same index. Only compared weapons advance the counter, so adding the
// chosen one leaves their colours alone. The sixth compared weapon has k = 5: the sixth colour,
// and marker 5 % 4 = 1, a square, hollow because k is at least 4. After kChartLooks weapons the
// looks repeat.
std::vector<TLook> Looks(const std::vector<TChartSeries>& series) {
  std::vector<TLook> looks;
  int compared = 0;
  for (const TChartSeries& s : series) {
    if (s.Chosen) {
      looks.push_back({kChosenColour, TMarker::Circle, false, true});
    } else {
      const int k = compared++ % kChartLooks;
      looks.push_back({kCompared[k], kMarkers[k % 4], k >= 4, false});
    }
  }
  return looks;
}

// Appends shapes to a drawing it does not own; later shapes cover earlier ones, so the order of
// calls matters. The meaning of Points depends on the kind: two corners for a rectangle, the
// centre for a circle, the anchor on the baseline for a text.
class TPainter {
 public:
  explicit TPainter(TChartDrawing& d) : d_(d) {}

  void Rect(double l, double t, double r, double b, TColour fill, TColour outline = {}, double width = 0) {
    TChartShape s = Shape(TChartShape::TKind::Rect, fill);
    s.Outline = outline;
    s.Width = width;
    s.Points = {{l, t}, {r, b}};
    d_.Shapes.push_back(std::move(s));
  }
  void Line(std::vector<TChartPoint> points, TColour colour, double width, bool dashed = false) {
    TChartShape s = Shape(TChartShape::TKind::Polyline, colour);
    s.Width = width;
    s.Dashed = dashed;
    s.Points = std::move(points);
    d_.Shapes.push_back(std::move(s));
  }
  void Text(double x, double y, std::string text, TChartShape::TAlign align = TChartShape::TAlign::Left,
            bool bold = false, int panel = -1) {
    TChartShape s = Shape(TChartShape::TKind::Text, kInk);
    s.Bold = bold;
    s.Align = align;
    s.Panel = panel;
    s.Points = {{x, y}};
    s.Text = std::move(text);
    d_.Shapes.push_back(std::move(s));
  }
  // Around a marker, leaving it in sight.
  void Ring(double x, double y, double radius, TColour colour, double width) {
    std::vector<TChartPoint> points;
    // Twenty-four steps of 15 degrees; the 25th point falls on the first and closes the line.
    for (int i = 0; i <= 24; ++i) {
      const double a = i * std::numbers::pi / 12;
      points.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
    }
    Line(std::move(points), colour, width);
  }
  void Mark(TMarker marker, double x, double y, TColour colour, bool hollow) {
    const double r = kMarkRadius;
    TChartShape s = Shape(TChartShape::TKind::Polygon, colour);
    s.Hollow = hollow;
    // Used as the outline of a hollow marker; a filled one is painted without an outline.
    s.Width = 1.5;
    switch (marker) {
      case TMarker::Circle:
        s.Kind = TChartShape::TKind::Circle;
        s.Radius = r;
        s.Points = {{x, y}};
        break;
      case TMarker::Square:
        s.Points = {{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}};
        break;
      case TMarker::Triangle:
        s.Points = {{x, y - r - 1}, {x + r + 1, y + r}, {x - r - 1, y + r}};
        break;
      case TMarker::Diamond:
        s.Points = {{x, y - r - 1}, {x + r + 1, y}, {x, y + r + 1}, {x - r - 1, y}};
        break;
      case TMarker::Up:  // a value above the plot, held at its top edge
        s.Points = {{x, y - 1}, {x + r + 2, y + 2 * r + 2}, {x - r - 2, y + 2 * r + 2}};
        break;
      // A value below the plot, held at its bottom edge: the tip points down and the body lies
      // above it, inside the plot.
      case TMarker::Down:
        s.Points = {{x, y + 1}, {x + r + 2, y - 2 * r - 2}, {x - r - 2, y - 2 * r - 2}};
        break;
    }
    d_.Shapes.push_back(std::move(s));
  }

 private:
  TChartDrawing& d_;
};

// Where everything goes for one size; the size grows to what the chart
// needs to stay readable.
struct TLayout {
  double Font = 12;
  std::string Title;
  double LegendTop = 0, LegendLeft = 0, EntryWidth = 0, LineStep = 0;
  int LegendColumns = 1;
  bool LegendOnRight = false;
  bool Tabbed = false;
  double PlotLeft = 0, PlotRight = 0;
  double PanelsTop = 0;  // the tabs, or the first panel's title
  double PlotHeight = 0;
  int Width = 0, Height = 0;
};

// LayOut takes these heights off the room for the plots and DrawRangeChart adds them back while it
// places the panels, so both must count the same rows.
constexpr double kTitleRow = 18;  // a panel's title above its plot
constexpr double kBelowPlot = 7;  // room for the lowest tick label
constexpr double kPanelGap = 6;
constexpr double kDistanceRow = 22;
constexpr double kTabRow = 22;
constexpr double kBelowTabs = 8;     // room for the highest tick label
constexpr double kMarkerWidth = 30;  // a legend line's sample before its name

double LegendEntryWidth(const std::vector<TChartSeries>& series, double font) {
  double widest = 0;
  for (const TChartSeries& s : series) widest = std::max(widest, TextWidth(NameLabel(s), font));
  return series.empty() ? 0 : kMarkerWidth + widest;
}

// Settles the width first, since the title and the legend depend on it, then the legend, whose
// rows decide where the panels start, and last the plot height from what is left. `tab_row` is the
// width all the tabs need side by side.
TLayout LayOut(const std::vector<TChartSeries>& series, int width, int height, double font, double tab_row) {
  TLayout l;
  l.Font = font;
  l.LineStep = 1.4 * font;
  l.EntryWidth = LegendEntryWidth(series, font);
  std::string full, shorter;
  AppendFormatted(full, kTitle.c_str(), FormulaInForce().c_str());
  AppendFormatted(shorter, kShortTitle.c_str(), FormulaInForce().c_str());
  // Narrower than the shorter title, the names, or a plot with its
  // labels, the picture is made at least that wide.
  const double gutter_at_most = 9 * font / 2 + 6;
  // The gutter allows for a tick label of nine half-width characters: at 12 pixels, 9 * 6 + 6 =
  // 60.
  const double least_width =
      std::max({TextWidth(shorter, font), l.EntryWidth, gutter_at_most + kMinPlotWidth, tab_row});
  l.Width = std::max(width, static_cast<int>(std::ceil(least_width + 2 * kMargin)));
  const double inner = l.Width - 2 * kMargin;
  l.Title = TextWidth(full, font) <= inner ? full : shorter;

  const double top = kMargin + font + 6;
  const std::size_t n = series.size();
  // The legend at the right, one weapon a line, when the window is wide
  // enough for it beside the plots; else above them, in as many columns
  // as fit.
  l.LegendOnRight = n > 0 && l.EntryWidth + kMargin <= 0.45 * inner && height <= l.Width * 0.75 &&
                    top + n * l.LineStep <= height - kMargin;
  // The gap counts between columns only, so one gap is added to the room before dividing: with 784
  // pixels inside and entries of 150, (784 + 24) / 174 gives 4 columns. DrawRangeChart places
  // entries with the same gap of two font sizes.
  const double column_gap = 2 * font;
  l.LegendColumns =
      l.LegendOnRight || n == 0 ? 1 : std::max(1, static_cast<int>((inner + column_gap) / (l.EntryWidth + column_gap)));
  const double legend_rows = l.LegendOnRight ? 0 : std::ceil(static_cast<double>(n) / l.LegendColumns);
  l.LegendTop = top;
  l.LegendLeft = l.LegendOnRight ? l.Width - kMargin - l.EntryWidth : kMargin;
  l.PanelsTop = top + legend_rows * l.LineStep + (legend_rows > 0 ? 4 : 0);

  const double room = height - kMargin - l.PanelsTop;
  // Three titles, the two spaces between panels and one row of distances come off before the rest
  // is shared: room for 500 leaves 500 - 54 - 26 - 22 = 398, about 132 for each plot.
  const double three = (room - 3 * kTitleRow - 2 * (kBelowPlot + kPanelGap) - kDistanceRow) / 3;
  // When three plots would be too low, one at a time is shown under tabs. Only if that one is
  // still too low does the picture grow beyond the height asked for.
  l.Tabbed = three < kMinPlotHeight;
  l.PlotHeight = l.Tabbed ? room - kTabRow - kBelowTabs - kDistanceRow : three;
  l.Height = height;
  if (l.PlotHeight < kMinPlotHeight) {
    l.Height += static_cast<int>(std::ceil(kMinPlotHeight - l.PlotHeight));
    l.PlotHeight = kMinPlotHeight;
  }
  l.PlotRight = l.LegendOnRight ? l.LegendLeft - 2 * kMargin : l.Width - kMargin;
  return l;
}

}  // namespace

// Record numbers outside the table are dropped, while a record listed twice gives two series. A
// chosen weapon that is already compared is not added again and keeps its compared look, so Chosen
// is set only on one that stands apart.
std::vector<TChartSeries> ChartSeries(std::span<const int16_t> compared, int16_t chosen) {
  std::vector<int16_t> records;
  for (int16_t r : compared)
    if (r >= 0 && r < WeaponCount) records.push_back(r);
  const bool chosen_apart =
      chosen >= 0 && chosen < WeaponCount && std::find(records.begin(), records.end(), chosen) == records.end();
  if (chosen_apart) records.push_back(chosen);
  std::vector<TChartSeries> series;
  for (int16_t r : records) {
    const TWeaponRecord& w = *WeaponTable[r];
    TChartSeries s;
    s.Record = r;
    s.Chosen = chosen_apart && r == chosen;
    for (int d = 0; d < kDistances; ++d) {
      s.Power[d] = w.Power[d];
      s.HitRate[d] = w.HitRate[d];
      s.ExpectedDamage[d] = ExpectedDamageOver(w, d, d);
    }
    series.push_back(s);
  }
  // The choice first in the legend, the compared ones in their order after it.
  std::stable_partition(series.begin(), series.end(), [](const TChartSeries& s) { return s.Chosen; });
  return series;
}

// One unknown word refuses the whole list, while order and repeats make no difference. The last
// word needs no case of its own, as substr with npos takes all that is left; after a trailing
// comma that is an empty word, looked up like the others.
std::optional<std::array<bool, kChartPanels>> ReadPanelWords(std::string_view list) {
  std::array<bool, kChartPanels> panels{};
  while (true) {
    const std::size_t comma = list.find(',');
    const auto at = std::find(std::begin(kChartPanelWords), std::end(kChartPanelWords), list.substr(0, comma));
    if (at == std::end(kChartPanelWords)) return std::nullopt;
    panels[at - std::begin(kChartPanelWords)] = true;
    if (comma == std::string_view::npos) return panels;
    list.remove_prefix(comma + 1);
  }
}

// Writes the words in panel order, joined by the comma that ReadPanelWords splits at; with no
// panel set the text is empty.
std::string PanelWords(const std::array<bool, kChartPanels>& panels) {
  std::string words;
  for (int panel = 0; panel < kChartPanels; ++panel)
    if (panels[panel]) (words += words.empty() ? "" : ",") += kChartPanelWords[panel];
  return words;
}

// Y is the baseline, so the box reaches 0.85 of the font above it and 0.2 below. Four bytes
// centred at (100, 50) in 12 pixels are 24 wide, giving 88 to 112 across and 39.8 to 52.4 down.
TChartBox TextBox(const TChartShape& text, int font_pixels) {
  const double f = font_pixels;
  const double w = TextWidth(text.Text, f);
  const double x = text.Points.empty() ? 0 : text.Points[0].X, y = text.Points.empty() ? 0 : text.Points[0].Y;
  const double left = text.Align == TChartShape::TAlign::Left     ? x
                      : text.Align == TChartShape::TAlign::Centre ? x - w / 2
                                                                  : x - w;
  return {left, y - 0.85 * f, left + w, y + 0.2 * f};
}

// Each stage needs the one before: the captions give the width of the tab row, which LayOut needs;
// the layout gives the plot height, which the axes need; the axes' labels give the left edge,
// which every x position needs.
TChartDrawing DrawRangeChart(const std::vector<TChartSeries>& series, int width, int height, const TChartView& view) {
  using Align = TChartShape::TAlign;
  TChartDrawing d;
  const double f = d.FontPixels;
  // The tabs name each panel and what is special about the one shown.
  const int shown_tab = std::clamp(view.Tab, 0, kChartPanels - 1);
  std::array<std::string, kChartPanels> captions;
  double tab_row = 0;
  for (int panel = 0; panel < kChartPanels; ++panel) {
    // This axis serves only for its caption, whose notes do not depend on the height, so the
    // minimum height will do before the real one is known.
    captions[panel] = PanelCaption(panel, MakeAxis(series, panel, view, kMinPlotHeight, f));
    // The same measure as the tabs drawn below: the text, one font size of padding and a gap of 4.
    tab_row += TextWidth(panel == shown_tab ? captions[panel] : kPanelTitles[panel].str(), f) + f + 4;
  }
  const TLayout l = LayOut(series, std::max(width, 1), std::max(height, 1), f, tab_row);
  d.Width = l.Width;
  d.Height = l.Height;
  d.Tabbed = l.Tabbed;
  TPainter p(d);
  p.Rect(0, 0, d.Width, d.Height, kBackground);
  p.Text(kMargin, kMargin + f, l.Title, Align::Left, true);

  const std::vector<TLook> looks = Looks(series);
  for (std::size_t i = 0; i < series.size(); ++i) {
    // Above the plots the entries fill row by row: with 4 columns, series 5 goes to row 1, column
    // 1.
    const std::size_t row = l.LegendOnRight ? i : i / l.LegendColumns;
    const std::size_t column = l.LegendOnRight ? 0 : i % l.LegendColumns;
    const double x = l.LegendLeft + column * (l.EntryWidth + 2 * f);
    const double y = l.LegendTop + f + row * l.LineStep;
    p.Line({{x, y - f / 3}, {x + 24, y - f / 3}}, looks[i].Colour, 2, looks[i].Dashed);
    p.Mark(looks[i].Marker, x + 12, y - f / 3, looks[i].Colour, looks[i].Hollow);
    p.Text(x + kMarkerWidth, y, NameLabel(series[i]));
  }

  // The axes first: the widest tick label sets the room left of the plots.
  std::array<TAxis, kChartPanels> axes;
  // 距離 is written in the same gutter as the tick labels, so it sets the least width.
  double gutter = TextWidth(kDistance, f);
  for (int panel = 0; panel < kChartPanels; ++panel) {
    axes[panel] = MakeAxis(series, panel, view, l.PlotHeight, f);
    for (const TTick& t : axes[panel].Ticks) gutter = std::max(gutter, TextWidth(t.Label, f));
  }
  const double left = kMargin + gutter + 6;
  const double right = std::max(l.PlotRight, left + kMinPlotWidth);
  const double pad = 12;
  // The padding holds the first and last distance 12 pixels inside the frame, so that their
  // markers do not cover it.
  auto x_at = [&](int distance) { return left + pad + distance * (right - left - 2 * pad) / (kDistances - 1); };

  double block_top = l.PanelsTop;
  if (l.Tabbed) {
    double x = kMargin;
    for (int panel = 0; panel < kChartPanels; ++panel) {
      const std::string caption = panel == shown_tab ? captions[panel] : kPanelTitles[panel].str();
      const double w = TextWidth(caption, f) + f;
      const bool shown = panel == shown_tab;
      p.Rect(x, block_top + 2, x + w, block_top + kTabRow, shown ? kPaper : kTabBehind, kFrame, 1);
      p.Text(x + w / 2, block_top + kTabRow - 6, caption, Align::Centre, shown);
      d.Tabs[panel] = {x, block_top + 2, x + w, block_top + kTabRow};
      x += w + 4;
    }
    // The loop adds kTitleRow again to reach the plot, which so starts 22 + 8 = 30 pixels below
    // PanelsTop, the space LayOut took off.
    block_top += kTabRow + kBelowTabs - kTitleRow;  // the tab row stands for the title row
  }

  for (int panel = 0; panel < kChartPanels; ++panel) {
    // A hidden panel adds no marks, so a click can only hit points that are on show.
    if (l.Tabbed && panel != shown_tab) continue;
    const TAxis& axis = axes[panel];
    const double pt = block_top + kTitleRow;
    const double pb = pt + l.PlotHeight;
    const bool lowest = l.Tabbed || panel == kChartPanels - 1;
    if (!l.Tabbed) p.Text(left, pt - 4, captions[panel], Align::Left, true, panel);
    p.Rect(left, pt, right, pb, kPaper, kFrame, 1);
    d.Plots[panel] = {left, pt, right, pb};
    d.Panels[panel] = {kMargin, l.Tabbed ? pt - kBelowTabs : block_top, right,
                       pb + (lowest ? kDistanceRow : kBelowPlot)};

    for (const TTick& t : axis.Ticks) {
      const double y = axis.Y(t.Value, pt, pb);
      // A line within half a pixel of the frame is left out, as it would paint over it; the line
      // at 0 is darker than the rest.
      if (y > pt + 0.5 && y < pb - 0.5) p.Line({{left, y}, {right, y}}, t.Value == 0 ? kFrame : kGrid, 1);
      if (!t.Label.empty()) p.Text(left - 4, y + f / 3, t.Label, Align::Right, false, panel);
    }
    for (int i = 0; i < kDistances; ++i) {
      p.Line({{x_at(i), pt}, {x_at(i), pb}}, kGrid, 1);
      if (lowest) p.Text(x_at(i), pb + f + 6, std::to_string(i + 1), Align::Centre, false, panel);
    }
    if (lowest) p.Text(left - 4, pb + f + 6, kDistance.str(), Align::Right, false, panel);

    for (std::size_t k = 0; k < series.size(); ++k) {
      const Values& values = Quantity(series[k], panel);
      std::vector<TChartPoint> points;
      std::vector<bool> inside;
      for (int i = 0; i < kDistances; ++i) {
        bool in = true;
        points.push_back({x_at(i), axis.Y(values[i], pt, pb, &in)});
        inside.push_back(in);
        // Held values are recorded where they are drawn, at the edge, so they too can be pointed
        // at. Marks are added in the order the series are painted, which HitTestChart relies on
        // for ties.
        d.Marks.push_back({static_cast<int>(k), panel, i, points.back(), !in});
      }
      // The line goes first, so that the markers lie on top of it and hollow ones hide it inside.
      p.Line(points, looks[k].Colour, 2, looks[k].Dashed);
      for (int i = 0; i < kDistances; ++i) {
        const TChartPoint& at = points[i];
        if (inside[i])
          p.Mark(looks[k].Marker, at.X, at.Y, looks[k].Colour, looks[k].Hollow);
        else
          p.Mark(at.Y <= pt + 0.5 ? TMarker::Up : TMarker::Down, at.X, at.Y, looks[k].Colour, true);
      }
    }
    // Said once: in the first panel, or in the one tab on show.
    if (series.empty() && (panel == 0 || l.Tabbed))
      p.Text((left + right) / 2, (pt + pb) / 2, kNoWeapon.str(), Align::Centre, false, panel);

    // Drawn after all series, so that it lies on top. The dashed line and the ring appear in each
    // panel shown, and a cursor outside the series or the distances draws nothing.
    const int cursor = view.CursorSeries;
    if (cursor >= 0 && cursor < static_cast<int>(series.size()) && view.CursorDistance >= 0 &&
        view.CursorDistance < kDistances) {
      const double x = x_at(view.CursorDistance);
      p.Line({{x, pt}, {x, pb}}, kInk, 1, true);
      const double y = axis.Y(Quantity(series[cursor], panel)[view.CursorDistance], pt, pb);
      p.Ring(x, y, kMarkRadius + 4, looks[cursor].Colour, 2);
    }
    block_top = pb + kBelowPlot + kPanelGap;
  }
  return d;
}

// Points go before tabs; tabs are tried only when no point is near and the drawing has them.
TChartHit HitTestChart(const TChartDrawing& d, double x, double y) {
  TChartHit hit;
  // Squares are compared, which spares the root: a point 5 across and 6 down gives 61, within 64,
  // while 6 and 6 give 72 and miss.
  double nearest = kHitRadius * kHitRadius;
  // The last drawn lies on top: on a tie it wins.
  for (const TChartMark& m : d.Marks) {
    const double dx = m.At.X - x, dy = m.At.Y - y, distance = dx * dx + dy * dy;
    if (distance <= nearest) {
      nearest = distance;
      hit = {TChartHit::TKind::Point, m.Series, m.Panel, m.Distance};
    }
  }
  if (hit.Kind != TChartHit::TKind::None || !d.Tabbed) return hit;
  for (int panel = 0; panel < kChartPanels; ++panel)
    if (!d.Tabs[panel].Empty() && d.Tabs[panel].Contains(x, y)) return {TChartHit::TKind::Tab, -1, panel, -1};
  return hit;
}

std::string CompactNumber(int64_t value) {
  const int64_t m = Magnitude(value);
  const int64_t unit = m >= 100000000 ? 100000000 : m >= 10000 ? 10000 : 1;
  if (unit == 1) return std::to_string(value);
  // Hundredths of the unit at most, rounded: 2147483647 is 21.47億.
  const int64_t hundredths = (m * 100 + unit / 2) / unit;
  // Back to plain units, so that InUnits finds two decimals at most: 123456 gives 1235 hundredths,
  // then 123500, and reads 12.35万. The sign returns only after rounding, so negative values round
  // like positive ones.
  const int64_t rounded = hundredths * (unit / 100);
  return InUnits(value < 0 ? -rounded : rounded, unit);
}

std::string ChartPointText(const TChartSeries& s, int distance) {
  if (distance < 0 || distance >= kDistances) return {};
  // Exact, and where that is long also as the axis writes it.
  const auto both = [](int64_t v) {
    std::string text = std::to_string(v);
    // 150000 reads "150000 (15万)".
    if (Magnitude(v) >= 100000) text += " (" + CompactNumber(v) + ")";
    return text;
  };
  std::string text = NameLabel(s) + "\n";
  // The texts made by `both` live until this statement ends, so their c_str() pointers hold for
  // the whole call.
  AppendFormatted(text, kTipLines.c_str(), distance + 1, both(s.Power[distance]).c_str(),
                  both(s.HitRate[distance]).c_str(), both(s.ExpectedDamage[distance]).c_str());
  return text;
}

namespace {

// Tenths, with a point whatever the locale says.
std::string Number(double v) {
  // Rounding to whole tenths first lets integers do the rest: 12.25 becomes 123 tenths and reads
  // 12.3.
  const long long tenths = std::llround(v * 10);
  const long long whole = tenths / 10, part = std::llabs(tenths % 10);
  // A whole part of 0 has no sign of its own, so -0.3 gets its minus here; -0.04 rounds to 0
  // tenths and stays "0".
  std::string out = (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
  if (part) out += "." + std::to_string(part);
  return out;
}

std::string Hex(TColour c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.R, c.G, c.B);
  return text;
}

// Shift-JIS to text that XML 1.0 accepts: markup escaped, and the control
// characters it forbids shown as U+FFFD.
std::string XmlText(std::string_view sjis) {
  std::string text;
  // Checked after decoding and before escaping: in UTF-8 a byte below 0x20 is always a character
  // of its own, so no longer character is broken. Line breaks are replaced too.
  for (char c : DecodeSjis(sjis)) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
      text += "\xEF\xBF\xBD";
    else
      text += c;
  }
  return EscapeMarkup(text);
}

// A marker's fill, or its outline when it is hollow.
std::string Paint(const TChartShape& s) {
  if (!s.Hollow) return " fill=\"" + Hex(s.Colour) + "\"";
  // The white fill hides the series' line behind the marker, which makes it look hollow.
  return " fill=\"#ffffff\" stroke=\"" + Hex(s.Colour) + "\" stroke-width=\"" + Number(s.Width) + "\"";
}

std::string PointList(const std::vector<TChartPoint>& points) {
  std::string out;
  for (const TChartPoint& p : points) {
    if (!out.empty()) out += ' ';
    out += Number(p.X) + "," + Number(p.Y);
  }
  return out;
}

}  // namespace

std::string RangeChartSvg(const TChartDrawing& d) {
  using Kind = TChartShape::TKind;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The viewBox equals the size, so the shapes' pixel coordinates go in unchanged.
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(d.Width) + "\" height=\"" +
         std::to_string(d.Height) + "\" viewBox=\"0 0 " + std::to_string(d.Width) + " " + std::to_string(d.Height) +
         "\" font-family=\"monospace\" font-size=\"" + std::to_string(d.FontPixels) + "\">\n";
  for (const TChartShape& s : d.Shapes) {
    switch (s.Kind) {
      case Kind::Rect: {
        // The first corner must be the upper left one, since width and height are taken as
        // differences.
        const TChartPoint a = s.Points[0], b = s.Points[1];
        svg += "<rect x=\"" + Number(a.X) + "\" y=\"" + Number(a.Y) + "\" width=\"" + Number(b.X - a.X) +
               "\" height=\"" + Number(b.Y - a.Y) + "\" fill=\"" + Hex(s.Colour) + "\"";
        // A width of 0 means no outline, as for the background.
        if (s.Width > 0) svg += " stroke=\"" + Hex(s.Outline) + "\" stroke-width=\"" + Number(s.Width) + "\"";
        svg += "/>\n";
        break;
      }
      case Kind::Polyline:
        svg += "<polyline points=\"" + PointList(s.Points) + "\" fill=\"none\" stroke=\"" + Hex(s.Colour) +
               "\" stroke-width=\"" + Number(s.Width) + "\"" + (s.Dashed ? " stroke-dasharray=\"6,4\"" : "") + "/>\n";
        break;
      case Kind::Polygon:
        svg += "<polygon points=\"" + PointList(s.Points) + "\"" + Paint(s) + "/>\n";
        break;
      case Kind::Circle:
        svg += "<circle cx=\"" + Number(s.Points[0].X) + "\" cy=\"" + Number(s.Points[0].Y) + "\" r=\"" +
               Number(s.Radius) + "\"" + Paint(s) + "/>\n";
        break;
      case Kind::Text: {
        const char* anchor = s.Align == TChartShape::TAlign::Left     ? "start"
                             : s.Align == TChartShape::TAlign::Centre ? "middle"
                                                                      : "end";
        // Held to the width the layout gave it, whatever font the reader has.
        const TChartBox box = TextBox(s, d.FontPixels);
        svg += "<text x=\"" + Number(s.Points[0].X) + "\" y=\"" + Number(s.Points[0].Y) + "\" text-anchor=\"" + anchor +
               "\" textLength=\"" + Number(box.Right - box.Left) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" +
               Hex(s.Colour) + "\"" + (s.Bold ? " font-weight=\"bold\"" : "") + ">" + XmlText(s.Text) + "</text>\n";
        break;
      }
    }
  }
  svg += "</svg>\n";
  return svg;
}

// Goes through ChartSeries, so record numbers outside the table are left out here as well. Each
// weapon gives one row per distance, with numbers and distances counted from 1, names in UTF-8 and
// the values exact instead of shortened.
std::string ProfileTsv(std::span<const int16_t> records) {
  std::string tsv = "Number\tName\tDistance\tPower\tHitRate\tExpectedDamage\n";
  for (const TChartSeries& s : ChartSeries(records)) {
    // A tab or line break inside a name would shift the columns.
    std::string name = DecodeSjis(ListName(*WeaponTable[s.Record]));
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    for (int d = 0; d < kDistances; ++d) {
      AppendFormatted(tsv, "%d\t%s\t%d\t%d\t%d\t%d\n", s.Record + 1, name.c_str(), d + 1, s.Power[d], s.HitRate[d],
                      s.ExpectedDamage[d]);
    }
  }
  return tsv;
}
