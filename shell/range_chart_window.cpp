/*
 * Connects the chart's menu commands, its window and its saved pictures to one view state held by
 * TRangeChartWindow. Commands, mouse and keys change that state through the owner, which redraws;
 * Paint then lays the chart out again from the current series and view. The layout last painted on
 * the screen is kept for hit testing. Frame and chart are made on first need and stay null until
 * then, so the methods that touch them check first. View options are read when a catalog is shown
 * and written back with the placement.
 */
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

const TSjisText kCaption("射程グラフ");
const TSjisText kSaveTitle("射程グラフの保存");
const TSjisText kFilter("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg||");
const TSjisText kSizeCaption("大きさ(&Z):");
const TSjisText kShownSize("表示中の大きさ (%d×%d)");
const TSjisText kAskedSize("720×540");
const TSjisText kBadSize(
    "画像の大きさ「%s」は使えません。幅×高さ（たとえば 720×540、それぞれ 1～10000）で指定してください。");

// The position in this array is the panel number, so the order must follow that of the panels in
// TChartView::LogScale.
constexpr unsigned kLogCommands[kChartPanels] = {CM_CHART_LOG_POWER, CM_CHART_LOG_HIT_RATE, CM_CHART_LOG_EXPECTED};

TRGB Rgb(TColour c) { return {c.R, c.G, c.B}; }
TPointD At(TChartPoint p) { return {p.X, p.Y}; }
TTextAlign AlignOf(TChartShape::TAlign a) {
  return a == TChartShape::TAlign::Left     ? TTextAlign::Left
         : a == TChartShape::TAlign::Centre ? TTextAlign::Centre
                                            : TTextAlign::Right;
}

// An id missing from the table gives kChartPanels, which ToggleLogScale turns away. LogCheck
// indexes with the result directly, so it belongs only on rows whose command is in the table.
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
  ce.SetCheck(TRangeChartWindow::Of(c).View().LogScale[PanelOf(ce.GetId())] ? BF_CHECKED : BF_UNCHECKED);
}
void ClipCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  ce.SetCheck(TRangeChartWindow::Of(c).View().ClipOutliers ? BF_CHECKED : BF_UNCHECKED);
}

void ToggleChart(TVkClient& c, unsigned) { TRangeChartWindow::Of(c).Toggle(); }
void ToggleLog(TVkClient& c, unsigned id) { TRangeChartWindow::Of(c).ToggleLogScale(PanelOf(id)); }
void ToggleClip(TVkClient& c, unsigned) { TRangeChartWindow::Of(c).ToggleClipping(); }

const TFileKind kChartSave{kSaveTitle.c_str(), kFilter.c_str(), "range_chart.png", "ChartFolder", true};

// "800x600", "800×600", "８００ｘ６００": a picture's size as typed.
std::optional<TSize> TypedSize(const std::string& sjis) {
  // Works on the folded text, where × is the two bytes C3 97. Both signs become "x", which
  // contains neither of them, so the inner loop ends. Folded text "800 * 600" turns into "800 x
  // 600", then "800x600", and gives 800 by 600.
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
  // The limit counts image pixels while the shown size counts window pixels, so it is divided by
  // the ratio and rounded down. With a limit of 10000 and a ratio of 1.5 this is 6666, and 6666 ×
  // 1.5 = 9999 still fits. A ratio below 1 does not raise the limit.
  const int most = static_cast<int>(kMaxChartSide / std::max(ratio, 1.0));
  const TSize shown{std::min(chart->ShownSize().Width, most), std::min(chart->ShownSize().Height, most)};
  std::string shown_label;
  AppendFormatted(shown_label, kShownSize.c_str(), static_cast<int>(std::lround(shown.Width * ratio)),
                  static_cast<int>(std::lround(shown.Height * ratio)));
  // The label serves as first choice and as default answer, so an untouched size field comes back
  // as exactly this text.
  const TSaveQuestion question{kSizeCaption.str(), {shown_label, kAskedSize.str()}, shown_label};
  // The types in the filter's order: PNG, then SVG.
  const std::optional<TChosenFile> chosen = AskSaveFile(c, kChartSave, &question);
  if (!chosen) return;
  const std::string& path = chosen->Path;
  TSize size = shown;
  double scale = ratio;
  // Only an answer that differs from the label is parsed as a size. An unusable one ends the save
  // before any file is written.
  if (chosen->Answer != shown_label) {
    const std::optional<TSize> asked = TypedSize(chosen->Answer);
    if (!asked) {
      std::string told;
      AppendFormatted(told, kBadSize.c_str(), chosen->Answer.c_str());
      Tell(c.GetHandle(), told);
      return;
    }
    // Takes the size the layout reports, which can differ from the typed one when the chart needs
    // more room. Typed sizes are already image pixels, hence a scale of 1.
    size = chart->PictureSize(asked->Width, asked->Height);
    scale = 1;
  }
  const std::string bytes = chart->SavedPicture(size, scale, chosen->Type == 1);
  // An empty picture skips the write, so an existing file is not touched; the error set here goes
  // to the user through TellSaveFailed, which stays silent when the result is Ok.
  TWriteResult result;
  if (bytes.empty())
    result.Error = "no picture could be made";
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
  // Null before the frame is made or when no program is registered, so callers must check the
  // result.
  TProgram* program = TProgram::Current();
  return program && program->Frame() ? program->Frame()->GetStatusBar() : nullptr;
}

}  // namespace

// --- the chart window

TVkChart::TVkChart(TRangeChartWindow& owner) : TPaintWindow(nullptr), owner_(owner) {}

TSize TVkChart::PictureSize(int width, int height) const {
  const TChartDrawing d = DrawRangeChart(owner_.Series(), width, height, owner_.View());
  return {d.Width, d.Height};
}

// Draws the shapes in the layout's order, later ones over earlier ones. The same code serves the
// screen and the PNG: when saving_ is set, its view replaces the owner's.
void TVkChart::Paint(TDC& dc, int width, int height) {
  using Kind = TChartShape::TKind;
  TChartDrawing drawing = DrawRangeChart(owner_.Series(), width, height, saving_ ? *saving_ : owner_.View());
  if (const TFont* font = owner_.Font()) dc.SelectFont(*font, drawing.FontPixels);
  for (const TChartShape& s : drawing.Shapes) {
    // The cases below index without checking: a Rect must bring two points, a Circle or Text at
    // least one.
    std::vector<TPointD> points;
    for (const TChartPoint& p : s.Points) points.push_back(At(p));
    switch (s.Kind) {
      case Kind::Rect:
        dc.FillRect(points[0], points[1], Rgb(s.Colour));
        if (s.Width > 0) dc.FrameRect(points[0], points[1], Rgb(s.Outline), s.Width);
        break;
      case Kind::Polyline:
        dc.Polyline(points, Rgb(s.Colour), s.Width, s.Dashed);
        break;
      case Kind::Polygon:
      case Kind::Circle: {
        // A hollow marker is white inside its outline.
        const TRGB colour = Rgb(s.Colour), white{0xFF, 0xFF, 0xFF};
        const TRGB fill = s.Hollow ? white : colour;
        const TRGB* outline = s.Hollow ? &colour : nullptr;
        if (s.Kind == Kind::Circle)
          dc.Circle(points[0], s.Radius, fill, outline, s.Width);
        else
          dc.Polygon(points, fill, outline, s.Width);
        break;
      }
      case Kind::Text: {
        // Held to the width the layout gave it, so a wider font cuts nothing.
        const TChartBox box = TextBox(s, drawing.FontPixels);
        dc.TextOut(points[0], s.Text, AlignOf(s.Align), Rgb(s.Colour), s.Bold, box.Right - box.Left);
        break;
      }
    }
  }
  // Mouse hits are tested against drawing_, so only a screen paint may replace it; the layout of a
  // picture in another size would put points and tabs elsewhere.
  if (!saving_) drawing_ = std::move(drawing);
}

std::string TVkChart::SavedPicture(TSize size, double scale, bool svg) {
  // As shown, but without the keyboard's cursor.
  TChartView view = owner_.View();
  view.CursorSeries = view.CursorDistance = -1;
  if (svg) return RangeChartSvg(DrawRangeChart(owner_.Series(), size.Width, size.Height, view));
  // Paint reads the view from here while PaintPng runs. It has to be reset afterwards, or the
  // screen would go on showing this frozen copy and drawing_ would no longer follow it. SVG needs
  // none of this, being made straight from the layout.
  saving_ = view;
  std::string png = PaintPng(size.Width, size.Height, scale);
  saving_.reset();
  return png;
}

void TVkChart::EvMouseMove(int x, int y) {
  const TChartHit hit = HitTestChart(drawing_, x, y);
  const std::vector<TChartSeries> series = owner_.Series();
  std::string tip;
  // The hit comes from the last painted layout but the series are gathered anew, and there may be
  // fewer by now; the bound keeps an old index out of the vector.
  if (hit.Kind == TChartHit::TKind::Point && hit.Series < static_cast<int>(series.size()))
    tip = ChartPointText(series[hit.Series], hit.Distance);
  // Acts only when the text changes, so moving within one point does not show the same tip again;
  // off every point the empty text replaces the old tip.
  if (tip != ShownTip()) ShowTip(x, y, tip);
}

void TVkChart::EvMouseLeave() {
  if (!ShownTip().empty()) ShowTip(0, 0, "");
}

void TVkChart::EvLButtonDown(int x, int y) {
  const TChartHit hit = HitTestChart(drawing_, x, y);
  if (hit.Kind == TChartHit::TKind::Tab) owner_.ShowTab(hit.Panel);
  if (hit.Kind == TChartHit::TKind::Point) owner_.PlaceCursor(hit.Series, hit.Distance);
}

bool TVkChart::EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt) {
  // False means the key was not used here. Alt and Shift combinations are left alone, and with
  // Ctrl only the two page keys are taken.
  if (alt || shift) return false;
  const TChartView& view = owner_.View();
  if (ctrl) {
    if (vk != VK_PRIOR && vk != VK_NEXT) return false;
    // Adding kChartPanels - 1 steps back without going negative: with three panels, PageUp on tab
    // 0 gives (0 + 2) % 3 = 2, and PageDown on tab 2 gives 3 % 3 = 0.
    owner_.ShowTab((view.Tab + (vk == VK_NEXT ? 1 : kChartPanels - 1)) % kChartPanels);
    return true;
  }
  if (vk >= '1' && vk < '1' + kChartPanels) {
    owner_.ShowTab(static_cast<int>(vk - '1'));
    return true;
  }
  // Without a cursor both indexes are -1 and are raised to 0 here, so the first arrow key puts the
  // cursor on the first series and distance instead of moving it.
  const bool on = view.CursorSeries >= 0;
  const int series = std::max(view.CursorSeries, 0), distance = std::max(view.CursorDistance, 0);
  switch (vk) {
    case VK_LEFT:
      // The lower end is held here because PlaceCursor takes a negative index as "no cursor". The
      // upper end may be overstepped, as PlaceCursor cuts it back to the last entry.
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
      // With no cursor to remove, Esc is reported as unused.
      if (!on) return false;
      owner_.PlaceCursor(-1, -1);
      return true;
    default:
      return false;
  }
}

bool TVkChart::EvContextMenu(int screen_x, int screen_y) {
  return TrackContextMenu(IDM_CHART_CONTEXT, screen_x, screen_y);
}

// --- the addition

std::span<const TAdditionCommand> TRangeChartWindow::Commands() { return kCommands; }

TRangeChartWindow& TRangeChartWindow::Of(const TVkClient& client) {
  return client.Additions().Get<TRangeChartWindow>();
}

// Built again on each call from the compared weapons and the choice, so the count can change
// between calls; an index kept from earlier needs checking.
std::vector<TChartSeries> TRangeChartWindow::Series() const { return ChartSeries(Comparison.Weapons(), choice_); }

const TFont* TRangeChartWindow::Font() const { return Client().DisplayFont; }

bool TRangeChartWindow::Shown() const { return frame_ && frame_->IsWindowVisible(); }

// Makes the window once; hiding it later keeps both pointers. They are set only after the frame is
// created, so a Redraw or FontChanged arriving during creation finds chart_ null and does nothing
// to it.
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
  // A choice already followed from the list is kept; only when there is none is the current one
  // asked for.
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
  // A cursor whose series is gone is removed, not moved to another weapon. This happens even while
  // no chart window exists, so the view is valid when one is made.
  if (view_.CursorSeries >= count) view_.CursorSeries = view_.CursorDistance = -1;
  if (!chart_) return;
  // The size the picture needs depends on the series and the view, so the layout is renewed before
  // the repaint is requested.
  chart_->Relayout();
  chart_->Invalidate(false);
}

// The weapon drawn beside the compared ones, where the new catalog has it.
void TRangeChartWindow::CatalogReplaced(const std::vector<int16_t>& matched) {
  // Here matched is indexed by the old weapon number and holds the new one: choice 5 with
  // matched[5] = 7 becomes 7. An index outside the list gives -1, no choice.
  choice_ = choice_ >= 0 && static_cast<std::size_t>(choice_) < matched.size()
                ? matched[static_cast<std::size_t>(choice_)]
                : int16_t{-1};
  CommandDone();
}

void TRangeChartWindow::ChoiceChanged() {
  const int16_t chosen = Client().ChosenWeapon();
  // When the list has no choice the last weapon stays on the chart, and an unchanged choice costs
  // no redraw.
  if (chosen < 0 || chosen == choice_) return;
  choice_ = chosen;
  Redraw();
}

void TRangeChartWindow::ToggleLogScale(int panel) {
  if (panel < 0 || panel >= kChartPanels) return;
  view_.LogScale[panel] = !view_.LogScale[panel];
  Redraw();
}

void TRangeChartWindow::ToggleClipping() {
  view_.ClipOutliers = !view_.ClipOutliers;
  Redraw();
}

void TRangeChartWindow::ShowTab(int panel) {
  view_.Tab = std::clamp(panel, 0, kChartPanels - 1);
  Redraw();
}

// Holds the cursor within the series and distances, redraws, then shows its values. With three
// series, asking for series 3 gives 2; any negative index, or an empty chart, turns the cursor off
// in both fields together.
void TRangeChartWindow::PlaceCursor(int series, int distance) {
  const std::vector<TChartSeries> all = Series();
  const int count = static_cast<int>(all.size());
  if (series < 0 || distance < 0 || count == 0) {
    view_.CursorSeries = view_.CursorDistance = -1;
  } else {
    view_.CursorSeries = std::min(series, count - 1);
    view_.CursorDistance = std::min(distance, kDistances - 1);
  }
  Redraw();
  if (!chart_) return;
  if (view_.CursorSeries < 0) {
    chart_->ShowTip(0, 0, "");
    return;
  }
  // Where the value lies now: in sight, its values beside it and below.
  const TSize shown = chart_->ShownSize();
  // Invalidate only requests a paint, so drawing_ may still hold the old layout; the mark's place
  // is computed afresh with the new view.
  const TChartDrawing d = DrawRangeChart(all, shown.Width, shown.Height, view_);
  const std::string text = ChartPointText(all[view_.CursorSeries], view_.CursorDistance);
  for (const TChartMark& m : d.Marks)
    if (m.Series == view_.CursorSeries && m.Distance == view_.CursorDistance) {
      const int x = static_cast<int>(m.At.X), y = static_cast<int>(m.At.Y);
      chart_->ShowPoint(x, y);
      chart_->ShowTip(x, y, text);
      break;
    }
  // Reached even when the layout has no mark for this value, so the status bar still tells it. The
  // tip's line breaks become blanks to fit one line.
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (TStatusBar* bar = StatusBarOf()) bar->SetText(line.c_str());
}

void TRangeChartWindow::CatalogShown() {
  // Read before the test below, so a chart opened later by command also starts with the saved
  // scales. Unreadable words leave the scales as they are.
  view_.LogScale = ReadPanelWords(ReadSetting(kExtrasSection, "ChartLog", "", 40)).value_or(view_.LogScale);
  view_.ClipOutliers = ReadExtraFlag("ChartClip", false);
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
  // If the window was never made, its placement keys are not queued and the stored placement
  // remains.
  if (frame_) WritePlacement(writes, *frame_, "ChartRect", "Chartflags", kExtrasSection);
  writes.Write(kExtrasSection, "ChartLog", PanelWords(view_.LogScale));
  writes.Write(kExtrasSection, "ChartClip", view_.ClipOutliers ? "1" : "0");
}
