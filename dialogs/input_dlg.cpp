#include "dialogs/input_dlg.h"

TInputDlg::TInputDlg(TWindow* parent, const char* title, const char* prompt, char* buffer, int bufferSize,
                     TModule* module, TValidator* validator)
    : TVkDialog(parent, title, prompt, buffer, bufferSize, module, validator) {}

TInputDlg::~TInputDlg() = default;
