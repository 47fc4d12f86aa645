// The attribute dialog (IDD_ATTR): one box per character of AttrAlphabet, in an
// 8 x 8 grid; boxes without a character are grayed. OK writes AttrFlags.
#pragma once

#include <cstdint>

#include "dialogs/vk_dialog.h"
#include "resources/ids.h"

class TCheckBox;

constexpr int kAttrBoxes = IDC_ATTR_BOXES;

class TAttrDlg : public TVkDialog<TDialog> {
 public:
  TAttrDlg(TWindow* parent, int resource_id = IDD_ATTR, TModule* module = nullptr);
  ~TAttrDlg() override;

  void CmOk() override;
  // Opens with these boxes ticked: a step's characters asked again.
  void OpenWith(const uint8_t (&flags)[kAttrBoxes]);

 protected:
  void SetupControls() override;

 private:
  uint8_t opening_[kAttrBoxes] = {};
  TCheckBox* box_[kAttrBoxes];  // element i is control IDC_ATTR_FIRST + i
};
