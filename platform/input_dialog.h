// TInputDialog: one line of text from the user, on dialog resource 32514
// (prompt 4091, edit box 4090, OK, Cancel). On OK the caller's buffer gets
// the text, NUL-terminated, at most bufferSize - 1 bytes and never half a
// double-byte character; on Cancel it is left as it was.
#pragma once

#include <string>

#include "platform/dialog.h"

class TEdit;
class TStatic;
class TValidator;

constexpr int IDD_INPUTDIALOG = 32514;
constexpr int IDC_INPUT_PROMPT = 4091;
constexpr int IDC_INPUT_EDIT = 4090;

class TInputDialog : public TDialog {
 public:
  // `title` and `prompt` are Shift-JIS. A missing module means the
  // program's. The validator is accepted for the caller's sake; none is used.
  TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int buffer_size,
               TModule* module = nullptr, TValidator* validator = nullptr);

  void CmOk() override;

 protected:
  void SetupWindow() override;

  char* buffer_;
  int buffer_size_;

 private:
  std::string prompt_;
  TStatic* prompt_text_;
  TEdit* edit_;
};
