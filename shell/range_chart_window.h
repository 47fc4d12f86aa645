// The range chart 射程グラフ (the rest of 720..739): power, hit rate and
// expected damage over the distances for the list's choice and the compared
// weapons, shown or hidden by its command, saved as PNG or SVG; kept in
// [Extras].
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/paint_window.h"
#include "shell/addition.h"
#include "shell/vk_windows.h"
#include "text/range_chart.h"

class TRangeChartWindow;

// The chart of the list's choice and the compared weapons, drawn from the
// engine's layout at the window's size.
class TVkChart : public TPaintWindow {
 public:
  explicit TVkChart(const TRangeChartWindow& owner);
  void Paint(TDC& dc, int width, int height) override;

 private:
  const TRangeChartWindow& owner_;
};

// The chart's frame: closing it hides the chart, as the command does.
class TVkChartChild : public TVkChild {
 public:
  TVkChartChild(TMDIClient& parent, const char* title, TWindow* clientWnd);
  bool EvClose() override;
};

class TRangeChartWindow : public TAddition {
 public:
  using TAddition::TAddition;
  static std::span<const TAdditionCommand> Commands();
  static TRangeChartWindow& Of(const TVkClient& client);

  // The window's frame and chart, or null until first shown.
  TVkChartChild* Frame() const { return frame_; }
  TVkChart* Chart() const { return chart_; }
  bool Shown() const;
  // Shows it (made if need be), or hides it when shown.
  void Toggle();
  // The weapon drawn beside the compared ones: the list's last choice, or -1.
  int16_t Choice() const { return choice_; }
  // What the chart draws, and in which font.
  std::vector<TChartSeries> Series() const;
  const TFont* Font() const;

  void CatalogShown() override;
  void CatalogReplaced(const std::vector<int16_t>& matched) override;
  void CommandDone() override;
  void ChoiceChanged() override;
  void FontChanged(const TFont& font) override;
  void WriteSettings(TSettingsWrites& writes) const override;

 private:
  void Make();
  TVkChartChild* frame_ = nullptr;
  TVkChart* chart_ = nullptr;
  int16_t choice_ = -1;
};
