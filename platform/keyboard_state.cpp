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
  auto named = [display](const char* name, bool& on, bool& known) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return;
    int lit = 0;
    XkbIndicatorMapRec map{};
    if (!XkbGetNamedIndicator(display, atom, nullptr, &lit, &map, nullptr)) return;
    // A light bound to no real modifier, control or group never follows a key.
    known = map.mods.mask != 0 || map.ctrls != 0 || map.groups != 0;
    on = lit != 0;
  };
  named("Caps Lock", states.Caps, states.KnowsCaps);
  named("Num Lock", states.Num, states.KnowsNum);
  named("Scroll Lock", states.Scroll, states.KnowsScroll);
  return true;
#else
  (void)states;
  return false;
#endif
}
