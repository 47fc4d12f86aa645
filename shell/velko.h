// TVelko: the application. It makes the frame and the catalog client, loads
// "wepon.dat" at start, runs the Help menu and the context-help mode, and
// releases the record pool at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/command_table.h"
#include "platform/cursor.h"
#include "shell/program.h"

class TVkClient;
struct TPoolPlatform;

// OpenFileData and WriteFrameSettings are TProgram's (shell/program.h), which
// the client and the commands reach without knowing this class.
class TVelko : public TProgram {
 public:
  TVelko();
  ~TVelko() override;

  int16_t HelpOpened = 0;
  int16_t HelpMode = 0;
  HCURSOR HelpModeCursor = nullptr;
  TVkClient* CatalogClient = nullptr;
  // The data file named on the command line, loaded at start in place of
  // "wepon.dat" (and told about when it cannot be read).
  std::optional<std::string> StartFile;

  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;
  bool CanClose() override;
  bool ProcessAppMsg(MSG& msg) override;
  void InitInstance() override;
  void InitMainWindow() override;
  int TermInstance(int status) override;

  // Tests hand the record pool a platform that refuses its memory.
  const TPoolPlatform* PoolPlatform = nullptr;

  // The application's command table: the Help menu, which works with or
  // without a catalog.
  static const TCommandTable<TVelko>& Commands();

  // The Help menu's commands.
  void CmHelpContents();
  void CmHelpUsing();
  void CmAbout();

 private:
  // The main window's handle, or null before it exists.
  HWND MainHandle() const;
};
