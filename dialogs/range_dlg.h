// The range dialog (501): two captions the caller wrote into RangeTransfer
// and two boxes that open empty; OK copies the boxes into RangeTransfer.
#pragma once

#include "dialogs/button_face.h"
#include "platform/dialog.h"
#include "resources/ids.h"

class TEdit;
class TStatic;


class TRangeDlg : public TDialog {
 public:
  TRangeDlg(TWindow* parent, int resourceId = IDD_RANGE, TModule* module = nullptr);
  ~TRangeDlg() override;

  void CmOk() override;
  HBRUSH EvCtlColor(TDC& dc, HWND child, unsigned ctlColor) override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  TEdit* UpperEdit;      // 505, the bottom box
  TEdit* LowerEdit;      // 504, the top box
  TStatic* UpperCaption; // 503
  TStatic* LowerCaption; // 502
  TButtonFace Face;
};
