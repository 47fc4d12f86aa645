#include "shell/range_chart_window.h"

#include <algorithm>
#include <string>

#include "base/atomic_file.h"
#include "base/sjis.h"
#include "platform/open_save_dialog.h"
#include "resources/ids.h"
#include "selection/comparison.h"
#include "shell/addition_windows.h"
#include "shell/command_families.h"
#include "shell/settings.h"
#include "shell/vk_client.h"

namespace {

const SjisText kCaption("射程グラフ");
const SjisText kSaveTitle("射程グラフの保存");
const SjisText kFilter("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg||");

TRGB Rgb(TColour c) { return {c.r, c.g, c.b}; }
TPointD At(TChartPoint p) { return {p.x, p.y}; }
TTextAlign AlignOf(TChartShape::Align a) {
  return a == TChartShape::Align::Left     ? TTextAlign::Left
         : a == TChartShape::Align::Centre ? TTextAlign::Centre
                                           : TTextAlign::Right;
}

void ChartCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  ce.SetCheck(TRangeChartWindow::Of(c).Shown() ? BF_CHECKED : BF_UNCHECKED);
}
void WhileChartShown(TVkClient& c, TCommandEnabler& ce) { ce.Enable(c.Loaded && TRangeChartWindow::Of(c).Shown()); }

void ToggleChart(TVkClient& c, unsigned) { TRangeChartWindow::Of(c).Toggle(); }

bool EndsWith(std::string name, std::string_view suffix) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return name.ends_with(suffix);
}

void SaveChart(TVkClient& c, unsigned) {
  const TRangeChartWindow& window = TRangeChartWindow::Of(c);
  TVkChart* chart = window.Chart();
  if (!chart) return;
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter.c_str());
  data.SetFileName("range_chart.png");
  TFileSaveDialog dialog(&c, data, nullptr, kSaveTitle.c_str());
  if (dialog.Execute() != IDOK || !data.FileName || !data.FileName[0]) return;
  std::string path = data.FileName;
  // The name's own extension decides; a bare name takes the chosen filter's.
  bool svg = EndsWith(path, ".svg");
  if (!svg && !EndsWith(path, ".png")) {
    svg = data.FilterIndex == 2;
    path += svg ? ".svg" : ".png";
  }
  const int width = chart->ClientWidth(), height = chart->ClientHeight();
  const std::string bytes =
      svg ? RangeChartSvg(DrawRangeChart(window.Series(), width, height)) : chart->PaintPng(width, height);
  WriteResult result;
  if (bytes.empty())
    result.error = "no picture could be made";
  else
    result = WriteFileAtomically(path, bytes);
  TellSaveFailed(c, path, result);
}

constexpr TAdditionCommand kCommands[] = {
    {CM_RANGE_CHART, "chart", "射程グラフ(&G)", "距離1～9の威力・命中率・期待ダメージのグラフを表示する／隠す",
     ToggleChart, ChartCheck},
    {CM_SAVE_RANGE_CHART, "chart", "射程グラフを保存(&S)...", "射程グラフをPNGまたはSVGの画像ファイルに保存する",
     SaveChart, WhileChartShown},
};

}  // namespace

// --- the chart window

TVkChart::TVkChart(const TRangeChartWindow& owner) : TPaintWindow(nullptr), owner_(owner) {}

void TVkChart::Paint(TDC& dc, int width, int height) {
  using Kind = TChartShape::Kind;
  const TChartDrawing drawing = DrawRangeChart(owner_.Series(), width, height);
  if (const TFont* font = owner_.Font()) dc.SelectFont(*font, drawing.fontPixels);
  for (const TChartShape& s : drawing.shapes) {
    std::vector<TPointD> points;
    for (const TChartPoint& p : s.points) points.push_back(At(p));
    switch (s.kind) {
      case Kind::Rect:
        dc.FillRect(points[0], points[1], Rgb(s.colour));
        if (s.width > 0) dc.FrameRect(points[0], points[1], Rgb(s.outline), s.width);
        break;
      case Kind::Polyline:
        dc.Polyline(points, Rgb(s.colour), s.width, s.dashed);
        break;
      case Kind::Polygon:
        dc.Polygon(points, Rgb(s.colour));
        break;
      case Kind::Circle:
        dc.Circle(points[0], s.radius, Rgb(s.colour));
        break;
      case Kind::Text:
        dc.TextOut(points[0], s.text, AlignOf(s.align), Rgb(s.colour), s.bold);
        break;
    }
  }
}

TVkChartChild::TVkChartChild(TMDIClient& parent, const char* title, TWindow* clientWnd)
    : TVkChild(parent, title, clientWnd, false) {}

bool TVkChartChild::EvClose() {
  Show(SW_HIDE);
  return false;
}

// --- the addition

std::span<const TAdditionCommand> TRangeChartWindow::Commands() { return kCommands; }

TRangeChartWindow& TRangeChartWindow::Of(const TVkClient& client) {
  return client.Additions().Get<TRangeChartWindow>();
}

std::vector<TChartSeries> TRangeChartWindow::Series() const { return ChartSeries(Comparison.Weapons(), choice_); }

const TFont* TRangeChartWindow::Font() const { return Client().DisplayFont; }

bool TRangeChartWindow::Shown() const { return frame_ && frame_->IsWindowVisible(); }

void TRangeChartWindow::Make() {
  if (frame_) return;
  auto* chart = new TVkChart(*this);
  auto* frame = new TVkChartChild(Client(), kCaption.c_str(), chart);
  CreateAdditionFrame(Client(), *frame, "ChartRect", "Chartflags", 1);
  chart_ = chart;
  frame_ = frame;
}

void TRangeChartWindow::Toggle() {
  if (Shown()) {
    frame_->Show(SW_HIDE);
    return;
  }
  if (choice_ < 0) choice_ = Client().ChosenWeapon();
  KeepingTheKeyboard(Client(), [&] {
    Make();
    frame_->Show(SW_SHOWNORMAL);
  });
}

void TRangeChartWindow::CatalogShown() {
  if (!ReadExtraFlag("Chart", false)) return;
  Make();
  CommandDone();
  // The list stays the active window, as the catalog windows leave it.
  if (Client().ListChild) Client().ListChild->Activate();
}

// The weapon drawn beside the compared ones, where the new catalog has it.
void TRangeChartWindow::CatalogReplaced(const std::vector<int16_t>& matched) {
  choice_ = choice_ >= 0 && static_cast<std::size_t>(choice_) < matched.size()
                ? matched[static_cast<std::size_t>(choice_)]
                : int16_t{-1};
  CommandDone();
}

void TRangeChartWindow::CommandDone() {
  if (chart_) chart_->Invalidate(false);
}

void TRangeChartWindow::ChoiceChanged() {
  const int16_t chosen = Client().ChosenWeapon();
  if (chosen < 0 || chosen == choice_) return;
  choice_ = chosen;
  if (chart_) chart_->Invalidate(false);
}

void TRangeChartWindow::FontChanged(const TFont& font) {
  if (!chart_) return;
  chart_->SetWindowFont(font, false);
  chart_->Invalidate(true);
}

void TRangeChartWindow::WriteSettings(TSettingsWrites& writes) const {
  writes.Write(kExtrasSection, "Chart", Shown() ? "1" : "0");
  if (frame_) WritePlacement(writes, *frame_, "ChartRect", "Chartflags", kExtrasSection);
}
