#include "platform/mdi.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHelpEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <algorithm>

#include "platform/command_table.h"
#include "platform/commands.h"
#include "platform/qt_text.h"

namespace {
// A child frame that remembers where it was while in its normal state, so
// the placement can be saved while it is an icon.
class TSubWindow : public QMdiSubWindow {
 public:
  QRect Normal;
  QString CaptionTip;

  // The window inside is named by the caption, for screen readers: the
  // list by its count header, the detail text as 武装データ.
  void NameClient() {
    if (widget()) widget()->setAccessibleName(windowTitle());
  }

 protected:
  // The client window's tooltip requests come up here when it has none of
  // its own; only those over the title bar get the caption's tip.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QMdiSubWindow::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QWidget* client = widget();
    const bool onCaption = !client || !client->isVisible() || help->pos().y() < client->geometry().top();
    if (onCaption && !CaptionTip.isEmpty()) {
      QToolTip::showText(help->globalPos(), CaptionTip, this);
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

 private:
  void Remember() {
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && !isShaded()) Normal = geometry();
  }
};

QMdiArea* AreaOf(const TMDIClient& client) { return qobject_cast<QMdiArea*>(client.GetHandle()); }
}  // namespace

// --- TMDIClient

TMDIClient::TMDIClient(TModule* module) : TWindow(nullptr, nullptr, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
}

QWidget* TMDIClient::CreateWidget(QWidget* parentWidget) {
  auto* area = new QMdiArea(parentWidget);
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
  if (!area || !ctrl || alt) return false;
  QMdiSubWindow* active = area->currentSubWindow();
  if (vk == 0x73 && !shift) {  // Ctrl+F4
    if (active) active->close();
    return active != nullptr;
  }
  if (vk == 0x75) {  // Ctrl+F6
    if (shift) area->activatePreviousSubWindow();
    else area->activateNextSubWindow();
    return !area->subWindowList().isEmpty();
  }
  return false;
}

void TMDIClient::CascadeChildren() {
  if (QMdiArea* area = AreaOf(*this)) area->cascadeSubWindows();
}

void TMDIClient::TileChildren() {
  if (QMdiArea* area = AreaOf(*this)) area->tileSubWindows();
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

namespace {
// The Window menu's arrangements, open while there is a child to arrange.
void WhileChildren(TMDIClient& client, TCommandEnabler& ce) { ce.Enable(!client.GetMDIChildren().empty()); }

constexpr TCommandRow<TMDIClient> kArrangeRows[] = {
    {CM_CASCADECHILDREN, CM_CASCADECHILDREN, [](TMDIClient& c, unsigned) { c.CascadeChildren(); }, WhileChildren},
    {CM_TILECHILDREN, CM_TILECHILDREN, [](TMDIClient& c, unsigned) { c.TileChildren(); }, WhileChildren},
    {CM_ARRANGEICONS, CM_ARRANGEICONS, [](TMDIClient& c, unsigned) { c.ArrangeIcons(); }, WhileChildren},
};

const TCommandTable<TMDIClient>& ArrangeCommands() {
  static const TCommandTable<TMDIClient> table = [] {
    TCommandTable<TMDIClient> t;
    t.Add(kArrangeRows);
    return t;
  }();
  return table;
}
}  // namespace

bool TMDIClient::EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) {
  if (!hWndCtl && ArrangeCommands().Dispatch(*this, id)) return true;
  return TWindow::EvCommand(id, hWndCtl, notifyCode);
}

bool TMDIClient::EvCommandEnable(TCommandEnabler& ce) {
  return ArrangeCommands().Enable(*this, ce) || TWindow::EvCommandEnable(ce);
}

// --- TMDIChild

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd, bool shrinkToClient,
                     TModule* module)
    : TFrameWindow(&parent, title, clientWnd, shrinkToClient, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
}

QWidget* TMDIChild::CreateWidget(QWidget* parentWidget) {
  auto* sub = new TSubWindow;
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  if (auto* area = qobject_cast<QMdiArea*>(parentWidget)) area->addSubWindow(sub);
  else sub->setParent(parentWidget);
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
  SetWindowText(Title.c_str());
  if (!IconImage.isNull()) sub->setWindowIcon(IconImage);
  // Placed now, before it shows; the client window arrives in SetupWindow.
  sub->Normal = QRect(Attr.X, Attr.Y, std::max(Attr.W, 0), std::max(Attr.H, 0));
  sub->setGeometry(sub->Normal);
}

void TMDIChild::SetupWindow() {
  TFrameWindow::SetupWindow();
  // Shown once its client is in place.
  auto* sub = static_cast<TSubWindow*>(GetHandle());
  if (Attr.Style & WS_MINIMIZE) sub->showMinimized();
  else sub->show();
}

void TMDIChild::Activate() {
  auto* sub = qobject_cast<QMdiSubWindow*>(GetHandle());
  if (!sub) return;
  if (auto* area = sub->mdiArea()) area->setActiveSubWindow(sub);
}

TRect TMDIChild::GetNormalRect() const {
  auto* sub = dynamic_cast<TSubWindow*>(GetHandle());
  if (!sub) return {Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H};
  const QRect r = sub->Normal;
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TMDIChild::SetCaptionTip(const char* sjis) {
  if (auto* sub = dynamic_cast<TSubWindow*>(GetHandle())) sub->CaptionTip = FromSjisZ(sjis);
}

std::string TMDIChild::GetCaptionTip() const {
  auto* sub = dynamic_cast<TSubWindow*>(GetHandle());
  return sub ? ToSjis(sub->CaptionTip) : std::string();
}
