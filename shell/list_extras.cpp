/*
 * A column of values is kept beside the list's lines, showing what the current sort or filter went
 * by. The toggle command and each refill of the list both end in PaintKeyColumn, which rebuilds
 * the whole column from the current key.
 */
#include "shell/list_extras.h"

#include <string>
#include <vector>

#include "resources/ids.h"
#include "selection/list_key.h"
#include "shell/command_families.h"
#include "shell/enable_rules.h"
#include "shell/settings.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "text/list_text.h"

namespace {

constexpr const char* kKeyColumnSetting = "KeyColumn";

void ToggleKeyColumn(TVkClient& client, unsigned) {
  TListExtras& extras = TListExtras::Of(client);
  extras.ShowKeyColumn(!extras.KeyColumnShown());
}

void KeyColumnCheck(TVkClient& client, TCommandEnabler& ce) {
  ce.Enable(true);
  ce.SetCheck(TListExtras::Of(client).KeyColumnShown() ? BF_CHECKED : BF_UNCHECKED);
}

constexpr TAdditionCommand kCommands[] = {
    {CM_SHOW_KEY_COLUMN, "key column", "値の列を表示(&V)", "並べ替えや抽出に使った値を武装リストの右に表示する",
     ToggleKeyColumn, KeyColumnCheck},
    {CM_FILTER_EXPECTED_DAMAGE, "expected damage", "期待ダメージで抽出(&E)...",
     "指定レンジの期待ダメージ（命中率で重み付けしたダメージ）を指定して絞り込む", FilterByKeyCommand, WhileLoaded},
    {CM_SORT_EXPECTED_DAMAGE, "expected damage", "期待ダメージでソート(&X)...",
     "指定レンジの期待ダメージ（命中率で重み付けしたダメージ）順に並び替える", SortByKeyCommand, WhileLoaded},
};

}  // namespace

TListExtras::TListExtras(TVkClient& client)
    : TAddition(client), key_column_shown_(ReadExtraFlag(kKeyColumnSetting, true)) {}

std::span<const TAdditionCommand> TListExtras::Commands() { return kCommands; }

TListExtras& TListExtras::Of(const TVkClient& client) { return client.Additions().Get<TListExtras>(); }

void TListExtras::ShowKeyColumn(bool shown) {
  key_column_shown_ = shown;
  // The flag is saved at once, so the close has nothing to write for it.
  WriteExtraFlag(kKeyColumnSetting, shown);
  PaintKeyColumn();
}

void TListExtras::ListFilled() { PaintKeyColumn(); }

void TListExtras::PaintKeyColumn() const {
  TVkList* list = Client().ListWnd;
  // Without a list the flag is still kept, and the next ListFilled paints by it.
  if (!list) return;
  const TListKey* key = key_column_shown_ ? CurrentListKey() : nullptr;
  // A hidden column and a list without a key are treated alike: an empty header and no cells.
  if (!key) {
    list->SetColumn("", {});
    return;
  }
  const int count = list->GetCount();
  std::vector<std::string> cells;
  cells.reserve(static_cast<std::size_t>(count));
  for (int line = 0; line < count; ++line) cells.push_back(std::to_string(key->Values[LineRecord[line]]));
  list->SetColumn(key->Header.c_str(), cells);
}
