// The place dialog (IDD_PLACE): hand, arm and shoulder, and the three hand kinds,
// which open ticked and grayed until "手" is ticked. OK writes PlaceFlags.
#pragma once

#include <array>
#include <optional>

#include "dialogs/vk_dialog.h"
#include "resources/ids.h"

class TCheckBox;

class TPlaceDlg : public TVkDialog<TDialog> {
 public:
  TPlaceDlg(TWindow* parent, int resourceId = IDD_PLACE, TModule* module = nullptr);
  ~TPlaceDlg() override;

  void CmOk() override;
  void CmHand();
  // Opens with these places ticked (by place code) instead of the kinds of
  // hand alone: a step's places asked again.
  void OpenWith(const bool (&places)[5]);
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) override;

 protected:
  void SetupControls() override;

 private:
  std::optional<std::array<bool, 5>> Opening;
  TCheckBox* Hand;
  TCheckBox* Arm;
  TCheckBox* Shoulder;
  TCheckBox* HandKind[3];  // place codes 0..2
};
