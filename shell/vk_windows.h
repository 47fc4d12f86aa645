// The catalog windows: the MDI child frame, the list and the detail text.
#pragma once

#include "platform/controls.h"
#include "platform/mdi.h"

constexpr int kListId = 1003;

// The list of the catalog; its context menu holds the program's additions.
// It tells its parent of the focus (LBN_SETFOCUS, LBN_KILLFOCUS) as it does
// of the chosen line (LBN_SELCHANGE).
class TVkList : public TListBox {
 public:
  TVkList(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  // Insert adds the chosen weapon to the comparison.
  bool EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt) override;
  bool EvContextMenu(int screen_x, int screen_y) override;
  void EvSetFocus() override;
  void EvKillFocus() override;
  // Whether the focus is the list's within the program, activated or not.
  bool HoldsFocus = false;
};

// The read-only detail text: multi-line, no scroll bars.
class TVkEdit : public TEdit {
 public:
  TVkEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, unsigned text_limit = 0,
          bool multiline = false, TModule* module = nullptr);
  bool EvClose() override;
};

// Opens menu resource `menuId` over the program's windows at a point of the
// screen, as a window's context menu: its items route as the menu bar's do.
bool TrackContextMenu(unsigned menu_id, int screen_x, int screen_y);

// Frames one catalog window; a close request only minimises it, and the
// list's notifications go on to the client, which shows the chosen weapon's
// details.
class TVkChild : public TMDIChild {
 public:
  TVkChild(TMDIClient& parent, const char* title = nullptr, TWindow* client_wnd = nullptr,
           bool shrink_to_client = false, TModule* module = nullptr);
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;
  bool EvClose() override;
};

// Frames a window of the program's own that its command shows and hides:
// a close request hides it, as the command does.
class TVkHidingChild : public TVkChild {
 public:
  TVkHidingChild(TMDIClient& parent, const char* title, TWindow* client_wnd);
  bool EvClose() override;
};
