// The MDI windows as the platform runs them: the children's first size, the
// window list, icons restored from the keyboard, the children's system menu
// and the arrangements.
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "platform/commands.h"
#include "platform/font.h"
#include "platform/mdi.h"
#include "platform/module.h"
#include "platform/system_metrics.h"
#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"

namespace {
QMdiSubWindow* Sub(TMDIChild* child) { return qobject_cast<QMdiSubWindow*>(child->GetHandle()); }

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }
}  // namespace

class WindowSystemTest : public ShellTest {
 protected:
  void StartLoaded(const std::string& ini = {}) {
    if (!ini.empty()) WriteIni(ini);
    WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
    Start();
  }
  QWindow* MainWindow() { return Frame().GetHandle()->windowHandle(); }
  QMdiArea* Area() { return qobject_cast<QMdiArea*>(Client().GetHandle()); }

  // The ｳｨﾝﾄﾞｳ menu as it is about to show.
  QMenu* WindowMenu() {
    auto* menu = qobject_cast<QMenu*>(Frame().FindMenuAction(CM_CASCADECHILDREN)->associatedObjects().value(0));
    emit menu->aboutToShow();
    return menu;
  }
  // The numbered children at the end of the window menu.
  std::vector<QAction*> WindowList() {
    std::vector<QAction*> list;
    for (QAction* a : WindowMenu()->actions())
      if (!a->isSeparator() && a->data().toUInt() == 0) list.push_back(a);
    return list;
  }
};

TEST_F(WindowSystemTest, WithoutSettingsBothChildrenShowAsSmallCaptionedWindowsAtTheCorner) {
  StartLoaded();
  for (TVkChild* child : {Client().ListChild, Client().DetailChild}) {
    const TRect r = child->GetNormalRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Room for the caption and its boxes: never the invisible 0 by 0.
    EXPECT_GE(r.Height(), GetSystemMetrics(SM_CYCAPTION));
    EXPECT_GE(r.Width(), 3 * GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(Sub(child)->size(), QSize(r.Width(), r.Height()));
  }
  // A saved placement smaller than that is enlarged the same way.
  ShellTest::TearDown();
  ShellTest::SetUp();
  StartLoaded("[Window]\nLsRect=30 40 5 6\n");
  const TRect r = Client().ListChild->GetNormalRect();
  EXPECT_EQ((std::vector<int>{r.left, r.top}), (std::vector<int>{30, 40}));
  EXPECT_EQ(QSize(r.Width(), r.Height()), Sub(Client().DetailChild)->size());
}

// One face for every text of the frame, as one system font drew them: the
// menus, the children's captions and the dialogs at the system font's cell,
// the status bar at its 10 points.
TEST_F(WindowSystemTest, TheFramesTextsAreInTheSystemFont) {
  StartLoaded();
  const QFont& system = SystemFont();
  ASSERT_EQ(QFontInfo(system).family(), QStringLiteral("IPAGothic"));
  EXPECT_LE(QFontMetrics(system).height(), 16);
  QMenu* file = Frame().GetMenuBar()->actions()[0]->menu();
  for (QWidget* w : {static_cast<QWidget*>(Frame().GetMenuBar()), static_cast<QWidget*>(file),
                     static_cast<QWidget*>(Sub(Client().ListChild)), static_cast<QWidget*>(Sub(Client().DetailChild))})
    EXPECT_EQ(w->font(), system) << w->metaObject()->className();
  const QFont bar = Frame().GetStatusBar()->GetHandle()->font();
  EXPECT_EQ(QFontInfo(bar).family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(bar.pointSize(), 10);
}

TEST_F(WindowSystemTest, TheWindowMenuListsTheChildrenAndRestoresTheOneChosen) {
  StartLoaded("[Window]\nEdRect=0 0 300 200\nEdflags=1\nLsRect=10 10 300 200\n");
  TVkClient& c = Client();
  std::vector<QAction*> list = WindowList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->text().toStdString(), "&1 武装データ");
  EXPECT_EQ(list[1]->text(), QStringLiteral("&2 ") + Sub(c.ListChild)->windowTitle());
  EXPECT_FALSE(list[0]->isChecked());
  EXPECT_TRUE(list[1]->isChecked());
  // A separator before the list, after the arrangements.
  list = WindowList();
  const QList<QAction*> all = qobject_cast<QMenu*>(list[0]->associatedObjects().value(0))->actions();
  const qsizetype at = all.indexOf(list[0]);
  ASSERT_GE(at, 1);
  EXPECT_TRUE(all[at - 1]->isSeparator());
  EXPECT_EQ(all[at - 2]->data().toUInt(), CM_ARRANGEICONS);

  ASSERT_TRUE(c.DetailChild->IsIconic());
  WindowList()[0]->trigger();
  EXPECT_FALSE(c.DetailChild->IsIconic());
  EXPECT_EQ(c.GetActiveMDIChild(), c.DetailChild);
  // Shown again, the menu holds the list once, its mark moved.
  list = WindowList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0]->isChecked());
  EXPECT_FALSE(list[1]->isChecked());
}

TEST_F(WindowSystemTest, AnActiveIconOpensAgainByEnterAndByCtrlF5) {
  StartLoaded("[Window]\nLsRect=10 10 300 200\n");
  TVkClient& c = Client();
  for (Qt::Key restore : {Qt::Key_Return, Qt::Key_F5}) {
    QTest::keyClick(MainWindow(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(c.ListChild->IsIconic());
    ASSERT_EQ(c.GetActiveMDIChild(), c.ListChild);
    QTest::keyClick(MainWindow(), restore, restore == Qt::Key_F5 ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_FALSE(c.ListChild->IsIconic()) << restore;
    EXPECT_EQ(Sub(c.ListChild)->geometry(), QRect(10, 10, 300, 200)) << restore;
  }
  // Enter on an open child is the child's own key, not a restore.
  QTest::keyClick(MainWindow(), Qt::Key_Return);
  EXPECT_FALSE(c.ListChild->IsIconic());
}

TEST_F(WindowSystemTest, TheChildrensSystemMenuIsThePlatformsWithItsHints) {
  StartLoaded("[Window]\nLsRect=10 10 300 200\n");
  TVkClient& c = Client();
  QMenu* menu = c.ListChild->GetSystemMenu();
  ASSERT_NE(menu, nullptr);
  struct Item {
    const char* Text;
    unsigned Id;
  };
  const Item want[] = {{"元のサイズに戻す(R)\tCtrl+F5", SC_RESTORE}, {"移動(M)\tCtrl+F7", SC_MOVE},
                       {"サイズ変更(S)\tCtrl+F8", SC_SIZE},          {"アイコン化(N)\tCtrl+F9", SC_MINIMIZE},
                       {"最大表示(X)\tCtrl+F10", SC_MAXIMIZE},       {"閉じる(C)\tCtrl+F4", SC_CLOSE},
                       {"次のウィンドウ(T)\tCtrl+F6", SC_NEXTWINDOW}};
  std::vector<QAction*> items;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    items.push_back(a);
    EXPECT_TRUE(a->shortcuts().isEmpty()) << a->text().toStdString();  // no Ctrl+W
  }
  ASSERT_EQ(items.size(), std::size(want));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(Plain(items[i]->text()).toStdString(), want[i].Text);
    EXPECT_EQ(items[i]->data().toUInt(), want[i].Id);
    menu->setActiveAction(items[i]);
    EXPECT_EQ(Frame().GetStatusBar()->GetText(), app_->GetModule()->LoadString(want[i].Id)) << want[i].Id;
    EXPECT_FALSE(Frame().GetStatusBar()->GetText().empty());
  }
  // Ctrl+W is nobody's key; Alt+- opens the active child's system menu.
  QTest::keyClick(MainWindow(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(c.ListChild->IsIconic());
  QTest::keyClick(MainWindow(), Qt::Key_Minus, Qt::AltModifier);
  EXPECT_EQ(QApplication::activePopupWidget(), menu);
  menu->close();
  // Its items do what they say.
  EXPECT_TRUE(c.ListChild->SystemCommand(SC_MINIMIZE));
  EXPECT_TRUE(c.ListChild->IsIconic());
  EXPECT_TRUE(c.ListChild->SystemCommand(SC_RESTORE));
  EXPECT_FALSE(c.ListChild->IsIconic());
  EXPECT_TRUE(c.ListChild->SystemCommand(SC_NEXTWINDOW));
  EXPECT_EQ(c.GetActiveMDIChild(), c.DetailChild);
}

TEST_F(WindowSystemTest, CascadeOffsetsEachByACaptionAndTileLeavesTheIconsAtTheBottom) {
  StartLoaded("[Window]\nEdRect=50 50 100 100\nLsRect=70 70 100 100\n");
  TVkClient& c = Client();
  const QSize room = Area()->viewport()->size();
  const int step = GetSystemMetrics(SM_CYCAPTION);
  app_->RouteCommand(CM_CASCADECHILDREN);
  const QSize size(room.width() - step, room.height() - step);
  EXPECT_EQ(Sub(c.DetailChild)->geometry(), QRect(QPoint(0, 0), size));
  // The active one last, in front.
  EXPECT_EQ(Sub(c.ListChild)->geometry(), QRect(QPoint(step, step), size));
  EXPECT_EQ(c.GetActiveMDIChild(), c.ListChild);

  // With an icon: the open child has the room above the icon row, alone.
  c.DetailChild->Show(SW_SHOWMINIMIZED);
  QMdiSubWindow* icon = Sub(c.DetailChild);
  for (unsigned arrange : {CM_CASCADECHILDREN, CM_TILECHILDREN}) {
    icon->move(200, 10);
    app_->RouteCommand(arrange);
    EXPECT_EQ(icon->geometry().bottom(), room.height() - 1) << arrange;
    EXPECT_EQ(icon->x(), 0) << arrange;
    EXPECT_EQ(Sub(c.ListChild)->geometry(), QRect(0, 0, room.width(), room.height() - icon->height())) << arrange;
  }

  // Tiled, two open children lie side by side, the active one at the left.
  c.DetailChild->Show(SW_SHOWNORMAL);
  c.ListChild->Activate();
  app_->RouteCommand(CM_TILECHILDREN);
  EXPECT_EQ(Sub(c.ListChild)->geometry(), QRect(0, 0, room.width() / 2, room.height()));
  EXPECT_EQ(Sub(c.DetailChild)->geometry(), QRect(room.width() / 2, 0, room.width() / 2, room.height()));
}
