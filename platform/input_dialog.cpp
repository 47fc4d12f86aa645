#include "platform/input_dialog.h"

#include <cstring>

#include "base/sjis.h"
#include "platform/controls.h"
#include "platform/module.h"

TInputDialog::TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int bufferSize,
                           TModule* module, TValidator*)
    : TDialog(parent, IDD_INPUTDIALOG, module),
      Buffer(buffer),
      BufferSize(bufferSize),
      Prompt(prompt ? prompt : ""),
      PromptText(new TStatic(this, IDC_INPUT_PROMPT)),
      Edit(new TEdit(this, IDC_INPUT_EDIT, bufferSize > 0 ? static_cast<unsigned>(bufferSize) : 1u)) {
  Title = title ? title : "";
}

void TInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  PromptText->SetWindowText(Prompt.c_str());
  if (Buffer && BufferSize > 0) {
    // The starting text, cut to what fits, as the box would take it.
    const std::size_t length = strnlen(Buffer, static_cast<std::size_t>(BufferSize));
    std::string start(Buffer, length);
    start = std::string(SjisPrefix(start, static_cast<std::size_t>(BufferSize - 1)));
    Edit->SetWindowText(start.c_str());
  }
}

void TInputDialog::CmOk() {
  if (Buffer && BufferSize > 0) Edit->GetWindowText(Buffer, BufferSize);
  TDialog::CmOk();
}
