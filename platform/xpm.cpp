/*
 * Decodes XPM string arrays in two attempts. ReadXpm gives the array to ReadSimple, whose null
 * image means either another kind of XPM or malformed data, and in both cases Qt's parser then has
 * its turn. ReadSimple walks the strings in order: sizes first, then the colour lines that fill a
 * table indexed by key character, then the pixel rows looked up in it.
 */
#include "platform/xpm.h"

#include <array>
#include <cstdio>
#include <cstring>

#include <QImage>

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "None"; false for anything else.
bool ColourOf(const char* spec, QRgb& colour) {
  if (std::strcmp(spec, "None") == 0) {
    colour = qRgba(0, 0, 0, 0);
    return true;
  }
  if (spec[0] != '#' || std::strlen(spec) != 7) return false;
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    const int high = Hex(spec[1 + 2 * i]), low = Hex(spec[2 + 2 * i]);
    if (high < 0 || low < 0) return false;
    // Two hex digits make one channel: "1A" gives 1 * 16 + 10 = 26.
    rgb[i] = high * 16 + low;
  }
  colour = qRgb(rgb[0], rgb[1], rgb[2]);
  return true;
}

QImage ReadSimple(const char* const* xpm) {
  int width = 0, height = 0, colours = 0, per_pixel = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &per_pixel) != 4 || per_pixel != 1 || width <= 0 ||
      height <= 0 || width > 4096 || height > 4096 || colours <= 0 || colours > 256)
    return {};
  std::array<QRgb, 256> table{};
  std::array<bool, 256> known{};
  bool transparent = false;
  for (int i = 1; i <= colours; ++i) {
    const char* line = xpm[i];
    // "K c SPEC": the key, then the colour of the visual "c".
    if (!line || std::strlen(line) < 5 || line[1] != ' ' || line[2] != 'c' || line[3] != ' ') return {};
    // Unsigned, so a key above 127 cannot become a negative index.
    const auto key = static_cast<unsigned char>(line[0]);
    if (!ColourOf(line + 4, table[key])) return {};
    known[key] = true;
    transparent = transparent || qAlpha(table[key]) == 0;
  }
  // Both formats hold one 32-bit QRgb per pixel, which the scan line cast below relies on.
  QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Rows follow the header and the colours: with 3 colours, row 0 is xpm[4].
    const char* row = xpm[1 + colours + y];
    if (!row || std::strlen(row) < static_cast<std::size_t>(width)) return {};
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const auto key = static_cast<unsigned char>(row[x]);
      if (!known[key]) return {};
      pixels[x] = table[key];
    }
  }
  return image;
}
}  // namespace

QImage ReadXpm(const char* const* xpm) {
  if (!xpm || !xpm[0]) return {};
  QImage image = ReadSimple(xpm);
  return image.isNull() ? QImage(xpm) : image;
}
