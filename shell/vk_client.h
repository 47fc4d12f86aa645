// TVkClient: the MDI client of the main frame and owner of the catalog: the
// display font, the two catalog windows, the Loaded flag, the command table
// and the settings written at the close query.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/choose_font_dialog.h"
#include "platform/command_table.h"
#include "platform/font.h"
#include "platform/mdi.h"

class TVkList;
class TVkChild;
class TVkEdit;
class TEdit;
class TVkChart;
struct WriteResult;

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
  void ShowDetail();

  void SetupWindow() override;
  bool CanClose() override;
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

  static TCommandTable<TVkClient>& Commands();

  // A file the user chose could not be written: told, with the system's
  // reason, and that the old file is whole.
  void TellSaveFailed(const std::string& path, const WriteResult& result);

  // The commands this file carries out.
  void CmOpen();
  void CmFont();
};
