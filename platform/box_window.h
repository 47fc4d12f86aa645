// A window that lays out its children in a column or a row and keeps them
// laid out as it is sized: for windows of several controls that are no
// dialog, such as an MDI child's client.
#pragma once

#include "platform/window.h"

class TBoxWindow : public TWindow {
 public:
  enum class TDirection { Column, Row };
  explicit TBoxWindow(TWindow* parent, TDirection direction = TDirection::Column, TModule* module = nullptr);

  // The child that takes the room the others leave (the rest keep their
  // natural size); without one, the room stays empty at the end. In a
  // column every child is as wide as the box and never makes it wider.
  void SetStretched(const TWindow* child) { stretched_ = child; }

  // A box only lays out: its children's notifications go on to its parent.
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  // Lays out the children made before the box was created, in their order.
  void SetupWindow() override;

 private:
  TDirection direction_;
  const TWindow* stretched_ = nullptr;
};
