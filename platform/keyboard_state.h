// The keyboard's lock lights as the window system reports them.
#pragma once

struct TLockStates {
  bool Caps = false, Num = false, Scroll = false;
};

// False when the window system does not tell (not X11, or no XKB).
bool QueryLockStates(TLockStates& states);

// The virtual-key code of a Qt key (0 for keys the program has no code for).
unsigned VirtualKey(int qtKey);
