#include "shell/range_chart_window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/atomic_file.h"
#include "base/printf_text.h"
#include "base/search_fold.h"
#include "base/sjis.h"
#include "base/whole_number.h"
#include "platform/frame.h"
#include "resources/ids.h"
#include "selection/comparison.h"
#include "shell/addition_windows.h"
#include "shell/command_families.h"
#include "shell/file_choice.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/vk_client.h"

namespace {

const SjisText kCaption("射程グラフ");
const SjisText kSaveTitle("射程グラフの保存");
const SjisText kFilter("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg||");
const SjisText kSizeCaption("大きさ(&Z):");
const SjisText kShownSize("表示中の大きさ (%d×%d)");
const SjisText kAskedSize("720×540");
const SjisText kBadSize(
    "画像の大きさ「%s」は使えません。幅×高さ（たとえば 720×540、それぞれ 1～10000）で指定してください。");

constexpr unsigned kLogCommands[kChartPanels] = {CM_CHART_LOG_POWER, CM_CHART_LOG_HIT_RATE, CM_CHART_LOG_EXPECTED};

TRGB Rgb(TColour c) { return {c.r, c.g, c.b}; }
TPointD At(TChartPoint p) { return {p.x, p.y}; }
TTextAlign AlignOf(TChartShape::Align a) {
  return a == TChartShape::Align::Left     ? TTextAlign::Left
         : a == TChartShape::Align::Centre ? TTextAlign::Centre
                                           : TTextAlign::Right;
}

int PanelOf(unsigned id) {
  return static_cast<int>(std::find(std::begin(kLogCommands), std::end(kLogCommands), id) - std::begin(kLogCommands));
}

void ChartCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  ce.SetCheck(TRangeChartWindow::Of(c).Shown() ? BF_CHECKED : BF_UNCHECKED);
}
void WhileChartShown(TVkClient& c, TCommandEnabler& ce) { ce.Enable(c.Loaded && TRangeChartWindow::Of(c).Shown()); }
void LogCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  ce.SetCheck(TRangeChartWindow::Of(c).View().logScale[PanelOf(ce.GetId())] ? BF_CHECKED : BF_UNCHECKED);
}
void ClipCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  ce.SetCheck(TRangeChartWindow::Of(c).View().clipOutliers ? BF_CHECKED : BF_UNCHECKED);
}

void ToggleChart(TVkClient& c, unsigned) { TRangeChartWindow::Of(c).Toggle(); }
void ToggleLog(TVkClient& c, unsigned id) { TRangeChartWindow::Of(c).ToggleLogScale(PanelOf(id)); }
void ToggleClip(TVkClient& c, unsigned) { TRangeChartWindow::Of(c).ToggleClipping(); }

const TFileKind kChartSave{kSaveTitle.c_str(), kFilter.c_str(), "range_chart.png", "ChartFolder", true};

// "800x600", "800×600", "８００ｘ６００": a picture's size as typed.
std::optional<TSize> TypedSize(const std::string& sjis) {
  std::string typed = FoldSjisForSearch(sjis);
  for (const std::string_view times : {"\xC3\x97", "*"})
    for (std::size_t at; (at = typed.find(times)) != std::string::npos;) typed.replace(at, times.size(), "x");
  std::erase(typed, ' ');
  const std::size_t x = typed.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto w = ReadWholeNumber(std::string_view(typed).substr(0, x), 1, kMaxChartSide);
  const auto h = ReadWholeNumber(std::string_view(typed).substr(x + 1), 1, kMaxChartSide);
  if (!w || !h) return std::nullopt;
  return TSize{static_cast<int>(*w), static_cast<int>(*h)};
}

void SaveChart(TVkClient& c, unsigned) {
  const TRangeChartWindow& window = TRangeChartWindow::Of(c);
  TVkChart* chart = window.Chart();
  if (!chart) return;
  // The picture as the screen shows it, in the screen's pixels (at most
  // kMaxChartSide a side), or a size typed in the dialog.
  const double ratio = chart->DevicePixelRatio();
  const int most = static_cast<int>(kMaxChartSide / std::max(ratio, 1.0));
  const TSize shown{std::min(chart->ShownSize().width, most), std::min(chart->ShownSize().height, most)};
  std::string shownLabel;
  AppendFormatted(shownLabel, kShownSize.c_str(), static_cast<int>(std::lround(shown.width * ratio)),
                  static_cast<int>(std::lround(shown.height * ratio)));
  const TSaveQuestion question{kSizeCaption.str(), {shownLabel, kAskedSize.str()}, shownLabel};
  // The types in the filter's order: PNG, then SVG.
  const std::optional<TChosenFile> chosen = AskSaveFile(c, kChartSave, &question);
  if (!chosen) return;
  const std::string& path = chosen->Path;
  TSize size = shown;
  double scale = ratio;
  if (chosen->Answer != shownLabel) {
    const std::optional<TSize> asked = TypedSize(chosen->Answer);
    if (!asked) {
      std::string told;
      AppendFormatted(told, kBadSize.c_str(), chosen->Answer.c_str());
      Tell(c.GetHandle(), told);
      return;
    }
    size = chart->PictureSize(asked->width, asked->height);
    scale = 1;
  }
  const std::string bytes = chart->SavedPicture(size, scale, chosen->Type == 1);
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
    {CM_SAVE_RANGE_CHART, "chart", "射程グラフを保存(&S)...",
     "射程グラフを表示中の大きさか指定した大きさで、PNGまたはSVGの画像ファイルに保存する", SaveChart, WhileChartShown},
    {CM_CHART_LOG_POWER, "chart scales", "威力を対数目盛で(&I)", "射程グラフの威力を対数目盛で描く／普通の目盛に戻す",
     ToggleLog, LogCheck},
    {CM_CHART_LOG_HIT_RATE, "chart scales", "命中率を対数目盛で(&H)",
     "射程グラフの命中率を対数目盛で描く／普通の目盛に戻す", ToggleLog, LogCheck},
    {CM_CHART_LOG_EXPECTED, "chart scales", "期待ダメージを対数目盛で(&K)",
     "射程グラフの期待ダメージを対数目盛で描く／普通の目盛に戻す", ToggleLog, LogCheck},
    {CM_CHART_CLIP_OUTLIERS, "chart scales", "外れ値を枠の端に(&U)",
     "ほかから大きく外れた値を射程グラフの端に描き、目盛をほかの武装に合わせる／すべての値を目盛に入れる", ToggleClip,
     ClipCheck},
};

// The frame's status bar, where the keyboard cursor's values are read too.
TStatusBar* StatusBarOf() {
  TProgram* program = TProgram::Current();
  return program && program->Frame() ? program->Frame()->GetStatusBar() : nullptr;
}

}  // namespace

// --- the chart window

TVkChart::TVkChart(TRangeChartWindow& owner) : TPaintWindow(nullptr), owner_(owner) {}

TSize TVkChart::PictureSize(int width, int height) const {
  const TChartDrawing d = DrawRangeChart(owner_.Series(), width, height, owner_.View());
  return {d.width, d.height};
}

void TVkChart::Paint(TDC& dc, int width, int height) {
  using Kind = TChartShape::Kind;
  TChartDrawing drawing = DrawRangeChart(owner_.Series(), width, height, saving_ ? *saving_ : owner_.View());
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
      case Kind::Circle: {
        // A hollow marker is white inside its outline.
        const TRGB colour = Rgb(s.colour), white{0xFF, 0xFF, 0xFF};
        const TRGB fill = s.hollow ? white : colour;
        const TRGB* outline = s.hollow ? &colour : nullptr;
        if (s.kind == Kind::Circle)
          dc.Circle(points[0], s.radius, fill, outline, s.width);
        else
          dc.Polygon(points, fill, outline, s.width);
        break;
      }
      case Kind::Text: {
        // Held to the width the layout gave it, so a wider font cuts nothing.
        const TChartBox box = TextBox(s, drawing.fontPixels);
        dc.TextOut(points[0], s.text, AlignOf(s.align), Rgb(s.colour), s.bold, box.right - box.left);
        break;
      }
    }
  }
  if (!saving_) drawing_ = std::move(drawing);
}

std::string TVkChart::SavedPicture(TSize size, double scale, bool svg) {
  // As shown, but without the keyboard's cursor.
  TChartView view = owner_.View();
  view.cursorSeries = view.cursorDistance = -1;
  if (svg) return RangeChartSvg(DrawRangeChart(owner_.Series(), size.width, size.height, view));
  saving_ = view;
  std::string png = PaintPng(size.width, size.height, scale);
  saving_.reset();
  return png;
}

void TVkChart::EvMouseMove(int x, int y) {
  const TChartHit hit = HitTestChart(drawing_, x, y);
  const std::vector<TChartSeries> series = owner_.Series();
  std::string tip;
  if (hit.kind == TChartHit::Kind::Point && hit.series < static_cast<int>(series.size()))
    tip = ChartPointText(series[hit.series], hit.distance);
  if (tip != ShownTip()) ShowTip(x, y, tip);
}

void TVkChart::EvMouseLeave() {
  if (!ShownTip().empty()) ShowTip(0, 0, "");
}

void TVkChart::EvLButtonDown(int x, int y) {
  const TChartHit hit = HitTestChart(drawing_, x, y);
  if (hit.kind == TChartHit::Kind::Tab) owner_.ShowTab(hit.panel);
  if (hit.kind == TChartHit::Kind::Point) owner_.PlaceCursor(hit.series, hit.distance);
}

bool TVkChart::EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt) {
  if (alt || shift) return false;
  const TChartView& view = owner_.View();
  if (ctrl) {
    if (vk != VK_PRIOR && vk != VK_NEXT) return false;
    owner_.ShowTab((view.tab + (vk == VK_NEXT ? 1 : kChartPanels - 1)) % kChartPanels);
    return true;
  }
  if (vk >= '1' && vk < '1' + kChartPanels) {
    owner_.ShowTab(static_cast<int>(vk - '1'));
    return true;
  }
  const bool on = view.cursorSeries >= 0;
  const int series = std::max(view.cursorSeries, 0), distance = std::max(view.cursorDistance, 0);
  switch (vk) {
    case VK_LEFT:
      owner_.PlaceCursor(series, on ? std::max(distance - 1, 0) : 0);
      return true;
    case VK_RIGHT:
      owner_.PlaceCursor(series, on ? distance + 1 : 0);
      return true;
    case VK_UP:
      owner_.PlaceCursor(on ? std::max(series - 1, 0) : 0, distance);
      return true;
    case VK_DOWN:
      owner_.PlaceCursor(on ? series + 1 : 0, distance);
      return true;
    case VK_HOME:
    case VK_END:
      owner_.PlaceCursor(series, vk == VK_HOME ? 0 : kDistances - 1);
      return true;
    case VK_ESCAPE:
      if (!on) return false;
      owner_.PlaceCursor(-1, -1);
      return true;
    default:
      return false;
  }
}

bool TVkChart::EvContextMenu(int screenX, int screenY) { return TrackContextMenu(IDM_CHART_CONTEXT, screenX, screenY); }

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
  auto* frame = new TVkHidingChild(Client(), kCaption.c_str(), chart);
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

void TRangeChartWindow::CommandDone() { Redraw(); }

void TRangeChartWindow::Redraw() {
  // The compared weapons or the choice may have gone: the cursor with them.
  const int count = static_cast<int>(Series().size());
  if (view_.cursorSeries >= count) view_.cursorSeries = view_.cursorDistance = -1;
  if (!chart_) return;
  chart_->Relayout();
  chart_->Invalidate(false);
}

// The weapon drawn beside the compared ones, where the new catalog has it.
void TRangeChartWindow::CatalogReplaced(const std::vector<int16_t>& matched) {
  choice_ = choice_ >= 0 && static_cast<std::size_t>(choice_) < matched.size()
                ? matched[static_cast<std::size_t>(choice_)]
                : int16_t{-1};
  CommandDone();
}

void TRangeChartWindow::ChoiceChanged() {
  const int16_t chosen = Client().ChosenWeapon();
  if (chosen < 0 || chosen == choice_) return;
  choice_ = chosen;
  Redraw();
}

void TRangeChartWindow::ToggleLogScale(int panel) {
  if (panel < 0 || panel >= kChartPanels) return;
  view_.logScale[panel] = !view_.logScale[panel];
  Redraw();
}

void TRangeChartWindow::ToggleClipping() {
  view_.clipOutliers = !view_.clipOutliers;
  Redraw();
}

void TRangeChartWindow::ShowTab(int panel) {
  view_.tab = std::clamp(panel, 0, kChartPanels - 1);
  Redraw();
}

void TRangeChartWindow::PlaceCursor(int series, int distance) {
  const std::vector<TChartSeries> all = Series();
  const int count = static_cast<int>(all.size());
  if (series < 0 || distance < 0 || count == 0) {
    view_.cursorSeries = view_.cursorDistance = -1;
  } else {
    view_.cursorSeries = std::min(series, count - 1);
    view_.cursorDistance = std::min(distance, kDistances - 1);
  }
  Redraw();
  if (!chart_) return;
  if (view_.cursorSeries < 0) {
    chart_->ShowTip(0, 0, "");
    return;
  }
  // Where the value lies now: in sight, its values beside it and below.
  const TSize shown = chart_->ShownSize();
  const TChartDrawing d = DrawRangeChart(all, shown.width, shown.height, view_);
  const std::string text = ChartPointText(all[view_.cursorSeries], view_.cursorDistance);
  for (const TChartMark& m : d.marks)
    if (m.series == view_.cursorSeries && m.distance == view_.cursorDistance) {
      const int x = static_cast<int>(m.at.x), y = static_cast<int>(m.at.y);
      chart_->ShowPoint(x, y);
      chart_->ShowTip(x, y, text);
      break;
    }
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (TStatusBar* bar = StatusBarOf()) bar->SetText(line.c_str());
}

void TRangeChartWindow::CatalogShown() {
  view_.logScale = ReadPanelWords(ReadSetting(kExtrasSection, "ChartLog", "", 40)).value_or(view_.logScale);
  view_.clipOutliers = ReadExtraFlag("ChartClip", false);
  if (!ReadExtraFlag("Chart", false)) return;
  Make();
  CommandDone();
  // The list stays the active window, as the catalog windows leave it.
  if (Client().ListChild) Client().ListChild->Activate();
}

void TRangeChartWindow::FontChanged(const TFont& font) {
  if (!chart_) return;
  chart_->SetWindowFont(font, false);
  chart_->Invalidate(true);
}

void TRangeChartWindow::WriteSettings(TSettingsWrites& writes) const {
  writes.Write(kExtrasSection, "Chart", Shown() ? "1" : "0");
  if (frame_) WritePlacement(writes, *frame_, "ChartRect", "Chartflags", kExtrasSection);
  writes.Write(kExtrasSection, "ChartLog", PanelWords(view_.logScale));
  writes.Write(kExtrasSection, "ChartClip", view_.clipOutliers ? "1" : "0");
}
