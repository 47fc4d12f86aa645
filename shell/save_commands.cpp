// The two saves of 編集: the list lines and the details of every listed
// weapon, to a file chosen in the Save As dialog. A file that could not be
// written is told, and the old one is left whole.
#include <string>
#include <vector>

#include "base/sjis.h"
#include "platform/file_name.h"
#include "resources/ids.h"
#include "shell/command_families.h"
#include "shell/enable_rules.h"
#include "shell/file_choice.h"
#include "shell/program.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "text/saved_lists.h"

namespace {

const TSjisText kSaveFilter("ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||");
const TSjisText kSaveNameTitle("武装名リストの保存");
const TSjisText kSaveDetailTitle("武装データ詳細リストの保存");
const TSjisText kCannotSave("ファイルに保存できませんでした。");
const TSjisText kOldFileKept("前からあるファイルはそのまま残っています。");

// As they always were: in the current directory, a name typed without an
// extension kept as it is.
const TFileKind kNameList{kSaveNameTitle.c_str(), kSaveFilter.c_str(), "vk_name.txt", nullptr, false};
const TFileKind kDetailList{kSaveDetailTitle.c_str(), kSaveFilter.c_str(), "vk_data.txt", nullptr, false};

// The chosen path, or empty when the user cancelled.
std::string AskSavePath(TVkClient& client, const TFileKind& kind) {
  const std::optional<TChosenFile> chosen = AskSaveFile(client, kind);
  return chosen ? chosen->Path : std::string();
}

}  // namespace

void TellSaveFailed(TVkClient& client, const std::string& path, const TWriteResult& result) {
  if (result.Ok) return;
  std::string text = kCannotSave.str() + "\n" + FileNameToSjis(path.c_str()) + "\n";
  // The system's reason, when it can be shown as it is.
  if (const TSjisEncoding reason = EncodeSjis(result.Error); reason.Ok && !reason.Bytes.empty())
    text += "(" + reason.Bytes + ")\n";
  text += kOldFileKept.str();
  Tell(client.GetHandle(), text);
}

namespace {

void SaveNames(TVkClient& client, unsigned) {
  if (!client.ListWnd) return;
  const std::string path = AskSavePath(client, kNameList);
  if (path.empty()) return;
  std::vector<std::string> lines;
  const int count = client.ListWnd->GetCount();
  for (int i = 0; i < count; ++i) lines.push_back(client.ListWnd->GetStringAt(i));
  TellSaveFailed(client, path, SaveNameList(path, lines));
}

void SaveDetails(TVkClient& client, unsigned) {
  if (!client.ListWnd) return;
  const std::string path = AskSavePath(client, kDetailList);
  if (path.empty()) return;
  TellSaveFailed(client, path, SaveDetailList(path, client.ListWnd->GetCount()));
}

constexpr TVkClientRow kSaveRows[] = {
    {CM_SAVE_NAME_LIST, CM_SAVE_NAME_LIST, SaveNames, WhileLoaded},
    {CM_SAVE_DETAIL_LIST, CM_SAVE_DETAIL_LIST, SaveDetails, WhileLoaded},
};

}  // namespace

std::span<const TVkClientRow> SaveListRows() { return kSaveRows; }
