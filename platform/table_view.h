// A table of rows and columns under a search box, for a window of its own:
// the program sets the columns and the number of rows and answers for each
// cell as it comes into view; the user's doings reach it through the hooks
// below. Titles, tips and the box's text are Shift-JIS, as every window
// text; cells are UTF-8, as the program's exports of the same values write
// them. Keyboard: arrows, Home and End (first and last row), the Page keys,
// Ctrl+A, Ctrl+C and Ctrl+Ins in the table; Tab goes on to the search box,
// then to the column headers (Left, Right, Home and End choose one, Enter
// or Space is its click, Shift+F10 or the Menu key its menu), then back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

class TTableView : public TWindow {
 public:
  struct TColumn {
    std::string Title, Tip;  // Shift-JIS
    bool RightAligned = false;
    int Characters = 6;  // half-width characters its widest value takes
    int Width = 0;       // pixels; 0: as the title and `characters` ask
  };

  // `name` and `searchName` (Shift-JIS) are what a screen reader calls the
  // table and the box; the box takes `searchLimit` - 1 bytes of Shift-JIS,
  // as an edit box's text limit counts.
  TTableView(TWindow* parent, int id, const char* name, const char* search_name, unsigned search_limit,
             TModule* module = nullptr);

  void SetColumns(const std::vector<TColumn>& columns);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  std::string GetColumnTitle(int column) const;
  std::string GetColumnTip(int column) const;
  // The rows are asked for anew and none is selected.
  void SetRowCount(int rows);
  int GetRowCount() const;
  // The cells in view are asked for again (the rows stay).
  void RefreshCells();
  // The arrow of a sorted column; -1: none.
  void SetSortIndicator(int column, bool ascending);
  int GetSortColumn() const;
  bool IsSortAscending() const;

  // The row the keyboard is on, which is selected alone when set; -1: none.
  int GetCurrentRow() const;
  void SetCurrentRow(int row);
  // In ascending order.
  std::vector<int> GetSelectedRows() const;
  void SelectAll();

  std::string GetSearchText() const;
  void SetSearchText(const char* sjis);
  void FocusSearch();
  void FocusTable();
  // The header cell the keyboard is on.
  int GetHeaderCursor() const;

  // What a cell shows (UTF-8); asked only for cells in view.
  virtual std::string CellText(int row, int column) const = 0;
  // The user's doings, never the program's own changes:
  virtual void EvSearchChanged() {}  // typed into the box, or cleared by Escape
  virtual void EvSearchEntered() {}  // Enter in the box
  // A click on a column's header, or Enter on the header cell chosen.
  virtual void EvHeaderClicked(int column) { (void)column; }
  // The headers' menu asked for over a column, or -1 past the last one.
  virtual void EvHeaderMenu(int column, int screen_x, int screen_y) { (void)column, (void)screen_x, (void)screen_y; }
  // A column dragged to another place, or made wider or narrower.
  virtual void EvColumnMoved(int from, int to) { (void)from, (void)to; }
  virtual void EvColumnResized(int column, int width) { (void)column, (void)width; }
  virtual void EvCurrentRowChanged(int row) { (void)row; }
  // Ctrl+C, Ctrl+Ins or the copy command, while rows are selected.
  virtual void EvCopy() {}

  // The copy command (編集's コピー) while rows are selected.
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;

 private:
  std::string name_, search_name_;
  unsigned search_limit_;
};

// Puts a text (UTF-8) on the clipboard.
void SetClipboardText(std::string_view utf8);

// A popup menu made on the spot, each item running its own action when it
// is chosen (after the menu has closed). Texts are UTF-8 with "&" before a
// mnemonic, as menu resources hold them.
struct TPopupItem {
  std::string Text{};  // empty: a separator
  std::function<void()> Chosen{};
  bool Enabled = true;
  bool Checkable = false, Checked = false;
  std::vector<TPopupItem> Items{};  // a submenu when not empty
};
// Opens it at a point of the screen, over `owner`.
void PopupItems(TWindow& owner, std::vector<TPopupItem> items, int screen_x, int screen_y);
