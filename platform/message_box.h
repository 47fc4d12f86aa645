// Modal message boxes with the program's Shift-JIS texts.
#pragma once

#include <initializer_list>

#include "platform/window.h"

constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_ICONSTOP = 0x0010;
constexpr unsigned MB_ICONHAND = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;

// Returns IDOK, IDCANCEL, IDYES or IDNO. `owner` may be null.
int MessageBox(HWND owner, const char* text, const char* caption, unsigned flags);

// A question with buttons of its own (Shift-JIS texts): the index of the
// one chosen. The first is the default, the last the cancel, which Escape
// and the close box choose too. `icon` is one of the MB_ICON flags.
int AskChoice(HWND owner, const char* text, const char* caption, unsigned icon,
              std::initializer_list<const char*> buttons);
