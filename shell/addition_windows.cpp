/*
 * Places the additions' frames and shows them without moving the keyboard from where it was.
 */
#include "shell/addition_windows.h"

#include "resources/ids.h"
#include "shell/settings.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"

void CreateAdditionFrame(TVkClient& client, TVkChild& frame, const char* rect_key, const char* flags_key, int row) {
  const TRect area = client.GetWindowRect();
  const int w = area.Width() / 2, h = area.Height() / 2;
  frame.SetIcon(client.GetModule(), IDI_CATALOG);
  if (ReadPlacement(frame, rect_key, flags_key, Numbers({w, row * h, w, h}).c_str(), kExtrasSection))
    frame.Attr.Style |= WS_MINIMIZE;
  frame.Create();
}

void KeepingTheKeyboard(TVkClient& client, const std::function<void()>& show) {
  // Both are noted before `show`, which may move them; the child is activated before the list
  // takes the focus, since activating may move the focus too.
  TMDIChild* active = client.GetActiveMDIChild();
  const bool list_focused = client.ListWnd && client.ListWnd->HasFocus();
  show();
  if (active) active->Activate();
  if (list_focused) client.ListWnd->SetFocus();
}
