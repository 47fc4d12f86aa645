// The About box (IDD_ABOUT): title and icon from the template; the version
// line, the copyright and any special-build note from the program file's
// version resource, read anew at each showing.
#pragma once

#include "dialogs/vk_dialog.h"
#include "resources/ids.h"

class TStatic;

class TAbout : public TVkDialog<TDialog> {
 public:
  TAbout(TWindow* parent, int resource_id = IDD_ABOUT, TModule* module = nullptr);
  ~TAbout() override;

 protected:
  void SetupWindow() override;
  void SetupControls() override;

 private:
  TStatic* version_ = nullptr;
  TStatic* copyright_ = nullptr;
  TStatic* special_build_ = nullptr;
};
