#include "text/range_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/printf_text.h"
#include "base/sjis.h"
#include "data/catalog.h"
#include "selection/damage.h"
#include "selection/list_key.h"
#include "text/list_text.h"

namespace {

const SjisText kTitle("射程グラフ  期待ダメージの計算: %s");
const SjisText kPanelTitles[3] = {SjisText("威力"), SjisText("命中率"), SjisText("期待ダメージ")};
const SjisText kDistance("距離");
const SjisText kChosen("（選択中）");
const SjisText kNoWeapon("武装が選ばれていません");

// Told apart by colour and by marker, for readers who see colours alike.
constexpr TColour kCompared[4] = {{0x00, 0x72, 0xB2}, {0xD5, 0x5E, 0x00}, {0x00, 0x9E, 0x73}, {0xCC, 0x79, 0xA7}};
constexpr TColour kChosenColour{0x33, 0x33, 0x33};
constexpr TColour kInk{0x20, 0x20, 0x20};
constexpr TColour kGrid{0xDD, 0xDD, 0xDD};
constexpr TColour kFrame{0x88, 0x88, 0x88};
constexpr TColour kPaper{0xFF, 0xFF, 0xFF};
constexpr TColour kBackground{0xF4, 0xF4, 0xF4};

enum class Marker { Circle, Square, Triangle, Diamond };
constexpr Marker kMarkers[4] = {Marker::Circle, Marker::Square, Marker::Triangle, Marker::Diamond};

using Values = std::array<int32_t, kDistances>;
const Values& Quantity(const TChartSeries& s, int panel) {
  return panel == 0 ? s.power : panel == 1 ? s.hitRate : s.expectedDamage;
}

struct Scale {
  int64_t low = 0, high = 1, step = 1;
};

// 0 always in view; steps of 1, 2 or 5 times a power of ten, at most
// `intervals` of them (two at least when 0 lies inside).
Scale NiceScale(int64_t low, int64_t high, int64_t intervals) {
  low = std::min<int64_t>(low, 0);
  high = std::max<int64_t>(high, 0);
  if (low == high) high = low + 1;
  if (low < 0 && high > 0) intervals = std::max<int64_t>(intervals, 2);
  Scale s;
  for (int64_t magnitude = 1;; magnitude *= 10) {
    for (int64_t m : {1, 2, 5}) {
      s.step = m * magnitude;
      s.low = (low / s.step - (low % s.step < 0 ? 1 : 0)) * s.step;
      s.high = (high / s.step + (high % s.step > 0 ? 1 : 0)) * s.step;
      if ((s.high - s.low) / s.step <= intervals) return s;
    }
  }
}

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

class Painter {
 public:
  explicit Painter(TChartDrawing& d) : D(d) {}

  void Rect(double l, double t, double r, double b, TColour fill, TColour outline = {}, double width = 0) {
    TChartShape s = Shape(TChartShape::Kind::Rect, fill);
    s.outline = outline;
    s.width = width;
    s.points = {{l, t}, {r, b}};
    D.shapes.push_back(std::move(s));
  }
  void Line(std::vector<TChartPoint> points, TColour colour, double width, bool dashed = false) {
    TChartShape s = Shape(TChartShape::Kind::Polyline, colour);
    s.width = width;
    s.dashed = dashed;
    s.points = std::move(points);
    D.shapes.push_back(std::move(s));
  }
  void Text(double x, double y, std::string text, TChartShape::Align align = TChartShape::Align::Left,
            bool bold = false, TColour colour = kInk) {
    TChartShape s = Shape(TChartShape::Kind::Text, colour);
    s.bold = bold;
    s.align = align;
    s.points = {{x, y}};
    s.text = std::move(text);
    D.shapes.push_back(std::move(s));
  }
  void Mark(Marker marker, double x, double y, TColour colour) {
    const double r = 3.5;
    TChartShape s = Shape(TChartShape::Kind::Polygon, colour);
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
    }
    D.shapes.push_back(std::move(s));
  }

 private:
  TChartDrawing& D;
};

struct Look {
  TColour colour;
  Marker marker;
  bool dashed;
};

std::vector<Look> Looks(const std::vector<TChartSeries>& series) {
  std::vector<Look> looks;
  int compared = 0;
  for (const TChartSeries& s : series) {
    if (s.chosen) {
      looks.push_back({kChosenColour, Marker::Circle, true});
    } else {
      looks.push_back({kCompared[compared % 4], kMarkers[compared % 4], false});
      ++compared;
    }
  }
  return looks;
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

TChartDrawing DrawRangeChart(const std::vector<TChartSeries>& series, int width, int height) {
  TChartDrawing d;
  d.width = std::max(width, 1);
  d.height = std::max(height, 1);
  const double f = d.fontPixels;
  const double charWidth = f / 2;
  const double margin = 10;
  Painter p(d);
  p.Rect(0, 0, d.width, d.height, kBackground);

  std::string title;
  AppendFormatted(title, kTitle.c_str(), FormulaInForce().c_str());
  p.Text(margin, margin + f, title, TChartShape::Align::Left, true);

  // The legend at the right, one weapon a line; above the panels in a tall
  // window, or when the names would take too much of the width. The three
  // panels share the height, so a short window keeps it for them.
  const std::vector<Look> looks = Looks(series);
  std::size_t longest = 0;
  for (const TChartSeries& s : series) longest = std::max(longest, NameLabel(s).size());
  const double wanted = series.empty() ? 0 : 36 + longest * charWidth + margin;
  const bool onTop = wanted > d.width * 0.45 || (wanted > 0 && d.height > d.width * 0.75);
  const double legendWidth = onTop ? d.width - 2 * margin : wanted;
  const double legendLeft = d.width - margin - legendWidth;
  const double lineStep = 1.6 * f;
  // Labels too long for the window lose their end, never half a character.
  const auto fitting = static_cast<std::size_t>(std::max(0.0, (legendWidth - 36 - margin) / charWidth));
  for (std::size_t i = 0; i < series.size(); ++i) {
    const double y = margin + (onTop ? 2.6 : 3) * f + i * lineStep;
    p.Line({{legendLeft, y - f / 3}, {legendLeft + 24, y - f / 3}}, looks[i].colour, 2, looks[i].dashed);
    p.Mark(looks[i].marker, legendLeft + 12, y - f / 3, looks[i].colour);
    p.Text(legendLeft + 30, y, std::string(SjisPrefix(NameLabel(series[i]), fitting)));
  }

  // Three panels above each other, one per quantity, over the same distances.
  const double left = margin + 7 * charWidth;
  const double right = onTop || series.empty() ? d.width - margin : std::max(left + 20, legendLeft - margin * 2);
  const double top = margin + 2.5 * f + (onTop ? series.size() * lineStep : 0);
  const double bottom = std::max(top + 60, d.height - margin - 2.5 * f);
  const double gap = 2 * f;
  const double panelHeight = std::max(10.0, (bottom - top - 2 * gap) / 3);
  const double pad = 12;
  auto xAt = [&](int distance) { return left + pad + distance * (right - left - 2 * pad) / (kDistances - 1); };

  for (int panel = 0; panel < 3; ++panel) {
    const double pt = top + panel * (panelHeight + gap) + f;
    const double pb = pt + panelHeight - f;
    p.Text(left, pt - 4, kPanelTitles[panel].str(), TChartShape::Align::Left, true);
    p.Rect(left, pt, right, pb, kPaper, kFrame, 1);

    int64_t low = 0, high = 0;
    for (const TChartSeries& s : series)
      for (int32_t v : Quantity(s, panel)) {
        low = std::min<int64_t>(low, v);
        high = std::max<int64_t>(high, v);
      }
    // As many labelled lines as the panel has room for, five at most.
    const auto intervals = std::clamp<int64_t>(static_cast<int64_t>((pb - pt) / (1.5 * f)), 1, 5);
    const Scale scale = NiceScale(low, high, intervals);
    auto yAt = [&](int64_t v) {
      return pb - static_cast<double>(v - scale.low) * (pb - pt) / static_cast<double>(scale.high - scale.low);
    };
    for (int64_t v = scale.low; v <= scale.high; v += scale.step) {
      const double y = yAt(v);
      if (v != scale.low && v != scale.high) p.Line({{left, y}, {right, y}}, v == 0 ? kFrame : kGrid, 1);
      p.Text(left - 4, y + f / 3, std::to_string(v), TChartShape::Align::Right);
    }
    for (int i = 0; i < kDistances; ++i) {
      p.Line({{xAt(i), pt}, {xAt(i), pb}}, kGrid, 1);
      if (panel == 2) p.Text(xAt(i), pb + f + 2, std::to_string(i + 1), TChartShape::Align::Centre);
    }
    for (std::size_t k = 0; k < series.size(); ++k) {
      const Values& values = Quantity(series[k], panel);
      std::vector<TChartPoint> points;
      for (int i = 0; i < kDistances; ++i) points.push_back({xAt(i), yAt(values[i])});
      p.Line(points, looks[k].colour, 2, looks[k].dashed);
      for (const TChartPoint& point : points) p.Mark(looks[k].marker, point.x, point.y, looks[k].colour);
    }
    if (series.empty() && panel == 0)
      p.Text((left + right) / 2, (pt + pb) / 2, kNoWeapon.str(), TChartShape::Align::Centre);
    if (panel == 2) p.Text((left + right) / 2, pb + 2 * f + 6, kDistance.str(), TChartShape::Align::Centre);
  }
  return d;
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
        svg += "<polygon points=\"" + PointList(s.points) + "\" fill=\"" + Hex(s.colour) + "\"/>\n";
        break;
      case Kind::Circle:
        svg += "<circle cx=\"" + Number(s.points[0].x) + "\" cy=\"" + Number(s.points[0].y) + "\" r=\"" +
               Number(s.radius) + "\" fill=\"" + Hex(s.colour) + "\"/>\n";
        break;
      case Kind::Text: {
        const char* anchor = s.align == TChartShape::Align::Left     ? "start"
                             : s.align == TChartShape::Align::Centre ? "middle"
                                                                     : "end";
        svg += "<text x=\"" + Number(s.points[0].x) + "\" y=\"" + Number(s.points[0].y) + "\" text-anchor=\"" + anchor +
               "\" fill=\"" + Hex(s.colour) + "\"" + (s.bold ? " font-weight=\"bold\"" : "") + ">" + XmlText(s.text) +
               "</text>\n";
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
