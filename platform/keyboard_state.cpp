#include "platform/keyboard_state.h"

#include <algorithm>
#include <iterator>

#include <QGuiApplication>

#if __has_include(<X11/XKBlib.h>) && defined(VK_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>
#include <dlfcn.h>
// X11 headers last: their macros clash with Qt's names.
#include <X11/XKBlib.h>
#define VK_QUERY_XKB 1
#endif

bool QueryLockStates(TLockStates& states) {
#ifdef VK_QUERY_XKB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return false;
  // Taken from the X library Qt has loaded rather than linked: linked, it
  // would stand before Qt in every symbol lookup of the program's start.
  static const auto kIntern = reinterpret_cast<decltype(&XInternAtom)>(dlsym(RTLD_DEFAULT, "XInternAtom"));
  static const auto kIndicator =
      reinterpret_cast<decltype(&XkbGetNamedIndicator)>(dlsym(RTLD_DEFAULT, "XkbGetNamedIndicator"));
  if (!kIntern || !kIndicator) return false;
  Display* display = x11->display();
  // An atom's name stays bound for the connection's life: each is asked
  // once, not at every look at the lights.
  static Display* atoms_of = nullptr;
  static Atom atoms[3] = {};
  if (atoms_of != display) {
    atoms_of = display;
    std::fill(std::begin(atoms), std::end(atoms), Atom{0});
  }
  auto named = [display](int index, const char* name, bool& on, bool& known) {
    if (atoms[index] == 0) atoms[index] = kIntern(display, name, True);
    const Atom atom = atoms[index];
    if (atom == 0) return;
    int lit = 0;
    XkbIndicatorMapRec map{};
    if (!kIndicator(display, atom, nullptr, &lit, &map, nullptr)) return;
    // A light bound to no real modifier, control or group never follows a key.
    known = map.mods.mask != 0 || map.ctrls != 0 || map.groups != 0;
    on = lit != 0;
  };
  named(0, "Caps Lock", states.Caps, states.KnowsCaps);
  named(1, "Num Lock", states.Num, states.KnowsNum);
  named(2, "Scroll Lock", states.Scroll, states.KnowsScroll);
  return true;
#else
  (void)states;
  return false;
#endif
}
