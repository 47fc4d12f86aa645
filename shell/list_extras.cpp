// The program's additions in the list window's context menu (ids 700..719):
// the key column's display and the expected-damage filter and sort.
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
    {700, 700, ToggleKeyColumn, KeyColumnShown},
};

const TVkClientCommands kListExtras(kListExtraRows);

}  // namespace
