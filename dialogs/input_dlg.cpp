/*
 * Adds nothing to TVkDialog but a constructor that passes its arguments on.
 */
#include "dialogs/input_dlg.h"

TInputDlg::TInputDlg(TWindow* parent, const char* title, const char* prompt, char* buffer, int buffer_size,
                     TModule* module, TValidator* validator)
    : TVkDialog(parent, title, prompt, buffer, buffer_size, module, validator) {}

TInputDlg::~TInputDlg() = default;
