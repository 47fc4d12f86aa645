// The range dialog (IDD_RANGE): two captions the caller wrote into RangeTransfer
// and two boxes that open empty; OK copies the boxes into RangeTransfer.
#pragma once

#include "dialogs/vk_dialog.h"
#include "resources/ids.h"

class TEdit;
class TStatic;

class TRangeDlg : public TVkDialog<TDialog> {
 public:
  TRangeDlg(TWindow* parent, int resourceId = IDD_RANGE, TModule* module = nullptr);
  ~TRangeDlg() override;

  void CmOk() override;

 protected:
  void SetupControls() override;

 private:
  TEdit* UpperEdit;  // the bottom box
  TEdit* LowerEdit;  // the top box
  TStatic* UpperCaption;
  TStatic* LowerCaption;
};
