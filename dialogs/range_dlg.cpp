/*
 * Carries two texts between the caller and the range boxes through RangeTransfer. The caller sets
 * the captions, and the opening texts if wanted, before the dialog is set up; CmOk copies the
 * boxes back.
 */
#include "dialogs/range_dlg.h"

#include <cstring>
#include <string>

#include "platform/controls.h"
#include "selection/range_transfer.h"

namespace {
// A caption field may have been filled to its last byte; never read past it.
std::string FieldText(const char (&field)[kTransferText]) {
  // A field without a terminator gives its first kTransferText - 1 bytes.
  return std::string(field, strnlen(field, kTransferText - 1));
}
}  // namespace

TRangeDlg::TRangeDlg(TWindow* parent, int resource_id, TModule* module)
    : TVkDialog(parent, resource_id, module),
      upper_edit_(new TEdit(this, IDC_RANGE_UPPER, kTransferText)),
      lower_edit_(new TEdit(this, IDC_RANGE_LOWER, kTransferText)),
      upper_caption_(new TStatic(this, IDC_RANGE_UPPER_LABEL, kTransferText)),
      lower_caption_(new TStatic(this, IDC_RANGE_LOWER_LABEL, kTransferText)) {}

TRangeDlg::~TRangeDlg() = default;

void TRangeDlg::OpenOn(std::optional<std::pair<std::string, std::string>> opening) { opening_ = std::move(opening); }

void TRangeDlg::SetupControls() {
  // The pair runs from top to bottom and the upper edit is the bottom box, so it takes the second
  // text.
  upper_edit_->SetWindowText(opening_ ? opening_->second.c_str() : "");
  lower_edit_->SetWindowText(opening_ ? opening_->first.c_str() : "");
  upper_caption_->SetWindowText(FieldText(RangeTransfer.UpperLabel).c_str());
  lower_caption_->SetWindowText(FieldText(RangeTransfer.LowerLabel).c_str());
}

void TRangeDlg::CmOk() {
  upper_edit_->GetWindowText(RangeTransfer.UpperText, kTransferText);
  lower_edit_->GetWindowText(RangeTransfer.LowerText, kTransferText);
  TDialog::CmOk();
}
