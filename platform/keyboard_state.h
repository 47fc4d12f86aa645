// The keyboard's lock lights as the window system reports them.
#pragma once

struct TLockStates {
  bool Caps = false, Num = false, Scroll = false;
  // Whether the keymap has a light of that name that a key drives: without
  // one (Scroll Lock often has none), the program follows the key itself.
  bool KnowsCaps = false, KnowsNum = false, KnowsScroll = false;
};

// False when the window system does not tell (not X11, or no XKB).
bool QueryLockStates(TLockStates& states);

// The virtual-key code of a Qt key (0 for keys the program has no code for).
unsigned VirtualKey(int qt_key);
