#include "shell/vk_windows.h"

#include "platform/frame.h"
#include "platform/module.h"
#include "resources/ids.h"
#include "shell/extra_windows.h"
#include "shell/velko.h"
#include "shell/vk_client.h"

TVkList::TVkList(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TListBox(parent, id, x, y, w, h, module) {
  Attr.Style &= ~LBS_SORT;
  Attr.Style |= LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT;
}

bool TVkList::EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt) {
  TVelko* app = VelkoApp();
  if (vk != VK_INSERT || shift || ctrl || alt || !app) return false;
  // As a menu item would: only while the command is enabled.
  TCommandEnabler ce(CM_COMPARE_ADD);
  app->RouteCommandEnable(ce);
  if (ce.IsEnabled()) app->RouteCommand(CM_COMPARE_ADD);
  return true;
}

bool TVkList::EvContextMenu(int screenX, int screenY) {
  TVelko* app = VelkoApp();
  TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  return main && main->TrackPopupMenu(IDM_LIST_CONTEXT, screenX, screenY);
}

// The status bar shows the chain while the list has the focus.
void TVkList::EvSetFocus() {
  HoldsFocus = true;
  if (TVelko* app = VelkoApp(); app && app->CatalogClient) app->CatalogClient->ShowChain();
}

void TVkList::EvKillFocus() {
  HoldsFocus = false;
  if (TVelko* app = VelkoApp(); app && app->CatalogClient) app->CatalogClient->ShowChain();
}

TVkEdit::TVkEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, unsigned textLimit,
                 bool multiline, TModule* module)
    : TEdit(parent, id, text, x, y, w, h, textLimit, multiline, module) {
  Attr.Style |= WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_GROUP | WS_TABSTOP;  // 0x50C30000
  Attr.Style &= ~(WS_VSCROLL | WS_HSCROLL);                                  // 0xFFCFFFFF
}

bool TVkEdit::EvClose() {
  Show(SW_SHOWMINIMIZED);
  return false;
}

TVkChild::TVkChild(TMDIClient& parent, const char* title, TWindow* clientWnd, bool shrinkToClient, TModule* module)
    : TMDIChild(parent, title, clientWnd ? clientWnd : new TVkList(nullptr, 0, 0, 0, 100, 100, module), shrinkToClient,
                module) {}

bool TVkChild::EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) {
  const bool result = TMDIChild::EvCommand(id, hWndCtl, notifyCode);
  if (hWndCtl && id == kListId && notifyCode == LBN_SELCHANGE)
    if (TVelko* app = VelkoApp(); app && app->CatalogClient) app->CatalogClient->ShowDetail();
  return result;
}

bool TVkChild::EvClose() {
  Show(SW_SHOWMINIMIZED);
  return false;
}
