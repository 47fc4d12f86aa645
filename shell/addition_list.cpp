// The program's additions, in the order of their groups in the list window's
// context menu. A new one is its class in a file of its own (an addition
// with its static Commands()) and its name in this list.
#include <array>
#include <memory>
#include <vector>

#include "resources/ids.h"
#include "shell/addition.h"
#include "shell/chain_commands.h"
#include "shell/chain_window.h"
#include "shell/comparison_window.h"
#include "shell/file_choice.h"
#include "shell/list_extras.h"
#include "shell/range_chart_window.h"
#include "shell/table_window.h"
#include "shell/version_diff_window.h"
#include "shell/weapon_editor.h"

namespace {

template <class... Kinds>
struct TAdditionList {
  static std::vector<std::unique_ptr<TAddition>> Make(TVkClient& client) {
    std::vector<std::unique_ptr<TAddition>> made;
    (made.push_back(std::make_unique<Kinds>(client)), ...);
    return made;
  }
  static std::span<const std::span<const TAdditionCommand>> Families() {
    static const std::array<std::span<const TAdditionCommand>, sizeof...(Kinds)> kFamilies{Kinds::Commands()...};
    return kFamilies;
  }
};

using TProgramAdditions = TAdditionList<TListExtras, TTableWindow, TChainWindow, TChainCommands, TComparisonWindow,
                                        TRangeChartWindow, TVersionDiffWindow, TWeaponEditor, TFileFolders>;

}  // namespace

std::vector<std::unique_ptr<TAddition>> MakeAdditions(TVkClient& client) { return TProgramAdditions::Make(client); }

std::span<const std::span<const TAdditionCommand>> AdditionFamilies() { return TProgramAdditions::Families(); }

std::span<const TWindowMenu> AdditionWindowMenus() {
  static const TWindowMenu kMenus[] = {{IDM_CHART_CONTEXT, TRangeChartWindow::Commands()},
                                       {IDM_CHAIN_CONTEXT, TChainWindow::WindowCommands()}};
  return kMenus;
}
