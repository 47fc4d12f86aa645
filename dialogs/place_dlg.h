// The place dialog (520): hand, arm and shoulder, and the three hand kinds,
// which open ticked and grayed until "手" is ticked. OK writes PlaceFlags.
#pragma once

#include "dialogs/button_face.h"
#include "platform/dialog.h"
#include "resources/ids.h"

class TCheckBox;


class TPlaceDlg : public TDialog {
 public:
  TPlaceDlg(TWindow* parent, int resourceId = IDD_PLACE, TModule* module = nullptr);
  ~TPlaceDlg() override;

  void CmOk() override;
  void CmHand();
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) override;
  HBRUSH EvCtlColor(TDC& dc, HWND child, unsigned ctlColor) override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  TCheckBox* Hand;      // 521
  TCheckBox* Arm;       // 522
  TCheckBox* Shoulder;  // 523
  TCheckBox* HandKind[3];  // 524..526: place codes 0..2
  TButtonFace Face;
};
