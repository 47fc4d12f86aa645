// TVkClient: the MDI client of the main frame and owner of the catalog: the
// display font, the two catalog windows, the Loaded flag, the command table,
// the settings written at the close query, and the program's additions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/choose_font_dialog.h"
#include "platform/command_table.h"
#include "platform/font.h"
#include "platform/mdi.h"
#include "selection/catalog_step.h"

class TAdditions;
class TVkList;
class TVkChild;
class TVkEdit;

class TSettingsWrites;
struct TLoadOutcome;
struct TCatalog;

// The client's command table is made in vk_client.cpp from an explicit
// list of the families' row arrays (shell/command_families.h) and the
// additions' rows (shell/addition.h). A row binds an id, or a run of ids
// driven by one function, to its handler and its enable rule
// (shell/enable_rules.h, the addition's own, or Always); both are required.

class TVkClient : public TMDIClient {
 public:
  explicit TVkClient(TModule* module = nullptr);
  ~TVkClient() override;

  int16_t Loaded = 0;
  TVkList* ListWnd = nullptr;
  TVkChild* ListChild = nullptr;
  TVkEdit* DetailWnd = nullptr;
  TVkChild* DetailChild = nullptr;
  TFont* DisplayFont = nullptr;
  TChooseFontDialog::TData FontData;

  // The program's own additions beside the catalog windows (addition.h).
  TAdditions& Additions() const { return *additions_; }

  // Reads the file named in the application's OpenFileData: 0 success, 1
  // failure (told to the user already).
  int16_t ReadWeaponFile();
  // Tells why a data file was not loaded, in the load routine's words.
  void TellLoadFailure(const TLoadOutcome& outcome) const;
  // Puts another catalog, read from a file or from bytes in memory
  // (ReadCatalog, ReadCatalogBytes), in place of the loaded one, as if it
  // had been loaded: its tables and records in the record pool, the ring
  // from all weapons, the chain replayed on it when every step can run
  // (else all weapons, told), the compared weapons and the chosen one found
  // again, the windows refilled, OpenFileData naming it. The catalog windows
  // must exist. A catalog not read well, or one the pool cannot hold, is
  // told as the load routine tells it, and everything stays as it was.
  // True when the catalog was replaced.
  bool ReloadCatalog(TCatalog catalog);
  // The load routine: reads the file (the path, or OpenFileData's name when
  // null) and on success makes the catalog windows and fills the list.
  void LoadWeaponData(const char* path = nullptr);
  void FillList();
  void ShowDetail();
  // The weapon on the list's chosen line, or -1.
  int16_t ChosenWeapon() const;
  // Chooses the line of `record`, as a click on it does (the detail window
  // follows); false when the list does not show that weapon.
  bool ChooseWeapon(int16_t record);
  // Applies a step the user asked for and refills the list when it changed
  // the selection. A refused step changes nothing and says nothing.
  TStepRefusal RunStep(const TCatalogStep& step);
  // Told of every step applied, e.g. to write them out for a replay.
  std::function<void(const TCatalogStep&)> StepMade;

  void SetupWindow() override;
  // The close query makes the settings' writes as one update of velko.ini.
  bool CanClose() override;
  // Every write of a close, frame and client: the additions' keys go here
  // too (TAddition::WriteSettings).
  void WriteCloseSettings(TSettingsWrites& writes) const;
  // Menu commands through the command table; the list's notifications,
  // which its frame passes on, to ShowDetail and the additions.
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;
  // A data file dropped on the frame loads as the open command's OK would,
  // while that command is offered; otherwise the drop is refused.
  bool CanDropFiles(std::size_t count) const override;
  void EvDropFiles(const std::vector<std::string>& paths) override;

  static const TCommandTable<TVkClient>& Commands();

  // The commands of vk_client.cpp.
  void CmOpen();
  void CmFont();

 private:
  std::unique_ptr<TAdditions> additions_;
  // Each record's list line, made at load: a refill only orders them.
  std::vector<std::string> record_lines_;
};
