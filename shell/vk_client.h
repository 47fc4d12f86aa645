// TVkClient: the MDI client of the main frame and owner of the catalog: the
// display font, the two catalog windows, the Loaded flag, the command table
// and the settings written at the close query.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/choose_font_dialog.h"
#include "platform/command_table.h"
#include "platform/font.h"
#include "platform/mdi.h"
#include "selection/catalog_step.h"

class TVkList;
class TVkChild;
class TVkEdit;
class TEdit;
class TVkChart;

class TSettingsWrites;
class TVkClient;
using TVkClientRow = TCommandRow<TVkClient>;

// The client's command table is made in vk_client.cpp from an explicit
// list of the families' row arrays (shell/command_families.h). A row binds
// an id, or a run of ids driven by one function, to its handler and its
// enable rule (shell/enable_rules.h, or Always); both are required.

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
  // The key column beside the list's lines; kept in velko.ini's [Extras].
  bool ShowKeyColumn = true;

  // The program's own windows, made on first use (extra_windows.h), and the
  // weapon the chart shows beside the compared ones.
  TVkChild* CompareChild = nullptr;
  TEdit* CompareWnd = nullptr;
  TVkChild* ChartChild = nullptr;
  TVkChart* ChartWnd = nullptr;
  int16_t ChartChoice = -1;

  // Reads the file named in the application's OpenFileData: 0 success, 1
  // failure (told to the user already).
  int16_t ReadWeaponFile();
  // The load routine: reads the file (the path, or OpenFileData's name when
  // null) and on success makes the catalog windows and fills the list.
  void LoadWeaponData(const char* path = nullptr);
  void FillList();
  // The current slot's key beside the lines, or none; FillList calls it.
  void ShowKeyColumnOfSlot();
  // The chain so far as the list caption's tooltip, and in the status bar
  // while the list has the focus; FillList and the list's focus call it.
  void ShowChain();
  void ShowDetail();
  // Applies a step the user asked for and refills the list when it changed
  // the selection. A refused step changes nothing and says nothing.
  StepRefusal RunStep(const CatalogStep& step);
  // Told of every step applied, e.g. to write them out for a replay.
  std::function<void(const CatalogStep&)> StepMade;

  void SetupWindow() override;
  // The close query makes the settings' writes as one update of velko.ini.
  bool CanClose() override;
  // Every write of a close, frame and client: the keys an addition keeps
  // at close go here too, as writes.Write("Extras", KEY, VALUE).
  void WriteCloseSettings(TSettingsWrites& writes) const;
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) override;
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
  // Each record's list line, made at load: a refill only orders them.
  std::vector<std::string> record_lines_;
};
