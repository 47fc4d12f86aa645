/*
 * Makes the catalog's list, its detail text and the frames around them behave as parts that last
 * for the whole run. The list reports key, menu and focus events: its notifications go to the
 * frame, which passes those of kListId on to the client. Close requests are answered with false
 * after the window is minimised or hidden, so the pointers other code keeps to these windows stay
 * valid.
 */
#include "shell/vk_windows.h"

#include "base/sjis.h"
#include "platform/application.h"
#include "platform/frame.h"
#include "platform/module.h"
#include "resources/ids.h"

namespace {
const TSjisText kNothingChosen("比較に加える武装を一覧で選んでください（Home や ↑↓ キーで選べます）");
const TSjisText kAlreadyCompared("この武装はもう武装比較ウィンドウにあります");

// A notification of the list to its parent, as a list box sends it.
void Notify(const TVkList& list, unsigned code) {
  if (list.Parent) list.Parent->EvCommand(static_cast<unsigned>(list.GetId()), list.GetHandle(), code);
}
}  // namespace

TVkList::TVkList(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TListBox(parent, id, x, y, w, h, module) {
  // Without sorting the lines stay in the order they were given, which LineRecord relies on to
  // find a line's weapon.
  Attr.Style &= ~LBS_SORT;
  Attr.Style |= LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT;
}

// Insert with a modifier goes back unhandled; plain Insert counts as handled even when the command
// is disabled.
bool TVkList::EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt) {
  TApplication* app = TApplication::Current();
  if (vk != VK_INSERT || shift || ctrl || alt || !app) return false;
  // As a menu item would: only while the command is enabled; otherwise the
  // status bar says why nothing happened.
  TCommandEnabler ce(CM_COMPARE_ADD);
  app->RouteCommandEnable(ce);
  if (ce.IsEnabled()) {
    app->RouteCommand(CM_COMPARE_ADD);
  } else if (auto* frame = dynamic_cast<TDecoratedMDIFrame*>(app->GetMainWindow()); frame && frame->GetStatusBar()) {
    // A disabled command with a line chosen is taken to mean that the weapon is already compared.
    frame->GetStatusBar()->SetText(GetSelIndex() < 0 ? kNothingChosen.c_str() : kAlreadyCompared.c_str());
  }
  return true;
}

bool TrackContextMenu(unsigned menu_id, int screen_x, int screen_y) {
  TApplication* app = TApplication::Current();
  TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  return main && main->TrackPopupMenu(menu_id, screen_x, screen_y);
}

bool TVkList::EvContextMenu(int screen_x, int screen_y) {
  return TrackContextMenu(IDM_LIST_CONTEXT, screen_x, screen_y);
}

void TVkList::EvSetFocus() {
  // Set before the parent is told, so that whoever handles the notification finds the new state.
  HoldsFocus = true;
  Notify(*this, LBN_SETFOCUS);
}

void TVkList::EvKillFocus() {
  HoldsFocus = false;
  Notify(*this, LBN_KILLFOCUS);
}

TVkEdit::TVkEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, unsigned text_limit,
                 bool multiline, TModule* module)
    : TEdit(parent, id, text, x, y, w, h, text_limit, multiline, module) {
  Attr.Style |= WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_GROUP | WS_TABSTOP;  // 0x50C30000
  Attr.Style &= ~(WS_VSCROLL | WS_HSCROLL);                                  // 0xFFCFFFFF
}

bool TVkEdit::EvClose() {
  Show(SW_SHOWMINIMIZED);
  return false;
}

// A frame given no client window gets a list with id 0, whose notifications do not match kListId
// and so stay in the frame.
TVkChild::TVkChild(TMDIClient& parent, const char* title, TWindow* client_wnd, bool shrink_to_client, TModule* module)
    : TMDIChild(parent, title, client_wnd ? client_wnd : new TVkList(nullptr, 0, 0, 0, 100, 100, module),
                shrink_to_client, module) {}

bool TVkChild::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  // The frame handles the command first, and its result is the one returned whatever the client
  // does.
  const bool result = TMDIChild::EvCommand(id, hWndCtl, notify_code);
  if (hWndCtl && id == kListId && Parent) Parent->EvCommand(id, hWndCtl, notify_code);
  return result;
}

bool TVkChild::EvClose() {
  Show(SW_SHOWMINIMIZED);
  return false;
}

TVkHidingChild::TVkHidingChild(TMDIClient& parent, const char* title, TWindow* client_wnd)
    : TVkChild(parent, title, client_wnd, false) {}

bool TVkHidingChild::EvClose() {
  // Hidden rather than destroyed, so showing it again brings back the same window and contents.
  Show(SW_HIDE);
  return false;
}
