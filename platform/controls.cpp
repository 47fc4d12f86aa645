/*
 * Wraps Qt widgets as the window library's controls. Constructors record id, style and position in
 * Attr; CreateWidget makes the Qt widget from them, and HandleAttached, where a control has one,
 * applies the stored state and lets the parent hook the widget's notifications. Methods find the
 * widget by casting GetHandle(), so without one they do nothing, report an error or use pending
 * values, depending on the control. List lines carry their Shift-JIS bytes beside the displayed
 * text, and the list widget can draw one more column next to them.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QValidator>

#include "platform/accessible_names.h"
#include "platform/command_table.h"
#include "platform/commands.h"
#include "platform/edit_limit.h"
#include "platform/qt_text.h"

namespace {
// Keeps a line edit's text within a rule of the program's.
class TRuleLimit : public TEditLimit {
 public:
  TRuleLimit(TEdit::TTextRule rule, QObject* parent) : TEditLimit(parent), Rule(std::move(rule)) {}
  // The rule is handed UTF-8, as QString::toStdString makes it, and not Shift-JIS.
  bool Fits(const QString& text) const override { return Rule(text.toStdString()); }
  TEdit::TTextRule Rule;
};

// Only a one-line box is held to its limit: the program's one multi-line
// box is the detail window, which has none and takes its texts whole.
void ApplyLimit(QWidget* widget, unsigned text_limit) {
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (!edit) return;
  // Zero stands for no limit and must be dealt with first: 0 - 1 below would wrap round to the
  // largest unsigned value.
  if (text_limit == 0) {
    edit->setValidator(nullptr);
    return;
  }
  // The validator gets one less than text_limit, so 21 gives 20. The edit is its parent and
  // deletes it.
  edit->setValidator(new TSjisByteLimit(text_limit - 1, edit));
}

// Assigns Attr.Style instead of adding to it, so a constructor that wants further style bits has
// to add them after this call.
void PrepareChild(TWindow& w, int x, int y, int wd, int h, uint32_t style) {
  w.Attr.Style = WS_CHILD | WS_VISIBLE | style;
  w.Attr.X = x;
  w.Attr.Y = y;
  w.Attr.W = wd;
  w.Attr.H = h;
}
}  // namespace

// --- TStatic

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, unsigned text_limit,
                 TModule* module)
    : TWindow(parent, title, module), TextLimit(text_limit) {
  Attr.Id = id;
  PrepareChild(*this, x, y, w, h, 0);
}

// The form for a control bound to a resource: it sets the id and the flag, and leaves Attr's style
// and geometry as the base class made them.
TStatic::TStatic(TWindow* parent, int resource_id, unsigned text_limit, TModule* module)
    : TWindow(parent, nullptr, module), TextLimit(text_limit) {
  Attr.Id = resource_id;
  bound_to_resource_ = true;
}

QWidget* TStatic::CreateWidget(QWidget* parent_widget) {
  auto* label = new QLabel(parent_widget);
  // The low two bits select the alignment; a value that is neither kSsRight nor kSsCenter is shown
  // at the left.
  const uint32_t align = Attr.Style & 0x3;
  label->setAlignment((align == kSsRight    ? Qt::AlignRight
                       : align == kSsCenter ? Qt::AlignHCenter
                                            : Qt::AlignLeft) |
                      Qt::AlignVCenter);
  return label;
}

// Needs the widgets of both the label and the control, so a call before either is created has no
// effect.
void TStatic::Names(TWindow& control) {
  if (auto* label = qobject_cast<QLabel*>(GetHandle()); label && control.GetHandle())
    CaptionControl(label, control.GetHandle());
}

// --- TEdit

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, unsigned text_limit, bool multiline,
             TModule* module)
    : TWindow(parent, text, module), TextLimit(text_limit) {
  Attr.Id = id;
  PrepareChild(*this, x, y, w, h, WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL);
  // Added after PrepareChild, whose assignment would otherwise wipe these bits out.
  if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;
}

TEdit::TEdit(TWindow* parent, int resource_id, unsigned text_limit, TModule* module)
    : TWindow(parent, nullptr, module), TextLimit(text_limit) {
  Attr.Id = resource_id;
  bound_to_resource_ = true;
}

// ES_MULTILINE decides between two unrelated Qt classes, which is why the methods below try a cast
// to each. The bit has to be set before the widget is created.
QWidget* TEdit::CreateWidget(QWidget* parent_widget) {
  if (Attr.Style & ES_MULTILINE) {
    auto* edit = new QPlainTextEdit(parent_widget);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The style bits permit a scroll bar and do not force one: with WS_VSCROLL it appears once the
    // text is taller than the box.
    edit->setVerticalScrollBarPolicy((Attr.Style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy((Attr.Style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(Attr.Style & WS_BORDER)) edit->setFrameShape(QFrame::NoFrame);
    return edit;
  }
  auto* edit = new QLineEdit(parent_widget);
  if (!(Attr.Style & WS_BORDER)) edit->setFrame(false);
  return edit;
}

void TEdit::HandleAttached() {
  // The widget's type decides here, for a control whose style was not given ES_MULTILINE by a
  // constructor.
  if (qobject_cast<QPlainTextEdit*>(GetHandle())) Attr.Style |= ES_MULTILINE;
  // A line edit holds one validator, so a text rule replaces the byte limit and does not add to
  // it.
  if (rule_)
    SetTextRule(rule_);
  else
    ApplyLimit(GetHandle(), TextLimit);
  // Read-only can come from an earlier SetReadOnly or from the style. Going through SetReadOnly
  // also sets read_only_, which the editing methods test.
  if (read_only_ || (Attr.Style & ES_READONLY)) SetReadOnly(true);
  if (Parent) Parent->HookNotifications(GetHandle());
}

// Keeps three things in step: the flag the commands test, the style bit and the widget itself.
// Without a widget the first two are kept, and HandleAttached applies them later.
void TEdit::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  if (read_only)
    Attr.Style |= ES_READONLY;
  else
    Attr.Style &= ~ES_READONLY;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle())) {
    plain->setReadOnly(read_only);
    // Read-only text can still be selected with the mouse and the keyboard.
    if (read_only) plain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  } else if (auto* line = qobject_cast<QLineEdit*>(GetHandle())) {
    line->setReadOnly(read_only);
  }
}

bool TEdit::IsReadOnly() const { return read_only_; }

// Taken by value, so HandleAttached can pass rule_ itself: the copy is made before the move
// assigns it back. Without a widget the rule waits for HandleAttached; a multi-line box stores it
// but gets no validator.
void TEdit::SetTextRule(TTextRule rule) {
  rule_ = std::move(rule);
  if (auto* line = qobject_cast<QLineEdit*>(GetHandle())) line->setValidator(new TRuleLimit(rule_, line));
}

// Positions count QString's UTF-16 units, not Shift-JIS bytes. With nothing selected both are the
// caret's position, and without a widget both are 0.
void TEdit::GetSelection(int& start, int& end) const {
  start = end = 0;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle())) {
    const QTextCursor c = plain->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
  } else if (auto* line = qobject_cast<QLineEdit*>(GetHandle())) {
    // QLineEdit reports a selection start of -1 when nothing is selected, so that case takes the
    // caret instead.
    if (line->hasSelectedText()) {
      start = line->selectionStart();
      end = line->selectionEnd();
    } else {
      start = end = line->cursorPosition();
    }
  }
}

void TEdit::SetSelection(int start, int end) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle())) {
    QTextCursor c = plain->textCursor();
    // The first call moves the anchor and the caret to start; KeepAnchor then leaves the anchor
    // there while the caret goes to end.
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    plain->setTextCursor(c);
  } else if (auto* line = qobject_cast<QLineEdit*>(GetHandle())) {
    // QLineEdit wants a length where the text cursor wants a position: 2 to 5 becomes start 2,
    // length 3.
    line->setSelection(start, end - start);
  }
}

bool TEdit::HasSelection() const {
  int start, end;
  GetSelection(start, end);
  return start != end;
}

void TEdit::Copy() {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle()))
    plain->copy();
  else if (auto* line = qobject_cast<QLineEdit*>(GetHandle()))
    line->copy();
}

void TEdit::Cut() {
  // The enabler already grays Cut for a read-only box, but the method can also be called directly.
  if (read_only_) return;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle()))
    plain->cut();
  else if (auto* line = qobject_cast<QLineEdit*>(GetHandle()))
    line->cut();
}

void TEdit::Paste() {
  if (read_only_) return;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle()))
    plain->paste();
  else if (auto* line = qobject_cast<QLineEdit*>(GetHandle()))
    line->paste();
}

void TEdit::Undo() {
  if (read_only_) return;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle()))
    plain->undo();
  else if (auto* line = qobject_cast<QLineEdit*>(GetHandle()))
    line->undo();
}

void TEdit::DeleteSelection() {
  // The selection test matters for the line edit: without a selection, del() would remove the
  // character to the right of the caret.
  if (read_only_ || !HasSelection()) return;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle()))
    plain->textCursor().removeSelectedText();
  else if (auto* line = qobject_cast<QLineEdit*>(GetHandle()))
    line->del();
}

// Empties the whole box whatever is selected, unlike DeleteSelection.
void TEdit::Clear() {
  if (read_only_) return;
  SetWindowText("");
}

bool TEdit::CanUndo() const {
  if (read_only_) return false;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetHandle())) return plain->document()->isUndoAvailable();
  if (auto* line = qobject_cast<QLineEdit*>(GetHandle())) return line->isUndoAvailable();
  return false;
}

bool TEdit::CanPaste() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // Asks for text alone: a clipboard that holds just a picture gives an empty string, and Paste is
  // grayed.
  return !read_only_ && clipboard && !clipboard->text().isEmpty();
}

namespace {
// The edit commands of the focused box: what each does and when it can.
constexpr TCommandRow<TEdit> kEditRows[] = {
    {CM_EDITUNDO, CM_EDITUNDO, [](TEdit& e, unsigned) { e.Undo(); },
     [](TEdit& e, TCommandEnabler& ce) { ce.Enable(e.CanUndo()); }},
    {CM_EDITCUT, CM_EDITCUT, [](TEdit& e, unsigned) { e.Cut(); },
     [](TEdit& e, TCommandEnabler& ce) { ce.Enable(e.HasSelection() && !e.IsReadOnly()); }},
    {CM_EDITCOPY, CM_EDITCOPY, [](TEdit& e, unsigned) { e.Copy(); },
     [](TEdit& e, TCommandEnabler& ce) { ce.Enable(e.HasSelection()); }},
    {CM_EDITPASTE, CM_EDITPASTE, [](TEdit& e, unsigned) { e.Paste(); },
     [](TEdit& e, TCommandEnabler& ce) { ce.Enable(e.CanPaste()); }},
    {CM_EDITDELETE, CM_EDITDELETE, [](TEdit& e, unsigned) { e.DeleteSelection(); },
     [](TEdit& e, TCommandEnabler& ce) { ce.Enable(e.HasSelection() && !e.IsReadOnly()); }},
    {CM_EDITCLEAR, CM_EDITCLEAR, [](TEdit& e, unsigned) { e.Clear(); },
     [](TEdit& e, TCommandEnabler& ce) { ce.Enable(!e.IsReadOnly()); }},
};

// Built at the first call and shared by all edit boxes; the box concerned is passed to each row's
// functions. The table stores a span over kEditRows and no copy, which works because that array
// lives as long as the program.
const TCommandTable<TEdit>& EditCommands() {
  static const TCommandTable<TEdit> kTable = [] {
    TCommandTable<TEdit> t;
    t.Add(kEditRows);
    return t;
  }();
  return kTable;
}
}  // namespace

bool TEdit::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  // A control handle marks a notification, whose id is a control's and might equal a command's, so
  // the table is consulted just for commands.
  if (!hWndCtl && EditCommands().Dispatch(*this, id)) return true;
  return TWindow::EvCommand(id, hWndCtl, notify_code);
}

bool TEdit::EvCommandEnable(TCommandEnabler& ce) {
  // True means that a row answered, not that the command is enabled. A read-only box thus answers
  // for Paste with a grayed command, and the windows after it in the chain are not asked.
  return EditCommands().Enable(*this, ce) || TWindow::EvCommandEnable(ce);
}

// --- TButton

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool is_default,
                 TModule* module)
    : TWindow(parent, text, module) {
  Attr.Id = id;
  PrepareChild(*this, x, y, w, h, WS_TABSTOP | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
}

TButton::TButton(TWindow* parent, int resource_id, TModule* module) : TWindow(parent, nullptr, module) {
  Attr.Id = resource_id;
  bound_to_resource_ = true;
}

QWidget* TButton::CreateWidget(QWidget* parent_widget) {
  auto* button = new QPushButton(parent_widget);
  // The low four bits hold the kind of button as one number, so they are compared as a whole and
  // not tested bit by bit.
  button->setDefault((Attr.Style & 0xF) == BS_DEFPUSHBUTTON);
  return button;
}

void TButton::HandleAttached() {
  if (Parent) Parent->HookNotifications(GetHandle());
}

// --- TGroupBox

TGroupBox::TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, text, module) {
  Attr.Id = id;
  PrepareChild(*this, x, y, w, h, BS_GROUPBOX);
}

TGroupBox::TGroupBox(TWindow* parent, int resource_id, TModule* module) : TWindow(parent, nullptr, module) {
  Attr.Id = resource_id;
  bound_to_resource_ = true;
}

QWidget* TGroupBox::CreateWidget(QWidget* parent_widget) { return new QGroupBox(parent_widget); }

// --- TCheckBox

TCheckBox::TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group,
                     TModule* module)
    : TWindow(parent, title, module), Group(group) {
  Attr.Id = id;
  PrepareChild(*this, x, y, w, h, WS_TABSTOP | BS_AUTOCHECKBOX);
}

TCheckBox::TCheckBox(TWindow* parent, int resource_id, TGroupBox* group, TModule* module)
    : TWindow(parent, nullptr, module), Group(group) {
  Attr.Id = resource_id;
  bound_to_resource_ = true;
}

QWidget* TCheckBox::CreateWidget(QWidget* parent_widget) { return new QCheckBox(parent_widget); }

void TCheckBox::HandleAttached() {
  // The cast to the base class accepts other kinds of Qt button besides QCheckBox, which is also
  // why setCheckable is needed.
  if (auto* box = qobject_cast<QAbstractButton*>(GetHandle())) {
    box->setCheckable(true);
    // Set before the parent hooks the widget, so the initial state is in place before anyone
    // listens for changes.
    box->setChecked(pending_check_ == BF_CHECKED);
  }
  if (Parent) Parent->HookNotifications(GetHandle());
}

int TCheckBox::GetCheck() const {
  // Once there is a widget it has the truth: a click by the user changes it and leaves
  // pending_check_ as it was.
  if (auto* box = qobject_cast<QAbstractButton*>(GetHandle())) return box->isChecked() ? BF_CHECKED : BF_UNCHECKED;
  return pending_check_;
}

void TCheckBox::SetCheck(int state) {
  // Two states are known: whatever differs from BF_CHECKED counts as unchecked.
  pending_check_ = state == BF_CHECKED ? BF_CHECKED : BF_UNCHECKED;
  if (auto* box = qobject_cast<QAbstractButton*>(GetHandle())) box->setChecked(pending_check_ == BF_CHECKED);
}

// --- TListBox

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, nullptr, module) {
  Attr.Id = id;
  // LBS_SORT is on by default here, so a line's index need not follow the order of adding; see
  // AddString.
  PrepareChild(*this, x, y, w, h, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT);
}

TListBox::TListBox(TWindow* parent, int resource_id, TModule* module) : TWindow(parent, nullptr, module) {
  Attr.Id = resource_id;
  bound_to_resource_ = true;
}

namespace {
// A list box with no selection keeps its caret on the first line: gaining
// the focus selects nothing, and the first Down chooses the second line, as
// the platform's list boxes do.
void CaretOnFirstLine(QListWidget* list) {
  // NoUpdate moves the current index without touching the selection, which setCurrentRow would
  // change. The test for a selection keeps the caret from being taken away from a chosen line.
  if (list->count() && list->selectedItems().isEmpty() && list->selectionModel())
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

// A line is heard without the blanks that pad its columns; made only when a
// screen reader asks, so filling the list costs nothing more.
class TListLine : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  QVariant data(int role) const override {
    if (role == Qt::AccessibleTextRole) return AccessibleText(text());
    return QListWidgetItem::data(role);
  }
};

bool MovesTheCaret(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // Shift is let through; with Ctrl or Alt the key does not count as a plain caret move.
      return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    default:
      return false;
  }
}

// With nothing selected, a key that moves the caret selects the line it
// leaves the caret on and shows it, also when the caret stays put: Home and
// Up on the first line, PageUp at the top. Qt's list view moves only when
// the line changes, so Home did nothing after a refill.
void SelectWhereTheCaretStays(QListWidget* list) {
  const QModelIndex caret = list->currentIndex();
  // An existing selection means that the key already did its work, or that the user's choice
  // stands.
  if (!caret.isValid() || !list->selectedItems().isEmpty() || !list->selectionModel()) return;
  list->selectionModel()->select(caret, QItemSelectionModel::ClearAndSelect);
  list->scrollTo(caret);
}

// The list of a list box, with the column beside its lines: the cells are
// painted by the delegate and the header by a strip above the lines, so the
// items' texts stay what the program added.
class TListWidget : public QListWidget {
 public:
  explicit TListWidget(QWidget* parent);

  void SetColumn(const QString& header, QStringList cells, bool shown);
  void SetLines(std::span<const std::string_view> sjis);
  bool HasColumn() const { return shown_; }
  const QString& Header() const { return header_text_; }
  // A row without a cell gives an empty string, so there may be fewer cells than lines.
  QString Cell(int row) const { return row >= 0 && row < cells_.size() ? cells_[row] : QString(); }
  // In content coordinates: the column's left edge and width.
  int ColumnLeft() const { return text_width_ + Gap(); }
  int ColumnWidth() const { return cell_width_; }
  QString HeaderLabel() const { return QStringLiteral("(") + header_text_ + QStringLiteral(")"); }
  // Lines of their own widths: each measured once as it comes, every one as
  // wide as the widest, so that the layout stays that of lines alike.
  void MeasureLines() {
    // Stays on from here, so lines that AddString brings later are measured too.
    measured_ = true;
    MeasureAll();
  }
  void Measure(const QString& text) {
    // The maximum can just grow here; MeasureAll and Forget are what bring it down. TextMargin is
    // added because the style draws the text inside that margin.
    if (measured_) widest_line_ = std::max(widest_line_, fontMetrics().horizontalAdvance(text) + TextMargin());
  }
  // For an emptied list. measured_ is kept, so the next lines are measured again from zero.
  void Forget() { widest_line_ = 0; }
  // Zero has no effect in the delegate's maximum, so an unmeasured list keeps its usual width.
  int WidestLineWidth() const { return measured_ ? widest_line_ : 0; }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QListWidget::focusInEvent(event);
    // Follows the base handler, so this has the last word on where the caret stands.
    CaretOnFirstLine(this);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    // A request from the keyboard has no useful mouse position, so the menu is placed by the
    // current line.
    AskContextMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : KeyboardMenuPoint());
  }
  // Shift+F10 everywhere; the Menu key where the window system does not
  // turn it into a context menu request itself.
  void keyPressEvent(QKeyEvent* event) override {
    const bool shift_f10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    // With a popup open, the Menu key is left to the normal handling and asks for no second menu.
    if (shift_f10 || (event->key() == Qt::Key_Menu && !QApplication::activePopupWidget())) {
      event->accept();
      AskContextMenu(KeyboardMenuPoint());
      return;
    }
    // Qt handles the key first: if that selected a line, the step after it finds a selection and
    // does nothing.
    QListWidget::keyPressEvent(event);
    if (MovesTheCaret(event)) SelectWhereTheCaretStays(this);
  }
  void changeEvent(QEvent* event) override {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
      // Both widths depend on the font: the widest line here, and the column's position and the
      // header's height in Relayout.
      MeasureAll();
      Relayout();
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    QListWidget::resizeEvent(event);
    PlaceHeader();
  }
  void scrollContentsBy(int dx, int dy) override {
    QListWidget::scrollContentsBy(dx, dy);
    // The strip is no part of the viewport and does not scroll with it, so a sideways move has to
    // repaint it. A vertical one does not change it.
    if (dx != 0 && header_strip_) header_strip_->update();
  }

 private:
  class THeaderStrip;

  // The style's own margins around a line's text.
  int TextMargin() const { return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1); }
  void MeasureAll() {
    widest_line_ = 0;
    for (int i = 0; i < count(); ++i) Measure(item(i)->text());
    // Item sizes are cached by the view, so a new widest line shows after a fresh layout.
    scheduleDelayedItemsLayout();
  }
  bool measured_ = false;
  int widest_line_ = 0;

  // The space between the lines and the column is two digits wide, so it grows with the font.
  int Gap() const { return 2 * fontMetrics().horizontalAdvance(QLatin1Char('0')); }
  // Below the current line, or the top of the list.
  QPoint KeyboardMenuPoint() const {
    const QRect line = visualItemRect(currentItem());
    const QPoint at = line.isValid() ? QPoint(line.left() + Gap(), line.bottom()) : QPoint(0, 0);
    return viewport()->mapToGlobal(at);
  }
  void AskContextMenu(QPoint global) {
    // EvContextMenu receives global screen coordinates, from the mouse and from the keyboard
    // alike.
    if (TWindow* window = TWindow::FromHandle(this)) window->EvContextMenu(global.x(), global.y());
  }
  void Relayout();
  void PlaceHeader();
  int NumberWidth(const QString& cell, const QFontMetrics& metrics);

  QString header_text_;
  // Matched to the lines by position and not by item: a line that moves to another row does not
  // take its cell along.
  QStringList cells_;  // by row
  bool shown_ = false;
  int text_width_ = 0;
  int cell_width_ = 0;
  // Widths without the margin, valid for width_font_ alone; Relayout empties the table when the
  // font differs.
  QHash<QString, int> line_widths_;
  QFont width_font_;
  qreal digit_advance_[11] = {};  // 0 to 9, then the minus sign
  // Empty until the first measurement, so the advances are computed once even if the list has the
  // default font.
  std::optional<QFont> digit_font_;
  // The lines' texts as last set, by their bytes: a list shows the same
  // lines in ever new orders, and converting them was most of a refill.
  QHash<QByteArray, QString> line_texts_;
  QWidget* header_strip_ = nullptr;  // made when a column is first shown
};

const QString kScrolledAwayLabel = QStringLiteral("(… →)");

class TListWidget::THeaderStrip : public QWidget {
 public:
  explicit THeaderStrip(TListWidget* list) : QWidget(list), list_(list) {
    setAutoFillBackground(true);
    setObjectName(QStringLiteral("keyColumnHeader"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(list_->font());
    // Turns a content position into one inside the strip: the viewport's offset from the strip,
    // plus the column's left edge, minus the scroll offset. With equal left edges, a column at 200
    // and a scroll of 50 it gives 150.
    const int left = list_->viewport()->x() - x() + list_->ColumnLeft() - list_->horizontalScrollBar()->value();
    const QRect column(left, 0, list_->ColumnWidth(), height());
    // The name sits over the values' right edge while that is in sight.
    // Scrolled away, a pointer to them at the edge instead: the name there
    // read as if it named the column under it, and an empty strip as an
    // empty line.
    if (column.right() < width())
      painter.drawText(column, Qt::AlignRight | Qt::AlignVCenter, list_->HeaderLabel());
    else
      painter.drawText(rect().adjusted(0, 0, -1, 0), Qt::AlignRight | Qt::AlignVCenter, kScrolledAwayLabel);
  }

 private:
  TListWidget* list_;
};

// Paints each line as the style does, then its cell in the column.
class TColumnDelegate : public QStyledItemDelegate {
 public:
  explicit TColumnDelegate(TListWidget* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (!list_->HasColumn()) return;
    // option.rect has already been moved by the scroll offset, so none is subtracted here, unlike
    // in the header strip.
    const QRect cell(option.rect.left() + list_->ColumnLeft(), option.rect.top(), list_->ColumnWidth(),
                     option.rect.height());
    const bool selected = option.state & QStyle::State_Selected;
    // The painter is shared with the lines that follow, so font and pen have to be put back.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(cell, Qt::AlignRight | Qt::AlignVCenter, list_->Cell(index.row()));
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The view uses uniform item sizes and applies one line's hint to all, so each hint has to be
    // as wide as the widest line or longer lines would be cut off.
    size.setWidth(std::max(size.width(), list_->WidestLineWidth()));
    if (list_->HasColumn()) size.setWidth(std::max(size.width(), list_->ColumnLeft() + list_->ColumnWidth() + 4));
    return size;
  }

 private:
  TListWidget* list_;
};

// setItemDelegate does not take ownership; the delegate is deleted with the list because the list
// is its parent.
TListWidget::TListWidget(QWidget* parent) : QListWidget(parent) { setItemDelegate(new TColumnDelegate(this)); }

void TListWidget::SetColumn(const QString& header, QStringList cells, bool shown) {
  // Stored before the early return below, so header and cells are replaced even when nothing is
  // shown.
  header_text_ = header;
  cells_ = std::move(cells);
  // No column before and none now: the lines are laid out as they were.
  if (!shown && !shown_) return;
  // Also reached when a shown column is switched off, since Relayout then has to give back the
  // header's room.
  shown_ = shown;
  Relayout();
}

void TListWidget::SetLines(std::span<const std::string_view> sjis) {
  clear();
  // The old cells belong to the old rows, so the column goes with the lines; the caller sets a new
  // one after this.
  SetColumn(QString(), {}, false);
  QHash<QByteArray, QString> texts;
  texts.reserve(static_cast<qsizetype>(sjis.size()));
  for (const std::string_view line : sjis) {
    // A deep copy, so the caller's views need to stay valid during this call and no longer.
    const QByteArray bytes(line.data(), static_cast<qsizetype>(line.size()));
    const auto known = line_texts_.constFind(bytes);
    // Looks in the table of the previous fill first and converts just the lines that were not in
    // it.
    const QString text = known != line_texts_.cend() ? *known : FromSjis(line);
    texts.insert(bytes, text);
    auto* item = new TListLine(text);
    // The original bytes travel with the item: GetStringAt returns these and does not convert the
    // shown text back.
    item->setData(Qt::UserRole, bytes);
    addItem(item);
  }
  // Replaced and not merged: lines absent from this fill drop out, so the table is no larger than
  // the last set of lines.
  line_texts_ = std::move(texts);
  CaretOnFirstLine(this);
}

int TListWidget::NumberWidth(const QString& cell, const QFontMetrics& metrics) {
  // The cells are numbers: the sum of their characters' advances, each
  // taken once per font, instead of laying each cell out as text, which
  // was most of a refill. Anything else is measured whole.
  if (!digit_font_ || *digit_font_ != font()) {
    // Recorded along with the advances below, so they are computed again just when the list's font
    // differs.
    digit_font_ = font();
    const QFontMetricsF exact(*digit_font_);
    for (int i = 0; i < 11; ++i) digit_advance_[i] = exact.horizontalAdvance(QLatin1Char("0123456789-"[i]));
  }
  qreal width = 0;
  for (const QChar c : cell) {
    const char16_t u = c.unicode();
    if (u == u'-')
      width += digit_advance_[10];
    else if (u >= u'0' && u <= u'9')
      width += digit_advance_[u - u'0'];
    else
      return metrics.horizontalAdvance(cell);
  }
  // Fractions are summed and rounded up once: three digits of 7.4 make 22.2 and so 23, where
  // rounding each would make 24. An empty cell is 0 wide.
  return static_cast<int>(std::ceil(width));
}

void TListWidget::Relayout() {
  text_width_ = 0;
  cell_width_ = 0;
  if (shown_) {
    const QFontMetrics metrics = fontMetrics();
    const int margin = TextMargin();
    // The header is the least width of the column; wider cells extend it below.
    cell_width_ = metrics.horizontalAdvance(HeaderLabel());
    for (const QString& cell : cells_) cell_width_ = std::max(cell_width_, NumberWidth(cell, metrics));
    // A list holds the same few hundred lines in ever new orders: their
    // widths are measured once per font (and afresh after many lines).
    if (width_font_ != font() || line_widths_.size() > 20000) {
      // Widths from another font would be wrong, and the limit keeps the table from growing
      // without end in a long session.
      line_widths_.clear();
      width_font_ = font();
    }
    for (int i = 0; i < count(); ++i) {
      const QString text = item(i)->text();
      auto known = line_widths_.constFind(text);
      if (known == line_widths_.cend()) known = line_widths_.insert(text, metrics.horizontalAdvance(text));
      // Cached widths are bare, so the margin is added here. The maximum places the column to the
      // right of the longest line.
      text_width_ = std::max(text_width_, *known + margin);
    }
  }
  // Frees a band above the lines for the header, one text line and 4 pixels high; without a column
  // the margin returns to 0.
  setViewportMargins(0, shown_ ? fontMetrics().height() + 4 : 0, 0, 0);
  if (shown_ && !header_strip_) header_strip_ = new THeaderStrip(this);
  // A strip once made is hidden and kept for the next column. The explicit call is also needed to
  // show it, as a child added to a visible widget starts out hidden.
  if (header_strip_) header_strip_->setVisible(shown_);
  // Has to come after the margins are set, because it takes the strip's height and position from
  // them.
  PlaceHeader();
  // The lines' width includes the column now, or no longer.
  scheduleDelayedItemsLayout();
  viewport()->update();
}

void TListWidget::PlaceHeader() {
  if (!header_strip_) return;
  const QRect inside = viewport()->geometry();
  // The viewport begins below its top margin, so the strip goes that much higher: a viewport at y
  // 22 with a margin of 20 puts it at y 2, 20 high.
  header_strip_->setGeometry(inside.left(), inside.top() - viewportMargins().top(), inside.width(),
                             viewportMargins().top());
  // Repaints even if the geometry is the same, since the header text or the column's place may
  // have changed.
  header_strip_->update();
}
}  // namespace

QWidget* TListBox::CreateWidget(QWidget* parent_widget) {
  auto* list = new TListWidget(parent_widget);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Spares the view from asking for every line's size. It relies on the delegate's sizeHint giving
  // a width that fits all lines.
  list->setUniformItemSizes(true);
  return list;
}

void TListBox::HandleAttached() {
  // Sorting is decided here from the style, before the program can add lines through the handle.
  if (auto* list = qobject_cast<QListWidget*>(GetHandle())) list->setSortingEnabled((Attr.Style & LBS_SORT) != 0);
  if (Parent) Parent->HookNotifications(GetHandle());
}

namespace {
QListWidget* ListOf(const TListBox& box) { return qobject_cast<QListWidget*>(box.GetHandle()); }

}  // namespace

int TListBox::AddString(const char* sjis) {
  QListWidget* list = ListOf(*this);
  if (!list) return LB_ERR;
  auto* item = new TListLine(FromSjisZ(sjis));
  // The bytes as given, with a null pointer kept as an empty string.
  item->setData(Qt::UserRole, QByteArray(sjis ? sjis : ""));
  // TListWidget has no Q_OBJECT of its own, so qobject_cast cannot tell it from a QListWidget. The
  // line is measured before it is added, so the width is known when the view lays it out.
  if (auto* lines = dynamic_cast<TListWidget*>(list)) lines->Measure(item->text());
  list->addItem(item);
  // The first line gives the caret a place; later ones leave it alone.
  if (list->count() == 1) CaretOnFirstLine(list);
  // Asks the list for the place, because a sorted one may insert anywhere: adding "A" to "B" and
  // "C" returns 0, not 2.
  return list->row(item);
}

void TListBox::SetStrings(std::span<const std::string_view> sjis) {
  if (auto* lines = dynamic_cast<TListWidget*>(ListOf(*this))) lines->SetLines(sjis);
}

void TListBox::ClearList() {
  QListWidget* list = ListOf(*this);
  if (!list) return;
  list->clear();
  if (auto* lines = dynamic_cast<TListWidget*>(list)) {
    // Forgets the widest line as well, or a refill with shorter lines would keep the old width.
    lines->Forget();
    lines->SetColumn(QString(), {}, false);
  }
}

int TListBox::GetCount() const {
  QListWidget* list = ListOf(*this);
  // No widget gives LB_ERR, which a caller can tell from the 0 of an empty list.
  return list ? list->count() : LB_ERR;
}

std::string TListBox::GetStringAt(int index) const {
  QListWidget* list = ListOf(*this);
  if (!list || index < 0 || index >= list->count()) return {};
  const QByteArray bytes = list->item(index)->data(Qt::UserRole).toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int TListBox::GetStringLen(int index) const {
  QListWidget* list = ListOf(*this);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  // Counts Shift-JIS bytes without the terminating zero: a line of two kanji has length 4.
  return static_cast<int>(GetStringAt(index).size());
}

// The caller's buffer must hold GetStringLen(index) + 1 bytes, as no size is passed. An empty line
// is no error: it writes just the zero and returns 0.
int TListBox::GetString(char* buffer, int index) const {
  const int len = GetStringLen(index);
  if (len == LB_ERR || !buffer) return LB_ERR;
  const std::string text = GetStringAt(index);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = '\0';
  return len;
}

int TListBox::GetSelIndex() const {
  QListWidget* list = ListOf(*this);
  if (!list) return LB_ERR;
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? LB_ERR : list->row(selected.first());
}

int TListBox::SetSelIndex(int index) {
  QListWidget* list = ListOf(*this);
  if (!list) return LB_ERR;
  // A negative index takes the selection away, which counts as success; the caret stays where it
  // was. An index past the end is refused below and leaves the selection as it is.
  if (index < 0) {
    list->clearSelection();
    return 0;
  }
  if (index >= list->count()) return LB_ERR;
  list->setCurrentRow(index);
  return index;
}

void TListBox::MeasureLines() {
  if (auto* list = dynamic_cast<TListWidget*>(ListOf(*this))) list->MeasureLines();
}

void TListBox::SetColumn(const char* header, const std::vector<std::string>& cells) {
  auto* list = dynamic_cast<TListWidget*>(ListOf(*this));
  if (!list) return;
  const QString title = FromSjisZ(header);
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(cells.size()));
  for (const std::string& cell : cells) texts.push_back(FromSjis(cell));
  // The column shows when there is a title or at least one cell, so an empty title with no cells
  // removes it. Cells go by row, so call this when the lines are in their final order.
  list->SetColumn(title, std::move(texts), !title.isEmpty() || !cells.empty());
}

bool TListBox::HasColumn() const {
  auto* list = dynamic_cast<TListWidget*>(ListOf(*this));
  return list && list->HasColumn();
}

std::string TListBox::GetColumnHeader() const {
  auto* list = dynamic_cast<TListWidget*>(ListOf(*this));
  // An empty result can also mean a column without a title; HasColumn tells the two apart.
  return list && list->HasColumn() ? ToSjis(list->Header()) : std::string();
}

std::string TListBox::GetColumnCell(int index) const {
  auto* list = dynamic_cast<TListWidget*>(ListOf(*this));
  // The index is checked against the lines; a line beyond the given cells yields an empty string
  // through Cell.
  if (!list || !list->HasColumn() || index < 0 || index >= list->count()) return {};
  return ToSjis(list->Cell(index));
}

// --- TComboBox

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, nullptr, module) {
  Attr.Id = id;
  PrepareChild(*this, x, y, w, h, WS_TABSTOP);
}

QWidget* TComboBox::CreateWidget(QWidget* parent_widget) { return new QComboBox(parent_widget); }

void TComboBox::HandleAttached() {
  if (auto* box = qobject_cast<QComboBox*>(GetHandle())) {
    // Moves over the choices added before the box existed, in their order, so the indexes
    // AddString returned stay valid.
    for (const std::string& choice : pending_) box->addItem(FromSjis(choice));
    pending_.clear();
    // Needed even when nothing was chosen: the first addItem makes a QComboBox select entry 0, and
    // -1 here undoes that.
    box->setCurrentIndex(pending_index_);
  }
  if (Parent) Parent->HookNotifications(GetHandle());
}

int TComboBox::AddString(const char* sjis) {
  auto* box = qobject_cast<QComboBox*>(GetHandle());
  if (!box) {
    // Until there is a widget the choices wait here as Shift-JIS and are converted in
    // HandleAttached.
    pending_.push_back(sjis);
    return static_cast<int>(pending_.size()) - 1;
  }
  box->addItem(FromSjisZ(sjis));
  return box->count() - 1;
}

int TComboBox::GetCount() const {
  auto* box = qobject_cast<QComboBox*>(GetHandle());
  return box ? box->count() : static_cast<int>(pending_.size());
}

int TComboBox::GetSelIndex() const {
  auto* box = qobject_cast<QComboBox*>(GetHandle());
  const int index = box ? box->currentIndex() : pending_index_;
  // Qt reports no choice as -1; callers get LB_ERR for it.
  return index < 0 ? LB_ERR : index;
}

void TComboBox::SetSelIndex(int index) {
  // Checked against the present count, so add the choices first: index 2 with two choices becomes
  // -1, no choice.
  pending_index_ = index >= 0 && index < GetCount() ? index : -1;
  if (auto* box = qobject_cast<QComboBox*>(GetHandle())) box->setCurrentIndex(pending_index_);
}

// --- TNumberBox

TNumberBox::TNumberBox(TWindow* parent, int id, int lo, int hi, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, nullptr, module), lo_(lo), hi_(hi) {
  Attr.Id = id;
  PrepareChild(*this, x, y, w, h, WS_BORDER | WS_TABSTOP);
}

QWidget* TNumberBox::CreateWidget(QWidget* parent_widget) {
  auto* box = new QSpinBox(parent_widget);
  // Arrows would take the room of the digits in a row of nine.
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setAlignment(Qt::AlignRight);
  // The range comes before HandleAttached sets the value, as the default range of 0 to 99 would
  // cut a larger one.
  box->setRange(lo_, hi_);
  return box;
}

void TNumberBox::HandleAttached() {
  // Given before the parent hooks the box, as with the check box.
  if (auto* box = qobject_cast<QSpinBox*>(GetHandle())) box->setValue(pending_value_);
  if (Parent) Parent->HookNotifications(GetHandle());
}

int TNumberBox::GetValue() const {
  auto* box = qobject_cast<QSpinBox*>(GetHandle());
  // What the user types goes to the widget and not to pending_value_, so the widget is asked
  // whenever it exists.
  return box ? box->value() : pending_value_;
}

void TNumberBox::SetValue(int value) {
  // Needs lo_ to be no greater than hi_, which std::clamp requires. With a range of 0 to 99, 120
  // is stored as 99, so GetValue gives a value in range even before the widget is made.
  pending_value_ = std::clamp(value, lo_, hi_);
  if (auto* box = qobject_cast<QSpinBox*>(GetHandle())) box->setValue(pending_value_);
}
