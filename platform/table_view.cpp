/*
 * Shows a searchable table whose cell texts are asked of the owner when the view needs them.
 * CreateWidget builds a box holding the search line, the headers and the grid around one model;
 * the setters put columns and a row count into that model, and the user's actions come back
 * through the Ev hooks. The box's Quiet counter, raised while a setter changes the widgets, keeps
 * those changes from coming back as the user's. The methods find the box through the window's
 * handle, and do nothing or give an empty answer while there is none.
 */
#include "platform/table_view.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/accessible_names.h"
#include "platform/application.h"
#include "platform/commands.h"
#include "platform/edit_limit.h"
#include "platform/frame.h"
#include "platform/qt_text.h"

namespace {

// Rows and columns as the owner describes them; each cell asked of it when
// it comes into view.
class TRowModel : public QAbstractTableModel {
 public:
  TRowModel(const TTableView& owner, QObject* parent) : QAbstractTableModel(parent), owner_(owner) {}

  // Null columns keep the present ones, which is how SetRowCount changes the rows alone. A
  // negative count becomes 0. The reset also makes the view drop its selection and current cell.
  void Reset(const std::vector<TTableView::TColumn>* columns, int rows) {
    beginResetModel();
    if (columns) columns_ = *columns;
    rows_ = std::max(rows, 0);
    endResetModel();
  }
  void Refresh() {
    // The signal needs two valid corner cells, so an empty table sends none.
    if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount() - 1));
  }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const TTableView::TColumn* Column(int c) const {
    // Null for a column out of range, which data() and headerData() use as their bounds check; an
    // invalid index has column -1 and ends here too.
    return c >= 0 && c < ColumnCount() ? &columns_[static_cast<std::size_t>(c)] : nullptr;
  }
  int Count() const { return rows_; }

  // The table is flat: a cell has no rows or columns beneath it, so a valid parent gives 0.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount(); }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const TTableView::TColumn* column = Column(index.column());
    if (!index.isValid() || !column || index.row() >= rows_) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
      return QString::fromStdString(owner_.CellText(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Alignment(*column));
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    const TTableView::TColumn* column = orientation == Qt::Horizontal ? Column(section) : nullptr;
    if (!column) return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return FromSjis(column->Title);
    if (role == Qt::ToolTipRole && !column->Tip.empty()) return FromSjis(column->Tip);
    if (role == Qt::AccessibleTextRole) return AccessibleText(FromSjis(column->Title));
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Alignment(*column));
    return {};
  }

 private:
  static Qt::Alignment Alignment(const TTableView::TColumn& c) {
    return (c.RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  }
  const TTableView& owner_;
  std::vector<TTableView::TColumn> columns_;
  int rows_ = 0;
};

// The column headers, with a cell of their own for the keyboard.
class THeader : public QHeaderView {
 public:
  THeader(TTableView& owner, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), owner_(owner) {
    // Tab focus only, so a click on a header leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    setSectionsClickable(true);
    setSectionsMovable(true);
    setSortIndicatorShown(true);
    // Section -1 shows no arrow until SetSortIndicator names a column.
    setSortIndicator(-1, Qt::AscendingOrder);
    setHighlightSections(false);
  }
  // Clamped when read, so a stored section may outlast a change of columns: 7 with 4 columns left
  // reads as 3. It is -1 only when there are no columns.
  int Cursor() const { return count() == 0 ? -1 : std::clamp(cursor_section_, 0, count() - 1); }
  // Takes the logical index, which stays with a column wherever it is moved. The whole viewport is
  // repainted, since the old cell loses its frame as the new one gains it, and the title becomes
  // the description for screen readers.
  void SetCursor(int logical) {
    cursor_section_ = logical;
    viewport()->update();
    if (count() > 0 && model())
      setAccessibleDescription(model()->headerData(Cursor(), Qt::Horizontal, Qt::DisplayRole).toString());
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    // Whatever the base class does to the painter's state is undone before the focus frame is
    // drawn over the section.
    painter->save();
    QHeaderView::paintSection(painter, rect, logical);
    painter->restore();
    if (!hasFocus() || logical != Cursor()) return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
  }
  void focusInEvent(QFocusEvent* event) override {
    QHeaderView::focusInEvent(event);
    // Setting the cursor to itself draws the frame and renews the description as the keyboard
    // arrives.
    SetCursor(Cursor());
  }
  void focusOutEvent(QFocusEvent* event) override {
    QHeaderView::focusOutEvent(event);
    viewport()->update();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // The arrow keys step through the columns as they stand on the screen, while the cursor holds
    // a logical index, so it is turned into a visual one here and back again below.
    const int visual = visualIndex(Cursor());
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Home:
      case Qt::Key_End: {
        if (!plain || count() == 0) break;
        int to = event->key() == Qt::Key_Left    ? visual - 1
                 : event->key() == Qt::Key_Right ? visual + 1
                 : event->key() == Qt::Key_Home  ? 0
                                                 : count() - 1;
        // Left on the first column gives -1 and stays at 0; Right on the last stays there
        // likewise.
        to = std::clamp(to, 0, count() - 1);
        SetCursor(logicalIndex(to));
        return;
      }
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        // Goes straight to the hook. A mouse click comes through sectionClicked instead, where
        // CreateWidget first moves the cursor to the clicked column.
        if (plain && Cursor() >= 0) owner_.EvHeaderClicked(Cursor());
        return;
      case Qt::Key_Menu:
      case Qt::Key_F10:
        // The Menu key counts with any modifiers, F10 only with Shift alone; other uses of F10 go
        // on to the base class.
        if (event->key() == Qt::Key_Menu || event->modifiers() == Qt::ShiftModifier) {
          AskMenu(Cursor(), KeyboardMenuPoint());
          return;
        }
        break;
      default:
        break;
    }
    QHeaderView::keyPressEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    // The mouse names the column under it, -1 past the last one; a keyboard request has no such
    // position and takes the cursor's column.
    if (event->reason() == QContextMenuEvent::Mouse)
      AskMenu(logicalIndexAt(event->pos()), event->globalPos());
    else
      AskMenu(Cursor(), KeyboardMenuPoint());
  }

 private:
  // The lower left corner of the cursor's header cell, so the menu opens beneath it; with no
  // columns, the left edge.
  QPoint KeyboardMenuPoint() const {
    const int logical = Cursor();
    const int x = logical < 0 ? 0 : sectionViewportPosition(logical);
    return viewport()->mapToGlobal(QPoint(x, height()));
  }
  void AskMenu(int logical, QPoint global) { owner_.EvHeaderMenu(logical, global.x(), global.y()); }

  TTableView& owner_;
  int cursor_section_ = 0;
};

// The rows: one selected line per row, Home and End to the first and last.
class TGrid : public QTableView {
 public:
  TGrid(TTableView& owner, QWidget* parent) : QTableView(parent), owner_(owner) {}

 protected:
  // Qt's own Home and End move along the row and need Ctrl to change rows. Here they change the
  // row and keep the column, or take column 0 when no cell is current.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const int rows = model() ? model()->rowCount() : 0;
    if ((action == MoveHome || action == MoveEnd) && rows > 0) {
      const int column = std::max(currentIndex().column(), 0);
      return model()->index(action == MoveHome ? 0 : rows - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Tested apart from the Copy shortcut, so that it works where the platform's bindings leave it
    // out.
    const bool ctrl_ins = event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier;
    if (event->matches(QKeySequence::Copy) || ctrl_ins) {
      // Taken even when nothing is selected, because the base class would otherwise put the
      // current cell's text on the clipboard by itself.
      event->accept();
      if (selectionModel() && selectionModel()->hasSelection()) owner_.EvCopy();
      return;
    }
    const bool shift_f10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    // While a popup is open the Menu key is not taken as a request for another menu.
    if (shift_f10 || (event->key() == Qt::Key_Menu && !QApplication::activePopupWidget())) {
      event->accept();
      // The menu opens below the current row, or at the top left corner when there is no current
      // row and the rectangle is invalid.
      const QRect row = visualRect(currentIndex());
      const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
      const QPoint global = viewport()->mapToGlobal(at);
      owner_.EvContextMenu(global.x(), global.y());
      return;
    }
    QTableView::keyPressEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    owner_.EvContextMenu(event->globalPos().x(), event->globalPos().y());
  }
  void changeEvent(QEvent* event) override {
    QTableView::changeEvent(event);
    // The same sum as in the box's constructor, so the rows follow a later font: a font 16 pixels
    // high gives rows of 20.
    if (event->type() == QEvent::FontChange) verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  }

 private:
  TTableView& owner_;
};

// The box, the headers and the rows, and what the owner's calls change
// without telling it.
class TTableBox : public QWidget {
 public:
  TTableBox(TTableView& owner, QWidget* parent)
      : QWidget(parent),
        Search(new QLineEdit(this)),
        Grid(new TGrid(owner, this)),
        Header(new THeader(owner, Grid)),
        Model(new TRowModel(owner, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(Search);
    layout->addWidget(Grid);
    Search->setClearButtonEnabled(true);
    Grid->setHorizontalHeader(Header);
    // This gives the grid the selection model whose signals CreateWidget connects, so it has to
    // come before those connections; setting another model later would leave them on the old one.
    Grid->setModel(Model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);
    Grid->setTabKeyNavigation(false);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 4);
    Header->setStretchLastSection(false);
    // The view's own sorting is off, which would hide the arrow too.
    Header->setSortIndicatorShown(true);
    // Focus given to the box, as TWindow::SetFocus does, lands on the rows.
    setFocusProxy(Grid);
    for (QWidget* w : Ring()) w->installEventFilter(this);
  }

  std::vector<QWidget*> Ring() const { return {Grid, Search, Header}; }

  // Sees a key before the widget it was meant for; true keeps it from going further. Escape is
  // taken only while there is text to clear, and passes on from an empty box. Clearing sends
  // textChanged, so the owner hears of it as of typing.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == Search && key->key() == Qt::Key_Escape && !Search->text().isEmpty()) {
      Search->clear();
      return true;
    }
    // Shift+Tab may arrive as Backtab or as Tab with Shift held, so both count as going back.
    const bool back =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier);
    if ((key->key() != Qt::Key_Tab && !back) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
      return false;
    // Tab goes round the three within the window.
    const std::vector<QWidget*> ring = Ring();
    const auto at = std::find(ring.begin(), ring.end(), watched);
    if (at == ring.end()) return false;
    const std::size_t i = static_cast<std::size_t>(at - ring.begin());
    // With three widgets, forward from the headers (2) is 3 % 3 = 0, the grid, and back from the
    // grid is (0 + 2) % 3 = 2, the headers. The size is added before the 1 is taken off, as an
    // unsigned 0 - 1 would wrap.
    const std::size_t next = back ? (i + ring.size() - 1) % ring.size() : (i + 1) % ring.size();
    ring[next]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
  }

  // Members are built in the order declared, and Header takes Grid as its parent, so Grid must
  // stay before it.
  QLineEdit* Search;
  TGrid* Grid;
  THeader* Header;
  TRowModel* Model;
  // A count and not a flag, so that one TQuiet inside another does not end the silence early.
  int Quiet = 0;          // the owner's own changes under way
  bool Ascending = true;  // the direction the arrow shows
  // It keeps a row from being reported twice, and goes back to -1 when the rows or columns are
  // reset.
  int Chosen = -1;        // the row last chosen, by the user or the owner
};

// Null before the widget is created and after it is gone, so callers have to test it.
TTableBox* BoxOf(const TTableView& view) { return dynamic_cast<TTableBox*>(view.GetHandle()); }

// While the owner changes the box, it hears nothing of it.
class TQuiet {
 public:
  explicit TQuiet(TTableBox* box) : box_(box) {
    if (box_) ++box_->Quiet;
  }
  ~TQuiet() {
    if (box_) --box_->Quiet;
  }
  TQuiet(const TQuiet&) = delete;
  TQuiet& operator=(const TQuiet&) = delete;

 private:
  // Turns null if the box is destroyed in the meantime, and the destructor then leaves the count
  // alone.
  QPointer<TTableBox> box_;
};

// Room for the title and its sort arrow, or for the widest value.
int DefaultWidth(const QFontMetrics& metrics, const TTableView::TColumn& column) {
  // With a font 16 high and digits 8 wide, a title of 40 asks for 40 + 32 = 72 and 6 characters
  // for 48 + 16 = 64, so the column gets 72.
  const int title = metrics.horizontalAdvance(FromSjis(column.Title)) + 2 * metrics.height();
  const int values = column.Characters * metrics.horizontalAdvance(QLatin1Char('0')) + metrics.height();
  return std::max(title, values);
}

}  // namespace

TTableView::TTableView(TWindow* parent, int id, const char* name, const char* search_name, unsigned search_limit,
                       TModule* module)
    : TWindow(parent, nullptr, module),
      name_(name ? name : ""),
      search_name_(search_name ? search_name : ""),
      search_limit_(search_limit) {
  // Only the settings are recorded here; Create later has CreateWidget build the box from them.
  Attr.Id = id;
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
}

// The connections have the box as their context and end with it. Each handler looks at Quiet
// first, so only changes made outside the setters reach the hooks.
QWidget* TTableView::CreateWidget(QWidget* parent_widget) {
  auto* box = new TTableBox(*this, parent_widget);
  box->Grid->setAccessibleName(FromSjis(name_));
  box->Search->setAccessibleName(FromSjis(search_name_));
  box->Search->setPlaceholderText(FromSjis(search_name_));
  // The limit counts the closing NUL as well: 81 lets 80 bytes in. With 0 no validator is set.
  if (search_limit_ > 0) box->Search->setValidator(new TSjisByteLimit(search_limit_ - 1, box->Search));
  QObject::connect(box->Search, &QLineEdit::textChanged, box, [this, box] {
    if (!box->Quiet) EvSearchChanged();
  });
  QObject::connect(box->Search, &QLineEdit::returnPressed, box, [this, box] {
    if (!box->Quiet) EvSearchEntered();
  });
  QObject::connect(box->Header, &QHeaderView::sectionClicked, box, [this, box](int logical) {
    box->Header->SetCursor(logical);
    if (!box->Quiet) EvHeaderClicked(logical);
  });
  QObject::connect(box->Header, &QHeaderView::sectionMoved, box, [this, box](int, int from, int to) {
    if (box->Quiet) return;
    // The owner orders its columns anew and sets them again; until then the
    // headers keep theirs, so a column is where the owner thinks it is.
    {
      // Moving the section back sends sectionMoved again, and Quiet makes that second call return
      // at once. A column dragged from 1 to 3 is moved from 3 to 1.
      const TQuiet quiet(box);
      box->Header->moveSection(to, from);
    }
    QPointer<TTableBox> alive = box;
    // The hook waits for the event loop, so an owner that sets its columns there does not reset
    // the model while the header is still inside its own signal.
    QMetaObject::invokeMethod(
        box,
        [this, alive, from, to] {
          if (alive) EvColumnMoved(from, to);
        },
        Qt::QueuedConnection);
  });
  QObject::connect(box->Header, &QHeaderView::sectionResized, box, [this, box](int logical, int, int width) {
    if (!box->Quiet) EvColumnResized(logical, width);
  });
  // A row the user chose is the current one once it is selected too (a
  // click makes it current first): gaining the focus puts the keyboard on
  // the first row without choosing it, as the list box does.
  const auto chosen = [this, box] {
    const QModelIndex current = box->Grid->currentIndex();
    const int row = current.isValid() && box->Grid->selectionModel()->isRowSelected(current.row(), QModelIndex())
                        ? current.row()
                        : -1;
    // One choice can send both signals below. The first that finds the row current and selected is
    // reported, and Chosen stops the other.
    if (box->Quiet || row < 0 || row == box->Chosen) return;
    // Stored before the hook runs, so a SetCurrentRow made inside the hook has the last word.
    box->Chosen = row;
    EvCurrentRowChanged(row);
  };
  QObject::connect(box->Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, box, chosen);
  QObject::connect(box->Grid->selectionModel(), &QItemSelectionModel::selectionChanged, box, chosen);
  return box;
}

// Keeps the row count, though the reset drops the selection. The columns live only in the box's
// model, so the widget has to exist before they are set.
void TTableView::SetColumns(const std::vector<TColumn>& columns) {
  TTableBox* box = BoxOf(*this);
  if (!box) return;
  // Without this, each resizeSection below would come back as EvColumnResized.
  const TQuiet quiet(box);
  const int rows = box->Model->Count();
  box->Model->Reset(&columns, rows);
  box->Chosen = -1;
  const QFontMetrics metrics = box->Grid->fontMetrics();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const TColumn& column = columns[static_cast<std::size_t>(c)];
    box->Header->resizeSection(c, column.Width > 0 ? column.Width : DefaultWidth(metrics, column));
  }
  // Stores the clamped cursor, in case there are fewer columns now, and renews its description
  // from the new titles.
  box->Header->SetCursor(box->Header->Cursor());
}

int TTableView::GetColumnCount() const {
  const TTableBox* box = BoxOf(*this);
  return box ? box->Model->ColumnCount() : 0;
}

int TTableView::GetColumnWidth(int column) const {
  const TTableBox* box = BoxOf(*this);
  return box && column >= 0 && column < box->Model->ColumnCount() ? box->Header->sectionSize(column) : 0;
}

std::string TTableView::GetColumnTitle(int column) const {
  const TTableBox* box = BoxOf(*this);
  const TColumn* c = box ? box->Model->Column(column) : nullptr;
  return c ? c->Title : std::string();
}

std::string TTableView::GetColumnTip(int column) const {
  const TTableBox* box = BoxOf(*this);
  const TColumn* c = box ? box->Model->Column(column) : nullptr;
  return c ? c->Tip : std::string();
}

void TTableView::SetRowCount(int rows) {
  TTableBox* box = BoxOf(*this);
  if (!box) return;
  const TQuiet quiet(box);
  box->Model->Reset(nullptr, rows);
  // Left at 4, it would make the user's choice of row 4 among the new rows look like a repeat, and
  // the owner would not hear of it.
  box->Chosen = -1;
}

int TTableView::GetRowCount() const {
  const TTableBox* box = BoxOf(*this);
  return box ? box->Model->Count() : 0;
}

void TTableView::RefreshCells() {
  if (TTableBox* box = BoxOf(*this)) box->Model->Refresh();
}

void TTableView::SetSortIndicator(int column, bool ascending) {
  TTableBox* box = BoxOf(*this);
  if (!box) return;
  const TQuiet quiet(box);
  // Kept beside the header's own order, which is set the other way round below, so IsSortAscending
  // need not turn it back.
  box->Ascending = ascending;
  // Qt points an ascending order's arrow down; the program's ↑ is ascending,
  // as its chains show it.
  box->Header->setSortIndicator(column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int TTableView::GetSortColumn() const {
  const TTableBox* box = BoxOf(*this);
  const int column = box ? box->Header->sortIndicatorSection() : -1;
  // The header may still name a section that a smaller set of columns no longer has; that counts
  // as none.
  return box && column >= 0 && column < box->Model->ColumnCount() ? column : -1;
}

bool TTableView::IsSortAscending() const {
  const TTableBox* box = BoxOf(*this);
  return !box || box->Ascending;
}

int TTableView::GetCurrentRow() const {
  const TTableBox* box = BoxOf(*this);
  if (!box) return -1;
  // This row need not be selected: gaining the focus can make a row current without choosing it.
  const QModelIndex current = box->Grid->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Selects the row alone and scrolls to it. A row outside the table clears both the selection and
// the current cell.
void TTableView::SetCurrentRow(int row) {
  TTableBox* box = BoxOf(*this);
  if (!box) return;
  const TQuiet quiet(box);
  QItemSelectionModel* selection = box->Grid->selectionModel();
  box->Chosen = row < box->Model->Count() ? row : -1;
  if (row < 0 || row >= box->Model->Count()) {
    selection->clear();
    return;
  }
  const int column = std::max(box->Grid->currentIndex().column(), 0);
  // The keyboard keeps its column where it can: column 5 with 3 columns becomes 2, and with no
  // current cell it is 0.
  const QModelIndex at = box->Model->index(row, std::min(column, std::max(box->Model->ColumnCount() - 1, 0)));
  selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  box->Grid->scrollTo(at);
}

std::vector<int> TTableView::GetSelectedRows() const {
  const TTableBox* box = BoxOf(*this);
  std::vector<int> rows;
  if (!box) return rows;
  // Qt does not promise an order here: choosing row 7 and then 2 may list 7 first, so the rows are
  // sorted.
  for (const QModelIndex& index : box->Grid->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TTableView::SelectAll() {
  if (TTableBox* box = BoxOf(*this)) box->Grid->selectAll();
}

std::string TTableView::GetSearchText() const {
  const TTableBox* box = BoxOf(*this);
  return box ? ToSjis(box->Search->text()) : std::string();
}

void TTableView::SetSearchText(const char* sjis) {
  TTableBox* box = BoxOf(*this);
  if (!box) return;
  // The owner gets no EvSearchChanged for its own text and has to act on it itself.
  const TQuiet quiet(box);
  box->Search->setText(FromSjisZ(sjis));
}

void TTableView::FocusSearch() {
  if (TTableBox* box = BoxOf(*this)) box->Search->setFocus(Qt::OtherFocusReason);
}

void TTableView::FocusTable() {
  if (TTableBox* box = BoxOf(*this)) box->Grid->setFocus(Qt::OtherFocusReason);
}

int TTableView::GetHeaderCursor() const {
  const TTableBox* box = BoxOf(*this);
  return box ? box->Header->Cursor() : -1;
}

namespace {
// The copy command is the rows' only while they have the keyboard: in the
// search box it is the box's own.
bool RowsHaveTheKeyboard(const TTableView& view) {
  const TTableBox* box = BoxOf(view);
  return box && QApplication::focusWidget() == box->Grid;
}
}  // namespace

bool TTableView::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  // A control's notification carries its handle, so only a command without one is taken as the
  // copy command. It counts as handled even with no row selected.
  if (!hWndCtl && id == CM_EDITCOPY && RowsHaveTheKeyboard(*this)) {
    if (!GetSelectedRows().empty()) EvCopy();
    return true;
  }
  return TWindow::EvCommand(id, hWndCtl, notify_code);
}

bool TTableView::EvCommandEnable(TCommandEnabler& ce) {
  // The same test as in EvCommand, so the command is enabled just when it would copy something.
  if (ce.GetId() != CM_EDITCOPY || !RowsHaveTheKeyboard(*this)) return TWindow::EvCommandEnable(ce);
  ce.Enable(!GetSelectedRows().empty());
  return true;
}

void SetClipboardText(std::string_view utf8) {
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

namespace {
// Fills a menu and, by calling itself, its submenus. The actions are moved out of the items, so
// the list is used up afterwards. An empty text makes a separator whatever else is set, and an
// item with a submenu does not use its own action.
void AddPopupItems(QMenu* menu, std::vector<TPopupItem>& items) {
  for (TPopupItem& item : items) {
    if (item.Text.empty()) {
      menu->addSeparator();
      continue;
    }
    const QString text = QString::fromStdString(item.Text);
    if (!item.Items.empty()) {
      QMenu* sub = menu->addMenu(text);
      sub->setEnabled(item.Enabled);
      AddPopupItems(sub, item.Items);
      continue;
    }
    QAction* action = menu->addAction(text);
    action->setEnabled(item.Enabled);
    action->setCheckable(item.Checkable);
    action->setChecked(item.Checked);
    // After the menu has closed, so a dialog it opens is not inside it.
    QObject::connect(action, &QAction::triggered, menu, [chosen = std::move(item.Chosen)] {
      // Posted to the application and not to the menu, which deletes itself on closing and would
      // take a waiting call with it. An item without an action just closes the menu.
      if (chosen) QMetaObject::invokeMethod(qApp, chosen, Qt::QueuedConnection);
    });
  }
}
}  // namespace

void PopupItems(TWindow& owner, std::vector<TPopupItem> items, int screen_x, int screen_y) {
  QWidget* parent = owner.GetHandle();
  if (!parent) return;
  auto* menu = new QMenu(parent);
  // popup() returns at once, so the menu has to outlive this function and deletes itself when it
  // closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (TApplication* app = TApplication::Current())
    if (TFrameWindow* main = app->GetMainWindow(); main && main->GetMenuStyle()) menu->setStyle(main->GetMenuStyle());
  AddPopupItems(menu, items);
  menu->popup(QPoint(screen_x, screen_y));
}
