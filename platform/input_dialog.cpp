/*
 * Lends a caller's buffer to a one-line prompt dialog: setup copies its text into the edit box,
 * and OK writes the box's text back.
 */
#include "platform/input_dialog.h"

#include <cstring>

#include "base/sjis.h"
#include "platform/controls.h"
#include "platform/module.h"

// Only the pointer is kept, so the buffer must outlive the dialog.
TInputDialog::TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int buffer_size,
                           TModule* module, TValidator*)
    : TDialog(parent, IDD_INPUTDIALOG, module),
      buffer_(buffer),
      buffer_size_(buffer_size),
      prompt_(prompt ? prompt : ""),
      prompt_text_(new TStatic(this, IDC_INPUT_PROMPT)),
      edit_(new TEdit(this, IDC_INPUT_EDIT, buffer_size > 0 ? static_cast<unsigned>(buffer_size) : 1u)) {
  title_ = title ? title : "";
}

void TInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  prompt_text_->SetWindowText(prompt_.c_str());
  if (buffer_ && buffer_size_ > 0) {
    // The starting text, cut to what fits, as the box would take it.
    const std::size_t length = strnlen(buffer_, static_cast<std::size_t>(buffer_size_));
    std::string start(buffer_, length);
    // With size 5, "abc" plus a double-byte character is cut to "abc", since only 4 bytes may
    // precede the NUL.
    start = std::string(SjisPrefix(start, static_cast<std::size_t>(buffer_size_ - 1)));
    edit_->SetWindowText(start.c_str());
  }
}

void TInputDialog::CmOk() {
  // Filled before the base class handles OK.
  if (buffer_ && buffer_size_ > 0) edit_->GetWindowText(buffer_, buffer_size_);
  TDialog::CmOk();
}
