// Dialog-unit conversion and the centring every dialog of the program does.
// Kept free of Qt so the arithmetic can be checked on its own.
#pragma once

#include <cstdint>

// The base units of a dialog font: the average character width and the
// character height, in pixels.
struct TDialogBaseUnits {
  int CharWidth;
  int CharHeight;
};

// a * b / c rounded to the nearest whole number, halves away from zero: a
// pixel is never lost to truncation on the way from dialog units.
constexpr int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long half = (c < 0 ? -c : c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const long long magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// x dialog units are x * width / 4 pixels, y units y * height / 8.
constexpr int DialogXToPixels(int x, const TDialogBaseUnits& base) { return MulDiv(x, base.CharWidth, 4); }
constexpr int DialogYToPixels(int y, const TDialogBaseUnits& base) { return MulDiv(y, base.CharHeight, 8); }

// (screen - size) / 2 in signed 16-bit arithmetic, truncating toward zero, so
// a dialog larger than the screen lands at a negative origin.
constexpr int16_t CentredOrigin(int screen, int size) {
  const int16_t difference = static_cast<int16_t>(static_cast<int16_t>(screen) - static_cast<int16_t>(size));
  return static_cast<int16_t>(difference / 2);
}
