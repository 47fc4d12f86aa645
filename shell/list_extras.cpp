// The program's additions in the list window's context menu (ids 700..719):
// the key column's display and the expected-damage filter and sort.
#include "resources/ids.h"
#include "shell/command_families.h"
#include "shell/settings.h"
#include "shell/vk_client.h"

namespace {

void ToggleKeyColumn(TVkClient& client, unsigned) {
  client.ShowKeyColumn = !client.ShowKeyColumn;
  WriteExtraFlag(kKeyColumnSetting, client.ShowKeyColumn);
  client.ShowKeyColumnOfSlot();
}

void KeyColumnShown(TVkClient& client, TCommandEnabler& ce) {
  ce.Enable(true);
  ce.SetCheck(client.ShowKeyColumn ? BF_CHECKED : BF_UNCHECKED);
}

constexpr TVkClientRow kListExtraRows[] = {
    {CM_SHOW_KEY_COLUMN, CM_SHOW_KEY_COLUMN, ToggleKeyColumn, KeyColumnShown},
};

}  // namespace

std::span<const TVkClientRow> ListExtraRows() { return kListExtraRows; }
