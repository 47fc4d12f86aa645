// Start-up: placement and show state from the settings, the options' check
// marks, the enable rules before a load, and what the close query writes.
#include <sys/stat.h>

#include <functional>

#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "base/sjis.h"
#include "data/record_pool.h"
#include "platform/commands.h"
#include "platform/mdi.h"
#include "resources/ids.h"
#include "selection/range_transfer.h"
#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"

namespace {
// A null action counts as disabled too, so the loop over the grayed commands asserts that each
// exists before it asks.
bool Enabled(QAction* a) { return a && a->isEnabled(); }
// False for an action that cannot be checked, so a command that lost its check mark fails the
// tests that expect one.
bool Checked(QAction* a) { return a && a->isCheckable() && a->isChecked(); }
}  // namespace

TEST_F(ShellTest, WithoutSettingsTheFrameIsAtTopLeftAndTheDefaultsHold) {
  Start();
  const TRect r = Frame().GetNormalRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.Width(), 600);
  EXPECT_EQ(r.Height(), 400);
  EXPECT_TRUE(Frame().GetHandle()->isVisible());
  EXPECT_FALSE(Frame().IsIconic());
  // The window text is held as Shift-JIS bytes and has to be decoded before it can be compared
  // with a Unicode literal.
  EXPECT_EQ(QString::fromStdString(DecodeSjis(Frame().GetWindowTextString())), QStringLiteral("ＫＲ武装カタログ"));

  EXPECT_TRUE(Checked(Action(CM_SORT_ASCENDING)));
  EXPECT_FALSE(Checked(Action(CM_SORT_DESCENDING)));
  // Relies on the formula ids being consecutive. Every id is compared, not just the expected one,
  // so a second mark left on another formula fails as well.
  for (unsigned id = CM_DAMAGE_POWER; id <= CM_DAMAGE_AUTO_DESTRUCTION; ++id)
    EXPECT_EQ(Checked(Action(id)), id == CM_DAMAGE_POWER) << id;

  EXPECT_TRUE(Enabled(Action(CM_OPEN_WEAPON_DATA)));
  EXPECT_TRUE(Enabled(Action(CM_FONT)));
  EXPECT_TRUE(Enabled(Action(CM_EXIT)));
  // Filters, sorts, undo and the saves are grayed before a load.
  std::vector<unsigned> grayed = {CM_SAVE_NAME_LIST,   CM_SAVE_DETAIL_LIST, CM_FILTER_PLACE,
                                  CM_FILTER_ATTRIBUTE, CM_UNDO_FILTER,      CM_BACK_TO_ALL};
  // Both loops take in all ids between their ends; a command added inside either range is then
  // expected to be grayed before a load too.
  for (unsigned id = CM_FILTER_NAME_RANGE; id <= CM_FILTER_HIT_RATE; ++id) grayed.push_back(id);
  for (unsigned id = CM_SORT_NAME; id <= CM_SORT_HIT_RATE; ++id) grayed.push_back(id);
  for (unsigned id : grayed) {
    ASSERT_NE(Action(id), nullptr) << id;
    EXPECT_FALSE(Enabled(Action(id))) << id;
  }
  // No catalog window, so nothing to arrange and nothing to copy.
  for (unsigned id : {24361u, 24362u, 24364u, 24323u}) EXPECT_FALSE(Enabled(Action(id))) << id;
}

struct FlagsCase {
  const char* Value;
  bool Minimised;
};

class StartFlags : public ShellTest, public ::testing::WithParamInterface<FlagsCase> {};

// The first character decides: "10" and "1x" minimise like "1", while "2" and an empty value do
// not. Rect is left, top, width and height, so 500 and 300 are sizes, not the right and bottom
// edges, and they must survive as the normal placement under an icon.
TEST_P(StartFlags, OnlyALeadingOneStartsTheFrameMinimised) {
  WriteIni(std::string("[Window]\nRect=10 20 500 300\nflags=") + GetParam().Value + "\n");
  Start();
  EXPECT_EQ(Frame().IsIconic(), GetParam().Minimised);
  const TRect r = Frame().GetNormalRect();
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.Width(), 500);
  EXPECT_EQ(r.Height(), 300);
}

INSTANTIATE_TEST_SUITE_P(Values, StartFlags,
                         ::testing::Values(FlagsCase{"1", true}, FlagsCase{"10", true}, FlagsCase{"1x", true},
                                           FlagsCase{"0", false}, FlagsCase{"", false}, FlagsCase{"2", false}));

struct SelectCase {
  const char* Value;
  unsigned Direction;  // the checked one of the two directions
  unsigned Formula;    // the checked one of the six formulas
};

class StartSelect : public ShellTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(StartSelect, OptionSelectSetsDirectionAndFormula) {
  WriteIni(std::string("[Option]\nSelect=") + GetParam().Value + "\n");
  Start();
  for (unsigned id : {400u, 401u}) EXPECT_EQ(Checked(Action(id)), id == GetParam().Direction) << id;
  for (unsigned id = CM_DAMAGE_POWER; id <= CM_DAMAGE_AUTO_DESTRUCTION; ++id)
    EXPECT_EQ(Checked(Action(id)), id == GetParam().Formula) << id;
  // The mode is the formula's distance from CM_DAMAGE_POWER, which is also the second number of
  // Select: "1 5" checks CM_DAMAGE_AUTO_DESTRUCTION and gives mode 5.
  EXPECT_EQ(RangeTransfer.DamageMode, static_cast<int16_t>(GetParam().Formula - CM_DAMAGE_POWER));
}

// A Select that is present but empty or not a number acts as "0 0", which means descending. That
// differs from a missing key, where the default is ascending. With "1" alone the formula falls
// back to the first.
INSTANTIATE_TEST_SUITE_P(Values, StartSelect,
                         ::testing::Values(SelectCase{"0 3", CM_SORT_DESCENDING, CM_DAMAGE_ATTACKS_DESTRUCTION},
                                           SelectCase{"", CM_SORT_DESCENDING, CM_DAMAGE_POWER},
                                           SelectCase{"x", CM_SORT_DESCENDING, CM_DAMAGE_POWER},
                                           SelectCase{"1 5", CM_SORT_ASCENDING, CM_DAMAGE_AUTO_DESTRUCTION},
                                           SelectCase{"1", CM_SORT_ASCENDING, CM_DAMAGE_POWER}));

TEST_F(ShellTest, OptionCommandsMoveTheirCheckMarks) {
  Start();
  app_->RouteCommand(CM_SORT_DESCENDING);
  EXPECT_TRUE(Checked(Action(CM_SORT_DESCENDING)));
  EXPECT_FALSE(Checked(Action(CM_SORT_ASCENDING)));
  app_->RouteCommand(CM_DAMAGE_AUTO);
  for (unsigned id = CM_DAMAGE_POWER; id <= CM_DAMAGE_AUTO_DESTRUCTION; ++id)
    EXPECT_EQ(Checked(Action(id)), id == CM_DAMAGE_AUTO) << id;
  // The mode changes with the command itself, before anything is saved.
  EXPECT_EQ(RangeTransfer.DamageMode, 4);
}

TEST_F(ShellTest, CloseQueryBeforeALoadWritesOnlyFrameAndOptions) {
  const std::string before =
      "[Window]\nRect=5 6 700 500\nflags=0\nEdRect=1 2 3 4\nEdflags=1\nLsRect=9 9 9 9\nLsflags=0\n"
      "[Option]\nSelect=0 2\n[Font]\nSize=-14 0 49\nFaceName=IPAGothic\n[Other]\nkey=value\n";
  WriteIni(before);
  Start();
  // The file starts at "0 2". The first command turns the direction to 1; the second picks the
  // formula that is already 2, so just one digit is expected to differ.
  app_->RouteCommand(CM_SORT_ASCENDING);
  app_->RouteCommand(CM_DAMAGE_ATTACKS);
  EXPECT_TRUE(app_->CanClose());
  // The three keys change in place; every other line stays as it was.
  std::string expected = before;
  // 10 is the length of "Select=0 2". Comparing the whole file afterwards also proves that the
  // child window keys, the font and the unknown [Other] section were left alone, since no data was
  // loaded.
  expected.replace(expected.find("Select=0 2"), 10, "Select=1 2");
  EXPECT_EQ(ReadIni(), expected);
}

TEST_F(ShellTest, CloseQueryWithoutASettingsFileWritesThreeKeys) {
  Start();
  // The close query does the saving, so the test needs no real close. "1 0" below stands for
  // ascending with the first formula.
  EXPECT_TRUE(app_->CanClose());
  EXPECT_EQ(Setting("Window", "Rect"), "0 0 600 400");
  EXPECT_EQ(Setting("Window", "flags"), "0");
  EXPECT_EQ(Setting("Option", "Select"), "1 0");
  for (const char* key : {"EdRect", "Edflags", "LsRect", "Lsflags"}) EXPECT_EQ(Setting("Window", key), "<none>");
  EXPECT_EQ(Setting("Font", "FaceName"), "<none>");
  EXPECT_EQ(Setting("Font", "Size"), "<none>");
}

// The icon's own position must not reach Rect, or the next start would restore the frame to the
// wrong place and size.
TEST_F(ShellTest, AMinimisedFrameSavesItsNormalPlacement) {
  WriteIni("[Window]\nRect=30 40 640 480\nflags=1\n");
  Start();
  ASSERT_TRUE(Frame().IsIconic());
  EXPECT_TRUE(app_->CanClose());
  EXPECT_EQ(Setting("Window", "Rect"), "30 40 640 480");
  EXPECT_EQ(Setting("Window", "flags"), "1");
}

TEST_F(ShellTest, ExitClosesTheFrameThroughTheCloseQuery) {
  Start();
  Action(CM_EXIT)->trigger();
  // Lets a close that was queued take effect before the frame is looked at.
  QApplication::processEvents();
  EXPECT_FALSE(Frame().GetHandle()->isVisible());
  // No settings file existed at the start, so finding Rect now shows that the exit went through
  // the close query.
  EXPECT_EQ(Setting("Window", "Rect"), "0 0 600 400");
}

TEST_F(ShellTest, ARefusedRecordPoolIsToldAndTheFrameStaysUsable) {
  // The allocation callback returns null, so the pool gets no memory. Static because the program
  // keeps a pointer to this table and outlives the test body.
  static const TPoolPlatform kRefuse = {[](std::size_t) -> void* { return nullptr; }, [](void* m) { return m; },
                                        [](void*) {}, [](void*) {}};
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  // Built by hand instead of with Start, since PoolPlatform has to be set before InitInstance
  // runs. app_ refers to the driver's own pointer, so the driver holds this program as well.
  app_ = std::make_unique<TVelko>();
  app_->PoolPlatform = &kRefuse;
  std::string text;
  const std::string title = AnswerModal([&] { app_->InitInstance(); },
                                        [&](QWidget* w) {
                                          auto* box = qobject_cast<QMessageBox*>(w);
                                          ASSERT_NE(box, nullptr);
                                          // Copied while the box is open; the text is checked
                                          // after AnswerModal has returned.
                                          text = box->text().toStdString();
                                          EXPECT_EQ(box->icon(), QMessageBox::Warning);
                                          box->accept();
                                        });
  EXPECT_EQ(title, "ＫＲ武装カタログ");
  EXPECT_NE(text.find("読み込めません"), std::string::npos) << text;
  EXPECT_EQ(Client().Loaded, 0);
  EXPECT_TRUE(Frame().GetHandle()->isVisible());
  // Ends by hand what InitInstance began. The pool must finish as released even though it was
  // refused its memory.
  EXPECT_EQ(app_->TermInstance(0), 0);
  EXPECT_EQ(RecordPool.State, PoolReleased);
}

// The value holds no number at all. Lower bounds are tested rather than an exact size, so the
// fallback may change as long as the frame stays usable.
TEST_F(ShellTest, AFrameRectWithoutASizeStillGivesAUsableFrame) {
  WriteIni("[Window]\nRect=junk\n");
  Start();
  EXPECT_TRUE(Frame().GetHandle()->isVisible());
  EXPECT_GE(Frame().GetNormalRect().Width(), 400);
  EXPECT_GE(Frame().GetNormalRect().Height(), 300);
}

// An exit that would give velko.ini the bytes it has does not write it; one
// with a change replaces it once.
TEST_F(ShellTest, ExitsThatChangeNothingLeaveTheSettingsFileAsItWas) {
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  const std::string ini = config_.File("velko.ini");
  // One whole run of the program, giving the inode of velko.ini afterwards. A save that replaces
  // the file shows as a new inode even if the bytes are equal, which comparing contents would
  // miss.
  auto session = [&](const std::function<void()>& during = [] {}) {
    Start();
    during();
    EXPECT_TRUE(app_->CanClose());
    drive_->Stop();
    struct stat st {};
    stat(ini.c_str(), &st);
    return st.st_ino;
  };
  session();
  const std::string written = ReadIni();
  // The first run created the file; this one already has to leave it alone, as the loop compares
  // the bytes with those read before it.
  const ino_t first = session();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(session(), first) << "round " << round;
    EXPECT_EQ(ReadIni(), written);
  }
  // Turns Select from "1 0" into "0 0", so this exit has something to write. The last run below
  // changes nothing and must keep the new inode.
  const ino_t changed = session([&] { app_->RouteCommand(CM_SORT_DESCENDING); });
  EXPECT_NE(changed, first);
  EXPECT_EQ(Setting("Option", "Select"), "0 0");
  EXPECT_EQ(session(), changed);
}

// Placements from velko.ini held to what the screen can show: a size no
// larger than it (a 32767-pixel frame would take gigabytes), and a frame
// entirely off it moved onto it, written back as it then stands. One that
// is partly on the screen stays where it was put.
TEST_F(ShellTest, PlacementsAreHeldToTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  struct Case {
    std::string Rect;
    std::function<bool(const TRect&)> Fits;
  };
  // The limits come from the real screen, so the cases hold for different screen sizes. The last
  // frame spans -590 to 9, which leaves ten columns visible on a screen that begins at 0, enough
  // for it not to be moved.
  const Case cases[] = {
      {"0 0 32767 32767", [&](const TRect& r) { return r.Width() <= screen.width() && r.Height() <= screen.height(); }},
      {"3000 2000 600 400",
       [&](const TRect& r) {
         // Where the frame lands is left open, but moving it must not change its width.
         return screen.intersects(QRect(r.left, r.top, r.Width(), r.Height())) && r.Width() == 600;
       }},
      {"-5000 -9000 300 200", [&](const TRect& r) { return r.left == screen.left() && r.top == screen.top(); }},
      {"-590 10 600 400", [&](const TRect& r) { return r.left == -590 && r.top == 10 && r.Width() == 600; }},
  };
  for (const Case& c : cases) {
    // The child placements are out of bounds in every case, whatever the frame's is. They take
    // effect because the data file above gives the program a catalog to open.
    WriteIni("[Window]\nRect=" + c.Rect + "\nEdRect=0 0 32767 32767\nLsRect=40000 0 200 100\n");
    Start();
    const TRect frame = Frame().GetNormalRect();
    EXPECT_TRUE(c.Fits(frame)) << c.Rect << " gave " << frame.left << " " << frame.top << " " << frame.Width() << " "
                               << frame.Height();
    const TRect detail = Client().DetailChild->GetNormalRect();
    EXPECT_LE(detail.Width(), screen.width());
    EXPECT_LE(detail.Height(), screen.height());
    EXPECT_TRUE(app_->CanClose());
    // Compared with the frame as it stands, not with the text read: "-5000 -9000" has to be saved
    // as the screen's corner.
    const std::string written = Setting("Window", "Rect");
    EXPECT_EQ(written, std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
                           std::to_string(frame.Width()) + " " + std::to_string(frame.Height()));
    // Ends this program so that the next case starts a new one, which reads the rewritten
    // settings.
    drive_->Stop();
  }
}
