// The About box (22000): title and icon from the template; the version
// line, the copyright and any special-build note from the program file's
// version resource, read anew at each showing.
#pragma once

#include "dialogs/button_face.h"
#include "platform/dialog.h"
#include "resources/ids.h"

class TStatic;


class TAbout : public TDialog {
 public:
  TAbout(TWindow* parent, int resourceId = IDD_ABOUT, TModule* module = nullptr);
  ~TAbout() override;

  HBRUSH EvCtlColor(TDC& dc, HWND child, unsigned ctlColor) override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  TStatic* Version = nullptr;      // 22001
  TStatic* Copyright = nullptr;    // 22002
  TStatic* SpecialBuild = nullptr; // 22003
  TButtonFace Face;
};
