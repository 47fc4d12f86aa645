/*
 * Edits RangeTransfer.PlaceFlags, where codes 0 to 2 are the kinds of hand, 3 the arm and 4 the
 * shoulder. SetupControls turns the places stored by OpenWith into ticks, CmHand follows the hand
 * box, and CmOk writes the flags. The hand box has no code of its own: it stands for any of the
 * first three.
 */
#include "dialogs/place_dlg.h"

#include "platform/controls.h"
#include "selection/range_transfer.h"

TPlaceDlg::TPlaceDlg(TWindow* parent, int resource_id, TModule* module)
    : TVkDialog(parent, resource_id, module),
      hand_(new TCheckBox(this, IDC_PLACE_HAND)),
      arm_(new TCheckBox(this, IDC_PLACE_ARM)),
      shoulder_(new TCheckBox(this, IDC_PLACE_SHOULDER)),
      hand_kind_{new TCheckBox(this, IDC_PLACE_ONE_HAND), new TCheckBox(this, IDC_PLACE_ONE_OR_BOTH),
                 new TCheckBox(this, IDC_PLACE_BOTH_HANDS)} {
  paints_buttons_ = true;
}

TPlaceDlg::~TPlaceDlg() = default;

void TPlaceDlg::OpenWith(const bool (&places)[5]) { opening_ = std::to_array(places); }

void TPlaceDlg::SetupControls() {
  const bool any_hand = opening_ && ((*opening_)[0] || (*opening_)[1] || (*opening_)[2]);
  // Testing any_hand first keeps an empty opening_ from being read. Places {0, 1, 0, 0, 1} tick
  // only the second kind; {0, 0, 0, 0, 1} name no hand, so all three kinds open ticked but grayed.
  for (int code = 0; code < 3; ++code)
    hand_kind_[code]->SetCheck(!any_hand || (*opening_)[code] ? BF_CHECKED : BF_UNCHECKED);
  for (TCheckBox* kind : hand_kind_) kind->EnableWindow(any_hand);
  if (!opening_) return;
  hand_->SetCheck(any_hand ? BF_CHECKED : BF_UNCHECKED);
  arm_->SetCheck((*opening_)[3] ? BF_CHECKED : BF_UNCHECKED);
  shoulder_->SetCheck((*opening_)[4] ? BF_CHECKED : BF_UNCHECKED);
}

bool TPlaceDlg::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  if (id == IDC_PLACE_HAND) {
    CmHand();
    return true;
  }
  return TDialog::EvCommand(id, hWndCtl, notify_code);
}

// The kinds keep their ticks while grayed, so they come back as left.
void TPlaceDlg::CmHand() {
  const bool hand = hand_->GetCheck() == BF_CHECKED;
  for (TCheckBox* kind : hand_kind_) kind->EnableWindow(hand);
}

void TPlaceDlg::CmOk() {
  RangeTransfer.PlaceFlags[3] = static_cast<int16_t>(arm_->GetCheck());
  RangeTransfer.PlaceFlags[4] = static_cast<int16_t>(shoulder_->GetCheck());
  if (hand_->GetCheck() == BF_CHECKED) {
    for (int code = 0; code < 3; ++code)
      RangeTransfer.PlaceFlags[code] = static_cast<int16_t>(hand_kind_[code]->GetCheck());
  } else {
    // Grayed kinds may still be ticked, so their boxes are not read here.
    for (int code = 2; code >= 0; --code) RangeTransfer.PlaceFlags[code] = 0;
  }
  TDialog::CmOk();
}
