// The catalog windows: the start-up load and the open command, the reader's
// messages, the list and detail windows, their placements and the settings
// they leave.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "base/sjis.h"
#include "platform/commands.h"
#include "platform/qt_text.h"
#include "resources/ids.h"
#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"
#include "text/detail_text.h"
#include "text/list_text.h"

namespace {
// Answers the next message box with OK and tells what it showed.
Shown AnswerBox(const std::function<void()>& body) {
  // Answering takes one answer per expected window, here a single one. The ASSERT in it leaves the
  // lambda only, so a window that is no message box fails the test at that point without stopping
  // the test body itself.
  const std::vector<Shown> shown = ProgramDriver::Current()->Answering(body, {[](QWidget* w) {
                                                                         auto* b = qobject_cast<QMessageBox*>(w);
                                                                         ASSERT_NE(b, nullptr);
                                                                         // Clicking OK ends the box's own event loop. Until
                                                                         // then the call that opened it, and so the body,
                                                                         // cannot return.
                                                                         b->button(QMessageBox::Ok)->click();
                                                                       }});
  // A body that opens no box gives a default Shown. The caller's comparison of its text then
  // fails, where front() on an empty vector would be undefined.
  return shown.empty() ? Shown{} : shown.front();
}

// The cast gives null when the handle is some other widget, and callers use the result unchecked.
// It also needs ListWnd to exist, so call it after a load has succeeded.
QListWidget* ListWidget(TVkClient& c) { return qobject_cast<QListWidget*>(c.ListWnd->GetHandle()); }
QPlainTextEdit* DetailWidget(TVkClient& c) { return qobject_cast<QPlainTextEdit*>(c.DetailWnd->GetHandle()); }

// Takes a well-formed file and damages one record of it. With 180 bytes to a record, the third
// starts at 2 * 180 = 360, so the bytes overwritten with blanks are 392 and 393. The two records
// before it stay as they were, which lets a test show that a late fault still rejects the whole
// file.
std::string MalformedThirdRecord() {
  std::string bytes = DataFileBytes(PlausibleWeapons(3));
  bytes[2 * 180 + 32] = ' ';
  bytes[2 * 180 + 33] = ' ';
  return bytes;
}
}  // namespace

// Adds to the shared shell fixture a start with a given catalog and the window that key strokes go
// to. The tests then read the program through its own wrappers (ListWnd, DetailWnd) and, where the
// screen matters, through the Qt widgets beneath them.
class CatalogTest : public ShellTest {
 protected:
  // The file has to be in the working folder before Start, because the default name is looked up
  // once, while the program initialises. A test that wants settings as well calls WriteIni before
  // this.
  TVelko& StartWith(const std::vector<TWeaponFields>& weapons) {
    WriteDataFile(work_.File("wepon.dat"), weapons);
    return Start();
  }
  // Keys are sent to the top-level window and not to a widget. Qt then tries the shortcuts first
  // and hands the rest to the focus widget, as it does for real typing, so a test chooses the
  // receiver with setFocus.
  QWindow* MainWindow() { return Frame().GetHandle()->windowHandle(); }
};

// The pointers are checked with ASSERT because the lines after them use them at once. The rest
// fixes the state that follows a load: lines in catalog order, no selection, an empty detail text,
// and the list active.
TEST_F(CatalogTest, StartUpLoadsWeponDatIntoTheTwoWindows) {
  StartWith(PlausibleWeapons(5));
  TVkClient& c = Client();
  ASSERT_EQ(c.Loaded, 1);
  ASSERT_NE(c.ListWnd, nullptr);
  ASSERT_NE(c.DetailWnd, nullptr);
  EXPECT_EQ(c.ListWnd->GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.ListWnd->GetStringAt(i), ListLine(static_cast<int16_t>(i))) << i;
  EXPECT_EQ(c.ListChild->GetWindowTextString(), ListCaption(5));
  EXPECT_EQ(DecodeSjis(c.DetailChild->GetWindowTextString()), "武装データ");
  // LB_ERR stands for no selection. Loading selects nothing, so the detail window has no weapon to
  // show yet and its text is empty.
  EXPECT_EQ(c.ListWnd->GetSelIndex(), LB_ERR);
  EXPECT_EQ(c.DetailWnd->GetWindowTextString(), "");
  // The list frame, created last, is the active child.
  EXPECT_EQ(c.GetActiveMDIChild(), c.ListChild);
  EXPECT_TRUE(c.DetailWnd->IsReadOnly());
  for (TVkChild* child : {c.ListChild, c.DetailChild}) EXPECT_FALSE(child->IsIconic());
  // One run loads one catalog: Open goes gray as soon as a load succeeds, and the commands that
  // arrange child windows become available because there are now children to arrange.
  EXPECT_FALSE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
  for (unsigned id : {CM_CASCADECHILDREN, CM_TILECHILDREN, CM_ARRANGEICONS}) EXPECT_TRUE(Action(id)->isEnabled()) << id;
}

// A file of no records is a valid catalog, unlike a missing file: Loaded becomes 1, both windows
// are made, and the caption counts 0.
TEST_F(CatalogTest, AnEmptyFileLoadsNoLines) {
  StartWith({});
  EXPECT_EQ(Client().Loaded, 1);
  EXPECT_EQ(Client().ListWnd->GetCount(), 0);
  EXPECT_EQ(Client().ListChild->GetWindowTextString(), ListCaption(0));
}

TEST_F(CatalogTest, ARejectedFileIsToldAndNoWindowIsMade) {
  WriteBytes(work_.File("wepon.dat"), MalformedThirdRecord());
  // The program is built here and not through Start because the box opens inside InitInstance,
  // which does not return until the box is answered. The call therefore has to run within
  // AnswerBox.
  app_ = std::make_unique<TVelko>();
  const Shown box = AnswerBox([&] { app_->InitInstance(); });
  EXPECT_EQ(box.Title, "ＫＲ武装カタログ");
  EXPECT_EQ(box.Text, "武装データファイルの形式が不正です");
  EXPECT_EQ(box.Icon, QMessageBox::Warning);
  // Nothing of the two good records before the damaged one is kept. Loaded stays 0 and no child
  // window appears, so the user can still open another file.
  EXPECT_EQ(Client().Loaded, 0);
  EXPECT_TRUE(Client().GetMDIChildren().empty());
  EXPECT_TRUE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
}

// Make receives the path of wepon.dat and leaves there either nothing or something that is not a
// regular file.
struct AbsentCase {
  const char* Name;
  std::function<void(const std::string& path)> Make;
};

class NoDefaultFile : public CatalogTest, public ::testing::WithParamInterface<AbsentCase> {};

// The fifo is the reason for the "without waiting" part: opening one for reading blocks until a
// writer appears, so a start-up that simply opened the name would hang here. A directory and a
// missing name must be passed over just as quietly.
TEST_P(NoDefaultFile, StartsEmptyWithoutAWordAndWithoutWaiting) {
  GetParam().Make(work_.File("wepon.dat"));
  app_ = std::make_unique<TVelko>();
  // AnswerModal returns the title of the window that opened, or an empty string when there was
  // none. The closing answer is there so that an unexpected window shows up as a failed comparison
  // and not as a test that never ends.
  const std::string opened = AnswerModal([&] { app_->InitInstance(); }, [](QWidget* w) { w->close(); });
  EXPECT_EQ(opened, "");
  EXPECT_EQ(Client().Loaded, 0);
  EXPECT_TRUE(Client().GetMDIChildren().empty());
  EXPECT_TRUE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NoDefaultFile,
    ::testing::Values(AbsentCase{"missing", [](const std::string&) {}},
                      AbsentCase{"directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
                      AbsentCase{"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file asked for by name is reported when it cannot be read, while a missing default at start-up
// is passed over in silence. The two undecodable bytes, 0xFF and 0xFE, give two question marks,
// one for each byte.
TEST_F(CatalogTest, AFileThatCannotBeReadIsNamedInTheMessage) {
  Start();
  // A name that is not UTF-8 shows its undecodable bytes as '?'.
  const Shown box = AnswerBox([&] { Client().LoadWeaponData("missing-\xff\xfe.dat"); });
  EXPECT_EQ(box.Text, "ファイル missing-??.dat を読むことができません。");
  EXPECT_EQ(box.Title, "ＫＲ武装カタログ");
  EXPECT_EQ(Client().Loaded, 0);
}

TEST_F(CatalogTest, ArrowKeysShowEachLinesWeaponAtOnce) {
  StartWith(PlausibleWeapons(4));
  TVkClient& c = Client();
  ListWidget(c)->setFocus();
  // The caret starts on the first line: Down goes on to the second.
  for (int line = 1; line < 4; ++line) {
    QTest::keyClick(MainWindow(), Qt::Key_Down);
    ASSERT_EQ(c.ListWnd->GetSelIndex(), line);
    std::string want;
    BuildDetailText(want, static_cast<int16_t>(line));
    EXPECT_EQ(c.DetailWnd->GetWindowTextString(), want) << line;
  }
  // The text on screen has the same lines (LF where the program has CR LF).
  std::string want;
  BuildDetailText(want, 3);
  // Each pass turns one CR LF into LF and searches again from the start. It ends because every
  // pass removes one pair. The conversion is needed since toPlainText separates lines with LF
  // alone.
  for (std::size_t at; (at = want.find("\r\n")) != std::string::npos;) want.replace(at, 2, "\n");
  EXPECT_EQ(ToSjis(DetailWidget(c)->toPlainText()), want);
}

// After any refill nothing is selected and the caret is on the first line;
// each key then moves as a list box with no selection moves: Home, Up and
// PageUp choose the first line, End the last, Down the second. The chosen
// line is in sight and its weapon in the detail window.
TEST_F(CatalogTest, AfterEveryRefillTheKeysMoveAsAListBoxWithNothingSelected) {
  // Sixty lines are far more than the small list window set up below can show, so the list really
  // scrolls and "in sight" is a condition that can fail.
  StartWith(PlausibleWeapons(60));
  TVkClient& c = Client();
  c.ListChild->GetHandle()->resize(420, 200);  // a few lines in sight
  struct Refill {
    const char* Name;
    std::function<void()> Run;
  };
  // These run in this order on one catalog, five times each, so a later entry starts from the
  // sorting and filters the earlier ones left. The undo entry first applies a weight filter of its
  // own, so that there is a fresh step to take back.
  const Refill refills[] = {
      {"sort", [&] { Choose(CM_SORT_PRICE); }},
      {"filter", [&] { Choose(CM_FILTER_PRICE, {RangeAnswer("1100", "")}); }},
      {"undo",
       [&] {
         Choose(CM_FILTER_WEIGHT, {RangeAnswer("30", "")});
         Choose(CM_UNDO_FILTER);
       }},
      {"back to all", [&] { Choose(CM_BACK_TO_ALL); }},
  };
  // -1 marks the last line. Its index depends on how many lines a filter left, so it is worked out
  // from GetCount after the refill.
  const std::pair<Qt::Key, int> keys[] = {
      {Qt::Key_Home, 0}, {Qt::Key_Up, 0}, {Qt::Key_PageUp, 0}, {Qt::Key_Down, 1}, {Qt::Key_End, -1}};
  for (const Refill& refill : refills)
    for (const auto& [key, line] : keys) {
      // The refill is repeated for each key because the key before it has selected a line, and the
      // rule under test holds only for a list with no selection.
      refill.Run();
      QListWidget* list = ListWidget(c);
      list->setFocus();
      // Scrolled away from the top, as after reading further down.
      list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
      ASSERT_EQ(c.ListWnd->GetSelIndex(), LB_ERR) << refill.Name;
      QTest::keyClick(MainWindow(), key);
      const int want = line < 0 ? c.ListWnd->GetCount() - 1 : line;
      ASSERT_EQ(c.ListWnd->GetSelIndex(), want) << refill.Name << " " << QTest::toString(QKeySequence(key));
      std::string detail;
      // The index is the line's place in the list as it stands now, after sorting or filtering,
      // and not the record's place in the file.
      BuildDetailText(detail, static_cast<int16_t>(want));
      EXPECT_EQ(c.DetailWnd->GetWindowTextString(), detail) << refill.Name;
      // visualItemRect is measured in viewport coordinates, so a top of at least 0 and a bottom
      // less than the viewport's height mean that the whole line is visible. This catches a key
      // that selects the right line but leaves the list scrolled to its end.
      const QRect shown = list->visualItemRect(list->item(want));
      EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < list->viewport()->height()) << refill.Name;
    }
}

TEST_F(CatalogTest, ARefillKeepsTheDetailTextAndSelectsNoLine) {
  StartWith(PlausibleWeapons(4));
  TVkClient& c = Client();
  c.ListWnd->SetSelIndex(2);
  const std::string detail = c.DetailWnd->GetWindowTextString();
  ASSERT_FALSE(detail.empty());
  ListWidget(c)->setFocus();
  c.FillList();
  // Qt takes the focus from a widget that is disabled. A refill that disables the list while it
  // works must therefore enable it again and also give the focus back, which is why both are
  // checked.
  EXPECT_TRUE(c.ListWnd->HasFocus());
  EXPECT_EQ(c.ListWnd->GetSelIndex(), LB_ERR);
  EXPECT_EQ(c.DetailWnd->GetWindowTextString(), detail);
  EXPECT_TRUE(c.ListWnd->IsWindowEnabled());
}

TEST_F(CatalogTest, TheDetailTextCopiesButDoesNotChange) {
  StartWith(PlausibleWeapons(2));
  TVkClient& c = Client();
  c.ListWnd->SetSelIndex(0);
  const std::string detail = c.DetailWnd->GetWindowTextString();
  DetailWidget(c)->setFocus();
  EXPECT_FALSE(Action(CM_EDITCOPY)->isEnabled());  // nothing selected yet
  // The selection runs from 2 up to but not including 9. The copy must therefore be the 7
  // characters that mid(2, 7) picks out of the text on screen.
  c.DetailWnd->SetSelection(2, 9);
  EXPECT_TRUE(Action(CM_EDITCOPY)->isEnabled());
  // Emptied first, so that the text found afterwards can only have come from the copy key.
  QApplication::clipboard()->clear();
  QTest::keyClick(MainWindow(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), DetailWidget(c)->toPlainText().mid(2, 7));
  // Typing, deleting and pasting leave the text as it was.
  for (Qt::Key k : {Qt::Key_A, Qt::Key_B, Qt::Key_Return}) QTest::keyClick(MainWindow(), k);
  QTest::keyClick(MainWindow(), Qt::Key_Delete);
  // The clipboard still holds the seven copied characters, so a paste that got through would
  // visibly change the text.
  QTest::keyClick(MainWindow(), Qt::Key_Insert, Qt::ShiftModifier);
  QTest::keyClick(MainWindow(), Qt::Key_F3);
  EXPECT_EQ(c.DetailWnd->GetWindowTextString(), detail);
  // With the focus in the list the copy item is grayed again.
  ListWidget(c)->setFocus();
  EXPECT_FALSE(Action(CM_EDITCOPY)->isEnabled());
}

TEST_F(CatalogTest, ACloseRequestMinimisesACatalogWindow) {
  StartWith(PlausibleWeapons(2));
  TVkClient& c = Client();
  for (TVkChild* child : {c.ListChild, c.DetailChild}) {
    child->GetHandle()->close();
    // Lets anything the close request has posted run before the state is read. The child must end
    // up minimised yet still visible in Qt's sense, meaning neither hidden nor destroyed.
    QApplication::processEvents();
    EXPECT_TRUE(child->IsIconic());
    EXPECT_TRUE(child->GetHandle()->isVisible());
  }
  EXPECT_EQ(c.GetMDIChildren().size(), 2u);
  EXPECT_EQ(c.ListWnd->GetCount(), 2);
}

TEST_F(CatalogTest, PlacementsComeFromTheSettings) {
  // Ed keys belong to the detail window and Ls keys to the list. A Rect holds left, top, width and
  // height, not right and bottom, and a flag of 1 starts the window minimised.
  WriteIni("[Window]\nEdRect=10 20 300 200\nEdflags=1\nLsRect=5 6 400 250\nLsflags=0\n");
  StartWith(PlausibleWeapons(2));
  TVkClient& c = Client();
  EXPECT_TRUE(c.DetailChild->IsIconic());
  EXPECT_FALSE(c.ListChild->IsIconic());
  // The detail window is minimised, so its current geometry is not the stored one. GetNormalRect
  // gives the place it would be restored to, which must be 10, 20 with a size of 300 by 200.
  const TRect d = c.DetailChild->GetNormalRect();
  EXPECT_EQ((std::vector<int>{d.left, d.top, d.Width(), d.Height()}), (std::vector<int>{10, 20, 300, 200}));
  const TRect l = c.ListChild->GetNormalRect();
  EXPECT_EQ((std::vector<int>{l.left, l.top, l.Width(), l.Height()}), (std::vector<int>{5, 6, 400, 250}));
  EXPECT_EQ(c.ListChild->GetHandle()->geometry(), QRect(5, 6, 400, 250));
}

TEST_F(CatalogTest, TheCloseQueryWritesTheCatalogWindowsAndNoFontWithoutAFace) {
  WriteIni("[Window]\nLsflags=1\n[Font]\nSize=1 2 3\n");
  StartWith(PlausibleWeapons(2));
  TVkClient& c = Client();
  // The settings start the list minimised. Restoring it here means that the 0 written at the end
  // has to come from the window's present state and not from the old file.
  c.ListChild->Show(SW_SHOWNORMAL);
  // The move comes before the minimising further down. EdRect must then hold this restored
  // placement, together with Edflags=1, and not the place of the icon.
  c.DetailChild->MoveWindow(7, 8, 320, 240);
  c.ListChild->MoveWindow(11, 12, 330, 250);
  c.DetailChild->Show(SW_SHOWMINIMIZED);
  ASSERT_TRUE(app_->CanClose());
  EXPECT_EQ(Setting("Window", "EdRect"), "7 8 320 240");
  EXPECT_EQ(Setting("Window", "Edflags"), "1");
  EXPECT_EQ(Setting("Window", "LsRect"), "11 12 330 250");
  EXPECT_EQ(Setting("Window", "Lsflags"), "0");
  // With no face name there is no font to save: FaceName is not added, and the Size that was
  // already in the file stays exactly as it was.
  EXPECT_EQ(Setting("Font", "FaceName"), "<none>");
  EXPECT_EQ(Setting("Font", "Size"), "1 2 3");
}

TEST_F(CatalogTest, TheCloseQueryWritesTheFontWhenItHasAFace) {
  WriteIni("[Font]\nFaceName=IPAGothic\nSize=-14 0 305\n");
  StartWith(PlausibleWeapons(1));
  ASSERT_TRUE(app_->CanClose());
  EXPECT_EQ(Setting("Font", "FaceName"), "IPAGothic");
  // The pitch is kept as its low byte, written unsigned.
  EXPECT_EQ(Setting("Font", "Size"), "-14 0 49");
}

TEST_F(CatalogTest, TheOpenCommandLoadsTheChosenFileOnce) {
  Start();
  const std::string path = WriteDataFile(work_.File("other.dat"), PlausibleWeapons(3));
  QStringList filters;
  std::string title = AnswerModal([&] { Action(CM_OPEN_WEAPON_DATA)->trigger(); },
                                  [&](QWidget* w) {
                                    auto* dialog = qobject_cast<QFileDialog*>(w);
                                    ASSERT_NE(dialog, nullptr);
                                    filters = dialog->nameFilters();
                                    EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(work_.Path()));
                                    dialog->reject();
                                  });
  // A non-empty title proves that the dialog opened. Without this check the expectations inside
  // the answer could be skipped without notice. This first round cancels, so the second can show
  // that Open is still usable.
  ASSERT_FALSE(title.empty());
  EXPECT_EQ(filters.size(), 1);
  EXPECT_TRUE(filters.value(0).startsWith(QStringLiteral("すべてのﾌｧｲﾙ (*.*)")));
  EXPECT_EQ(Client().Loaded, 0);  // cancelled

  AnswerModal([&] { Action(CM_OPEN_WEAPON_DATA)->trigger(); },
              [&](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                dialog->findChild<QLineEdit*>()->setText(QString::fromStdString(path));
                // accept is a protected slot of QFileDialog, so it is called by name through the
                // meta-object. The full path has to be in the name box before that.
                QMetaObject::invokeMethod(dialog, "accept");
              });
  EXPECT_EQ(Client().Loaded, 1);
  EXPECT_EQ(Client().ListWnd->GetCount(), 3);
  // The list has the keyboard once the frame has it back.
  EXPECT_EQ(Frame().GetHandle()->focusWidget(), Client().ListWnd->GetHandle())
      << Frame().GetHandle()->focusWidget()->metaObject()->className() << QApplication::focusWidget();
  EXPECT_STREQ(app_->OpenFileData.FileName, path.c_str());
  EXPECT_FALSE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
  // Sent anyway, the command opens nothing.
  EXPECT_EQ(AnswerModal([&] { app_->RouteCommand(CM_OPEN_WEAPON_DATA); }, [](QWidget* w) { w->close(); }), "");
}

TEST_F(CatalogTest, TheOpenDataCarriesTheClientsFlagsAndFilter) {
  Start();
  EXPECT_EQ(app_->OpenFileData.Flags, 0x1006u);
  const auto entries = app_->OpenFileData.FilterEntries();
  ASSERT_EQ(entries.size(), 1u);
  // The program keeps its texts as Shift_JIS bytes, so the expected literal is converted before it
  // is compared.
  EXPECT_EQ(entries[0].first, Sjis("すべてのﾌｧｲﾙ (*.*)"));
  EXPECT_EQ(entries[0].second, "*.*");
}

TEST_F(CatalogTest, CtrlF4MinimisesTheActiveChildAndCtrlF6MovesOn) {
  StartWith(PlausibleWeapons(2));
  TVkClient& c = Client();
  ASSERT_EQ(c.GetActiveMDIChild(), c.ListChild);
  QTest::keyClick(MainWindow(), Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(c.GetActiveMDIChild(), c.DetailChild);
  // Ctrl+F4 acts on whichever child is active, which is the detail window after Ctrl+F6. As with a
  // close request the child is minimised and not closed, and the frame stays open.
  QTest::keyClick(MainWindow(), Qt::Key_F4, Qt::ControlModifier);
  EXPECT_TRUE(c.DetailChild->IsIconic());
  EXPECT_FALSE(c.ListChild->IsIconic());
  EXPECT_TRUE(Frame().GetHandle()->isVisible());
}

// Only velko.ini (and the lock its writers share) is written: no
// QtProject.conf from the file dialog beside it. And the name box's completion list goes with the dialog.
TEST_F(CatalogTest, TheOpenDialogLeavesNoSideFileAndTakesItsCompletionListAlong) {
  Start();
  const std::string path = WriteDataFile(work_.File("other.dat"), PlausibleWeapons(3));
  // Set inside the answer but read after the dialog has closed. The pointer is good until
  // app_.reset(), because the dialog lives as long as the frame, so the visibility check must come
  // before that call.
  QWidget* popup = nullptr;
  AnswerModal([&] { Action(CM_OPEN_WEAPON_DATA)->trigger(); },
              [&](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                auto* name = dialog->findChild<QLineEdit*>();
                name->setText(QStringLiteral("oth"));
                QCompleter* completer = name->completer();
                ASSERT_NE(completer, nullptr);
                // setText does not start completion the way typing does, so the prefix is given to
                // the completer directly. "oth" matches other.dat, the file written above.
                completer->setCompletionPrefix(QStringLiteral("oth"));
                popup = completer->popup();
                // The folder is listed in another thread; ask again until it has been.
                // Not an ASSERT: the dialog must be answered either way.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                      if (!popup->isVisible()) completer->complete();
                      return popup->isVisible();
                    },
                    20000));
                // The full path replaces the prefix while the completion list is still showing.
                // The dialog is thus accepted in the very state that could leave the list behind
                // on screen.
                name->setText(QString::fromStdString(path));
                QMetaObject::invokeMethod(dialog, "accept");
              });
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(Client().Loaded, 1);
  ASSERT_TRUE(app_->CanClose());
  app_.reset();  // the file dialog goes with the frame, and saves what it keeps
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(config_.Path()))
    written.push_back(std::filesystem::relative(entry.path(), config_.Path()).string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared with
  // the exact list.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"velko.ini", "velko.ini.lock"}));
}
