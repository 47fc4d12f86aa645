/*
 * Shows the weapons of the current list as a table window, with columns the user picks, a search
 * box and its own column sort where the list has none. The table control asks for cell text by row
 * and column and hands each user action to the addition, which owns the state: the columns and
 * their widths, kept at equal length, and the records now in the rows. ShowColumns pushes the
 * headers to the control and ShowRows rebuilds the rows from the current records, so a change of
 * columns calls the first and then the second. Sorts and entered searches go to the client as
 * steps, and the notifications at the end bring the table back in line after the list, the
 * catalog, the font or a setting changes.
 */
#include "shell/table_window.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "base/search_fold.h"
#include "base/sjis.h"
#include "resources/ids.h"
#include "selection/range_transfer.h"
#include "selection/step_chain.h"
#include "selection/step_words.h"
#include "shell/addition_windows.h"
#include "shell/command_families.h"
#include "shell/settings.h"
#include "shell/vk_client.h"
#include "text/list_text.h"
#include "text/selection_table.h"

namespace {

using Kind = TTableColumn::TKind;

const TSjisText kCaption("武装表");
const TSjisText kSearchName("検索（名前とコメント、Enterで抽出、Escで消す）");
// ShowColumns ends each header's tip with this line or the next one, depending on whether
// ColumnSortStep has a step for the column.
const TSjisText kSortsTheList("見出しのクリックで武装リストを並び替えます（ｿｰﾄ メニューと同じ）");
const TSjisText kSortsTheTable("この列では表の中だけを並び替えます（武装リストと手順はそのまま）");
const TSjisText kColumnName("列名：");

constexpr const char* kOpenKey = "Table";
constexpr const char* kRectKey = "TableRect";
constexpr const char* kFlagsKey = "Tableflags";
constexpr const char* kColumnsKey = "TableColumns";
constexpr const char* kWidthsKey = "TableWidths";
// Room for every column the table offers, named, several times over.
constexpr int kSettingSize = 4096;

// Follows the window's real visibility, so the menu's check mark also goes when the window is
// hidden by its own frame.
void TableCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  ce.SetCheck(TTableWindow::Of(c).Shown() ? BF_CHECKED : BF_UNCHECKED);
}

void ToggleTable(TVkClient& c, unsigned) { TTableWindow::Of(c).Toggle(); }

constexpr TAdditionCommand kCommands[] = {
    {CM_WEAPON_TABLE, "table", "武装表(&B)",
     "表示中の武装を選んだ列の表で表示する／隠す（見出しで並び替え、名前とコメントを検索、Ctrl+C で表をコピー）",
     ToggleTable, TableCheck},
};

// The widths kept, column by column; 0 (as the table makes it) for one not
// kept or not a width.
std::vector<int> KeptWidths(const std::string& numbers, std::size_t count) {
  // The zeros are set before scanning, so a number the string lacks leaves its column at the
  // automatic width. With three columns and the numbers 80 and -5, the result is 80, 0, 0: the
  // negative one is raised to 0 below.
  std::vector<int16_t> kept(count, 0);
  std::vector<int16_t*> targets;
  for (int16_t& width : kept) targets.push_back(&width);
  ScanNumbers(numbers.c_str(), targets.data(), static_cast<int>(count));
  std::vector<int> widths;
  for (const int16_t width : kept) widths.push_back(std::max<int>(width, 0));
  return widths;
}

// Compares the key and its distance range but not the direction. The same key over 1 to 3 and over
// 1 to 5 belongs to two different columns, while ascending and descending sorts of one key count
// as the same.
bool SameSort(const TCatalogStep& a, const TCatalogStep& b) {
  return a.Sort == b.Sort && a.From == b.From && a.To == b.To;
}

}  // namespace

// --- the table

TVkTable::TVkTable(TTableWindow& owner)
    : TTableView(nullptr, 0, kCaption.c_str(), kSearchName.c_str(), kContainsLimit + 1), owner_(owner) {}

std::string TVkTable::CellText(int row, int column) const {
  const std::vector<int16_t>& rows = owner_.Rows();
  const std::vector<TTableColumn>& columns = owner_.Columns();
  // ShowRows replaces the rows before it tells the control their new number, so the control's idea
  // of the row count can briefly be out of date. Anything outside the present rows or columns
  // gives an empty cell.
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= static_cast<int>(columns.size()))
    return {};
  return ColumnCell(columns[static_cast<std::size_t>(column)], rows[static_cast<std::size_t>(row)]);
}

void TVkTable::EvSearchChanged() { owner_.SearchTyped(); }
void TVkTable::EvSearchEntered() { owner_.SearchEntered(); }
void TVkTable::EvHeaderClicked(int column) { owner_.SortByColumn(column); }
void TVkTable::EvHeaderMenu(int column, int screen_x, int screen_y) {
  owner_.OpenHeaderMenu(column, screen_x, screen_y);
}
void TVkTable::EvColumnMoved(int from, int to) { owner_.MoveColumn(from, to); }
void TVkTable::EvColumnResized(int column, int width) { owner_.ColumnResized(column, width); }
void TVkTable::EvCurrentRowChanged(int row) { owner_.RowChosen(row); }
void TVkTable::EvCopy() { owner_.Copy(); }

bool TVkTable::EvContextMenu(int screen_x, int screen_y) {
  return TrackContextMenu(IDM_LIST_CONTEXT, screen_x, screen_y);
}

// --- the addition

TTableWindow::TTableWindow(TVkClient& client) : TAddition(client), columns_(DefaultTableColumns()) {
  // One width for each column, at the same index. Every change to the columns must change both
  // vectors alike, since ShowColumns reads them side by side.
  widths_.assign(columns_.size(), 0);
}

std::span<const TAdditionCommand> TTableWindow::Commands() { return kCommands; }

TTableWindow& TTableWindow::Of(const TVkClient& client) { return client.Additions().Get<TTableWindow>(); }

bool TTableWindow::Shown() const { return frame_ && frame_->IsWindowVisible(); }

// Builds the window once; later calls return at the top. The members are set only after the frame
// is created, so a notification arriving during creation finds a null table and does nothing.
// ShowRows at the end fills the table only if the frame is already visible.
void TTableWindow::Make() {
  if (frame_) return;
  auto* table = new TVkTable(*this);
  auto* frame = new TVkHidingChild(Client(), kCaption.c_str(), table);
  CreateAdditionFrame(Client(), *frame, kRectKey, kFlagsKey, 0);
  table->SetWindowFont(*Client().DisplayFont, false);
  table_ = table;
  frame_ = frame;
  ShowColumns();
  ShowRows();
}

void TTableWindow::Toggle() {
  if (Shown()) {
    frame_->Show(SW_HIDE);
    return;
  }
  Make();
  // Has to come before ShowRows, which returns at once for a hidden window.
  frame_->Show(SW_SHOWNORMAL);
  // What changed while it was hidden.
  if (formula_shown_ != RangeTransfer.DamageMode) ShowColumns();
  ShowRows();
  frame_->Activate();
}

// An empty set is ignored, so the table keeps at least one column. All widths go back to
// automatic, because the old ones belonged to other columns.
void TTableWindow::SetColumns(std::vector<TTableColumn> columns) {
  if (columns.empty()) return;
  columns_ = std::move(columns);
  widths_.assign(columns_.size(), 0);
  ShowColumns();
  ShowRows();
}

void TTableWindow::ShowColumns() {
  // Noted even without a table: Toggle and CommandDone compare it with the mode in force to tell
  // whether the header tips are out of date.
  formula_shown_ = RangeTransfer.DamageMode;
  if (!table_) return;
  std::vector<TTableView::TColumn> shown;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const TTableColumn& c = columns_[i];
    const std::string how = ColumnSortStep(c) ? kSortsTheList.str() : kSortsTheTable.str();
    shown.push_back({ColumnLabel(c), ColumnDescription(c) + "\n" + kColumnName.str() + ColumnName(c) + "\n" + how,
                     IsNumericColumn(c), ColumnCharacters(c), widths_[i]});
  }
  table_->SetColumns(shown);
}

// Gives the index of the column that matches the newest sort step, with its direction, or nothing.
// Walks the chain from its last step backwards, passing over whatever is not a sort.
std::optional<std::pair<int, bool>> TTableWindow::ListSortedBy() const {
  // Filters keep the order they narrow, so the last sort still holds.
  for (TStepChain chain = CurrentChain(); !chain.Empty(); chain = chain.Before()) {
    const TChainStep& last = chain.Last();
    if (last.Step.Kind != TCatalogStep::TKind::Sort) continue;
    for (std::size_t i = 0; i < columns_.size(); ++i)
      if (const auto sort = ColumnSortStep(columns_[i]); sort && SameSort(*sort, last.Step))
        return std::pair{static_cast<int>(i), last.Ascending != 0};
    // The newest sort matches none of the columns. Going further back would mark a column by an
    // order this sort has since replaced.
    return std::nullopt;
  }
  return std::nullopt;
}

// Rebuilds the rows in a fixed order: copy the current records, narrow them by the typed text,
// sort them if the table has its own sort, then set the count, the header arrow and the current
// row. The list itself is not changed by the search or the sort here.
void TTableWindow::ShowRows() {
  // A hidden table is filled when it shows again.
  if (!table_ || !Shown()) return;
  // Read before the control is touched, so the row selected at the end is the list's choice as it
  // stood on entry.
  const int16_t chosen = Client().ChosenWeapon();
  const std::span<const int16_t> listed = CurrentRecords();
  rows_.assign(listed.begin(), listed.end());
  const std::string typed = table_->GetSearchText();
  if (!typed.empty()) {
    // Built on first use and kept for later keystrokes, until CatalogReplaced drops it.
    if (!search_) search_.emplace();
    const std::string query = FoldSjisForSearch(typed);
    std::erase_if(rows_, [&](int16_t r) { return !search_->Matches(r, query); });
  }
  // Stays at -1, for no header arrow, when neither the table's own sort nor a sort of the list
  // belongs to a column shown.
  int sorted = -1;
  bool ascending = true;
  // The table's own order goes with its column.
  const auto view_column = view_sort_ ? std::find(columns_.begin(), columns_.end(), *view_sort_) : columns_.end();
  // A sorted column that was removed, or whose distances were changed, is no longer found, and its
  // sort ends here. The rows then keep the list's order.
  if (view_column == columns_.end()) view_sort_.reset();
  if (view_sort_) {
    SortRecordsByColumn(rows_, *view_sort_, view_ascending_);
    sorted = static_cast<int>(view_column - columns_.begin());
    ascending = view_ascending_;
  } else if (const auto by = ListSortedBy()) {
    std::tie(sorted, ascending) = *by;
  }
  table_->SetRowCount(static_cast<int>(rows_.size()));
  table_->SetSortIndicator(sorted, ascending);
  // If the search has hidden the chosen weapon, no row is set and the list's choice is left alone.
  const auto at = std::find(rows_.begin(), rows_.end(), chosen);
  if (chosen >= 0 && at != rows_.end()) table_->SetCurrentRow(static_cast<int>(at - rows_.begin()));
}

// Sorts in one of two ways. A column without a sort step orders only the table's rows; any other
// runs the sort as a step on the list itself, which changes the order there too.
void TTableWindow::SortByColumn(int column) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  const TTableColumn& c = columns_[static_cast<std::size_t>(column)];
  const std::optional<TCatalogStep> sort = ColumnSortStep(c);
  if (!sort) {
    // The first click on such a column sorts ascending and each further click turns it round. An
    // empty view sort equals no column, so it counts as a first click.
    view_ascending_ = view_sort_ == c ? !view_ascending_ : true;
    view_sort_ = c;
    ShowRows();
    return;
  }
  // As the menus do it: the direction, if it has to change, then the sort.
  // A second click on the column the list is sorted by turns it round.
  const bool in_force = RangeTransfer.SortAscending != 0;
  const auto by = ListSortedBy();
  // With the list sorted ascending by column 2, a click on column 2 gives descending, and one on
  // column 3 keeps the direction in force. The direction step below runs only if the result
  // differs from that direction, and it has to run before the sort that uses it.
  const bool ascending = by && by->first == column ? !by->second : in_force;
  view_sort_.reset();
  if (ascending != in_force)
    Client().RunStep({.Kind = ascending ? TCatalogStep::TKind::Ascending : TCatalogStep::TKind::Descending});
  // The table's own sort has just been dropped. If the step is refused, the rows must be drawn
  // again here, in the list's order, as no refill of the list can be counted on to do it.
  if (Client().RunStep(*sort) != TStepRefusal::None) ShowRows();
  Client().Additions().CommandDone();
}

void TTableWindow::SearchTyped() {
  // Kept where it was as the rows narrow.
  ShowRows();
}

// Turns the typed text into a search step on the list, so the filter no longer lives in the box
// alone. An empty box runs no step.
void TTableWindow::SearchEntered() {
  const std::string typed = table_ ? table_->GetSearchText() : std::string();
  if (typed.empty()) return;
  // Cleared before the step runs, because ShowRows reads the box whenever the list is refilled and
  // would narrow the new list by the same text again.
  table_->SetSearchText("");
  Client().RunStep({.Kind = TCatalogStep::TKind::Search, .Text = typed});
  Client().Additions().CommandDone();
}

// Passes a row picked in the table on to the list window. Rows and list lines can differ in order
// and number, so the line is looked up by its record; if no line holds it, the list's choice
// stays.
void TTableWindow::RowChosen(int row) {
  TVkList* list = Client().ListWnd;
  if (!list || row < 0 || row >= static_cast<int>(rows_.size())) return;
  const int16_t record = rows_[static_cast<std::size_t>(row)];
  const int count = std::min(list->GetCount(), kMaxWeapons);
  for (int line = 0; line < count; ++line)
    if (LineRecord[line] == record) {
      // Selecting only on a difference keeps this method and ChoiceChanged from answering each
      // other without end.
      if (list->GetSelIndex() != line) list->SetSelIndex(line);
      return;
    }
}

// The other direction of RowChosen: the list's choice moves the table's current row. A weapon that
// is not among the rows gives -1, which clears the row.
void TTableWindow::ChoiceChanged() {
  if (!table_) return;
  const int16_t chosen = Client().ChosenWeapon();
  const auto at = std::find(rows_.begin(), rows_.end(), chosen);
  const int row = at == rows_.end() ? -1 : static_cast<int>(at - rows_.begin());
  if (row != table_->GetCurrentRow() || row < 0) table_->SetCurrentRow(row);
}

// The selected rows as tab-separated text, in the table's present columns. Without a table there
// are no records to write.
std::string TTableWindow::SelectedRowsText() const {
  std::vector<int16_t> records;
  if (table_)
    for (const int row : table_->GetSelectedRows())
      if (row >= 0 && row < static_cast<int>(rows_.size())) records.push_back(rows_[static_cast<std::size_t>(row)]);
  return TableText(SelectionTableOf(columns_, records), TTableFormat::Tsv);
}

void TTableWindow::Copy() const { SetClipboardText(SelectedRowsText()); }

void TTableWindow::MoveColumn(int from, int to) {
  const int count = static_cast<int>(columns_.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  // The target index counts after the item is taken out. Moving 0 to 2 in A, B, C leaves B, C and
  // then gives B, C, A; moving 2 to 0 gives C, A, B. The same move is made on the widths so that
  // each stays with its column.
  const auto move = [from, to](auto& v) {
    auto item = v[static_cast<std::size_t>(from)];
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, item);
  };
  move(columns_);
  move(widths_);
  ShowColumns();
  ShowRows();
}

// Only records the width: the control has already drawn it, and the next ShowColumns hands it
// back.
void TTableWindow::ColumnResized(int column, int width) {
  if (column >= 0 && column < static_cast<int>(widths_.size())) widths_[static_cast<std::size_t>(column)] = width;
}

// The last column cannot be removed; the menu also disables the item then.
void TTableWindow::RemoveColumn(int column) {
  if (columns_.size() <= 1 || column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_.erase(columns_.begin() + column);
  widths_.erase(widths_.begin() + column);
  ShowColumns();
  ShowRows();
}

// Asks for a distance range first; cancelling changes nothing. The position is held between 0 and
// the column count, where the count means after the last column.
void TTableWindow::AddColumnOver(Kind kind, int at) {
  int16_t from = 0, to = 0;
  if (!AskDistanceRange(Client(), from, to)) return;
  const auto place = static_cast<std::size_t>(std::clamp<int>(at, 0, static_cast<int>(columns_.size())));
  columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(place), OverDistances(kind, from, to));
  widths_.insert(widths_.begin() + static_cast<std::ptrdiff_t>(place), 0);
  ShowColumns();
  ShowRows();
}

void TTableWindow::ChangeDistances(int column) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  int16_t from = 0, to = 0;
  if (!AskDistanceRange(Client(), from, to)) return;
  TTableColumn& c = columns_[static_cast<std::size_t>(column)];
  // Keeps the kind, the place and the width, and changes only the range. If the table was sorted
  // by the old column, ShowRows finds it gone and ends that sort.
  c = OverDistances(c.Kind, from, to);
  ShowColumns();
  ShowRows();
}

// Builds the menu afresh each time. The items capture the column index by value, so they hold for
// the columns as they were when it opened. Off any column, the items for a single column are left
// out and new columns go at the end.
void TTableWindow::OpenHeaderMenu(int column, int screen_x, int screen_y) {
  if (!table_) return;
  const int count = static_cast<int>(columns_.size());
  const bool on_column = column >= 0 && column < count;
  std::vector<TPopupItem> items;
  if (on_column) {
    const TTableColumn& c = columns_[static_cast<std::size_t>(column)];
    items.push_back(
        {"「" + DecodeSjis(ColumnLabel(c)) + "」を外す(&R)", [this, column] { RemoveColumn(column); }, count > 1});
    items.push_back({"左へ移す(&L)", [this, column] { MoveColumn(column, column - 1); }, column > 0});
    items.push_back({"右へ移す(&M)", [this, column] { MoveColumn(column, column + 1); }, column + 1 < count});
    if (HasDistances(c)) items.push_back({"距離を変える(&C)...", [this, column] { ChangeDistances(column); }});
    items.push_back({});
  }
  // Every offered column with a check mark if it is shown. Choosing a checked one removes it,
  // choosing another adds it at the right end with an automatic width.
  TPopupItem shown{"列を表示(&S)"};
  for (const TTableColumn& offered : OfferedTableColumns()) {
    const bool present = std::find(columns_.begin(), columns_.end(), offered) != columns_.end();
    shown.Items.push_back({DecodeSjis(ColumnLabel(offered)),
                           [this, offered, present] {
                             std::vector<TTableColumn> columns = columns_;
                             std::vector<int> widths = widths_;
                             if (present) {
                               // Runs from the end so that an erase does not shift the indices
                               // still to come. The size test leaves one column even if the choice
                               // would remove the last.
                               for (std::size_t i = columns.size(); i-- > 0;)
                                 if (columns[i] == offered && columns.size() > 1) {
                                   columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(i));
                                   widths.erase(widths.begin() + static_cast<std::ptrdiff_t>(i));
                                 }
                             } else {
                               columns.push_back(offered);
                               widths.push_back(0);
                             }
                             columns_ = std::move(columns);
                             widths_ = std::move(widths);
                             ShowColumns();
                             ShowRows();
                           },
                           true, true, present});
  }
  items.push_back(std::move(shown));
  // Right after the clicked column: a click on column 1 inserts at 2.
  const int at = on_column ? column + 1 : count;
  items.push_back({"ダメージの列を加える(&D)...", [this, at] { AddColumnOver(Kind::Damage, at); }});
  items.push_back({"命中率の合計の列を加える(&H)...", [this, at] { AddColumnOver(Kind::HitRateSum, at); }});
  items.push_back({"期待ダメージの列を加える(&E)...", [this, at] { AddColumnOver(Kind::ExpectedDamage, at); }});
  items.push_back({});
  items.push_back({"はじめの列に戻す(&Z)", [this] { SetColumns(DefaultTableColumns()); }});
  PopupItems(*table_, std::move(items), screen_x, screen_y);
}

// Takes up the kept columns and widths, then reopens the window if it was open when the settings
// were written. With no usable names the default columns stay.
void TTableWindow::CatalogShown() {
  // Names no longer known are passed over.
  const std::vector<TTableColumn> kept =
      ColumnsNamed(ReadSetting(kExtrasSection, kColumnsKey, "", kSettingSize), true).Columns;
  if (!kept.empty()) {
    columns_ = kept;
    // Needs the new columns in place, since their number sets how many widths are read.
    widths_ = KeptWidths(ReadSetting(kExtrasSection, kWidthsKey, "", kSettingSize), columns_.size());
  }
  if (!ReadExtraFlag(kOpenKey, false)) return;
  Make();
  // The list stays the active window, as the catalog windows leave it.
  if (Client().ListChild) Client().ListChild->Activate();
}

void TTableWindow::CatalogReplaced(const std::vector<int16_t>&) {
  // The names and comments searched are the new catalog's.
  search_.reset();
  view_sort_.reset();
  ShowRows();
}

void TTableWindow::ListFilled() {
  // A refilled list is in its own order again.
  view_sort_.reset();
  ShowRows();
}

void TTableWindow::CommandDone() {
  // A hidden table is left as it is; Toggle makes up for the missed changes when it is shown
  // again.
  if (!table_ || !Shown()) return;
  // The formula names itself in the damage columns' tips.
  if (formula_shown_ != RangeTransfer.DamageMode) {
    ShowColumns();
    ShowRows();
    return;
  }
  // Rows and headers still hold, but a command may have changed a setting the cell values depend
  // on, so their text is asked for again.
  table_->RefreshCells();
}

void TTableWindow::FontChanged(const TFont& font) {
  if (!table_) return;
  table_->SetWindowFont(font, false);
  table_->Invalidate(true);
}

void TTableWindow::WriteSettings(TSettingsWrites& writes) const {
  writes.Write(kExtrasSection, kOpenKey, Shown() ? "1" : "0");
  // A window never made this session writes only its open flag, which leaves the placement,
  // columns and widths already in the settings as they are.
  if (!frame_) return;
  WritePlacement(writes, *frame_, kRectKey, kFlagsKey, kExtrasSection);
  std::string names, widths;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // Names are joined by commas and widths by spaces, such as "80 120" for two columns, in the
    // order shown.
    names += (i ? "," : "") + ColumnName(columns_[i]);
    widths += (i ? " " : "") + std::to_string(table_ ? table_->GetColumnWidth(static_cast<int>(i)) : widths_[i]);
  }
  writes.Write(kExtrasSection, kColumnsKey, names);
  writes.Write(kExtrasSection, kWidthsKey, widths);
}
