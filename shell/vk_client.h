// TVkClient: the MDI client of the main frame and owner of the catalog: the
// display font, the two catalog windows, the Loaded flag, the command table
// and the settings written at the close query.
#pragma once

#include <cstdint>
#include <span>

#include "platform/choose_font_dialog.h"
#include "platform/command_table.h"
#include "platform/font.h"
#include "platform/mdi.h"

class TVkList;
class TVkChild;
class TVkEdit;

class TSettingsWrites;
class TVkClient;
using TVkClientRow = TCommandRow<TVkClient>;

// Extension point: a family of the client's commands keeps its rows in its
// own source file (in shell/, which links every object file) and registers
// them with one static object there:
//
//   namespace {
//   void CmPrice(TVkClient& client, unsigned id) { ... }
//   constexpr TVkClientRow kFilterRows[] = {{201, 201, CmPrice, nullptr}, ...};
//   const TVkClientCommands kFilters(kFilterRows);
//   }
//
// A row without an enabler takes the enable rule that vk_client.cpp gives its
// ids (e.g. "loaded" for the filters), or is always enabled. An id with no
// handler row stays grayed.
struct TVkClientCommands {
  explicit TVkClientCommands(std::span<const TVkClientRow> rows);
};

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

  // Reads the file named in the application's OpenFileData: 0 success, 1
  // failure (told to the user already).
  int16_t ReadWeaponFile();
  // The load routine: reads the file (the path, or OpenFileData's name when
  // null) and on success makes the catalog windows and fills the list.
  void LoadWeaponData(const char* path = nullptr);
  void FillList();
  void ShowDetail();

  void SetupWindow() override;
  // The close query makes the settings' writes as one update of velko.ini.
  bool CanClose() override;
  // Every write of a close, frame and client: the keys an addition keeps
  // at close go here too, as writes.Write("Extras", KEY, VALUE).
  void WriteCloseSettings(TSettingsWrites& writes) const;
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

  static TCommandTable<TVkClient>& Commands();

  // The commands this file carries out.
  void CmOpen();
  void CmFont();
};
