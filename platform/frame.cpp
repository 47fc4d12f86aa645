#include "platform/frame.h"

#include <algorithm>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QUrl>

#include "platform/application.h"
#include "platform/commands.h"
#include "platform/font.h"
#include "platform/mdi.h"
#include "platform/module.h"
#include "platform/qt_text.h"
#include "platform/system_metrics.h"
#include "platform/xpm.h"

namespace {
unsigned CommandOf(const QAction* action) { return action ? action->data().toUInt() : 0; }

// Brings one menu's items up to date with their enablers.
void UpdateActions(const QList<QAction*>& actions) {
  TApplication* app = TApplication::Current();
  for (QAction* action : actions) {
    const unsigned id = CommandOf(action);
    if (!id || action->menu()) continue;
    TCommandEnabler ce(id);
    if (app) app->RouteCommandEnable(ce);
    action->setEnabled(ce.IsEnabled());
    const bool checked = ce.GetCheck() == BF_CHECKED;
    action->setCheckable(checked);
    action->setChecked(checked);
  }
}

void CollectActions(const QList<QAction*>& actions, std::vector<QAction*>& out) {
  for (QAction* action : actions) {
    out.push_back(action);
    if (QMenu* menu = action->menu()) CollectActions(menu->actions(), out);
  }
}

// The local files a drag carries; none when anything else rides along.
std::vector<std::string> DraggedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

// Takes a frame's drags and drops for it, wherever over the frame they are.
class TDropTarget : public QObject {
 public:
  TDropTarget(TFrameWindow* frame, QWidget* widget) : QObject(widget), frame_(frame) {}

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (frame_->CanDropFiles(DraggedFiles(drag->mimeData()).size()))
          drag->acceptProposedAction();
        else
          drag->ignore();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = DraggedFiles(drop->mimeData());
        if (!frame_->CanDropFiles(paths.size())) {
          drop->ignore();
          return true;
        }
        drop->acceptProposedAction();
        // After the drag has ended: a message box inside the drop would
        // hold the dragging program waiting for its answer.
        QPointer<QObject> alive = this;
        QMetaObject::invokeMethod(
            this,
            [this, alive, paths] {
              if (alive) frame_->EvDropFiles(paths);
            },
            Qt::QueuedConnection);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  TFrameWindow* frame_;
};

QString MenuText(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }

// On a title's popup until it has its items: the frame that makes them.
constexpr char kUnfilledOf[] = "vk_unfilled_of";

// Two items of one menu with the same mnemonic: the letter moves the
// highlight between them, and Enter chooses; neither opens by the letter.
// A letter that only one item has is Qt's to handle.
class TSharedMnemonics : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier) || key->text().isEmpty()) return false;
    const int letter = QKeySequence::mnemonic(QStringLiteral("&") + key->text())[0].key();
    QList<QAction*> sharing;
    for (QAction* a : menu->actions())
      if (a->isVisible() && !a->isSeparator() && QKeySequence::mnemonic(a->text())[0].key() == letter)
        sharing.push_back(a);
    if (sharing.size() < 2) return false;
    const qsizetype at = sharing.indexOf(menu->activeAction());
    QAction* next = sharing[(at + 1) % sharing.size()];
    // Walked to as the arrow keys walk, so that a popup item stays closed.
    for (qsizetype step = 0; step < menu->actions().size() && menu->activeAction() != next; ++step) {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QApplication::sendEvent(menu, &down);
    }
    return true;
  }
};

// Grayed items can be highlighted (and show their hints), as menus do for
// the keyboard and the mouse on the program's home system.
class TMenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* return_data) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, return_data);
  }
  // A title the keyboard has selected shows highlighted, open or not.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken)) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem selected(*item);
        selected.state |= State_Sunken;
        QProxyStyle::drawControl(element, &selected, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};
}  // namespace

// --- TFrameWindow

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* client_wnd, bool shrink_to_client,
                           TModule* module)
    : TWindow(parent, title, module), client_wnd_(client_wnd), shrink_to_client_(shrink_to_client) {
  Attr.Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  if (client_wnd_) client_wnd_->SetParent(this);
}

QWidget* TFrameWindow::CreateWidget(QWidget* parent_widget) {
  auto* window = new QMainWindow(parent_widget);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->setAcceptDrops(true);
  window->installEventFilter(new TDropTarget(this, window));
  return window;
}

bool TFrameWindow::CanDropFiles(std::size_t count) const { return client_wnd_ && client_wnd_->CanDropFiles(count); }

void TFrameWindow::EvDropFiles(const std::vector<std::string>& paths) {
  if (client_wnd_) client_wnd_->EvDropFiles(paths);
}

void TFrameWindow::PlaceWidget() {
  QWidget* w = GetHandle();
  SetWindowText(title_.c_str());
  if (!icon_image_.isNull()) w->setWindowIcon(icon_image_);
  if (w->isWindow()) {
    const TPlacement held = HeldToScreens({Attr.X, Attr.Y, Attr.W, Attr.H}, false);
    Attr.X = held.X, Attr.Y = held.Y, Attr.W = held.W, Attr.H = held.H;
  }
  w->move(Attr.X, Attr.Y);
  // A frame given no size gets one of the window system's choosing.
  if (Attr.W > 0 && Attr.H > 0)
    w->resize(Attr.W, Attr.H);
  else
    w->resize(w->sizeHint().expandedTo(QSize(400, 300)));
}

void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (client_wnd_ && client_wnd_->GetHandle()) InstallClient(client_wnd_->GetHandle());
  if (menu_id_) BuildMenu();
}

QWidget* TFrameWindow::ChildContainer() const { return GetHandle(); }

void TFrameWindow::InstallClient(QWidget* client) {
  if (auto* window = qobject_cast<QMainWindow*>(GetHandle())) window->setCentralWidget(client);
}

bool TFrameWindow::SetIcon(TModule* module, unsigned icon_id) {
  if (!module) module = GetModule();
  const TIconResource* res = module ? module->FindIcon(icon_id) : nullptr;
  if (!res || !res->Xpm) return false;
  // Every child shows the same few icons: each picture is read once.
  // Kept past the application's end: no picture outlives its use.
  static auto* pictures = new QHash<const TIconResource*, QIcon>;
  auto known = pictures->constFind(res);
  if (known == pictures->cend()) {
    const QPixmap pixmap = QPixmap::fromImage(ReadXpm(res->Xpm));
    if (pixmap.isNull()) return false;
    known = pictures->insert(res, QIcon(pixmap));
  }
  icon_image_ = *known;
  if (GetHandle()) GetHandle()->setWindowIcon(icon_image_);
  return true;
}

bool TFrameWindow::AssignMenu(unsigned menu_id) {
  menu_id_ = menu_id;
  if (GetHandle()) BuildMenu();
  return GetModule() && GetModule()->FindMenu(menu_id);
}

QMenuBar* TFrameWindow::Bar() const {
  auto* window = qobject_cast<QMainWindow*>(GetHandle());
  return window ? window->menuBar() : nullptr;
}

QMenuBar* TFrameWindow::GetMenuBar() {
  FillMenus();
  return Bar();
}

void TFrameWindow::BuildMenu() {
  auto* window = qobject_cast<QMainWindow*>(GetHandle());
  const TMenuResource* res = GetModule() ? GetModule()->FindMenu(menu_id_) : nullptr;
  if (!window || !res) return;
  QMenuBar* bar = window->menuBar();
  bar->clear();
  unfilled_.clear();
  if (!menu_style_) {
    menu_style_ = new TMenuStyle;
    menu_style_->setParent(bar);
    bar->setStyle(menu_style_);
  }
  if (!bar->property("vk_hints").toBool()) {
    bar->setProperty("vk_hints", true);
    // The bar passes on its menus' highlights too; only its own titles
    // (which have no hint) clear the message.
    QObject::connect(bar, &QMenuBar::hovered, bar, [this, bar](QAction* a) {
      if (bar->actions().contains(a)) MenuItemHighlighted(0);
    });
  }

  // The titles only: a popup gets its items as it first opens, when the
  // whole menu is asked for or when a screen reader first asks about it, so
  // that the start shows the frame sooner.
  static const bool kAskedAbout = [] {
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
      const QVariant frame = object ? object->property(kUnfilledOf) : QVariant();
      if (frame.isValid()) static_cast<TFrameWindow*>(frame.value<void*>())->FillPopup(static_cast<QMenu*>(object));
      return nullptr;  // the interface itself is the others' to make
    });
    return true;
  }();
  (void)kAskedAbout;
  const std::span<const TMenuEntry> entries = res->Entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Depth != 0 || !(entries[i].Flags & MF_POPUP)) continue;  // the bar holds popups only
    std::size_t end = i + 1;
    while (end < entries.size() && entries[end].Depth > 0) ++end;
    QMenu* menu = bar->addMenu(MenuText(entries[i].Text));
    unfilled_.push_back({menu, entries.subspan(i + 1, end - i - 1)});
    menu->setProperty(kUnfilledOf, QVariant::fromValue(static_cast<void*>(this)));
    WatchMenu(menu, true);
  }
}

void TFrameWindow::FillPopup(QMenu* menu) {
  menu->setProperty(kUnfilledOf, QVariant());
  const auto pending =
      std::find_if(unfilled_.begin(), unfilled_.end(), [menu](const auto& p) { return p.first == menu; });
  if (pending == unfilled_.end()) return;
  const std::span<const TMenuEntry> entries = pending->second;
  unfilled_.erase(pending);
  AddEntries(menu, 1, entries);
}

void TFrameWindow::FillMenus() {
  while (!unfilled_.empty()) FillPopup(unfilled_.front().first);
}

void TFrameWindow::AddEntries(QMenu* root, unsigned depth, std::span<const TMenuEntry> entries) {
  std::vector<QMenu*> open{root};  // open[d]: the popup that holds depth `depth` + d
  for (const TMenuEntry& e : entries) {
    const unsigned level = e.Depth;
    if (level < depth || level - depth >= open.size()) continue;  // a malformed table: skip the entry
    open.resize(level - depth + 1u);
    if (e.Flags & MF_POPUP) {
      QMenu* menu = open.back()->addMenu(MenuText(e.Text));
      WatchMenu(menu, false);
      open.push_back(menu);
      continue;
    }
    AddMenuItem(open.back(), e);
  }
}

void TFrameWindow::WatchMenu(QMenu* menu, bool top) {
  menu->setStyle(menu_style_);
  if (!mnemonics_) mnemonics_ = new TSharedMnemonics(GetHandle());
  menu->installEventFilter(mnemonics_);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, this, top] {
    if (top) FillPopup(menu);
    if (top) {
      if (TApplication* app = TApplication::Current()) {
        MSG msg{GetHandle(), WM_INITMENU, 0, 0};
        app->ProcessAppMsg(msg);
      }
    }
    UpdateActions(menu->actions());
    // The popup with the arrangements is the window menu: it lists the children.
    if (auto* client = dynamic_cast<TMDIClient*>(client_wnd_); client && top) {
      const QList<QAction*> items = menu->actions();
      if (std::any_of(items.begin(), items.end(), [](QAction* a) { return CommandOf(a) == CM_CASCADECHILDREN; }))
        client->UpdateWindowList(*menu);
    }
  });
  QObject::connect(menu, &QMenu::hovered, menu, [this](QAction* a) { MenuItemHighlighted(CommandOf(a)); });
  if (top) QObject::connect(menu, &QMenu::aboutToHide, menu, [this] { MenuItemHighlighted(0); });
}

void TFrameWindow::AddMenuItem(QMenu* menu, const TMenuEntry& e) {
  if (e.Flags & MF_SEPARATOR) {
    menu->addSeparator();
    return;
  }
  QAction* action = menu->addAction(MenuText(e.Text));
  action->setData(e.Id);
  action->setEnabled(!(e.Flags & MF_GRAYED));
  if (e.Flags & MF_CHECKED) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  // The command goes through the dispatcher like every other.
  QObject::connect(action, &QAction::triggered, action, [id = e.Id] {
    if (TApplication* app = TApplication::Current()) app->RouteCommand(id);
  });
}

bool TFrameWindow::TrackPopupMenu(unsigned menu_id, int screen_x, int screen_y) {
  const TMenuResource* res = GetModule() ? GetModule()->FindMenu(menu_id) : nullptr;
  if (!GetHandle() || !res) return false;
  if (!menu_style_) {
    menu_style_ = new TMenuStyle;
    menu_style_->setParent(GetHandle());
  }
  auto* root = new QMenu(GetHandle());
  root->setAttribute(Qt::WA_DeleteOnClose);
  WatchMenu(root, true);
  AddEntries(root, 0, res->Entries);
  root->popup(QPoint(screen_x, screen_y));
  return true;
}

bool TFrameWindow::IsMenuBarSelected() const {
  QMenuBar* bar = Bar();
  return bar && bar->activeAction() && !QApplication::activePopupWidget();
}

void TFrameWindow::SelectMenuBar(bool select) {
  QMenuBar* bar = Bar();
  if (!bar || !bar->isVisible() || bar->actions().isEmpty() || IsMenuBarSelected() == select) return;
  // The bar's own keyboard mode, entered as its handling of Alt enters it:
  // Alt pressed alone, then released. (The modifiers of an Alt key event
  // are those before it, which QKeyEvent turns into Alt.)
  QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QObject* filter = bar;
  filter->eventFilter(GetHandle(), &press);
  filter->eventFilter(GetHandle(), &release);
}

QAction* TFrameWindow::FindMenuAction(unsigned id) {
  QMenuBar* bar = GetMenuBar();
  if (!bar) return nullptr;
  std::vector<QAction*> all;
  CollectActions(bar->actions(), all);
  for (QAction* a : all)
    if (!a->menu() && !a->isSeparator() && CommandOf(a) == id) return a;
  return nullptr;
}

void TFrameWindow::UpdateMenu() {
  QMenuBar* bar = GetMenuBar();
  if (!bar) return;
  std::vector<QAction*> all;
  CollectActions(bar->actions(), all);
  UpdateActions(QList<QAction*>(all.begin(), all.end()));
}

TRect TFrameWindow::GetNormalRect() const {
  QWidget* w = GetHandle();
  if (!w) return {Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H};
  // Left and top of the whole frame, width and height of its inside: the
  // values the frame is placed with, so a placement reads back unchanged.
  QRect normal = w->isWindow() ? w->normalGeometry() : w->geometry();
  if (normal.isEmpty()) normal = w->geometry();
  const QPoint frame_offset = w->geometry().topLeft() - w->frameGeometry().topLeft();
  const QPoint top_left = normal.topLeft() - frame_offset;
  return {top_left.x(), top_left.y(), top_left.x() + normal.width(), top_left.y() + normal.height()};
}

bool TFrameWindow::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  if (!hWndCtl && id == CM_EXIT) {  // close the main window
    TApplication* app = TApplication::Current();
    if (app && app->GetMainWindow() && app->GetMainWindow()->GetHandle()) app->GetMainWindow()->GetHandle()->close();
    return true;
  }
  return TWindow::EvCommand(id, hWndCtl, notify_code);
}

bool TFrameWindow::EvCommandEnable(TCommandEnabler& ce) {
  if (ce.GetId() == CM_EXIT) {
    ce.Enable(true);
    return true;
  }
  return TWindow::EvCommandEnable(ce);
}

bool TFrameWindow::EvClose() {
  TApplication* app = TApplication::Current();
  if (app && app->GetMainWindow() == this) {
    if (!app->CanClose()) return false;
    app->Quit(0);
    return true;
  }
  return TWindow::EvClose();
}

// --- TStatusBar

TStatusBar::TStatusBar(TWindow* parent, TBorderStyle border, unsigned mode_indicators, TModule* module)
    : TWindow(parent, nullptr, module), border_(border), modes_(mode_indicators) {}

QWidget* TStatusBar::CreateWidget(QWidget* parent_widget) {
  auto* bar = new QStatusBar(parent_widget);
  bar->setSizeGripEnabled(true);
  QFont font = SystemFont();
  font.setPointSize(10);
  bar->setFont(font);
  message_ = new QLabel(bar);
  message_->setFrameShape(border_ == Recessed ? QFrame::Panel : QFrame::NoFrame);
  message_->setFrameShadow(QFrame::Sunken);
  message_->setMinimumWidth(1);
  // Screen readers read a field by its name and its current text.
  message_->setAccessibleName(QStringLiteral("メッセージ"));
  bar->addWidget(message_, 1);
  // Labels and blanks come as "|"-separated lists, one entry per mode.
  auto split = [this](unsigned id, std::string* out) {
    const std::string all = GetModule() ? GetModule()->LoadString(id) : std::string();
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i) {
      const std::size_t bar = all.find('|', start);
      out[i] = all.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  };
  split(IDS_MODES, on_text_);
  split(IDS_MODESOFF, off_text_);
  // Each pane is as wide as its label, blank while its key is off.
  const QFontMetrics metrics(font);
  for (int i = 0; i < 6; ++i) {
    if (!(modes_ & (1u << i))) continue;
    auto* label = new QLabel(FromSjis(off_text_[i]), bar);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    const QString on = FromSjis(on_text_[i]);
    label->setMinimumWidth(metrics.horizontalAdvance(on) + 12);
    label->setAccessibleName(on.trimmed());
    bar->addPermanentWidget(label);
    indicators_[i] = label;
  }
  // Lock keys can change while another program has the keyboard.
  auto* timer = new QTimer(bar);
  QObject::connect(timer, &QTimer::timeout, bar, [this] { UpdateIndicators(); });
  timer->start(500);
  return bar;
}

void TStatusBar::PlaceWidget() { UpdateIndicators(); }

void TStatusBar::SetText(const char* sjis) {
  if (!message_) return;
  message_->setText(FromSjisZ(sjis));
  message_->setAccessibleDescription(message_->text());
}

std::string TStatusBar::GetText() const { return message_ ? ToSjis(message_->text()) : std::string(); }

std::string TStatusBar::GetIndicatorText(TModeIndicator mode) const {
  for (int i = 0; i < 6; ++i)
    if (mode == (1 << i) && indicators_[i]) return ToSjis(indicators_[i]->text());
  return {};
}

void TStatusBar::UpdateIndicators() {
  TApplication* app = TApplication::Current();
  const TApplication::TLocks locks = app ? app->GetLocks() : TApplication::TLocks{};
  for (int i = 0; i < 6; ++i) {
    if (!indicators_[i]) continue;
    bool on = false;
    switch (1 << i) {
      case CapsLock:
        on = locks.Caps;
        break;
      case NumLock:
        on = locks.Num;
        break;
      case ScrollLock:
        on = locks.Scroll;
        break;
      case Overtype:
        on = app && app->IsOvertype();
        break;
      default:
        break;
    }
    const QString text = FromSjis(on ? on_text_[i] : off_text_[i]);
    if (indicators_[i]->text() != text) indicators_[i]->setText(text);
    const QString state = on ? QStringLiteral("オン") : QStringLiteral("オフ");
    if (indicators_[i]->accessibleDescription() != state) indicators_[i]->setAccessibleDescription(state);
  }
}

// --- TDecoratedMDIFrame

TDecoratedMDIFrame::TDecoratedMDIFrame(const char* title, unsigned menu_res_id, TMDIClient& client_wnd,
                                       bool track_menu_selection, TModule* module)
    : TFrameWindow(nullptr, title, &client_wnd, false, module), track_menu_selection_(track_menu_selection) {
  menu_id_ = menu_res_id;
}

void TDecoratedMDIFrame::Insert(TStatusBar& bar, TLocation) {
  status_bar_ = &bar;
  bar.SetParent(this);
  if (GetHandle() && !bar.GetHandle()) bar.Create();
  if (auto* window = qobject_cast<QMainWindow*>(GetHandle()); window && bar.GetHandle())
    window->setStatusBar(static_cast<QStatusBar*>(bar.GetHandle()));
}

void TDecoratedMDIFrame::SetupWindow() {
  TFrameWindow::SetupWindow();
  if (auto* window = qobject_cast<QMainWindow*>(GetHandle()); window && status_bar_ && status_bar_->GetHandle())
    window->setStatusBar(static_cast<QStatusBar*>(status_bar_->GetHandle()));
}

void TDecoratedMDIFrame::MenuItemHighlighted(unsigned id) {
  if (!track_menu_selection_ || !status_bar_) return;
  const std::string hint = id && GetModule() ? GetModule()->LoadString(id) : resting_text_;
  status_bar_->SetText(hint.c_str());
}

void TDecoratedMDIFrame::SetRestingText(const char* sjis) {
  resting_text_ = sjis ? sjis : "";
  // An open menu shows its hints; any other popup (a completer) leaves the bar free.
  if (status_bar_ && !qobject_cast<QMenu*>(QApplication::activePopupWidget()))
    status_bar_->SetText(resting_text_.c_str());
}

void TDecoratedMDIFrame::EvKeyStateChanged() {
  if (status_bar_) status_bar_->UpdateIndicators();
}
