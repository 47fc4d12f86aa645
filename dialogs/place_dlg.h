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
  TPlaceDlg(TWindow* parent, int resource_id = IDD_PLACE, TModule* module = nullptr);
  ~TPlaceDlg() override;

  void CmOk() override;
  void CmHand();
  // Opens with these places ticked (by place code) instead of the kinds of
  // hand alone: a step's places asked again.
  void OpenWith(const bool (&places)[5]);
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;

 protected:
  void SetupControls() override;

 private:
  std::optional<std::array<bool, 5>> opening_;
  TCheckBox* hand_;
  TCheckBox* arm_;
  TCheckBox* shoulder_;
  TCheckBox* hand_kind_[3];  // place codes 0..2
};
