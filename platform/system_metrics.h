// Screen metrics and system colours, as the program's dialogs ask for them.
#pragma once

#include <cstdint>

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;      // the height of a window's caption
constexpr int SM_CXFULLSCREEN = 16;  // client area of a full-screen window: the
constexpr int SM_CYFULLSCREEN = 17;  // available geometry less one caption's height

int GetSystemMetrics(int index);

// A window's placement as the settings keep it (left, top, width, height),
// held to what the screens can show, since a saved value may be anything:
// no larger than their available area, and moved onto the primary screen
// when it lies entirely off every screen. A child's placement (in its
// client area) is held to an area the size of the primary screen. A size
// of 0 or less stays, for the window to choose its own.
struct TPlacement {
  int X = 0, Y = 0, W = 0, H = 0;
  bool operator==(const TPlacement&) const = default;
};
TPlacement HeldToScreens(TPlacement placement, bool child);

using COLORREF = uint32_t;  // 0x00BBGGRR

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}
constexpr uint8_t GetRValue(COLORREF c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GetGValue(COLORREF c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return static_cast<uint8_t>(c >> 16); }

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNTEXT = 18;

// From the application's palette: the button face is QPalette::Button.
COLORREF GetSysColor(int index);
