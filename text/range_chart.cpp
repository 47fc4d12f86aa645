#include "text/range_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/printf_text.h"
#include "base/sjis.h"
#include "data/catalog.h"
#include "selection/damage.h"
#include "selection/list_key.h"
#include "text/list_text.h"

namespace {

const SjisText kTitle("射程グラフ  期待ダメージの計算: %s");
const SjisText kShortTitle("期待ダメージの計算: %s");
const SjisText kPanelTitles[kChartPanels] = {SjisText("威力"), SjisText("命中率"), SjisText("期待ダメージ")};
const SjisText kLogNote("対数"), kClipNote("枠外あり"), kNoteOpen("（"), kNoteJoin("・"), kNoteClose("）");
const SjisText kDistance("距離");
const SjisText kChosen("（選択中）");
const SjisText kNoWeapon("武装が選ばれていません");
const SjisText kTenThousand("万"), kHundredMillion("億");
const SjisText kTipLines("距離 %d\n威力 %s\n命中率 %s%%\n期待ダメージ %s");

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

enum class Marker { Circle, Square, Triangle, Diamond, Up, Down };
constexpr Marker kMarkers[4] = {Marker::Circle, Marker::Square, Marker::Triangle, Marker::Diamond};

// Lengths of the layout, in pixels of a 12-pixel font.
constexpr double kMargin = 8;
constexpr double kMarkRadius = 3.5;
constexpr double kHitRadius = 8;

using Values = std::array<int32_t, kDistances>;
const Values& Quantity(const TChartSeries& s, int panel) {
  return panel == 0 ? s.power : panel == 1 ? s.hitRate : s.expectedDamage;
}

double TextWidth(std::string_view sjis, double font) { return static_cast<double>(sjis.size()) * font / 2; }

// --- the value axes

// Ticks of 1, 2 or 5 times a power of ten, `intervals` at most; 0 always in
// view (two intervals at least when it lies inside).
struct LinearScale {
  int64_t low = 0, high = 1, step = 1;
};
LinearScale NiceScale(int64_t low, int64_t high, int64_t intervals) {
  low = std::min<int64_t>(low, 0);
  high = std::max<int64_t>(high, 0);
  if (low == high) high = low + 1;
  if (low < 0 && high > 0) intervals = std::max<int64_t>(intervals, 2);
  LinearScale s;
  for (int64_t magnitude = 1;; magnitude *= 10) {
    for (int64_t m : {1, 2, 5}) {
      s.step = m * magnitude;
      s.low = (low / s.step - (low % s.step < 0 ? 1 : 0)) * s.step;
      s.high = (high / s.step + (high % s.step > 0 ? 1 : 0)) * s.step;
      if ((s.high - s.low) / s.step <= intervals) return s;
    }
  }
}

// `value` in units of `unit` (1, 10^4 or 10^8) with as many decimals as it
// needs, then the unit's sign.
std::string InUnits(int64_t value, int64_t unit) {
  if (value == 0) return "0";
  std::string out = value < 0 ? "-" : "";
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const auto u = static_cast<uint64_t>(unit);
  out += std::to_string(magnitude / u);
  if (uint64_t rest = magnitude % u) {
    std::string decimals;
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

struct Tick {
  int64_t value;
  std::string label;
};

struct Axis {
  bool log = false;
  LinearScale linear;
  int lowExponent = 0, highExponent = 1;  // log: the decades shown
  bool floor = false;                     // log: a band at the bottom for 0 and below
  double floorBand = 0;
  bool clipped = false;  // some value lies outside the scale
  std::vector<Tick> ticks;

  // The height of `v` in a plot from `top` to `bottom`; false in `inside`
  // when it had to be held at the edge.
  double Y(int64_t v, double top, double bottom, bool* inside = nullptr) const {
    const double span = bottom - top;
    bool in = true;
    double y;
    if (log) {
      if (v <= 0) {
        y = bottom;
        in = v == 0;
      } else {
        const double decades = highExponent - lowExponent;
        const double at = std::clamp((std::log10(static_cast<double>(v)) - lowExponent) / decades, 0.0, 1.0);
        y = bottom - floorBand - at * (span - floorBand);
        in = std::log10(static_cast<double>(v)) <= highExponent + 1e-9;
      }
    } else {
      const int64_t held = std::clamp(v, linear.low, linear.high);
      in = held == v;
      y = bottom - static_cast<double>(held - linear.low) * span / static_cast<double>(linear.high - linear.low);
    }
    if (inside) *inside = in;
    return y;
  }
};

// Values far out from the rest (past three times the spread of the middle
// half beyond it, the spread taken at least half the median) stay out of
// the scale; kept are the bounds of the rest.
std::pair<int64_t, int64_t> KeptRange(std::vector<int64_t> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const int64_t q1 = values[n / 4], q3 = values[(3 * n) / 4], median = values[n / 2];
  const int64_t spread = std::max({q3 - q1, Magnitude(median) / 2, int64_t{1}});
  const int64_t low = q1 - 3 * spread, high = q3 + 3 * spread;
  int64_t keptLow = INT64_MAX, keptHigh = INT64_MIN;
  for (int64_t v : values)
    if (v >= low && v <= high) keptLow = std::min(keptLow, v), keptHigh = std::max(keptHigh, v);
  return {keptLow, keptHigh};
}

int DecimalDigits(int64_t v) {
  int digits = 1;
  while (v >= 10) v /= 10, ++digits;
  return digits;
}

int64_t PowerOfTen(int exponent) {
  int64_t p = 1;
  while (exponent-- > 0) p *= 10;
  return p;
}

Axis MakeAxis(const std::vector<TChartSeries>& series, int panel, const TChartView& view, double plotHeight,
              double font) {
  std::vector<int64_t> values;
  for (const TChartSeries& s : series)
    for (int32_t v : Quantity(s, panel)) values.push_back(v);
  Axis axis;
  const double labelSpacing = 1.5 * font;
  if (view.logScale[panel]) {
    axis.log = true;
    int64_t lowest = INT64_MAX, highest = 0;
    for (int64_t v : values) {
      if (v > 0) lowest = std::min(lowest, v), highest = std::max(highest, v);
      if (v <= 0) axis.floor = true;
      if (v < 0) axis.clipped = true;
    }
    if (highest > 0) {
      axis.lowExponent = DecimalDigits(lowest) - 1;
      axis.highExponent = DecimalDigits(highest) - (highest == PowerOfTen(DecimalDigits(highest) - 1) ? 1 : 0);
    }
    if (axis.highExponent <= axis.lowExponent) axis.highExponent = axis.lowExponent + 1;
    axis.floorBand = axis.floor ? std::max(plotHeight * 0.08, labelSpacing) : 0;
    const int decades = axis.highExponent - axis.lowExponent;
    const double decadeHeight = (plotHeight - axis.floorBand) / decades;
    const int every = std::max(1, static_cast<int>(std::ceil(labelSpacing / std::max(decadeHeight, 1.0))));
    if (axis.floor) axis.ticks.push_back({0, "0"});
    for (int e = axis.lowExponent; e <= axis.highExponent; ++e) {
      const int64_t v = PowerOfTen(e);
      axis.ticks.push_back({v, (e - axis.lowExponent) % every == 0 ? CompactNumber(v) : std::string()});
    }
    return axis;
  }
  int64_t low = 0, high = 0;
  if (!values.empty()) {
    low = *std::min_element(values.begin(), values.end());
    high = *std::max_element(values.begin(), values.end());
  }
  if (view.clipOutliers && values.size() >= 8) {
    const auto [keptLow, keptHigh] = KeptRange(values);
    axis.clipped = keptLow > low || keptHigh < high;
    low = keptLow, high = keptHigh;
  }
  // As many labelled lines as the plot has room for, five at most.
  const auto intervals = std::clamp<int64_t>(static_cast<int64_t>(plotHeight / labelSpacing), 1, 5);
  axis.linear = NiceScale(low, high, intervals);
  const int64_t unit = AxisUnit(std::max(Magnitude(axis.linear.low), Magnitude(axis.linear.high)));
  for (int64_t v = axis.linear.low; v <= axis.linear.high; v += axis.linear.step)
    axis.ticks.push_back({v, InUnits(v, unit)});
  return axis;
}

std::string PanelCaption(int panel, const Axis& axis) {
  std::vector<std::string_view> notes;
  if (axis.log) notes.push_back(kLogNote);
  if (axis.clipped) notes.push_back(kClipNote);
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
  AppendFormatted(label, "No.%03d ", s.record + 1);
  label += ListName(*WeaponTable[s.record]);
  if (s.chosen) label += kChosen.str();
  return label;
}

TChartShape Shape(TChartShape::Kind kind, TColour colour) {
  TChartShape s;
  s.kind = kind;
  s.colour = colour;
  return s;
}

struct Look {
  TColour colour;
  Marker marker;
  bool hollow;
  bool dashed;
};

std::vector<Look> Looks(const std::vector<TChartSeries>& series) {
  std::vector<Look> looks;
  int compared = 0;
  for (const TChartSeries& s : series) {
    if (s.chosen) {
      looks.push_back({kChosenColour, Marker::Circle, false, true});
    } else {
      const int k = compared++ % kChartLooks;
      looks.push_back({kCompared[k], kMarkers[k % 4], k >= 4, false});
    }
  }
  return looks;
}

class Painter {
 public:
  explicit Painter(TChartDrawing& d) : d_(d) {}

  void Rect(double l, double t, double r, double b, TColour fill, TColour outline = {}, double width = 0) {
    TChartShape s = Shape(TChartShape::Kind::Rect, fill);
    s.outline = outline;
    s.width = width;
    s.points = {{l, t}, {r, b}};
    d_.shapes.push_back(std::move(s));
  }
  void Line(std::vector<TChartPoint> points, TColour colour, double width, bool dashed = false) {
    TChartShape s = Shape(TChartShape::Kind::Polyline, colour);
    s.width = width;
    s.dashed = dashed;
    s.points = std::move(points);
    d_.shapes.push_back(std::move(s));
  }
  void Text(double x, double y, std::string text, TChartShape::Align align = TChartShape::Align::Left,
            bool bold = false, int panel = -1) {
    TChartShape s = Shape(TChartShape::Kind::Text, kInk);
    s.bold = bold;
    s.align = align;
    s.panel = panel;
    s.points = {{x, y}};
    s.text = std::move(text);
    d_.shapes.push_back(std::move(s));
  }
  // Around a marker, leaving it in sight.
  void Ring(double x, double y, double radius, TColour colour, double width) {
    std::vector<TChartPoint> points;
    for (int i = 0; i <= 24; ++i) {
      const double a = i * std::numbers::pi / 12;
      points.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
    }
    Line(std::move(points), colour, width);
  }
  void Mark(Marker marker, double x, double y, TColour colour, bool hollow) {
    const double r = kMarkRadius;
    TChartShape s = Shape(TChartShape::Kind::Polygon, colour);
    s.hollow = hollow;
    s.width = 1.5;
    switch (marker) {
      case Marker::Circle:
        s.kind = TChartShape::Kind::Circle;
        s.radius = r;
        s.points = {{x, y}};
        break;
      case Marker::Square:
        s.points = {{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}};
        break;
      case Marker::Triangle:
        s.points = {{x, y - r - 1}, {x + r + 1, y + r}, {x - r - 1, y + r}};
        break;
      case Marker::Diamond:
        s.points = {{x, y - r - 1}, {x + r + 1, y}, {x, y + r + 1}, {x - r - 1, y}};
        break;
      case Marker::Up:  // a value above the plot, held at its top edge
        s.points = {{x, y - 1}, {x + r + 2, y + 2 * r + 2}, {x - r - 2, y + 2 * r + 2}};
        break;
      case Marker::Down:
        s.points = {{x, y + 1}, {x + r + 2, y - 2 * r - 2}, {x - r - 2, y - 2 * r - 2}};
        break;
    }
    d_.shapes.push_back(std::move(s));
  }

 private:
  TChartDrawing& d_;
};

// Where everything goes for one size; the size grows to what the chart
// needs to stay readable.
struct Layout {
  double font = 12;
  std::string title;
  double legendTop = 0, legendLeft = 0, entryWidth = 0, lineStep = 0;
  int legendColumns = 1;
  bool legendOnRight = false;
  bool tabbed = false;
  double plotLeft = 0, plotRight = 0;
  double panelsTop = 0;  // the tabs, or the first panel's title
  double plotHeight = 0;
  int width = 0, height = 0;
};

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

Layout LayOut(const std::vector<TChartSeries>& series, int width, int height, double font, double tabRow) {
  Layout l;
  l.font = font;
  l.lineStep = 1.4 * font;
  l.entryWidth = LegendEntryWidth(series, font);
  std::string full, shorter;
  AppendFormatted(full, kTitle.c_str(), FormulaInForce().c_str());
  AppendFormatted(shorter, kShortTitle.c_str(), FormulaInForce().c_str());
  // Narrower than the shorter title, the names, or a plot with its
  // labels, the picture is made at least that wide.
  const double gutterAtMost = 9 * font / 2 + 6;
  const double leastWidth = std::max({TextWidth(shorter, font), l.entryWidth, gutterAtMost + kMinPlotWidth, tabRow});
  l.width = std::max(width, static_cast<int>(std::ceil(leastWidth + 2 * kMargin)));
  const double inner = l.width - 2 * kMargin;
  l.title = TextWidth(full, font) <= inner ? full : shorter;

  const double top = kMargin + font + 6;
  const std::size_t n = series.size();
  // The legend at the right, one weapon a line, when the window is wide
  // enough for it beside the plots; else above them, in as many columns
  // as fit.
  l.legendOnRight = n > 0 && l.entryWidth + kMargin <= 0.45 * inner && height <= l.width * 0.75 &&
                    top + n * l.lineStep <= height - kMargin;
  const double columnGap = 2 * font;
  l.legendColumns =
      l.legendOnRight || n == 0 ? 1 : std::max(1, static_cast<int>((inner + columnGap) / (l.entryWidth + columnGap)));
  const double legendRows = l.legendOnRight ? 0 : std::ceil(static_cast<double>(n) / l.legendColumns);
  l.legendTop = top;
  l.legendLeft = l.legendOnRight ? l.width - kMargin - l.entryWidth : kMargin;
  l.panelsTop = top + legendRows * l.lineStep + (legendRows > 0 ? 4 : 0);

  const double room = height - kMargin - l.panelsTop;
  const double three = (room - 3 * kTitleRow - 2 * (kBelowPlot + kPanelGap) - kDistanceRow) / 3;
  l.tabbed = three < kMinPlotHeight;
  l.plotHeight = l.tabbed ? room - kTabRow - kBelowTabs - kDistanceRow : three;
  l.height = height;
  if (l.plotHeight < kMinPlotHeight) {
    l.height += static_cast<int>(std::ceil(kMinPlotHeight - l.plotHeight));
    l.plotHeight = kMinPlotHeight;
  }
  l.plotRight = l.legendOnRight ? l.legendLeft - 2 * kMargin : l.width - kMargin;
  return l;
}

}  // namespace

std::vector<TChartSeries> ChartSeries(std::span<const int16_t> compared, int16_t chosen) {
  std::vector<int16_t> records;
  for (int16_t r : compared)
    if (r >= 0 && r < WeaponCount) records.push_back(r);
  const bool chosenApart =
      chosen >= 0 && chosen < WeaponCount && std::find(records.begin(), records.end(), chosen) == records.end();
  if (chosenApart) records.push_back(chosen);
  std::vector<TChartSeries> series;
  for (int16_t r : records) {
    const TWeaponRecord& w = *WeaponTable[r];
    TChartSeries s;
    s.record = r;
    s.chosen = chosenApart && r == chosen;
    for (int d = 0; d < kDistances; ++d) {
      s.power[d] = w.Power[d];
      s.hitRate[d] = w.HitRate[d];
      s.expectedDamage[d] = ExpectedDamageOver(w, d, d);
    }
    series.push_back(s);
  }
  // The choice first in the legend, the compared ones in their order after it.
  std::stable_partition(series.begin(), series.end(), [](const TChartSeries& s) { return s.chosen; });
  return series;
}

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

std::string PanelWords(const std::array<bool, kChartPanels>& panels) {
  std::string words;
  for (int panel = 0; panel < kChartPanels; ++panel)
    if (panels[panel]) (words += words.empty() ? "" : ",") += kChartPanelWords[panel];
  return words;
}

TChartBox TextBox(const TChartShape& text, int fontPixels) {
  const double f = fontPixels;
  const double w = TextWidth(text.text, f);
  const double x = text.points.empty() ? 0 : text.points[0].x, y = text.points.empty() ? 0 : text.points[0].y;
  const double left = text.align == TChartShape::Align::Left     ? x
                      : text.align == TChartShape::Align::Centre ? x - w / 2
                                                                 : x - w;
  return {left, y - 0.85 * f, left + w, y + 0.2 * f};
}

TChartDrawing DrawRangeChart(const std::vector<TChartSeries>& series, int width, int height, const TChartView& view) {
  using Align = TChartShape::Align;
  TChartDrawing d;
  const double f = d.fontPixels;
  // The tabs name each panel and what is special about the one shown.
  const int shownTab = std::clamp(view.tab, 0, kChartPanels - 1);
  std::array<std::string, kChartPanels> captions;
  double tabRow = 0;
  for (int panel = 0; panel < kChartPanels; ++panel) {
    captions[panel] = PanelCaption(panel, MakeAxis(series, panel, view, kMinPlotHeight, f));
    tabRow += TextWidth(panel == shownTab ? captions[panel] : kPanelTitles[panel].str(), f) + f + 4;
  }
  const Layout l = LayOut(series, std::max(width, 1), std::max(height, 1), f, tabRow);
  d.width = l.width;
  d.height = l.height;
  d.tabbed = l.tabbed;
  Painter p(d);
  p.Rect(0, 0, d.width, d.height, kBackground);
  p.Text(kMargin, kMargin + f, l.title, Align::Left, true);

  const std::vector<Look> looks = Looks(series);
  for (std::size_t i = 0; i < series.size(); ++i) {
    const std::size_t row = l.legendOnRight ? i : i / l.legendColumns;
    const std::size_t column = l.legendOnRight ? 0 : i % l.legendColumns;
    const double x = l.legendLeft + column * (l.entryWidth + 2 * f);
    const double y = l.legendTop + f + row * l.lineStep;
    p.Line({{x, y - f / 3}, {x + 24, y - f / 3}}, looks[i].colour, 2, looks[i].dashed);
    p.Mark(looks[i].marker, x + 12, y - f / 3, looks[i].colour, looks[i].hollow);
    p.Text(x + kMarkerWidth, y, NameLabel(series[i]));
  }

  // The axes first: the widest tick label sets the room left of the plots.
  std::array<Axis, kChartPanels> axes;
  double gutter = TextWidth(kDistance, f);
  for (int panel = 0; panel < kChartPanels; ++panel) {
    axes[panel] = MakeAxis(series, panel, view, l.plotHeight, f);
    for (const Tick& t : axes[panel].ticks) gutter = std::max(gutter, TextWidth(t.label, f));
  }
  const double left = kMargin + gutter + 6;
  const double right = std::max(l.plotRight, left + kMinPlotWidth);
  const double pad = 12;
  auto xAt = [&](int distance) { return left + pad + distance * (right - left - 2 * pad) / (kDistances - 1); };

  double blockTop = l.panelsTop;
  if (l.tabbed) {
    double x = kMargin;
    for (int panel = 0; panel < kChartPanels; ++panel) {
      const std::string caption = panel == shownTab ? captions[panel] : kPanelTitles[panel].str();
      const double w = TextWidth(caption, f) + f;
      const bool shown = panel == shownTab;
      p.Rect(x, blockTop + 2, x + w, blockTop + kTabRow, shown ? kPaper : kTabBehind, kFrame, 1);
      p.Text(x + w / 2, blockTop + kTabRow - 6, caption, Align::Centre, shown);
      d.tabs[panel] = {x, blockTop + 2, x + w, blockTop + kTabRow};
      x += w + 4;
    }
    blockTop += kTabRow + kBelowTabs - kTitleRow;  // the tab row stands for the title row
  }

  for (int panel = 0; panel < kChartPanels; ++panel) {
    if (l.tabbed && panel != shownTab) continue;
    const Axis& axis = axes[panel];
    const double pt = blockTop + kTitleRow;
    const double pb = pt + l.plotHeight;
    const bool lowest = l.tabbed || panel == kChartPanels - 1;
    if (!l.tabbed) p.Text(left, pt - 4, captions[panel], Align::Left, true, panel);
    p.Rect(left, pt, right, pb, kPaper, kFrame, 1);
    d.plots[panel] = {left, pt, right, pb};
    d.panels[panel] = {kMargin, l.tabbed ? pt - kBelowTabs : blockTop, right,
                       pb + (lowest ? kDistanceRow : kBelowPlot)};

    for (const Tick& t : axis.ticks) {
      const double y = axis.Y(t.value, pt, pb);
      if (y > pt + 0.5 && y < pb - 0.5) p.Line({{left, y}, {right, y}}, t.value == 0 ? kFrame : kGrid, 1);
      if (!t.label.empty()) p.Text(left - 4, y + f / 3, t.label, Align::Right, false, panel);
    }
    for (int i = 0; i < kDistances; ++i) {
      p.Line({{xAt(i), pt}, {xAt(i), pb}}, kGrid, 1);
      if (lowest) p.Text(xAt(i), pb + f + 6, std::to_string(i + 1), Align::Centre, false, panel);
    }
    if (lowest) p.Text(left - 4, pb + f + 6, kDistance.str(), Align::Right, false, panel);

    for (std::size_t k = 0; k < series.size(); ++k) {
      const Values& values = Quantity(series[k], panel);
      std::vector<TChartPoint> points;
      std::vector<bool> inside;
      for (int i = 0; i < kDistances; ++i) {
        bool in = true;
        points.push_back({xAt(i), axis.Y(values[i], pt, pb, &in)});
        inside.push_back(in);
        d.marks.push_back({static_cast<int>(k), panel, i, points.back(), !in});
      }
      p.Line(points, looks[k].colour, 2, looks[k].dashed);
      for (int i = 0; i < kDistances; ++i) {
        const TChartPoint& at = points[i];
        if (inside[i])
          p.Mark(looks[k].marker, at.x, at.y, looks[k].colour, looks[k].hollow);
        else
          p.Mark(at.y <= pt + 0.5 ? Marker::Up : Marker::Down, at.x, at.y, looks[k].colour, true);
      }
    }
    if (series.empty() && (panel == 0 || l.tabbed))
      p.Text((left + right) / 2, (pt + pb) / 2, kNoWeapon.str(), Align::Centre, false, panel);

    const int cursor = view.cursorSeries;
    if (cursor >= 0 && cursor < static_cast<int>(series.size()) && view.cursorDistance >= 0 &&
        view.cursorDistance < kDistances) {
      const double x = xAt(view.cursorDistance);
      p.Line({{x, pt}, {x, pb}}, kInk, 1, true);
      const double y = axis.Y(Quantity(series[cursor], panel)[view.cursorDistance], pt, pb);
      p.Ring(x, y, kMarkRadius + 4, looks[cursor].colour, 2);
    }
    blockTop = pb + kBelowPlot + kPanelGap;
  }
  return d;
}

TChartHit HitTestChart(const TChartDrawing& d, double x, double y) {
  TChartHit hit;
  double nearest = kHitRadius * kHitRadius;
  // The last drawn lies on top: on a tie it wins.
  for (const TChartMark& m : d.marks) {
    const double dx = m.at.x - x, dy = m.at.y - y, distance = dx * dx + dy * dy;
    if (distance <= nearest) {
      nearest = distance;
      hit = {TChartHit::Kind::Point, m.series, m.panel, m.distance};
    }
  }
  if (hit.kind != TChartHit::Kind::None || !d.tabbed) return hit;
  for (int panel = 0; panel < kChartPanels; ++panel)
    if (!d.tabs[panel].Empty() && d.tabs[panel].Contains(x, y)) return {TChartHit::Kind::Tab, -1, panel, -1};
  return hit;
}

std::string CompactNumber(int64_t value) {
  const int64_t m = Magnitude(value);
  const int64_t unit = m >= 100000000 ? 100000000 : m >= 10000 ? 10000 : 1;
  if (unit == 1) return std::to_string(value);
  // Hundredths of the unit at most, rounded: 2147483647 is 21.47億.
  const int64_t hundredths = (m * 100 + unit / 2) / unit;
  const int64_t rounded = hundredths * (unit / 100);
  return InUnits(value < 0 ? -rounded : rounded, unit);
}

std::string ChartPointText(const TChartSeries& s, int distance) {
  if (distance < 0 || distance >= kDistances) return {};
  // Exact, and where that is long also as the axis writes it.
  const auto both = [](int64_t v) {
    std::string text = std::to_string(v);
    if (Magnitude(v) >= 100000) text += " (" + CompactNumber(v) + ")";
    return text;
  };
  std::string text = NameLabel(s) + "\n";
  AppendFormatted(text, kTipLines.c_str(), distance + 1, both(s.power[distance]).c_str(),
                  both(s.hitRate[distance]).c_str(), both(s.expectedDamage[distance]).c_str());
  return text;
}

namespace {

// Tenths, with a point whatever the locale says.
std::string Number(double v) {
  const long long tenths = std::llround(v * 10);
  const long long whole = tenths / 10, part = std::llabs(tenths % 10);
  std::string out = (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
  if (part) out += "." + std::to_string(part);
  return out;
}

std::string Hex(TColour c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Shift-JIS to text that XML 1.0 accepts: markup escaped, and the control
// characters it forbids shown as U+FFFD.
std::string XmlText(std::string_view sjis) {
  std::string out;
  for (char c : DecodeSjis(sjis)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
          out += "\xEF\xBF\xBD";
        else
          out += c;
    }
  }
  return out;
}

// A marker's fill, or its outline when it is hollow.
std::string Paint(const TChartShape& s) {
  if (!s.hollow) return " fill=\"" + Hex(s.colour) + "\"";
  return " fill=\"#ffffff\" stroke=\"" + Hex(s.colour) + "\" stroke-width=\"" + Number(s.width) + "\"";
}

std::string PointList(const std::vector<TChartPoint>& points) {
  std::string out;
  for (const TChartPoint& p : points) {
    if (!out.empty()) out += ' ';
    out += Number(p.x) + "," + Number(p.y);
  }
  return out;
}

}  // namespace

std::string RangeChartSvg(const TChartDrawing& d) {
  using Kind = TChartShape::Kind;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(d.width) + "\" height=\"" +
         std::to_string(d.height) + "\" viewBox=\"0 0 " + std::to_string(d.width) + " " + std::to_string(d.height) +
         "\" font-family=\"monospace\" font-size=\"" + std::to_string(d.fontPixels) + "\">\n";
  for (const TChartShape& s : d.shapes) {
    switch (s.kind) {
      case Kind::Rect: {
        const TChartPoint a = s.points[0], b = s.points[1];
        svg += "<rect x=\"" + Number(a.x) + "\" y=\"" + Number(a.y) + "\" width=\"" + Number(b.x - a.x) +
               "\" height=\"" + Number(b.y - a.y) + "\" fill=\"" + Hex(s.colour) + "\"";
        if (s.width > 0) svg += " stroke=\"" + Hex(s.outline) + "\" stroke-width=\"" + Number(s.width) + "\"";
        svg += "/>\n";
        break;
      }
      case Kind::Polyline:
        svg += "<polyline points=\"" + PointList(s.points) + "\" fill=\"none\" stroke=\"" + Hex(s.colour) +
               "\" stroke-width=\"" + Number(s.width) + "\"" + (s.dashed ? " stroke-dasharray=\"6,4\"" : "") + "/>\n";
        break;
      case Kind::Polygon:
        svg += "<polygon points=\"" + PointList(s.points) + "\"" + Paint(s) + "/>\n";
        break;
      case Kind::Circle:
        svg += "<circle cx=\"" + Number(s.points[0].x) + "\" cy=\"" + Number(s.points[0].y) + "\" r=\"" +
               Number(s.radius) + "\"" + Paint(s) + "/>\n";
        break;
      case Kind::Text: {
        const char* anchor = s.align == TChartShape::Align::Left     ? "start"
                             : s.align == TChartShape::Align::Centre ? "middle"
                                                                     : "end";
        // Held to the width the layout gave it, whatever font the reader has.
        const TChartBox box = TextBox(s, d.fontPixels);
        svg += "<text x=\"" + Number(s.points[0].x) + "\" y=\"" + Number(s.points[0].y) + "\" text-anchor=\"" + anchor +
               "\" textLength=\"" + Number(box.right - box.left) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" +
               Hex(s.colour) + "\"" + (s.bold ? " font-weight=\"bold\"" : "") + ">" + XmlText(s.text) + "</text>\n";
        break;
      }
    }
  }
  svg += "</svg>\n";
  return svg;
}

std::string ProfileTsv(std::span<const int16_t> records) {
  std::string tsv = "Number\tName\tDistance\tPower\tHitRate\tExpectedDamage\n";
  for (const TChartSeries& s : ChartSeries(records)) {
    // A tab or line break inside a name would shift the columns.
    std::string name = DecodeSjis(ListName(*WeaponTable[s.record]));
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    for (int d = 0; d < kDistances; ++d) {
      AppendFormatted(tsv, "%d\t%s\t%d\t%d\t%d\t%d\n", s.record + 1, name.c_str(), d + 1, s.power[d], s.hitRate[d],
                      s.expectedDamage[d]);
    }
  }
  return tsv;
}
