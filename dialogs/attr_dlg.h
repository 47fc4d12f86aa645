// The attribute dialog (600): one box per character of AttrAlphabet, in an
// 8 x 8 grid; boxes without a character are grayed. OK writes AttrFlags.
#pragma once

#include "dialogs/button_face.h"
#include "platform/dialog.h"
#include "resources/ids.h"

class TCheckBox;

constexpr int kAttrBoxes = IDC_ATTR_BOXES;

class TAttrDlg : public TDialog {
 public:
  TAttrDlg(TWindow* parent, int resourceId = IDD_ATTR, TModule* module = nullptr);
  ~TAttrDlg() override;

  void CmOk() override;
  HBRUSH EvCtlColor(TDC& dc, HWND child, unsigned ctlColor) override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  TCheckBox* Box[kAttrBoxes];  // element i is control IDC_ATTR_FIRST + i
  TButtonFace Face;
};
