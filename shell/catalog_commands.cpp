// The catalog commands that ask the user first: the filters of 抽出, undo and
// back-to-all, the sorts of ｿｰﾄ and the two saves of 編集. Each handler asks
// its dialog, hands what came back to the engine and refills the list; a
// cancelled dialog or an invalid answer ends the command with nothing changed.
#include <string>
#include <vector>

#include "dialogs/attr_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/place_dlg.h"
#include "dialogs/range_dlg.h"
#include "platform/open_save_dialog.h"
#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/sorting.h"
#include "shell/velko.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "text/saved_lists.h"
#include "base/sjis.h"

namespace {

const SjisText kContainsTitle("武装名の選択");
const SjisText kContainsPrompt("選択する文字を指定して下さい");
constexpr int kContainsBuffer = 60;

const SjisText kSaveFilter("ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||");
const SjisText kSaveNameTitle("武装名リストの保存");
const SjisText kSaveDetailTitle("武装データ詳細リストの保存");

// The range dialog with the captions already in RangeTransfer; true on OK.
bool AskRange(TVkClient& client) {
  TRangeDlg dialog(&client, IDD_RANGE);
  return dialog.Execute() == IDOK;
}

// First and last distance, 1..9 in order; sets FromDistance and ToDistance.
bool AskDistanceRange(TVkClient& client) {
  SetDistanceLabels();
  return AskRange(client) && ConvertDistanceTexts(RangeTransfer.LowerText, RangeTransfer.UpperText);
}

// --- 抽出

void NameRange(TVkClient& client, unsigned) {
  SetNameRangeLabels();
  if (!AskRange(client)) return;
  if (ApplyNameRangeFilter(RangeTransfer.LowerText, RangeTransfer.UpperText)) client.FillList();
}

void NameContains(TVkClient& client, unsigned) {
  char text[kContainsBuffer] = "";
  TInputDlg dialog(&client, kContainsTitle.c_str(), kContainsPrompt.c_str(), text, sizeof text);
  if (dialog.Execute() != IDOK) return;
  ApplyNameContainsFilter(text);
  client.FillList();
}

// 201, 202 and 204..217: a range of one key, the damage and hit-rate keys
// over a distance range asked first.
void KeyRange(TVkClient& client, unsigned id) {
  const TNumericKey* key = NumericKeyForFilter(static_cast<int>(id));
  if (!key) return;
  if (key->needsDistance && !AskDistanceRange(client)) return;
  SetKeyRangeLabels(*key);
  if (!AskRange(client)) return;
  if (ApplyKeyRangeFilter(*key, RangeTransfer.LowerText, RangeTransfer.UpperText)) client.FillList();
}

void Places(TVkClient& client, unsigned) {
  TPlaceDlg dialog(&client, IDD_PLACE);
  if (dialog.Execute() != IDOK) return;
  ApplyPlaceFilter();
  client.FillList();
}

void Attributes(TVkClient& client, unsigned) {
  TAttrDlg dialog(&client, IDD_ATTR);
  if (dialog.Execute() != IDOK) return;
  ApplyAttributeFilter();
  client.FillList();
}

void Undo(TVkClient& client, unsigned) {
  SelectionRing.Undo();
  client.FillList();
}

void BackToAll(TVkClient& client, unsigned) {
  SelectionRing.ResetToAll();
  client.FillList();
}

// --- ｿｰﾄ

void Sort(TVkClient& client, unsigned id) {
  const TSortKey* sort = SortKeyForCommand(static_cast<int>(id));
  if (!sort) return;
  if (NeedsDistance(*sort) && !AskDistanceRange(client)) return;
  SortBy(*sort);
  client.FillList();
}

// --- 編集: the saves

// The Save As dialog proposing `name` in the current directory; the chosen
// path, or empty when the user cancelled.
std::string AskSavePath(TVkClient& client, const char* name, const SjisText& title) {
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSaveFilter.c_str());
  data.SetFileName(name);
  TFileSaveDialog dialog(&client, data, nullptr, title.c_str());
  if (dialog.Execute() != IDOK || !data.FileName) return {};
  return data.FileName;
}

void SaveNames(TVkClient& client, unsigned) {
  if (!client.ListWnd) return;
  const std::string path = AskSavePath(client, "vk_name.txt", kSaveNameTitle);
  if (path.empty()) return;
  std::vector<std::string> lines;
  const int count = client.ListWnd->GetCount();
  for (int i = 0; i < count; ++i) lines.push_back(client.ListWnd->GetStringAt(i));
  client.TellSaveFailed(path, SaveNameList(path, lines));
}

void SaveDetails(TVkClient& client, unsigned) {
  if (!client.ListWnd) return;
  const std::string path = AskSavePath(client, "vk_data.txt", kSaveDetailTitle);
  if (path.empty()) return;
  client.TellSaveFailed(path, SaveDetailList(path, client.ListWnd->GetCount()));
}

constexpr TVkClientRow kAskingRows[] = {
    {101, 101, SaveNames, nullptr},
    {102, 102, SaveDetails, nullptr},
    {200, 200, NameRange, nullptr},
    {201, 202, KeyRange, nullptr},
    {203, 203, NameContains, nullptr},
    {204, 217, KeyRange, nullptr},
    {250, 250, Places, nullptr},
    {251, 251, Attributes, nullptr},
    {280, 280, Undo, nullptr},
    {281, 281, BackToAll, nullptr},
    {300, 316, Sort, nullptr},
};

const TVkClientCommands kAskingCommands(kAskingRows);

}  // namespace
