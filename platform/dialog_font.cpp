/*
 * Derives dialog base units from a font's measured letters.
 */
#include "platform/dialog_font.h"

#include <QFontMetrics>

TDialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Rounds half up: 338 / 26 = 13, (13 + 1) / 2 = 7.
  return {(letters / 26 + 1) / 2, metrics.height()};
}
