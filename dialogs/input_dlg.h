// The text input dialog of the name-contains filter: the platform's input
// dialog on the button face, centred.
#pragma once

#include "dialogs/vk_dialog.h"
#include "platform/input_dialog.h"

class TInputDlg : public TVkDialog<TInputDialog> {
 public:
  TInputDlg(TWindow* parent, const char* title, const char* prompt, char* buffer, int buffer_size,
            TModule* module = nullptr, TValidator* validator = nullptr);
  ~TInputDlg() override;
};
