#include "platform/keyboard_state.h"

#include <QGuiApplication>

#if __has_include(<X11/XKBlib.h>) && defined(VK_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>
// X11 headers last: their macros clash with Qt's names.
#include <X11/XKBlib.h>
#define VK_QUERY_XKB 1
#endif

bool QueryLockStates(TLockStates& states) {
#ifdef VK_QUERY_XKB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return false;
  Display* display = x11->display();
  auto named = [display](const char* name, bool& on) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return false;
    int lit = 0;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &lit, nullptr, nullptr)) return false;
    on = lit != 0;
    return true;
  };
  bool ok = named("Caps Lock", states.Caps);
  ok = named("Num Lock", states.Num) && ok;
  ok = named("Scroll Lock", states.Scroll) && ok;
  return ok;
#else
  (void)states;
  return false;
#endif
}
