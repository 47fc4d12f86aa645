/*
 * Ties each TWindow to a Qt widget, either made by Create or lent through AttachHandle, and keeps
 * the tree of parents and children. Create makes the widget, binds it, places it and then has
 * SetupWindow create the children inside it. Binding marks the widget with its window and installs
 * a hook that turns focus, close and key events into Ev calls; ReleaseHandle undoes both.
 * HookNotifications turns the signals of controls into EvCommand calls with Windows notification
 * codes. Texts are Shift-JIS on the program's side and are converted on the way in and out.
 */
#include "platform/window.h"

#include <algorithm>
#include <cstring>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVariant>
#include <QWidget>

#include "base/sjis.h"
#include "platform/accessible_names.h"
#include "platform/font.h"
#include "platform/keyboard_state.h"
#include "platform/module.h"
#include "platform/qt_text.h"

namespace {
constexpr const char* kWindowProperty = "vk_window";
constexpr const char* kControlIdProperty = "vk_control_id";

// Multi-line texts keep CR LF in the program and LF in the widget.
QString ToWidgetText(const char* sjis) {
  QString text = FromSjis(sjis ? std::string_view(sjis) : std::string_view());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

std::string FromWidgetText(QString text, bool multi_line) {
  // Only a multi-line text gets its CR back: "a\nb" becomes four bytes, as GetWindowTextLength
  // counts them.
  if (multi_line) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return ToSjis(text);
}
}  // namespace

// Forwards the widget's events that matter to the window object, and notices
// when Qt destroys the widget on its own.
class TWindowHook : public QObject {
 public:
  explicit TWindowHook(TWindow* window) : Window(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Window->widget_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
      // A popup, or another program's window, takes the keyboard only for a while.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason) return false;
      // Only the loss is passed over: when the window becomes active again, EvSetFocus is called.
      if (reason == Qt::ActiveWindowFocusReason && event->type() == QEvent::FocusOut) return false;
      if (event->type() == QEvent::FocusIn)
        Window->EvSetFocus();
      else
        Window->EvKillFocus();
      return false;
    }
    if (watched == Window->widget_ && event->type() == QEvent::Close) {
      // A refusal ignores the event and also stops it here, so the widget's own close handling
      // never runs.
      if (Window->EvClose()) {
        event->accept();
        return false;
      }
      event->ignore();
      return true;
    }
    if (watched == Window->widget_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const Qt::KeyboardModifiers m = key->modifiers();
      // True from EvKeyDown keeps the key from the widget.
      return Window->EvKeyDown(VirtualKey(key->key()), m & Qt::ShiftModifier, m & Qt::ControlModifier,
                               m & Qt::AltModifier);
    }
    return false;
  }

  TWindow* Window;
};

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : Parent(parent), title_(title ? title : ""), module_(module) {
  if (Parent) {
    Parent->children_.push_back(this);
    // The parent's module is taken over once, here or in SetParent; a later change in the parent
    // does not follow.
    if (!module_) module_ = Parent->module_;
  }
}

TWindow::~TWindow() {
  // Children first, newest first, as their widgets lie inside ours.
  while (!children_.empty()) {
    TWindow* child = children_.back();
    // The loop ends because each child takes itself off the list. Children must therefore come
    // from new, or be gone before their parent.
    delete child;  // removes itself from Children
  }
  // CleanupWindow is not called on this path; only Destroy runs it.
  ReleaseHandle();
  if (Parent) {
    auto& siblings = Parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

HWND TWindow::GetHandle() const { return widget_; }

TModule* TWindow::GetModule() const { return module_ ? module_ : TModule::Program(); }

// Only the tree of window objects changes; an existing widget stays inside its old parent widget.
void TWindow::SetParent(TWindow* parent) {
  if (Parent == parent) return;
  if (Parent) {
    auto& siblings = Parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  Parent = parent;
  if (Parent) {
    Parent->children_.push_back(this);
    if (!module_) module_ = Parent->module_;
  }
}

bool TWindow::Create() {
  if (widget_) return true;
  QWidget* parent_widget = Parent ? Parent->ChildContainer() : nullptr;
  QWidget* widget = CreateWidget(parent_widget);
  if (!widget) return false;
  // PlaceWidget and SetupWindow both work on widget_, so binding comes first, and the children
  // come last because they are made inside this widget.
  Bind(widget, true);
  PlaceWidget();
  SetupWindow();
  return true;
}

void TWindow::AttachHandle(HWND handle) {
  if (!handle || handle == widget_) return;
  ReleaseHandle();
  // The widget is borrowed: ReleaseHandle will let go of it without deleting it. An empty title
  // leaves the text it already has.
  Bind(handle, false);
  if (!title_.empty()) SetWindowText(title_.c_str());
}

void TWindow::Bind(QWidget* widget, bool owned) {
  widget_ = widget;
  owns_widget_ = owned;
  widget->setProperty(kWindowProperty, QVariant::fromValue(static_cast<void*>(this)));
  // An Id of 0 leaves any id already on the widget.
  if (Attr.Id) SetControlId(widget, Attr.Id);
  hook_ = new TWindowHook(this);
  widget->installEventFilter(hook_);
  // When a parent widget takes this one with it, the pointer is cleared and ReleaseHandle does not
  // delete it a second time.
  QObject::connect(widget, &QObject::destroyed, hook_, [this] { widget_ = nullptr; });
  HandleAttached();
}

void TWindow::ReleaseHandle() {
  QWidget* widget = widget_;
  TWindowHook* hook = hook_;
  // Cleared before anything is deleted, so code that runs while the widget goes down finds no
  // handle.
  widget_ = nullptr;
  hook_ = nullptr;
  if (widget) {
    widget->removeEventFilter(hook);
    widget->setProperty(kWindowProperty, QVariant());
  }
  delete hook;  // drops the destroyed() connection with it
  if (widget && owns_widget_) delete widget;
  owns_widget_ = false;
}

void TWindow::Destroy() {
  // A copy of the list, as a child's cleanup may change it. Children go first, while their
  // parent's widget still stands; the objects themselves remain and can be created again.
  for (TWindow* child : std::vector<TWindow*>(children_)) child->Destroy();
  if (widget_) {
    CleanupWindow();
    ReleaseHandle();
  }
}

QWidget* TWindow::CreateWidget(QWidget* parent_widget) { return new QWidget(parent_widget); }

void TWindow::PlaceWidget() {
  QWidget* w = widget_;
  if (!title_.empty()) SetWindowText(title_.c_str());
  w->setGeometry(Attr.X, Attr.Y, std::max(Attr.W, 0), std::max(Attr.H, 0));
  if (Attr.Style & WS_DISABLED) w->setEnabled(false);
  // A widget without a parent is not shown here; it waits for Show.
  if (w->parentWidget() && (Attr.Style & WS_VISIBLE)) w->show();
}

QWidget* TWindow::ChildContainer() const { return widget_; }

void TWindow::SetupWindow() {
  // Children bound to a resource, or with a handle already, are passed over. The copy allows for
  // windows added meanwhile.
  for (TWindow* child : std::vector<TWindow*>(children_))
    if (!child->bound_to_resource_ && !child->GetHandle()) child->Create();
}

void TWindow::CleanupWindow() {}

namespace {
constexpr char kCaptionedControl[] = "vk_captions";
}  // namespace

void CaptionControl(QLabel* caption, QWidget* control) {
  // The label remembers its control, so the name can be worked out again whenever the label's text
  // changes.
  caption->setProperty(kCaptionedControl, QVariant::fromValue<QObject*>(control));
  NameCaptionedControl(caption);
}

void NameCaptionedControl(QLabel* caption) {
  auto* control = qobject_cast<QWidget*>(caption->property(kCaptionedControl).value<QObject*>());
  // A label that captions nothing ends here, which lets SetWindowText call this for each label.
  if (!control) return;
  control->setAccessibleName(CaptionName(caption->text()));
}

void TWindow::SetAccessibleName(const char* sjis) {
  if (widget_) widget_->setAccessibleName(FromSjisZ(sjis));
}

void TWindow::SetWindowText(const char* sjis) {
  // Kept even without a widget; PlaceWidget applies it once there is one.
  title_ = sjis ? sjis : "";
  QWidget* w = widget_;
  if (!w) return;
  const QString text = ToWidgetText(sjis);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->setPlainText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
    label->setAccessibleName(AccessibleText(text));
    NameCaptionedControl(label);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
    group->setAccessibleName(AccessibleText(text));
  } else {
    w->setWindowTitle(text);
  }
}

std::string TWindow::GetWindowTextString() const {
  QWidget* w = widget_;
  // The stored title serves only until there is a widget; after that the widget is read, since the
  // user may have typed into it.
  if (!w) return title_;
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromWidgetText(edit->text(), false);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return FromWidgetText(plain->toPlainText(), true);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return FromWidgetText(button->text(), false);
  if (auto* label = qobject_cast<QLabel*>(w)) return FromWidgetText(label->text(), false);
  if (auto* group = qobject_cast<QGroupBox*>(w)) return FromWidgetText(group->title(), false);
  return FromWidgetText(w->windowTitle(), false);
}

int TWindow::GetWindowText(char* buffer, int max_bytes) const {
  if (!buffer || max_bytes <= 0) return 0;
  const std::string text = GetWindowTextString();
  // One byte is left for the NUL, which the result does not count: six ASCII letters into a buffer
  // of 5 give 4.
  const std::string_view kept = SjisPrefix(text, static_cast<std::size_t>(max_bytes - 1));
  std::memcpy(buffer, kept.data(), kept.size());
  buffer[kept.size()] = '\0';
  return static_cast<int>(kept.size());
}

int TWindow::GetWindowTextLength() const { return static_cast<int>(GetWindowTextString().size()); }

void TWindow::EnableWindow(bool enable) {
  if (widget_) widget_->setEnabled(enable);
}

bool TWindow::IsWindowEnabled() const { return widget_ && widget_->isEnabled(); }

void TWindow::MoveWindow(int x, int y, int w, int h, bool repaint) {
  if (!widget_) {
    // Kept for PlaceWidget. Once the widget exists, it alone holds the position and Attr is not
    // updated.
    Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
    return;
  }
  widget_->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
  if (repaint) widget_->update();
}

TRect TWindow::GetWindowRect() const {
  if (!widget_) return {};
  QRect r = widget_->frameGeometry();
  // A child's geometry is relative to its parent, so it is turned into screen coordinates; a
  // top-level window's already is.
  if (QWidget* parent = widget_->parentWidget(); parent && !widget_->isWindow())
    r.moveTopLeft(parent->mapToGlobal(r.topLeft()));
  // Right and bottom lie one past the last pixel: left 10 and width 100 give 110, where QRect's
  // right() would say 109.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool TWindow::Show(int cmd_show) {
  QWidget* w = widget_;
  if (!w) return false;
  const bool was_visible = w->isVisible();
  switch (cmd_show) {
    case SW_HIDE:
      w->hide();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      w->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      w->showNormal();
      break;
    default:
      w->show();
      break;
  }
  return was_visible;
}

bool TWindow::EvKeyDown(unsigned, bool, bool, bool) { return false; }

// Tells whether the widget itself is hidden, so it can be true while a parent is not shown, unlike
// isVisible().
bool TWindow::IsWindowVisible() const { return widget_ && !widget_->isHidden(); }

bool TWindow::IsIconic() const { return widget_ && widget_->isMinimized(); }

void TWindow::Invalidate(bool) {
  if (widget_) widget_->update();
}

void TWindow::SetWindowFont(const TFont& font, bool redraw) {
  if (!widget_) return;
  widget_->setFont(font.Font());
  if (redraw) widget_->update();
}

void TWindow::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

bool TWindow::HasFocus() const {
  QWidget* focus = QApplication::focusWidget();
  // Focus in an inner widget counts too, as with a table whose grid has the keyboard.
  return widget_ && focus && (focus == widget_ || widget_->isAncestorOf(focus));
}

bool TWindow::EvCommand(unsigned, HWND, unsigned) { return false; }

bool TWindow::EvCommandEnable(TCommandEnabler&) { return false; }

bool TWindow::EvClose() { return CanClose(); }

bool TWindow::CanClose() {
  // Children without a widget are not asked, and the first refusal ends the round.
  for (TWindow* child : std::vector<TWindow*>(children_))
    if (child->GetHandle() && !child->CanClose()) return false;
  return true;
}

bool TWindow::EvContextMenu(int screen_x, int screen_y) {
  // The request climbs from parent to parent until one handles it, and is false at the top.
  return Parent != nullptr && Parent->EvContextMenu(screen_x, screen_y);
}

TWindow* TWindow::FromHandle(HWND handle) {
  // Starts at the widget and climbs to the nearest one bound to a window, so the grid inside a
  // table's box leads to the table.
  for (QWidget* w = handle; w; w = w->parentWidget()) {
    const QVariant v = w->property(kWindowProperty);
    if (v.isValid()) return static_cast<TWindow*>(v.value<void*>());
  }
  return nullptr;
}

void TWindow::SetControlId(HWND control, int id) {
  if (control) control->setProperty(kControlIdProperty, id);
}

int TWindow::GetControlId(HWND control) {
  if (!control) return 0;
  const QVariant v = control->property(kControlIdProperty);
  return v.isValid() ? v.toInt() : 0;
}

HWND TWindow::FindControl(HWND parent, int id) {
  if (!parent) return nullptr;
  // Searches all levels below the parent but not the parent itself; the first match wins when an
  // id occurs twice.
  const auto widgets = parent->findChildren<QWidget*>();
  for (QWidget* w : widgets)
    if (GetControlId(w) == id) return w;
  return nullptr;
}

void TWindow::HookNotifications(HWND control) {
  // Once per control, whoever asks first (its object or its dialog).
  if (!control || control->property("vk_hooked").toBool()) return;
  control->setProperty("vk_hooked", true);
  // The id is read when the signal comes, so one set after hooking still counts. The connections
  // end with the control, so this window has to last as long as the control can send.
  auto send = [this, control](unsigned code) {
    EvCommand(static_cast<unsigned>(GetControlId(control)), control, code);
  };
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(button, &QAbstractButton::clicked, control, [send] { send(BN_CLICKED); });
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    // A selection made by the user or the program; clearing the list is none.
    QObject::connect(list, &QListWidget::itemSelectionChanged, control, [send, list] {
      if (!list->selectedItems().isEmpty()) send(LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, control, [send] { send(LBN_DBLCLK); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QObject::connect(edit, &QLineEdit::textChanged, control, [send] { send(EN_CHANGE); });
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    QObject::connect(plain, &QPlainTextEdit::textChanged, control, [send] { send(EN_CHANGE); });
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // CBN_SELCHANGE has the same number.
    QObject::connect(combo, &QComboBox::currentIndexChanged, control, [send] { send(LBN_SELCHANGE); });
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    QObject::connect(spin, &QSpinBox::valueChanged, control, [send] { send(EN_CHANGE); });
  }
}
