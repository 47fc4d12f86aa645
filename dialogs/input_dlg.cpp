#include "dialogs/input_dlg.h"

TInputDlg::TInputDlg(TWindow* parent, const char* title, const char* prompt, char* buffer, int bufferSize,
                     TModule* module, TValidator* validator)
    : TInputDialog(parent, title, prompt, buffer, bufferSize, module, validator) {}

TInputDlg::~TInputDlg() = default;

void TInputDlg::SetupWindow() {
  Face.Make();
  TInputDialog::SetupWindow();
  CentreOnScreen();
}

HBRUSH TInputDlg::EvCtlColor(TDC& dc, HWND child, unsigned ctlColor) {
  if (HBRUSH brush = Face.ForKind(dc, ctlColor, true, false)) return brush;
  return TInputDialog::EvCtlColor(dc, child, ctlColor);
}

void TInputDlg::CleanupWindow() {
  TInputDialog::CleanupWindow();
  Face.Destroy();
}
