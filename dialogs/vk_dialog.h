// What every dialog of the program shares: the button-face brush, made at
// set-up from the colour of that moment and deleted at clean-up; the
// background of the dialog and of its static texts (and, where the dialog
// says so, its buttons) in that colour; and the centring once set up.
#pragma once

#include "dialogs/button_face.h"
#include "platform/dialog.h"

template <class Base>
class TVkDialog : public Base {
 public:
  using Base::Base;

  HBRUSH EvCtlColor(TDC& dc, HWND child, unsigned ctl_color) override {
    if (HBRUSH brush = face_.ForKind(dc, ctl_color, true, paints_buttons_)) return brush;
    return Base::EvCtlColor(dc, child, ctl_color);
  }

 protected:
  // The dialog's own set-up of its controls, once they exist and before
  // the dialog is centred.
  virtual void SetupControls() {}

  void SetupWindow() override {
    face_.Make();
    Base::SetupWindow();
    SetupControls();
    this->CentreOnScreen();
  }

  void CleanupWindow() override {
    Base::CleanupWindow();
    face_.Destroy();
  }

  // Check boxes and group boxes on the face colour too.
  bool paints_buttons_ = false;

 private:
  TButtonFace face_;
};
