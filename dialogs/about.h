// The About box (IDD_ABOUT): title and icon from the template; the version
// line, the copyright and any special-build note from the program file's
// version resource, read anew at each showing.
#pragma once

#include "dialogs/vk_dialog.h"
#include "resources/ids.h"

class TStatic;

class TAbout : public TVkDialog<TDialog> {
 public:
  TAbout(TWindow* parent, int resourceId = IDD_ABOUT, TModule* module = nullptr);
  ~TAbout() override;

 protected:
  void SetupWindow() override;
  void SetupControls() override;

 private:
  TStatic* Version = nullptr;
  TStatic* Copyright = nullptr;
  TStatic* SpecialBuild = nullptr;
};
