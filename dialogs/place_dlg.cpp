#include "dialogs/place_dlg.h"

#include "platform/controls.h"
#include "selection/range_transfer.h"

TPlaceDlg::TPlaceDlg(TWindow* parent, int resourceId, TModule* module)
    : TVkDialog(parent, resourceId, module),
      Hand(new TCheckBox(this, IDC_PLACE_HAND)),
      Arm(new TCheckBox(this, IDC_PLACE_ARM)),
      Shoulder(new TCheckBox(this, IDC_PLACE_SHOULDER)),
      HandKind{new TCheckBox(this, IDC_PLACE_ONE_HAND), new TCheckBox(this, IDC_PLACE_ONE_OR_BOTH),
               new TCheckBox(this, IDC_PLACE_BOTH_HANDS)} {
  PaintsButtons = true;
}

TPlaceDlg::~TPlaceDlg() = default;

void TPlaceDlg::OpenWith(const bool (&places)[5]) { Opening = std::to_array(places); }

void TPlaceDlg::SetupControls() {
  const bool any_hand = Opening && ((*Opening)[0] || (*Opening)[1] || (*Opening)[2]);
  for (int code = 0; code < 3; ++code)
    HandKind[code]->SetCheck(!any_hand || (*Opening)[code] ? BF_CHECKED : BF_UNCHECKED);
  for (TCheckBox* kind : HandKind) kind->EnableWindow(any_hand);
  if (!Opening) return;
  Hand->SetCheck(any_hand ? BF_CHECKED : BF_UNCHECKED);
  Arm->SetCheck((*Opening)[3] ? BF_CHECKED : BF_UNCHECKED);
  Shoulder->SetCheck((*Opening)[4] ? BF_CHECKED : BF_UNCHECKED);
}

bool TPlaceDlg::EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) {
  if (id == IDC_PLACE_HAND) {
    CmHand();
    return true;
  }
  return TDialog::EvCommand(id, hWndCtl, notifyCode);
}

// The kinds keep their ticks while grayed, so they come back as left.
void TPlaceDlg::CmHand() {
  const bool hand = Hand->GetCheck() == BF_CHECKED;
  for (TCheckBox* kind : HandKind) kind->EnableWindow(hand);
}

void TPlaceDlg::CmOk() {
  RangeTransfer.PlaceFlags[3] = static_cast<int16_t>(Arm->GetCheck());
  RangeTransfer.PlaceFlags[4] = static_cast<int16_t>(Shoulder->GetCheck());
  if (Hand->GetCheck() == BF_CHECKED) {
    for (int code = 0; code < 3; ++code)
      RangeTransfer.PlaceFlags[code] = static_cast<int16_t>(HandKind[code]->GetCheck());
  } else {
    for (int code = 2; code >= 0; --code) RangeTransfer.PlaceFlags[code] = 0;
  }
  TDialog::CmOk();
}
