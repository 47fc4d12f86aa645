// The MDI client (the frame's work area that holds the child windows) and
// the MDI child frames inside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/frame.h"

class QMenu;
class TMDIChild;

class TMDIClient : public TWindow {
 public:
  explicit TMDIClient(TModule* module = nullptr);

  // Cascade and tile lay out the open children above the row of icons, and
  // line the icons up along the bottom edge as ArrangeIcons does.
  void CascadeChildren();
  void TileChildren();
  void ArrangeIcons();
  TMDIChild* GetActiveMDIChild() const;
  // The MDI keys: Ctrl+F4 asks the active child to close, Ctrl+F6 (with
  // Shift: backwards) activates the next child, Ctrl+F5, F7, F8, F9 and F10
  // restore, move, size, minimise and maximise it, Alt+- opens its system
  // menu; Enter on an active icon restores it. True when the key was one.
  bool TranslateMDIKey(unsigned vk, bool ctrl, bool shift, bool alt);
  std::vector<TMDIChild*> GetMDIChildren() const;
  // The window menu ends with a separator and the children, numbered, the
  // active one checked; choosing one activates and restores it. Called
  // before the menu shows, it replaces the list it added the last time.
  void UpdateWindowList(QMenu& window_menu);

  // Cascade, tile and arrange icons, enabled while there are children.
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void PlaceWidget() override;
};

class TMDIChild : public TFrameWindow {
 public:
  TMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* client_wnd = nullptr,
            bool shrink_to_client = false, TModule* module = nullptr);

  // Placement in the client area's coordinates, the normal one also while
  // the child is minimised or maximised.
  TRect GetNormalRect() const;
  // Makes the child the active one, its client window holding the keyboard.
  void Activate();
  // A tooltip over the title bar only, its text (Shift-JIS) made by `tip`
  // each time it shows; an empty text: none.
  void SetCaptionTip(std::function<std::string()> tip);
  std::string GetCaptionTip() const;
  // Carries out a command of the child's system menu (SC_RESTORE, SC_MOVE,
  // ...) as choosing it there would; false when it is not available now.
  bool SystemCommand(unsigned id);
  void OpenSystemMenu();
  // The system menu: the platform's items with their hint ids as data.
  QMenu* GetSystemMenu() const;

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void PlaceWidget() override;
  void SetupWindow() override;
  void InstallClient(QWidget* client) override;
};
