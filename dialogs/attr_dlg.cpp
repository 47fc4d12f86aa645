/*
 * Lets the user tick characters of AttrAlphabet and stores the ticks in RangeTransfer.AttrFlags.
 * OpenWith only stores the flags; SetupControls later turns them into ticks.
 */
#include "dialogs/attr_dlg.h"

#include <algorithm>
#include <cstring>

#include "data/catalog.h"
#include "platform/controls.h"
#include "selection/range_transfer.h"

TAttrDlg::TAttrDlg(TWindow* parent, int resource_id, TModule* module) : TVkDialog(parent, resource_id, module) {
  paints_buttons_ = true;
  for (int i = 0; i < kAttrBoxes; ++i) box_[i] = new TCheckBox(this, IDC_ATTR_FIRST + i);
}

TAttrDlg::~TAttrDlg() = default;

void TAttrDlg::SetupControls() {
  // A last single byte makes no character; there are never more than the
  // 64 boxes can offer.
  const std::size_t bytes = strnlen(AttrAlphabet, sizeof AttrAlphabet);
  // Each character takes two bytes, so 9 bytes name 4 boxes.
  const int n = std::min(static_cast<int>(bytes / 2), kAttrBoxes);
  for (int i = 0; i < n; ++i) {
    const char character[3] = {AttrAlphabet[2 * i], AttrAlphabet[2 * i + 1], '\0'};
    box_[i]->SetWindowText(character);
  }
  // Opening flags for boxes without a character are ignored.
  for (int i = 0; i < n; ++i)
    if (opening_[i]) box_[i]->Check();
  for (int i = n; i < kAttrBoxes; ++i) box_[i]->EnableWindow(false);
}

void TAttrDlg::OpenWith(const uint8_t (&flags)[kAttrBoxes]) { std::copy(std::begin(flags), std::end(flags), opening_); }

void TAttrDlg::CmOk() {
  // The flags are copied out before the base class handles OK, grayed boxes included.
  for (int i = 0; i < kAttrBoxes; ++i) RangeTransfer.AttrFlags[i] = static_cast<uint8_t>(box_[i]->GetCheck());
  TDialog::CmOk();
}
