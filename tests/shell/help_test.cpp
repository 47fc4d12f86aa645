// Context help and the Help menu: what reaches the help engine, and which
// commands are carried out instead of being explained.
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "platform/commands.h"
#include "platform/cursor.h"
#include "resources/ids.h"
#include "selection/range_transfer.h"
#include "tests/shell/shell_fixture.h"

namespace {
// The first number is the kind of call, the second its argument: 0 for contents and quit, the
// command's id for a topic.
constexpr HelpCall kContents{3, 0};
constexpr HelpCall kQuit{2, 0};
HelpCall Topic(uint32_t id) { return {1, id}; }

// The index counts the titles of the bar from 0, so 5 is the options menu. A title put in before
// it would shift the index.
QMenu* TopMenu(TDecoratedMDIFrame& frame, int index) { return frame.GetMenuBar()->actions()[index]->menu(); }
}  // namespace

class HelpTest : public ShellTest {
 protected:
  QWindow* MainWindow() { return Frame().GetHandle()->windowHandle(); }
  // Keys go to the native window, not to a chosen widget, so Qt dispatches them as it does real
  // ones, shortcuts included.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(MainWindow(), key, mods); }
  // Runs `body` and returns the title of any modal window it opened (closed
  // again at once), or empty.
  std::string ModalOpenedBy(const std::function<void()>& body) {
    return AnswerModal(body, [](QWidget* w) { w->close(); });
  }
};

TEST_F(HelpTest, ShiftF1ThenACommandShowsItsTopicInsteadOfRunningIt) {
  Start();
  Key(Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(app_->HelpMode, 1);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);  // the help cursor
  // Should the command run after all, its modal dialog would block the test. ModalOpenedBy closes
  // it and hands back its title, which turns a hang into a failed comparison.
  const std::string opened = ModalOpenedBy([&] { Action(CM_FONT)->trigger(); });
  EXPECT_EQ(opened, "");  // no font dialog
  EXPECT_EQ(help_calls_, std::vector<HelpCall>{Topic(CM_FONT)});
  EXPECT_EQ(app_->HelpMode, 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The next command runs again.
  app_->RouteCommand(CM_SORT_DESCENDING);
  // Descending sort makes a good probe: it needs no dialog answered, and its effect can be read
  // directly from the global RangeTransfer.
  EXPECT_EQ(RangeTransfer.SortAscending, 0);
}

TEST_F(HelpTest, ShiftF1ThenEscapeLeavesHelpModeAndOpensNothing) {
  Start();
  Key(Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_EQ(app_->HelpMode, 1);
  Key(Qt::Key_Escape);
  EXPECT_EQ(app_->HelpMode, 0);
  EXPECT_EQ(app_->HelpModeCursor, nullptr);
  // Qt keeps override cursors on a stack, so one that is not restored would go on covering the
  // whole application after help mode ends.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(help_calls_.empty());
  app_->RouteCommand(CM_SORT_DESCENDING);
  EXPECT_TRUE(help_calls_.empty());
  EXPECT_EQ(RangeTransfer.SortAscending, 0);
}

TEST_F(HelpTest, F1AloneOpensTheContents) {
  Start();
  Key(Qt::Key_F1);
  EXPECT_EQ(help_calls_, std::vector<HelpCall>{kContents});
  EXPECT_EQ(app_->HelpMode, 0);
  EXPECT_EQ(app_->HelpOpened, 0);  // only the Help menu counts
}

TEST_F(HelpTest, ACommandWhileF1IsHeldShowsItsTopic) {
  Start();
  QTest::keyPress(MainWindow(), Qt::Key_F1);
  // The press of F1 may itself ask for the contents, so its call is dropped and only the command's
  // own remains to be compared.
  help_calls_.clear();
  app_->RouteCommand(CM_CASCADECHILDREN);
  QTest::keyRelease(MainWindow(), Qt::Key_F1);
  EXPECT_EQ(help_calls_, std::vector<HelpCall>{Topic(CM_CASCADECHILDREN)});
  help_calls_.clear();
  app_->RouteCommand(CM_SORT_DESCENDING);  // F1 is up again: the command runs
  EXPECT_TRUE(help_calls_.empty());
  EXPECT_EQ(RangeTransfer.SortAscending, 0);
}

TEST_F(HelpTest, F1InAnOpenMenuExplainsTheHighlightedItem) {
  Start();
  QMenu* options = TopMenu(Frame(), 5);
  options->popup(QPoint(0, 0));
  // popup() returns at once. The key below needs the menu's native window, which exists only when
  // the menu has been shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
  options->setActiveAction(Action(CM_FONT));
  const std::string opened = ModalOpenedBy([&] {
    QTest::keyClick(options->windowHandle(), Qt::Key_F1);
    // Lets queued events run while ModalOpenedBy is still watching, so a dialog that opens late is
    // caught too.
    QTest::qWait(50);
  });
  EXPECT_EQ(opened, "");
  EXPECT_EQ(help_calls_, std::vector<HelpCall>{Topic(CM_FONT)});
  EXPECT_EQ(app_->HelpMode, 0);
}

TEST_F(HelpTest, HelpFromTheMenuIsClosedAtExitAndContextHelpIsNot) {
  Start();
  Key(Qt::Key_F1);
  // CanClose() only asks the question and does the work of the exit; the frame stays, so the test
  // can go on and ask again.
  ASSERT_TRUE(app_->CanClose());
  EXPECT_EQ(help_calls_, std::vector<HelpCall>{kContents});  // no quit

  help_calls_.clear();
  Action(CM_HELP_CONTENTS)->trigger();
  EXPECT_EQ(app_->HelpOpened, 1);
  Action(CM_HELP_USING)->trigger();
  ASSERT_TRUE(app_->CanClose());
  // Two items were chosen from the menu, yet one quit call is enough, and it comes after both.
  EXPECT_EQ(help_calls_, (std::vector<HelpCall>{kContents, {4, 0}, kQuit}));
}

TEST_F(HelpTest, AFailedHelpMenuCallClearsHelpOpened) {
  Start();
  Action(CM_HELP_CONTENTS)->trigger();
  ASSERT_EQ(app_->HelpOpened, 1);
  // From here the help engine reports failure. That clears the flag although the earlier call
  // succeeded, so the exit below has nothing to close.
  help_result_ = false;
  Action(CM_HELP_USING)->trigger();
  EXPECT_EQ(app_->HelpOpened, 0);
  help_calls_.clear();
  ASSERT_TRUE(app_->CanClose());
  EXPECT_TRUE(help_calls_.empty());
}
