// The chain of steps and the export of the list window's context menu
// (ids 740..759): the chain so far saved as a text file and run again from
// every weapon, and the listed weapons written as TSV, CSV, JSON or a
// workbook. Writes go through the atomic writer and tell a failure as the
// saves of 編集 do.
#include <string>

#include "base/atomic_file.h"
#include "base/sjis.h"
#include "base/small_file.h"
#include "platform/file_name.h"
#include "platform/message_box.h"
#include "platform/open_save_dialog.h"
#include "resources/ids.h"
#include "selection/step_chain.h"
#include "shell/command_families.h"
#include "shell/enable_rules.h"
#include "shell/velko.h"
#include "shell/vk_client.h"
#include "spreadsheet/table_file.h"

namespace {

const SjisText kStepsFilter("手順ﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||");
// The types in the order of kTableFormats.
const SjisText kTableFilter(
    "TSV ﾌｧｲﾙ (*.tsv)|*.tsv|CSV ﾌｧｲﾙ (*.csv)|*.csv|CSV (Excel) (*.csv)|*.csv|JSON ﾌｧｲﾙ (*.json)|*.json|"
    "Excel ﾌﾞｯｸ (*.xlsx)|*.xlsx||");
const SjisText kSaveStepsTitle("手順の保存");
const SjisText kRunStepsTitle("手順の実行");
const SjisText kExportTitle("一覧の書き出し");
const SjisText kCannotRun("手順を実行できませんでした。");
const SjisText kListKept("一覧はそのままです。");

// A chain file is a few lines; anything near this is not one.
constexpr std::size_t kChainFileLimit = 1 << 20;

const char* AppName() {
  const TVelko* app = VelkoApp();
  return app ? app->GetName() : "";
}

// The Save As or open dialog on `data`; the chosen path, or empty.
std::string AskPath(TVkClient& client, TOpenSaveDialog::TData& data, bool save, const SjisText& title) {
  int chosen = IDCANCEL;
  if (save) {
    TFileSaveDialog dialog(&client, data, nullptr, title.c_str());
    chosen = dialog.Execute();
  } else {
    TFileOpenDialog dialog(&client, data, nullptr, title.c_str());
    chosen = dialog.Execute();
  }
  return chosen == IDOK && data.FileName ? data.FileName : std::string();
}

// A name shown to the user as UTF-8, whatever bytes the file system holds.
std::string ShownFileName(const std::string& path) { return DecodeSjis(FileNameToSjis(path.c_str())); }

void SaveSteps(TVkClient& client, unsigned) {
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kStepsFilter.c_str());
  data.SetFileName("vk_steps.txt");
  const std::string path = AskPath(client, data, true, kSaveStepsTitle);
  if (path.empty()) return;
  const TVelko* app = VelkoApp();
  const std::string data_file = app && app->OpenFileData.FileName ? app->OpenFileData.FileName : "";
  TellSaveFailed(client, path, WriteFileAtomically(path, ChainFileText(CurrentChain(), ShownFileName(data_file))));
}

void TellNotRun(TVkClient& client, const std::string& path, const std::string& reason) {
  const std::string text = kCannotRun.str() + "\n" + FileNameToSjis(path.c_str()) + "\n" + EncodeSjisReplacing(reason) +
                           "\n" + kListKept.str();
  MessageBox(client.GetHandle(), text.c_str(), AppName(), MB_ICONEXCLAMATION | MB_OK);
}

void RunSteps(TVkClient& client, unsigned) {
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kStepsFilter.c_str());
  const std::string path = AskPath(client, data, false, kRunStepsTitle);
  if (path.empty()) return;
  const SmallFile file = ReadSmallFile(path, kChainFileLimit);
  if (!file.ok) return TellNotRun(client, path, file.error);
  const StepParse parsed = ReadStepLines(file.bytes);
  if (parsed.error) return TellNotRun(client, path, JapaneseText(*parsed.error));
  if (auto refused = RunChainFromAll(parsed)) return TellNotRun(client, path, JapaneseText(*refused));
  client.FillList();
}

// The file type chosen in the dialog decides the format; a name without an
// extension gets that type's.
void ExportList(TVkClient& client, unsigned) {
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTableFilter.c_str());
  data.SetFileName("vk_list.tsv");
  std::string path = AskPath(client, data, true, kExportTitle);
  if (path.empty()) return;
  const std::size_t type = data.FilterIndex >= 1 && data.FilterIndex <= static_cast<int>(std::size(kTableFormats))
                               ? static_cast<std::size_t>(data.FilterIndex - 1)
                               : 0;
  const TTableFormat& format = kTableFormats[type];
  const std::size_t slash = path.rfind('/');
  if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
    path += "." + std::string(format.extension);
  const TTableFile file = SelectionTableFile(format.format);
  TellSaveFailed(client, path, file.ok ? WriteFileAtomically(path, file.bytes) : WriteResult{false, file.error});
}

constexpr TVkClientRow kChainRows[] = {
    {CM_SAVE_STEPS, CM_SAVE_STEPS, SaveSteps, WhileLoaded},
    {CM_RUN_STEPS, CM_RUN_STEPS, RunSteps, WhileLoaded},
    {CM_EXPORT_LIST, CM_EXPORT_LIST, ExportList, WhileLoaded},
};

}  // namespace

std::span<const TVkClientRow> ChainRows() { return kChainRows; }
