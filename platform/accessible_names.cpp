/*
 * Turns on-screen texts into spoken names and gives Qt accessible interfaces that use them.
 * InstallAccessibleNames registers NamedInterface as a factory; Qt then passes it a class name and
 * an object and gets back an interface for a menu item, MDI child or button, or null to go on
 * looking elsewhere. The interfaces read their action or widget anew at every query and keep no
 * copy of its text or state, so a changed caption is heard without any notice to this code.
 * AccessibleText does the cleaning for all of them, and CaptionName builds on it.
 */
#include "platform/accessible_names.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

QString AccessibleText(const QString& shown) {
  // Without a tab indexOf gives -1, and left(-1) keeps the whole text.
  const QString text = shown.left(shown.indexOf(QLatin1Char('\t')));
  QString name;
  name.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The Japanese form names the key in brackets after the word: "(&F)".
    // Looked for by hand, as a pattern compiled at start-up cost more than
    // the names it was for.
    if (text[i] == QLatin1Char('(') && i + 3 < text.size() && text[i + 1] == QLatin1Char('&') &&
        text[i + 2] != QLatin1Char('&') && text[i + 2] != QLatin1Char(')') && text[i + 3] == QLatin1Char(')')) {
      // Three here and one from the loop pass over the mark's four characters, so "終了(&X)" gives
      // "終了".
      i += 3;
      continue;
    }
    // Stepping over the mark brings the next character to the copy below, even a second "&":
    // "R&&D" gives "R&D". An "&" at the very end marks nothing and is kept.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" shows one
    // Compared with what is already written, not with the source, so blanks on both sides of a
    // dropped "(&F)" also become one.
    if (text[i] == QLatin1Char(' ') && (name.isEmpty() || name.back() == QLatin1Char(' '))) continue;
    name += text[i];
  }
  // Runs are already down to one blank, so one chop is enough.
  if (name.endsWith(QLatin1Char(' '))) name.chop(1);
  return name;
}

QString CaptionName(const QString& caption) {
  QString name = AccessibleText(caption);
  // 0xFF1A is the full-width colon. The mnemonic has gone by now, so "名前(&N)：" gives "名前"; just
  // one colon is taken off.
  if (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A))) name.chop(1);
  return name;
}

namespace {

// A menu item as Qt's own interface tells it, but named as above. Qt asks
// for an action's interface before it makes its own, so this one serves
// every item of the program's menus.
class TMenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TMenuItemAccessible(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

  bool isValid() const override { return action_ && owner_; }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
  // A submenu is the item's one possible child; child, indexOfChild and childAt all rest on this
  // count.
  int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && childCount() == 1 && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* sub = child(0);
    return sub && sub->rect().contains(x, y) ? sub : nullptr;
  }
  QAccessible::Role role() const override {
    return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  // actionGeometry is relative to the menu or bar, while accessibility wants screen coordinates,
  // hence the shift by the owner's global origin.
  QRect rect() const override {
    if (auto* bar = qobject_cast<QMenuBar*>(owner_.data()))
      return bar->actionGeometry(action_).translated(bar->mapToGlobal(QPoint(0, 0)));
    if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
      return menu->actionGeometry(action_).translated(menu->mapToGlobal(QPoint(0, 0)));
    return {};
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!action_ || !owner_) return s;
    s.invisible = !owner_->isVisible() || !action_->isVisible();
    QAction* active = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) active = bar->activeAction();
    if (auto* menu = qobject_cast<QMenu*>(owner_.data())) active = menu->activeAction();
    s.focused = active == action_;
    s.hotTracked = owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
    s.disabled = action_->isSeparator() || !action_->isEnabled();
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    s.hasPopup = action_->menu() != nullptr;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (!action_) return {};
    const QString shown = action_->text();
    if (t == QAccessible::Name) return AccessibleText(shown);
    // The text after the tab wins: "終了(&X)\tAlt+F4" tells "Alt+F4". Without a tab the mnemonic is
    // told, so "ﾌｧｲﾙ(&F)" gives "Alt+F".
    if (t == QAccessible::Accelerator) {
      const qsizetype tab = shown.indexOf(QLatin1Char('\t'));
      if (tab >= 0) return shown.mid(tab + 1);
      return QKeySequence::mnemonic(shown).toString(QKeySequence::NativeText);
    }
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  // The result is a bare void pointer, so the cast must pick the action base itself; plain `this`
  // would point at the other base.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override {
    if (!action_ || action_->isSeparator()) return {};
    return {action_->menu() ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (!action_ || !action_->isEnabled()) return;
    if (name == pressAction()) {
      action_->trigger();
    } else if (name == showMenuAction()) {
      // The same action closes a submenu that is already open, so asking twice toggles it.
      if (action_->menu() && action_->menu()->isVisible()) {
        action_->menu()->hide();
      } else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) {
        bar->setActiveAction(action_);
      } else if (auto* menu = qobject_cast<QMenu*>(owner_.data())) {
        menu->setActiveAction(action_);
      }
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Qt may hold an interface longer than its menu or action lives; these turn null on deletion,
  // which isValid reports.
  QPointer<QWidget> owner_;
  QPointer<QAction> action_;
};

// An MDI child is named by its caption, which Qt's own interface reads
// without asking the widget's accessible name.
class TSubWindowAccessible : public QAccessibleWidget {
 public:
  explicit TSubWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
  QString text(QAccessible::Text t) const override {
    // "[*]" is Qt's placeholder for the modified mark, which windowTitle returns as written.
    if (t == QAccessible::Name) return AccessibleText(widget()->windowTitle().remove(QStringLiteral("[*]")));
    return QAccessibleWidget::text(t);
  }
};

// A button as Qt's own interface tells it; named as above unless the
// program named it. Qt's dialogs change their buttons' texts as they go.
class TButtonAccessible : public QAccessibleWidget {
 public:
  TButtonAccessible(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && Button()->accessibleName().isEmpty()) return AccessibleText(Button()->text());
    if (t == QAccessible::Accelerator)
      return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = Button()->isCheckable();
    s.checked = Button()->isChecked();
    // A half-checked box is neither on nor off, which `checked` alone cannot tell.
    if (auto* box = qobject_cast<QCheckBox*>(Button())) s.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    s.pressed = Button()->isDown();
    if (auto* push = qobject_cast<QPushButton*>(Button())) {
      s.defaultButton = push->isDefault();
      s.hasPopup = push->menu() != nullptr;
    }
    return s;
  }
  QStringList actionNames() const override {
    QStringList names;
    // A disabled button offers neither press nor toggle, but still lists what the base class
    // offers.
    if (Button()->isEnabled()) names << (Button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (!Button()->isEnabled()) return;
    if (name == pressAction()) {
      // A button with a menu opens it. Others get animateClick, which releases the button a moment
      // later, so the click's handler runs after this call has returned.
      auto* push = qobject_cast<QPushButton*>(Button());
      if (push && push->menu())
        push->showMenu();
      else
        Button()->animateClick();
    } else if (name == toggleAction()) {
      // Changes the state directly: toggled is emitted, clicked is not.
      Button()->toggle();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  // The cast holds because the constructor takes nothing but a QAbstractButton.
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Qt asks with the object's own class name first, then with its base classes' names, so subclasses
// of these types arrive here too. The key vouches for the static casts. Qt takes ownership of the
// interface returned.
QAccessibleInterface* NamedInterface(const QString& key, QObject* object) {
  if (key == QLatin1String("QAction")) {
    auto* action = static_cast<QAction*>(object);
    // An action may sit in several places; the first menu or menu bar found becomes its accessible
    // parent. One that is in neither, such as a tool bar's alone, gets null.
    for (QObject* owner : action->associatedObjects())
      if (qobject_cast<QMenu*>(owner) || qobject_cast<QMenuBar*>(owner))
        return new TMenuItemAccessible(static_cast<QWidget*>(owner), action);
    return nullptr;
  }
  if (key == QLatin1String("QMdiSubWindow")) return new TSubWindowAccessible(static_cast<QWidget*>(object));
  if (key == QLatin1String("QPushButton"))
    return new TButtonAccessible(static_cast<QAbstractButton*>(object), QAccessible::PushButton);
  if (key == QLatin1String("QCheckBox"))
    return new TButtonAccessible(static_cast<QAbstractButton*>(object), QAccessible::CheckBox);
  return nullptr;
}

}  // namespace

void InstallAccessibleNames() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Qt caches the interfaces it has made, so this must come before the windows are first queried;
  // TApplication's constructor calls it before any main window is created.
  QAccessible::installFactory(NamedInterface);
}
