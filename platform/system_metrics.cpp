#include "platform/system_metrics.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

int GetSystemMetrics(int index) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  switch (index) {
    case SM_CXSCREEN:
      return screen->geometry().width();
    case SM_CYSCREEN:
      return screen->geometry().height();
    case SM_CYCAPTION:
      return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    case SM_CXFULLSCREEN:
      return screen->availableGeometry().width();
    case SM_CYFULLSCREEN:
      return screen->availableGeometry().height() - GetSystemMetrics(SM_CYCAPTION);
    default:
      return 0;
  }
}

COLORREF GetSysColor(int index) {
  const QPalette palette = QApplication::palette();
  QColor color;
  switch (index) {
    case COLOR_WINDOW:
      color = palette.color(QPalette::Base);
      break;
    case COLOR_WINDOWTEXT:
      color = palette.color(QPalette::Text);
      break;
    case COLOR_BTNTEXT:
      color = palette.color(QPalette::ButtonText);
      break;
    case COLOR_BTNFACE:
    default:
      color = palette.color(QPalette::Button);
      break;
  }
  return RGB(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
             static_cast<uint8_t>(color.blue()));
}
