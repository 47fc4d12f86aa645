// The text input dialog of the name-contains filter: the platform's input
// dialog on the button face, centred.
#pragma once

#include "dialogs/button_face.h"
#include "platform/input_dialog.h"

class TInputDlg : public TInputDialog {
 public:
  TInputDlg(TWindow* parent, const char* title, const char* prompt, char* buffer, int bufferSize,
            TModule* module = nullptr, TValidator* validator = nullptr);
  ~TInputDlg() override;

  HBRUSH EvCtlColor(TDC& dc, HWND child, unsigned ctlColor) override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  TButtonFace Face;
};
