// The MDI client (the frame's work area that holds the child windows) and
// the MDI child frames inside it.
#pragma once

#include <string>
#include <vector>

#include "platform/frame.h"

class TMDIChild;

class TMDIClient : public TWindow {
 public:
  explicit TMDIClient(TModule* module = nullptr);

  void CascadeChildren();
  void TileChildren();
  // Lines the minimised children up along the bottom edge.
  void ArrangeIcons();
  TMDIChild* GetActiveMDIChild() const;
  // The MDI keys: Ctrl+F4 asks the active child to close, Ctrl+F6 (with
  // Shift: backwards) activates the next child. True when the key was one.
  bool TranslateMDIKey(unsigned vk, bool ctrl, bool shift, bool alt);
  std::vector<TMDIChild*> GetMDIChildren() const;

  // Cascade, tile and arrange icons, enabled while there are children.
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void PlaceWidget() override;
};

class TMDIChild : public TFrameWindow {
 public:
  TMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
            bool shrinkToClient = false, TModule* module = nullptr);

  // Placement in the client area's coordinates, the normal one also while
  // the child is minimised or maximised.
  TRect GetNormalRect() const;
  void Activate();
  // A tooltip over the title bar only (Shift-JIS); empty: none.
  void SetCaptionTip(const char* sjis);
  std::string GetCaptionTip() const;

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void PlaceWidget() override;
  void SetupWindow() override;
  void InstallClient(QWidget* client) override;
};
