// The range dialog (IDD_RANGE): two captions the caller wrote into RangeTransfer
// and two boxes that open empty; OK copies the boxes into RangeTransfer.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "dialogs/vk_dialog.h"
#include "resources/ids.h"

class TEdit;
class TStatic;

class TRangeDlg : public TVkDialog<TDialog> {
 public:
  TRangeDlg(TWindow* parent, int resource_id = IDD_RANGE, TModule* module = nullptr);
  ~TRangeDlg() override;

  void CmOk() override;

  // The next opening's texts (Shift-JIS), top and bottom, instead of empty
  // boxes: a step's values asked again; none, empty boxes.
  void OpenOn(std::optional<std::pair<std::string, std::string>> opening);

 protected:
  void SetupControls() override;

 private:
  std::optional<std::pair<std::string, std::string>> opening_;
  TEdit* upper_edit_;  // the bottom box
  TEdit* lower_edit_;  // the top box
  TStatic* upper_caption_;
  TStatic* lower_caption_;
};
