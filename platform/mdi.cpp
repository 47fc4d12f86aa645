#include "platform/mdi.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QToolTip>

#include "platform/accessible_names.h"
#include "platform/application.h"
#include "platform/command_table.h"
#include "platform/commands.h"
#include "platform/qt_text.h"
#include "platform/system_metrics.h"

namespace {
// The system menu of a child, as the platform lays it out: Qt's items
// renamed, its "stay on top" left out, its Ctrl+W dropped, and the next
// window added. Each item carries the id of its hint.
struct TSystemItem {
  unsigned Id;
  const char* Text;
  int QtIndex;  // the item's place in Qt's own system menu; -1: added here
  unsigned CtrlKey;
};
constexpr TSystemItem kSystemItems[] = {
    {SC_RESTORE, "元のサイズに戻す(&R)\tCtrl+F5", 0, 0x74},
    {SC_MOVE, "移動(&M)\tCtrl+F7", 1, 0x76},
    {SC_SIZE, "サイズ変更(&S)\tCtrl+F8", 2, 0x77},
    {SC_MINIMIZE, "アイコン化(&N)\tCtrl+F9", 3, 0x78},
    {SC_MAXIMIZE, "最大表示(&X)\tCtrl+F10", 4, 0x79},
    {SC_CLOSE, "閉じる(&C)\tCtrl+F4", 7, 0x73},
    {SC_NEXTWINDOW, "次のウィンドウ(&T)\tCtrl+F6", -1, 0x75},
};
constexpr int kQtStayOnTop = 5;
constexpr int kQtSystemItems = 8;

void ShowHint(unsigned id) {
  if (TApplication* app = TApplication::Current(); app && app->GetMainWindow()) app->GetMainWindow()->ShowMenuHint(id);
}

QAction* SystemAction(QMdiSubWindow* sub, unsigned id) {
  if (QMenu* menu = sub ? sub->systemMenu() : nullptr)
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->data().toUInt() == id) return a;
  return nullptr;
}

// A child frame that remembers where it was while in its normal state, so
// the placement can be saved while it is an icon.
class TSubWindow : public QMdiSubWindow {
 public:
  QRect Normal;
  std::function<std::string()> CaptionTip;

  explicit TSubWindow(QWidget* parent) : QMdiSubWindow(parent) { ShapeSystemMenu(); }

  // The window inside is named by the caption, for screen readers: the
  // list by its count header, the detail text as 武装データ.
  void NameClient() {
    if (widget()) widget()->setAccessibleName(AccessibleText(windowTitle()));
  }

 protected:
  // The client window's tooltip requests come up here when it has none of
  // its own; only those over the title bar get the caption's tip.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QMdiSubWindow::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QWidget* client = widget();
    const bool on_caption = !client || !client->isVisible() || help->pos().y() < client->geometry().top();
    const QString tip = on_caption && CaptionTip ? FromSjis(CaptionTip()) : QString();
    if (!tip.isEmpty()) {
      QToolTip::showText(help->globalPos(), tip, this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }

  void changeEvent(QEvent* event) override {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange) NameClient();
  }
  void moveEvent(QMoveEvent* event) override {
    QMdiSubWindow::moveEvent(event);
    Remember();
  }
  void resizeEvent(QResizeEvent* event) override {
    QMdiSubWindow::resizeEvent(event);
    Remember();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Enter on an icon opens it again.
    if (isMinimized() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
      showNormal();
      return;
    }
    QMdiSubWindow::keyPressEvent(event);
  }

 private:
  void Remember() {
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && !isShaded()) Normal = geometry();
  }

  void ShapeSystemMenu() {
    QMenu* menu = systemMenu();
    if (!menu) return;
    const QList<QAction*> qt = menu->actions();
    if (qt.size() != kQtSystemItems) return;  // not the menu this was written for: leave it
    menu->removeAction(qt[kQtStayOnTop]);
    for (const TSystemItem& item : kSystemItems) {
      QAction* action = item.QtIndex >= 0 ? qt[item.QtIndex] : nullptr;
      if (!action) {
        menu->addSeparator();
        action = menu->addAction(QString());
        QObject::connect(action, &QAction::triggered, this, [this] {
          if (QMdiArea* area = mdiArea()) area->activateNextSubWindow();
        });
      }
      action->setText(QString::fromUtf8(item.Text));
      action->setShortcuts({});
      action->setIcon(QIcon());
      action->setData(item.Id);
    }
    QObject::connect(menu, &QMenu::hovered, menu, [](QAction* a) { ShowHint(a->data().toUInt()); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [] { ShowHint(0); });
  }
};

QMdiArea* AreaOf(const TMDIClient& client) { return qobject_cast<QMdiArea*>(client.GetHandle()); }

// The open (not minimised) children, the active one last, so that laid out
// in this order it ends up in front.
QList<QMdiSubWindow*> OpenChildren(QMdiArea* area) {
  QList<QMdiSubWindow*> open;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
    if (sub->isVisible() && !sub->isMinimized()) open.push_back(sub);
  if (QMdiSubWindow* active = area->activeSubWindow(); active && open.removeOne(active)) open.push_back(active);
  return open;
}

// The client area left to open children: above the row of icons, if any.
QRect AreaAboveIcons(QMdiArea* area) {
  QRect r = area->viewport()->rect();
  int icon_height = 0;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (sub->isVisible() && sub->isMinimized()) icon_height = std::max(icon_height, sub->height());
  r.setBottom(r.bottom() - icon_height);
  return r;
}
}  // namespace

// --- TMDIClient

TMDIClient::TMDIClient(TModule* module) : TWindow(nullptr, nullptr, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
}

QWidget* TMDIClient::CreateWidget(QWidget* parent_widget) {
  auto* area = new QMdiArea(parent_widget);
  // The work area's colour, as the system gives it.
  area->setBackground(area->palette().brush(QPalette::Dark));
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return area;
}

void TMDIClient::PlaceWidget() {}

std::vector<TMDIChild*> TMDIClient::GetMDIChildren() const {
  std::vector<TMDIChild*> children;
  if (QMdiArea* area = AreaOf(*this))
    for (QMdiSubWindow* sub : area->subWindowList())
      if (auto* child = dynamic_cast<TMDIChild*>(TWindow::FromHandle(sub))) children.push_back(child);
  return children;
}

TMDIChild* TMDIClient::GetActiveMDIChild() const {
  QMdiArea* area = AreaOf(*this);
  return area ? dynamic_cast<TMDIChild*>(TWindow::FromHandle(area->currentSubWindow())) : nullptr;
}

bool TMDIClient::TranslateMDIKey(unsigned vk, bool ctrl, bool shift, bool alt) {
  QMdiArea* area = AreaOf(*this);
  if (!area) return false;
  auto* active = dynamic_cast<TMDIChild*>(TWindow::FromHandle(area->currentSubWindow()));
  constexpr unsigned kMinus = 0xBD;
  if (alt && !ctrl && !shift && vk == kMinus) {
    if (active) active->OpenSystemMenu();
    return active != nullptr;
  }
  if (!ctrl || alt) return false;
  if (vk == 0x75) {  // Ctrl+F6, with Shift backwards
    if (shift)
      area->activatePreviousSubWindow();
    else
      area->activateNextSubWindow();
    return !area->subWindowList().isEmpty();
  }
  if (shift) return false;
  for (const TSystemItem& item : kSystemItems)
    if (item.CtrlKey == vk) return active && active->SystemCommand(item.Id);
  return false;
}

void TMDIClient::CascadeChildren() {
  QMdiArea* area = AreaOf(*this);
  if (!area) return;
  const QList<QMdiSubWindow*> open = OpenChildren(area);
  const QRect room = AreaAboveIcons(area);
  // Each one a caption's height further in, all of one size: the room less
  // the offset of the last.
  const int step = GetSystemMetrics(SM_CYCAPTION);
  const int offset = step * static_cast<int>(std::max<qsizetype>(open.size() - 1, 0));
  const QSize size(std::max(room.width() - offset, 1), std::max(room.height() - offset, 1));
  int at = 0;
  for (QMdiSubWindow* sub : open) {
    if (sub->isMaximized()) sub->showNormal();
    sub->setGeometry(QRect(room.topLeft() + QPoint(at, at), size));
    sub->raise();
    at += step;
  }
  ArrangeIcons();
}

void TMDIClient::TileChildren() {
  QMdiArea* area = AreaOf(*this);
  if (!area) return;
  QList<QMdiSubWindow*> open = OpenChildren(area);
  if (!open.isEmpty()) {
    // The active child first, at the top left; then columns of rows, the
    // last column taking what is left over.
    open.prepend(open.takeLast());
    const QRect room = AreaAboveIcons(area);
    const int n = static_cast<int>(open.size());
    const int rows = std::max(static_cast<int>(std::sqrt(static_cast<double>(n))), 1);
    const int columns = n / rows;
    const int width = room.width() / columns;
    int next = 0;
    for (int c = 0; c < columns; ++c) {
      const int in_column = c == columns - 1 ? n - next : rows;
      const int height = room.height() / in_column;
      for (int r = 0; r < in_column; ++r, ++next) {
        QMdiSubWindow* sub = open[next];
        if (sub->isMaximized()) sub->showNormal();
        sub->setGeometry(room.left() + c * width, room.top() + r * height, width, height);
      }
    }
  }
  ArrangeIcons();
}

void TMDIClient::ArrangeIcons() {
  QMdiArea* area = AreaOf(*this);
  if (!area) return;
  const int bottom = area->viewport()->height();
  int x = 0;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    sub->move(x, bottom - sub->height());
    x += sub->width();
  }
}

void TMDIClient::UpdateWindowList(QMenu& menu) {
  for (QAction* a : menu.actions())
    if (a->property("vk_window_list").toBool()) {
      menu.removeAction(a);
      a->deleteLater();
    }
  QMdiArea* area = AreaOf(*this);
  if (!area) return;
  const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::CreationOrder);
  if (children.isEmpty()) return;
  auto mark = [](QAction* a) { a->setProperty("vk_window_list", true); };
  mark(menu.addSeparator());
  int number = 0;
  for (QMdiSubWindow* sub : children) {
    // A child the program has hidden is not there for the user to choose.
    if (sub->isHidden()) continue;
    if (++number > 9) break;
    QAction* a = menu.addAction(QStringLiteral("&%1 %2").arg(number).arg(sub->windowTitle()));
    mark(a);
    // Only the active one shows a mark.
    a->setCheckable(sub == area->activeSubWindow());
    a->setChecked(a->isCheckable());
    QPointer<QMdiSubWindow> target = sub;
    QObject::connect(a, &QAction::triggered, area, [area, target] {
      if (!target) return;
      if (target->isMinimized() || target->isMaximized()) target->showNormal();
      area->setActiveSubWindow(target);
      if (QWidget* inside = target->widget()) inside->setFocus(Qt::OtherFocusReason);
    });
  }
}

namespace {
// The Window menu's arrangements, open while there is a child to arrange.
void WhileChildren(TMDIClient& client, TCommandEnabler& ce) { ce.Enable(!client.GetMDIChildren().empty()); }

constexpr TCommandRow<TMDIClient> kArrangeRows[] = {
    {CM_CASCADECHILDREN, CM_CASCADECHILDREN, [](TMDIClient& c, unsigned) { c.CascadeChildren(); }, WhileChildren},
    {CM_TILECHILDREN, CM_TILECHILDREN, [](TMDIClient& c, unsigned) { c.TileChildren(); }, WhileChildren},
    {CM_ARRANGEICONS, CM_ARRANGEICONS, [](TMDIClient& c, unsigned) { c.ArrangeIcons(); }, WhileChildren},
};

const TCommandTable<TMDIClient>& ArrangeCommands() {
  static const TCommandTable<TMDIClient> kTable = [] {
    TCommandTable<TMDIClient> t;
    t.Add(kArrangeRows);
    return t;
  }();
  return kTable;
}
}  // namespace

bool TMDIClient::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  if (!hWndCtl && ArrangeCommands().Dispatch(*this, id)) return true;
  return TWindow::EvCommand(id, hWndCtl, notify_code);
}

bool TMDIClient::EvCommandEnable(TCommandEnabler& ce) {
  return ArrangeCommands().Enable(*this, ce) || TWindow::EvCommandEnable(ce);
}

// --- TMDIChild

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TWindow* client_wnd, bool shrink_to_client, TModule* module)
    : TFrameWindow(&parent, title, client_wnd, shrink_to_client, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
}

QWidget* TMDIChild::CreateWidget(QWidget* parent_widget) {
  auto* area = qobject_cast<QMdiArea*>(parent_widget);
  // Made inside the area it goes into: a window made on its own and moved
  // in changes from a top-level window to a child, at some cost.
  auto* sub = new TSubWindow(area ? area->viewport() : parent_widget);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  if (area) area->addSubWindow(sub);
  return sub;
}

void TMDIChild::InstallClient(QWidget* client) {
  if (auto* sub = dynamic_cast<TSubWindow*>(GetHandle())) {
    sub->setWidget(client);
    sub->NameClient();
  }
}

void TMDIChild::PlaceWidget() {
  auto* sub = static_cast<TSubWindow*>(GetHandle());
  SetWindowText(title_.c_str());
  if (!icon_image_.isNull()) sub->setWindowIcon(icon_image_);
  // Placed now, before it shows; the client window arrives in SetupWindow.
  // A captioned, sizeable window is never made smaller than its minimum
  // tracking size: its caption and frame, with room for the caption's boxes.
  const QSize least = sub->minimumSizeHint();
  const TPlacement held = HeldToScreens({Attr.X, Attr.Y, Attr.W, Attr.H}, true);
  Attr.X = held.X, Attr.Y = held.Y, Attr.W = held.W, Attr.H = held.H;
  sub->Normal = QRect(Attr.X, Attr.Y, std::max(Attr.W, least.width()), std::max(Attr.H, least.height()));
  sub->setGeometry(sub->Normal);
}

void TMDIChild::SetupWindow() {
  TFrameWindow::SetupWindow();
  // Shown once its client is in place.
  auto* sub = static_cast<TSubWindow*>(GetHandle());
  if (TApplication* app = TApplication::Current(); app && app->GetMainWindow() && sub->systemMenu())
    if (QStyle* style = app->GetMainWindow()->GetMenuStyle()) sub->systemMenu()->setStyle(style);
  if (Attr.Style & WS_MINIMIZE)
    sub->showMinimized();
  else
    sub->show();
}

void TMDIChild::Activate() {
  auto* sub = qobject_cast<QMdiSubWindow*>(GetHandle());
  if (!sub) return;
  if (auto* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  // Also while another window (a dialog just closed) is still the active
  // one: the keyboard comes here when the frame is active again.
  if (QWidget* inside = sub->widget(); inside && !sub->isMinimized()) inside->setFocus(Qt::OtherFocusReason);
}

QMenu* TMDIChild::GetSystemMenu() const {
  auto* sub = qobject_cast<QMdiSubWindow*>(GetHandle());
  return sub ? sub->systemMenu() : nullptr;
}

bool TMDIChild::SystemCommand(unsigned id) {
  QAction* action = SystemAction(qobject_cast<QMdiSubWindow*>(GetHandle()), id);
  if (!action || !action->isVisible() || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

void TMDIChild::OpenSystemMenu() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(GetHandle())) sub->showSystemMenu();
}

TRect TMDIChild::GetNormalRect() const {
  auto* sub = dynamic_cast<TSubWindow*>(GetHandle());
  if (!sub) return {Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H};
  const QRect r = sub->Normal;
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TMDIChild::SetCaptionTip(std::function<std::string()> tip) {
  if (auto* sub = dynamic_cast<TSubWindow*>(GetHandle())) sub->CaptionTip = std::move(tip);
}

std::string TMDIChild::GetCaptionTip() const {
  auto* sub = dynamic_cast<TSubWindow*>(GetHandle());
  return sub && sub->CaptionTip ? sub->CaptionTip() : std::string();
}
