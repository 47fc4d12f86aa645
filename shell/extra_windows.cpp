/*
 * Two child windows share one state: the global Comparison, a small set of weapons, and
 * client.ChartChoice, the weapon last picked in the list. Commands change that state or a window's
 * visibility, and RefreshExtraWindows then brings the comparison text and the chart into line with
 * it. The windows are made on first use and their pointers are kept in the client, where null
 * means not made yet. RestoreExtraWindows reads back at start what WriteExtraSettings wrote at the
 * close.
 */
#include "shell/extra_windows.h"

#include <algorithm>
#include <string>

#include "base/atomic_file.h"
#include "base/sjis.h"
#include "platform/open_save_dialog.h"
#include "selection/comparison.h"
#include "selection/damage.h"
#include "shell/command_families.h"
#include "shell/settings.h"
#include "shell/velko.h"
#include "shell/vk_client.h"
#include "text/comparison_text.h"
#include "text/list_text.h"
#include "text/range_chart.h"

namespace {

const SjisText kCompareCaption("武装比較");
const SjisText kChartCaption("射程グラフ");
const SjisText kSaveChartTitle("射程グラフの保存");
// SaveChart tells the types apart by position, counting from 1, so PNG has to stay first and SVG
// second.
const SjisText kChartFilter("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg||");

// Slot i holds the weapon at place i of the comparison. A larger kMaxCompared would leave null
// keys at the end and a smaller one would not compile, so the two change together.
constexpr const char* kComparedKeys[kMaxCompared] = {"Compare1", "Compare2", "Compare3", "Compare4"};

TRGB Rgb(TColour c) { return {c.r, c.g, c.b}; }
TPointD At(TChartPoint p) { return {p.x, p.y}; }
TTextAlign AlignOf(TChartShape::Align a) {
  return a == TChartShape::Align::Left     ? TTextAlign::Left
         : a == TChartShape::Align::Centre ? TTextAlign::Centre
                                           : TTextAlign::Right;
}

// Both Paint and the SVG branch of SaveChart take their series from here, so the saved drawing has
// the same weapons as the window.
std::vector<TChartSeries> CurrentSeries(const TVkClient& client) {
  return ChartSeries(Comparison.Weapons(), client.ChartChoice);
}

// A closed chart keeps its window, so the pointer alone does not tell whether it is on screen.
bool ChartShown(const TVkClient& c) { return c.ChartChild && c.ChartChild->IsWindowVisible(); }

// --- the windows, made on first use

// Until the user places them: the comparison in the right half's top, the
// chart below it, so both show beside the catalog's windows.
std::string FirstPlacement(const TVkClient& client, int quarter) {
  const TRect area = client.GetWindowRect();
  const int w = area.Width() / 2, h = area.Height() / 2;
  // Left, top, width and height. In a client area of 1000 by 800, quarter 0 gives 500, 0, 500, 400
  // and quarter 1 gives 500, 400, 500, 400.
  return Numbers({w, quarter * h, w, h});
}

void MakeComparisonWindow(TVkClient& client) {
  if (client.CompareChild) return;
  auto* text = new TEdit(nullptr, 0, "", 0, 0, 0, 0, 0, true);
  text->Attr.Style |= WS_VSCROLL | WS_HSCROLL;
  auto* frame = new TVkChild(client, kCompareCaption.c_str(), text, false);
  frame->SetIcon(client.GetModule(), 1002);
  // The computed placement is the fallback when none is stored. A true result opens the frame as
  // an icon, which ShowComparison later restores.
  if (ReadPlacement(*frame, "CompareRect", "Compareflags", FirstPlacement(client, 0).c_str(), kExtrasSection))
    frame->Attr.Style |= WS_MINIMIZE;
  frame->Create();
  text->SetReadOnly(true);
  text->SetWindowFont(*client.DisplayFont, false);
  // The pointers are set once the window is complete, since the rest of the code takes a non-null
  // pointer as ready for use.
  client.CompareWnd = text;
  client.CompareChild = frame;
}

// No font is set here, unlike for the comparison: Paint selects it at the pixel size each layout
// asks for.
void MakeChartWindow(TVkClient& client) {
  if (client.ChartChild) return;
  auto* chart = new TVkChart(client);
  auto* frame = new TVkChartChild(client, kChartCaption.c_str(), chart);
  frame->SetIcon(client.GetModule(), 1002);
  if (ReadPlacement(*frame, "ChartRect", "Chartflags", FirstPlacement(client, 1).c_str(), kExtrasSection))
    frame->Attr.Style |= WS_MINIMIZE;
  frame->Create();
  client.ChartWnd = chart;
  client.ChartChild = frame;
}

// Shows a window and leaves the keyboard where it was, so the list can be
// walked on (and Insert pressed again) at once.
template <class Show>
void KeepingTheKeyboard(TVkClient& client, Show show) {
  // Both are noted before show() runs, because making or showing a frame can change the active
  // window and the focus.
  TMDIChild* active = client.GetActiveMDIChild();
  const bool listFocused = client.ListWnd && client.ListWnd->HasFocus();
  show();
  // Activating comes before the focus, as it may move the focus itself. With no window active
  // beforehand, the one just shown is left as it is.
  if (active) active->Activate();
  if (listFocused) client.ListWnd->SetFocus();
}

// Adding or taking away shows the comparison, restored if it was an icon.
void ShowComparison(TVkClient& client) {
  KeepingTheKeyboard(client, [&] {
    MakeComparisonWindow(client);
    // The window is made just above, so CompareChild can be used here without a null test.
    if (client.CompareChild->IsIconic()) client.CompareChild->Show(SW_RESTORE);
  });
}

// --- enable rules

void WhileChoiceNotCompared(TVkClient& c, TCommandEnabler& ce) {
  const int16_t r = SelectedWeapon(c);
  ce.Enable(c.Loaded && r >= 0 && !Comparison.Contains(r));
}
void WhileChoiceCompared(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded && Comparison.Contains(SelectedWeapon(c)));
}
void WhileComparing(TVkClient& c, TCommandEnabler& ce) { ce.Enable(c.Loaded && !Comparison.Empty()); }
void ChartCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  // The mark follows the window's real visibility, so it also goes when the user closes the frame.
  ce.SetCheck(ChartShown(c) ? BF_CHECKED : BF_UNCHECKED);
}
void WhileChartShown(TVkClient& c, TCommandEnabler& ce) { ce.Enable(c.Loaded && ChartShown(c)); }

// --- commands

void CompareAdd(TVkClient& c, unsigned) {
  // Only the set changes here. The text of the window, new or old, is written by
  // RefreshExtraWindows.
  Comparison.Add(SelectedWeapon(c));
  ShowComparison(c);
}

void CompareRemove(TVkClient& c, unsigned) {
  Comparison.Remove(SelectedWeapon(c));
  ShowComparison(c);
}

void CompareClear(TVkClient& c, unsigned) {
  Comparison.Clear();
  ShowComparison(c);
}

void RangeChart(TVkClient& c, unsigned) {
  // The command is a toggle: a visible chart is hidden, and a hidden or unmade one is shown.
  if (ChartShown(c)) {
    c.ChartChild->Show(SW_HIDE);
    return;
  }
  // A negative choice means no weapon has been picked yet, so the list's line is taken. An earlier
  // choice stays, as FollowListChoice keeps it up to date.
  if (c.ChartChoice < 0) c.ChartChoice = SelectedWeapon(c);
  KeepingTheKeyboard(c, [&] {
    MakeChartWindow(c);
    c.ChartChild->Show(SW_SHOWNORMAL);
  });
}

// The name is taken by value because it is lowered in place. The suffix must already be in lower
// case: "Chart.SVG" matches ".svg" but would not match ".SVG".
bool EndsWith(std::string name, std::string_view suffix) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return name.ends_with(suffix);
}

void SaveChart(TVkClient& c, unsigned) {
  if (!c.ChartWnd) return;
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kChartFilter.c_str());
  data.SetFileName("range_chart.png");
  TFileSaveDialog dialog(&c, data, nullptr, kSaveChartTitle.c_str());
  if (dialog.Execute() != IDOK || !data.FileName || !data.FileName[0]) return;
  std::string path = data.FileName;
  // The name's own extension decides; a bare name takes the chosen filter's.
  bool svg = EndsWith(path, ".svg");
  if (!svg && !EndsWith(path, ".png")) {
    svg = data.FilterIndex == 2;
    path += svg ? ".svg" : ".png";
  }
  // The picture takes the window's present size, so its layout is the one on screen.
  const int width = c.ChartWnd->ClientWidth(), height = c.ChartWnd->ClientHeight();
  const std::string bytes =
      svg ? RangeChartSvg(DrawRangeChart(CurrentSeries(c), width, height)) : c.ChartWnd->PaintPng(width, height);
  WriteResult result;
  // Empty bytes mean the drawing failed. Setting the error here skips the write, so a file already
  // at that path is not replaced by an empty one.
  if (bytes.empty())
    result.error = "no picture could be made";
  else
    result = WriteFileAtomically(path, bytes);
  TellSaveFailed(c, path, result);
}

constexpr TVkClientRow kExtraRows[] = {
    {CM_COMPARE_ADD, CM_COMPARE_ADD, CompareAdd, WhileChoiceNotCompared},
    {CM_COMPARE_REMOVE, CM_COMPARE_REMOVE, CompareRemove, WhileChoiceCompared},
    {CM_COMPARE_CLEAR, CM_COMPARE_CLEAR, CompareClear, WhileComparing},
    {CM_RANGE_CHART, CM_RANGE_CHART, RangeChart, ChartCheck},
    {CM_SAVE_RANGE_CHART, CM_SAVE_RANGE_CHART, SaveChart, WhileChartShown},
};

}  // namespace

std::span<const TVkClientRow> ExtraWindowRows() { return kExtraRows; }

// --- the chart window

TVkChart::TVkChart(TVkClient& client) : TPaintWindow(nullptr), Client(client) {}

// The layout is worked out afresh at each paint and nothing is cached, so a change of weapons or
// size needs no more than an Invalidate.
void TVkChart::Paint(TDC& dc, int width, int height) {
  using Kind = TChartShape::Kind;
  const TChartDrawing drawing = DrawRangeChart(CurrentSeries(Client), width, height);
  if (Client.DisplayFont) dc.SelectFont(*Client.DisplayFont, drawing.fontPixels);
  for (const TChartShape& s : drawing.shapes) {
    std::vector<TPointD> points;
    for (const TChartPoint& p : s.points) points.push_back(At(p));
    // Points are read by index: a Rect must carry two opposite corners, a Circle its centre and a
    // Text its anchor.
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
      case Kind::Text:
        dc.TextOut(points[0], s.text, AlignOf(s.align), Rgb(s.colour), s.bold);
        break;
    }
  }
}

TVkChartChild::TVkChartChild(TMDIClient& parent, const char* title, TWindow* clientWnd)
    : TVkChild(parent, title, clientWnd, false) {}

// Returning false refuses the close, so the frame is not destroyed, ChartWnd and ChartChild stay
// valid, and RangeChart can show the same window again.
bool TVkChartChild::EvClose() {
  Show(SW_HIDE);
  return false;
}

// --- the hooks

int16_t SelectedWeapon(const TVkClient& client) {
  if (!client.ListWnd) return -1;
  const int line = client.ListWnd->GetSelIndex();
  if (line < 0 || line >= kMaxWeapons) return -1;
  // Filters and sorts change which record a line shows, so the line is translated: if
  // LineRecord[0] is 37, the top line gives 37. The test above keeps the index within kMaxWeapons.
  return LineRecord[line];
}

void RefreshExtraWindows(TVkClient& client) {
  if (client.CompareWnd) {
    const std::string text = ComparisonText(BuildComparison(Comparison.Weapons(), LastDistanceRange()));
    // Unchanged text keeps the reader's scroll position.
    if (client.CompareWnd->GetWindowTextString() != text) client.CompareWnd->SetWindowText(text.c_str());
  }
  if (client.ChartWnd) client.ChartWnd->Invalidate(false);
}

void FollowListChoice(TVkClient& client) {
  const int16_t chosen = SelectedWeapon(client);
  // A list without a selection leaves the chart on its last weapon, and an unchanged choice costs
  // no repaint. The choice is recorded even before the chart exists.
  if (chosen < 0 || chosen == client.ChartChoice) return;
  client.ChartChoice = chosen;
  if (client.ChartWnd) client.ChartWnd->Invalidate(false);
}

void RestoreExtraWindows(TVkClient& client) {
  // The set is filled before any window is made. A slot that yields no record is passed over and
  // the others still count.
  for (const char* key : kComparedKeys)
    if (const auto record = ComparedFromSetting(ReadSetting(kExtrasSection, key, "", 60))) Comparison.Add(*record);
  const bool compare = ReadExtraFlag("Compare", false);
  const bool chart = ReadExtraFlag("Chart", false);
  if (compare) MakeComparisonWindow(client);
  if (chart) MakeChartWindow(client);
  // A comparison window made above has no text until this call.
  RefreshExtraWindows(client);
  // The list stays the active window, as the catalog windows leave it.
  if ((compare || chart) && client.ListChild) client.ListChild->Activate();
}

void WriteExtraSettings(TSettingsWrites& writes, const TVkClient& client) {
  const std::vector<int16_t>& weapons = Comparison.Weapons();
  // Unused slots are written as empty, or weapons removed in this run would return at the next
  // start. With two compared, Compare3 and Compare4 become empty.
  for (std::size_t i = 0; i < kMaxCompared; ++i)
    writes.Write(kExtrasSection, kComparedKeys[i], i < weapons.size() ? ComparedSetting(weapons[i]) : "");
  writes.Write(kExtrasSection, "Compare", client.CompareChild ? "1" : "0");
  if (client.CompareChild) WritePlacement(writes, *client.CompareChild, "CompareRect", "Compareflags", kExtrasSection);
  // The chart is saved by visibility, since a hidden one still has its window. Its placement is
  // written below even while it is hidden.
  writes.Write(kExtrasSection, "Chart", ChartShown(client) ? "1" : "0");
  if (client.ChartChild) WritePlacement(writes, *client.ChartChild, "ChartRect", "Chartflags", kExtrasSection);
}
