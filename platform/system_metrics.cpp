/*
 * Answers screen and colour queries from Qt's primary screen, application style and palette, and
 * fits a saved placement to the screens. Without a primary screen the metrics are 0 and a
 * placement comes back unchanged.
 */
#include "platform/system_metrics.h"

#include <algorithm>
#include <vector>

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
      // An available height of 1040 with a title bar of 24 gives 1016.
      return screen->availableGeometry().height() - GetSystemMetrics(SM_CYCAPTION);
    default:
      return 0;
  }
}

TPlacement HeldToScreens(TPlacement p, bool child) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return p;
  QRect all;
  std::vector<QRect> shown;
  if (child) {
    all = QRect(QPoint(0, 0), primary->availableGeometry().size());
    shown.push_back(all);
  } else {
    for (const QScreen* screen : QGuiApplication::screens()) {
      shown.push_back(screen->availableGeometry());
      all = all.united(screen->availableGeometry());
    }
  }
  p.W = std::min(p.W, all.width());
  p.H = std::min(p.H, all.height());
  // An empty rectangle intersects nothing, so the test uses at least 1 pixel each way; p keeps its
  // own size.
  const QRect at(p.X, p.Y, std::max(p.W, 1), std::max(p.H, 1));
  if (std::none_of(shown.begin(), shown.end(), [&](const QRect& r) { return r.intersects(at); })) {
    const QRect home = child ? all : primary->availableGeometry();
    // QRect's right() is left + width - 1, hence the + 1: on a screen 1920 wide from 0, an 800
    // wide window at 5000 moves to 1120. The inner max keeps the upper bound from falling below
    // the lower when the window is wider than this screen.
    p.X = std::clamp(p.X, home.left(), std::max(home.left(), home.right() + 1 - at.width()));
    p.Y = std::clamp(p.Y, home.top(), std::max(home.top(), home.bottom() + 1 - at.height()));
  }
  return p;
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
