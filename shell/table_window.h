// The table window 武装表 (710..719): the weapons of the current list, in
// the list's order, one a row, in columns chosen from the headers' menu. A
// header's click is the menus' sort of its key, a search box narrows the
// rows as one types and Enter makes it a search step, and Ctrl+C copies the
// chosen rows as `vkcat table --columns` writes them. It keeps no list of
// its own: its rows are the ring's current slot, searched and (for a column
// the engine cannot sort by) ordered on the spot. Kept in [Extras].
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/table_view.h"
#include "selection/weapon_search.h"
#include "shell/addition.h"
#include "shell/vk_windows.h"
#include "text/table_columns.h"

class TTableWindow;

// The rows and the headers, their cells from the engine and the user's
// doings passed on to the window.
class TVkTable : public TTableView {
 public:
  explicit TVkTable(TTableWindow& owner);
  std::string CellText(int row, int column) const override;
  void EvSearchChanged() override;
  void EvSearchEntered() override;
  void EvHeaderClicked(int column) override;
  void EvHeaderMenu(int column, int screen_x, int screen_y) override;
  void EvColumnMoved(int from, int to) override;
  void EvColumnResized(int column, int width) override;
  void EvCurrentRowChanged(int row) override;
  void EvCopy() override;
  // The list window's context menu: its commands act on the weapon chosen
  // here, which the list has chosen too.
  bool EvContextMenu(int screen_x, int screen_y) override;

 private:
  TTableWindow& owner_;
};

class TTableWindow : public TAddition {
 public:
  explicit TTableWindow(TVkClient& client);
  static std::span<const TAdditionCommand> Commands();
  static TTableWindow& Of(const TVkClient& client);

  // The window's frame and table, or null until first shown.
  TVkHidingChild* Frame() const { return frame_; }
  TVkTable* Table() const { return table_; }
  bool Shown() const;
  // Shows it (made if need be) with the keyboard in it, or hides it.
  void Toggle();

  const std::vector<TTableColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<TTableColumn> columns);
  // The records shown, row by row.
  const std::vector<int16_t>& Rows() const { return rows_; }

  // What the table's user did.
  void SortByColumn(int column);
  void SearchTyped();
  void SearchEntered();
  void OpenHeaderMenu(int column, int screen_x, int screen_y);
  void MoveColumn(int from, int to);
  void ColumnResized(int column, int width);
  void RowChosen(int row);
  // The selected rows as TSV, on the clipboard; also what Copy puts there.
  std::string SelectedRowsText() const;
  void Copy() const;

  void CatalogShown() override;
  void CatalogReplaced(const std::vector<int16_t>& matched) override;
  void ListFilled() override;
  void CommandDone() override;
  void ChoiceChanged() override;
  void FontChanged(const TFont& font) override;
  void WriteSettings(TSettingsWrites& writes) const override;

 private:
  void Make();
  void ShowColumns();
  // The current slot's weapons searched and ordered, the list's choice kept.
  void ShowRows();
  void AddColumnOver(TTableColumn::TKind kind, int at);
  void ChangeDistances(int column);
  void RemoveColumn(int column);
  // The column the list is sorted by (its last sort step), and the direction.
  std::optional<std::pair<int, bool>> ListSortedBy() const;

  TVkHidingChild* frame_ = nullptr;
  TVkTable* table_ = nullptr;
  std::vector<TTableColumn> columns_;
  std::vector<int> widths_;  // by column; 0: as the table makes it
  std::vector<int16_t> rows_;
  std::optional<TWeaponSearch> search_;  // made at the first search
  // A sort of a column the engine has no key for: the table's own, until
  // the list is filled again.
  std::optional<TTableColumn> view_sort_;
  bool view_ascending_ = true;
  int16_t formula_shown_ = -1;
};
