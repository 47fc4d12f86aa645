// The range chart 射程グラフ (the rest of 720..739): power, hit rate and
// expected damage over the distances for the list's choice and the compared
// weapons, shown or hidden by its command, read by pointing or with a
// keyboard cursor, each panel on a linear or logarithmic scale, far-out
// values held at the edge on request, saved as PNG or SVG; kept in [Extras].
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/paint_window.h"
#include "shell/addition.h"
#include "shell/vk_windows.h"
#include "text/range_chart.h"

class TRangeChartWindow;

// The chart of the list's choice and the compared weapons, drawn from the
// engine's layout at the window's size; below the size the layout needs it
// scrolls.
class TVkChart : public TPaintWindow {
 public:
  explicit TVkChart(TRangeChartWindow& owner);
  void Paint(TDC& dc, int width, int height) override;
  TSize PictureSize(int width, int height) const override;
  // Pointing at a value shows its exact values; a tab shows its panel, a
  // value takes the keyboard cursor.
  void EvMouseMove(int x, int y) override;
  void EvMouseLeave() override;
  void EvLButtonDown(int x, int y) override;
  // ←→ along the distances, ↑↓ through the weapons, Home and End to the
  // first and last distance, Esc leaves; 1, 2, 3 and Ctrl+PageUp/PageDown
  // choose the tab.
  bool EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt) override;
  // The chart's own commands, from a right click, Shift+F10 or the Menu key.
  bool EvContextMenu(int screen_x, int screen_y) override;

  // What was last painted, as the engine laid it out.
  const TChartDrawing& Drawing() const { return drawing_; }
  // The picture at this size (`scale` image pixels per picture pixel for a
  // PNG), as shown but without the keyboard's cursor.
  std::string SavedPicture(TSize size, double scale, bool svg);

 private:
  TRangeChartWindow& owner_;
  TChartDrawing drawing_;
  std::optional<TChartView> saving_;  // the view painted into a saved picture
};

class TRangeChartWindow : public TAddition {
 public:
  using TAddition::TAddition;
  static std::span<const TAdditionCommand> Commands();
  static TRangeChartWindow& Of(const TVkClient& client);

  // The window's frame and chart, or null until first shown.
  TVkHidingChild* Frame() const { return frame_; }
  TVkChart* Chart() const { return chart_; }
  bool Shown() const;
  // Shows it (made if need be), or hides it when shown.
  void Toggle();
  // The weapon drawn beside the compared ones: the list's last choice, or -1.
  int16_t Choice() const { return choice_; }
  // What the chart draws, in which font, and how the reader asked to see it.
  std::vector<TChartSeries> Series() const;
  const TFont* Font() const;
  const TChartView& View() const { return view_; }

  void ToggleLogScale(int panel);
  void ToggleClipping();
  void ShowTab(int panel);
  // The keyboard cursor on a series and a distance (each held to what
  // there is), its values in a tooltip and the status bar; -1, -1 for none.
  void PlaceCursor(int series, int distance);

  void CatalogShown() override;
  void CatalogReplaced(const std::vector<int16_t>& matched) override;
  void CommandDone() override;
  void ChoiceChanged() override;
  void FontChanged(const TFont& font) override;
  void WriteSettings(TSettingsWrites& writes) const override;

 private:
  void Make();
  void Redraw();
  TVkHidingChild* frame_ = nullptr;
  TVkChart* chart_ = nullptr;
  int16_t choice_ = -1;
  TChartView view_;
};
