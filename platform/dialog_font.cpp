#include "platform/dialog_font.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

// IPAGothic is the nearest here; it is sized so that its line is that cell's
// height, and Latin and Japanese text come from the one face.
const QFont& DialogFont() {
  static const QFont font = [] {
    QFont f(QStringLiteral("IPAGothic"));
    if (QFontInfo(f).family() != f.family()) return QApplication::font();
    constexpr int kCellHeight = 16;
    for (int pixels = kCellHeight; pixels > 6; --pixels) {
      f.setPixelSize(pixels);
      if (QFontMetrics(f).height() <= kCellHeight) break;
    }
    return f;
  }();
  return font;
}

TDialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}
