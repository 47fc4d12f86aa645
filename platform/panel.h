// A window of controls the program places itself, in dialog units of the
// dialogs' font, scrolled when its frame is smaller than they need: the
// client of an MDI child that works as a modeless form.
#pragma once

#include "platform/dialog_units.h"
#include "platform/window.h"

class TPanel : public TWindow {
 public:
  explicit TPanel(TWindow* parent, TModule* module = nullptr);

  TDialogBaseUnits GetBaseUnits() const;
  int XToPixels(int x) const { return DialogXToPixels(x, GetBaseUnits()); }
  int YToPixels(int y) const { return DialogYToPixels(y, GetBaseUnits()); }
  // The size the controls need, in pixels; larger than the window: scrolled.
  void SetContentSize(int w, int h);

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  QWidget* ChildContainer() const override;

 private:
  QWidget* content_ = nullptr;
};
