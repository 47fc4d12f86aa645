#include "dialogs/range_dlg.h"

#include <cstring>
#include <string>

#include "platform/controls.h"
#include "selection/range_transfer.h"

namespace {
// A caption field may have been filled to its last byte; never read past it.
std::string FieldText(const char (&field)[kTransferText]) {
  return std::string(field, strnlen(field, kTransferText - 1));
}
}  // namespace

TRangeDlg::TRangeDlg(TWindow* parent, int resourceId, TModule* module)
    : TVkDialog(parent, resourceId, module),
      UpperEdit(new TEdit(this, IDC_RANGE_UPPER, kTransferText)),
      LowerEdit(new TEdit(this, IDC_RANGE_LOWER, kTransferText)),
      UpperCaption(new TStatic(this, IDC_RANGE_UPPER_LABEL, kTransferText)),
      LowerCaption(new TStatic(this, IDC_RANGE_LOWER_LABEL, kTransferText)) {}

TRangeDlg::~TRangeDlg() = default;

void TRangeDlg::OpenOn(std::optional<std::pair<std::string, std::string>> opening) { Opening = std::move(opening); }

void TRangeDlg::SetupControls() {
  UpperEdit->SetWindowText(Opening ? Opening->second.c_str() : "");
  LowerEdit->SetWindowText(Opening ? Opening->first.c_str() : "");
  UpperCaption->SetWindowText(FieldText(RangeTransfer.UpperLabel).c_str());
  LowerCaption->SetWindowText(FieldText(RangeTransfer.LowerLabel).c_str());
}

void TRangeDlg::CmOk() {
  UpperEdit->GetWindowText(RangeTransfer.UpperText, kTransferText);
  LowerEdit->GetWindowText(RangeTransfer.LowerText, kTransferText);
  TDialog::CmOk();
}
