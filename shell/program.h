// The running program as the shell's windows and commands reach it: the
// application (TVelko is the one), its data file dialog's record, its frame,
// its module, and the message box captioned with its name.
#pragma once

#include <string>

#include "platform/application.h"
#include "platform/open_save_dialog.h"

class TDecoratedMDIFrame;
class TModule;
class TSettingsWrites;

class TProgram : public TApplication {
 public:
  explicit TProgram(const char* name);
  ~TProgram() override;

  // The path the load routine reads; the open command fills it.
  TOpenSaveDialog::TData OpenFileData;

  // The main frame, once made.
  TDecoratedMDIFrame* Frame() const { return frame_; }
  // Adds "Window"/"Rect" and "Window"/"flags" from the main window.
  void WriteFrameSettings(TSettingsWrites& writes);

  // The running program, or null when there is none.
  static TProgram* Current();

 protected:
  void SetFrame(TDecoratedMDIFrame* frame);

 private:
  TDecoratedMDIFrame* frame_ = nullptr;
};

// The program's module: the resources' tables (resources/velko_module.h)
// and what the additions' command rows give (shell/addition.h): the list
// window's context menu, the chart window's, and the hints of the commands.
TModule& ProgramModule();

// A message box with the exclamation icon and OK, captioned with the
// program's name: how the program tells the user anything.
void Tell(HWND owner, const std::string& sjis);
