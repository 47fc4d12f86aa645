// The program's own windows beside the catalog's two: the comparison window
// 武装比較 and the range chart 射程グラフ, with their commands (720..724),
// their settings in velko.ini's [Extras] and the hooks the client calls.
#pragma once

#include <cstdint>

#include "platform/controls.h"
#include "platform/paint_window.h"
#include "resources/ids.h"
#include "shell/vk_windows.h"

class TVkClient;

// The chart of the list's choice and the compared weapons, drawn from the
// engine's layout at the window's size.
class TVkChart : public TPaintWindow {
 public:
  explicit TVkChart(TVkClient& client);
  void Paint(TDC& dc, int width, int height) override;

 private:
  TVkClient& Client;
};

// The chart's frame: closing it hides the chart, as the command does.
class TVkChartChild : public TVkChild {
 public:
  TVkChartChild(TMDIClient& parent, const char* title, TWindow* clientWnd);
  bool EvClose() override;
};

// The weapon on the list's selected line, or -1.
int16_t SelectedWeapon(const TVkClient& client);

// After every command: the comparison and the chart show the state it left.
void RefreshExtraWindows(TVkClient& client);
// The list's choice changed.
void FollowListChoice(TVkClient& client);
// When the catalog windows have been made: the comparison's weapons and the
// windows of the last run, from [Extras].
void RestoreExtraWindows(TVkClient& client);
// At the close query, after the catalog's own settings, in its batch.
class TSettingsWrites;
void WriteExtraSettings(TSettingsWrites& writes, const TVkClient& client);
