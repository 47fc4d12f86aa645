// Bad settings, typed bounds out of the ordinary, saves that cannot be
// written and a missing help file, through the real program.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/sjis.h"
#include "data/catalog.h"
#include "platform/help.h"
#include "resources/ids.h"
#include "selection/range_transfer.h"
#include "tests/hardening/hardening_fixture.h"
#include "text/list_text.h"
#include "text/program_state.h"
#include "text/saved_lists.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- velko.ini

struct IniCase {
  const char* Name;
  std::function<void(HardeningTest&)> Make;  // before the start
  bool Written;                              // the close query's settings land in the file
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.Name; }

class BadSettings : public HardeningTest, public ::testing::WithParamInterface<IniCase> {
 public:
  void Put(const std::string& text) const { WriteIni(text); }
  std::string Folder() const { return config_.Path(); }
};

std::string Garbage() {
  std::string bytes(1 << 15, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
  return bytes;
}

const IniCase kIniCases[] = {
    {"Garbage", [](HardeningTest& t) { static_cast<BadSettings&>(t).Put(Garbage()); }, true},
    {"HugeAndNegativeNumbers",
     [](HardeningTest& t) {
       static_cast<BadSettings&>(t).Put(
           "[Window]\nRect=-99999 99999999999 40000 -5\nflags=-1\nEdRect=-32768 -32768 -32768 -32768\n"
           "LsRect=32767 32767 32767 32767\n[Option]\nSelect=-7 99999\n[Font]\nSize=-32768 99999 -3\n"
           "FaceName=" +
           std::string(300, 'F') + "\n");
     },
     true},
    {"TenMegabyteLine",
     [](HardeningTest& t) {
       static_cast<BadSettings&>(t).Put("[Window]\nRect=" + std::string(10u << 20, '7') + "\n[Option]\nSelect=0 2\n");
     },
     true},
    {"SixtyMegabytesOfEmptyLines",
     [](HardeningTest& t) {
       static_cast<BadSettings&>(t).Put(std::string(60u << 20, '\n') + "[Option]\nSelect=0 2\n");
     },
     true},
    {"OverTheSizeLimit",
     [](HardeningTest& t) {
       static_cast<BadSettings&>(t).Put("[Option]\nSelect=0 2\n" + std::string(64u << 20, '\n'));
     },
     false},
    {"UnreadableBecauseAFolder",
     [](HardeningTest& t) { fs::create_directory(static_cast<BadSettings&>(t).Folder() + "/velko.ini"); }, false},
    {"InAFolderThatCannotBeWritten",
     [](HardeningTest& t) {
       // A regular file where the folder should be: no user, root included, can write there.
       const std::string blocker = static_cast<BadSettings&>(t).Folder() + "/blocker";
       std::ofstream(blocker) << "x";
       setenv("XDG_CONFIG_HOME", (blocker + "/sub").c_str(), 1);
     },
     false},
};

TEST_P(BadSettings, TheProgramStartsWithDefaultsLoadsAndCloses) {
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  GetParam().Make(*this);
  EXPECT_TRUE(StartAnswering().empty());
  EXPECT_TRUE(Frame().GetHandle()->isVisible());
  ASSERT_EQ(Client().Loaded, 1);
  EXPECT_EQ(ScreenLines().size(), 3u);
  EXPECT_GE(RangeTransfer.DamageMode, 0);  // an unknown formula counts as the first
  Choose(CM_FILTER_PRICE, {PastedRangeAnswer("1000", "1010")});
  EXPECT_EQ(ScreenLines().size(), 2u);
  EXPECT_TRUE(app_->CanClose());
  if (GetParam().Written) {
    EXPECT_NE(Setting("Option", "Select"), "<none>");
    EXPECT_NE(Setting("Window", "LsRect"), "<none>");
  } else {
    EXPECT_EQ(Setting("Option", "Select"), "<none>");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSettings, ::testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HardeningTest, GarbageInTheSettingsFileIsKeptBesideWhatTheProgramWrites) {
  const std::string garbage = Garbage();
  WriteIni(garbage);
  Start();
  EXPECT_TRUE(app_->CanClose());
  EXPECT_EQ(ReadIni().substr(0, garbage.size()), garbage);
}

TEST_F(HardeningTest, NumbersOutOfRangeInTheSettingsEndTheirKeyAndLeaveDefaults) {
  // What a frame placed at 0, 0 with no size looks like.
  WriteIni("[Window]\nRect=0 0 0 0\n");
  Start();
  const TRect smallest = Frame().GetNormalRect();
  app_.reset();
  ResetProgramState();

  WriteIni("[Window]\nRect=-99999 20 150 120\nflags=1x\n[Option]\nSelect=-7 9\n");
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  EXPECT_TRUE(StartAnswering().empty());
  // The first number is out of range, so none of the four is read.
  const TRect r = Frame().GetNormalRect();
  EXPECT_EQ(r.left, smallest.left);
  EXPECT_EQ(r.top, smallest.top);
  EXPECT_EQ(r.Width(), smallest.Width());
  EXPECT_EQ(r.Height(), smallest.Height());
  EXPECT_TRUE(Frame().IsIconic());  // "1x" begins with 1
  // -7 is not 0: ascending. Formula 9 checks none of the six and adds no factor.
  EXPECT_TRUE(Action(CM_SORT_ASCENDING)->isChecked());
  for (unsigned id = CM_DAMAGE_POWER; id <= CM_DAMAGE_AUTO_DESTRUCTION; ++id)
    EXPECT_FALSE(Action(id)->isChecked()) << id;
  EXPECT_EQ(RangeTransfer.DamageMultiplier, 0);
  EXPECT_EQ(RangeTransfer.DamageByDestructive, 0);
  Choose(CM_SORT_DAMAGE, {PastedRangeAnswer("1", "9")});
  EXPECT_EQ(ScreenLines().size(), 3u);
}

// --- typed bounds

struct BoundsCase {
  const char* Name;
  QString Lower, Upper;
  std::vector<int16_t> Kept;  // prices of the weapons listed after OK
  bool Step;                  // a step was made (undo offered)
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.Name; }

class TypedBounds : public HardeningTest, public ::testing::WithParamInterface<BoundsCase> {};

const int16_t kPrices[] = {-32768, -5, 0, 1, 12, 100, 32767};

const BoundsCase kBoundsCases[] = {
    {"FortyThousandIsTheTop", "", "40000", {0, 1, 12, 100, 32767}, true},
    {"MinusNinetyNineThousandIsTheBottom", "-99999", "0", {-32768, -5, 0}, true},
    {"FullWidthDigitsReadAsZero", QString::fromUtf8("１２"), QString::fromUtf8("１２"), {0}, true},
    {"DigitsUpToTheFirstLetter", "12abc", "12", {12}, true},
    {"AllOf126Bytes", QString(124, '0') + "12", QString(124, '0') + "12", {12}, true},
    // The box keeps 126 bytes: the 1 of 10 is the last digit read.
    {"PastThe126thByteIsCutOff", QString(125, '0') + "10", QString(125, '0') + "10", {1}, true},
    {"ReversedAfterClampingMakesNoStep", "40000", "-99999", {-32768, -5, 0, 1, 12, 100, 32767}, false},
};

TEST_P(TypedBounds, ReadAsTheConversionsSayAndNeverWrap) {
  std::vector<TWeaponFields> weapons;
  for (int16_t price : kPrices) {
    TWeaponFields w = PlausibleWeapon(static_cast<int>(weapons.size()));
    w.Price = price;
    weapons.push_back(w);
  }
  WriteDataFile(work_.File("wepon.dat"), weapons);
  Start();
  ASSERT_EQ(Client().Loaded, 1);
  EXPECT_EQ(Choose(CM_FILTER_PRICE, {PastedRangeAnswer(GetParam().Lower, GetParam().Upper)}).size(), 1u);  // no message
  std::vector<int16_t> kept;
  const int count = Client().ListWnd->GetCount();
  for (int line = 0; line < count; ++line) kept.push_back(WeaponTable[LineRecord[line]]->Price);
  EXPECT_EQ(kept, GetParam().Kept);
  EXPECT_EQ(Action(CM_UNDO_FILTER)->isEnabled(), GetParam().Step);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedBounds, ::testing::ValuesIn(kBoundsCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- saves that cannot be written

class FailedSave : public HardeningTest {
 protected:
  void SetUp() override {
    HardeningTest::SetUp();
    WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(6));
    Start();
    ASSERT_EQ(Client().Loaded, 1);
  }

  // Saves both lists to `path`; each time the message box names the file
  // and says the old one is kept, and the list is as it was.
  // An existing file is first confirmed in the dialog's own question.
  void ExpectBothSavesTold(const std::string& path, bool exists, const std::string& reason = {}) {
    const std::vector<std::string> before = ScreenLines();
    for (unsigned id : {CM_SAVE_NAME_LIST, CM_SAVE_DETAIL_LIST}) {
      std::vector<Answer> answers = {FileAnswer(QString::fromStdString(path))};
      if (exists) answers.push_back(YesAnswer());
      const std::vector<Shown> shown = Choose(id, answers);
      ASSERT_EQ(shown.size(), answers.size() + 1) << id << " " << path;
      const Shown& told = shown.back();
      EXPECT_EQ(told.Title, "ＫＲ武装カタログ");
      EXPECT_EQ(told.Icon, QMessageBox::Warning);
      EXPECT_EQ(told.Text.find("ファイルに保存できませんでした。\n" + path + "\n"), 0u) << told.Text;
      EXPECT_NE(told.Text.find("前からあるファイルはそのまま残っています。"), std::string::npos);
      EXPECT_NE(told.Text.find(reason), std::string::npos) << told.Text;
      EXPECT_EQ(ScreenLines(), before);
    }
  }
};

TEST_F(FailedSave, IntoAFolderThatIsARegularFile) {
  const std::string file = WriteBytes(work_.File("plain"), "kept");
  ExpectBothSavesTold(file + "/vk_name.txt", false);
  EXPECT_EQ(Contents(file), "kept");
}

TEST_F(FailedSave, IntoAReadOnlyFileSystem) {
  const std::string where = work_.File("ro");
  const TmpfsMount ro(where, "size=64k");
  if (!ro.Mounted()) GTEST_SKIP() << "this process cannot mount a file system";
  WriteBytes(where + "/vk_name.txt", "old list");
  ASSERT_TRUE(ro.RemountReadOnly());
  ExpectBothSavesTold(where + "/vk_name.txt", true);
  EXPECT_EQ(Contents(where + "/vk_name.txt"), "old list");
}

TEST_F(FailedSave, OntoAFullDisk) {
  const std::string where = work_.File("full");
  const TmpfsMount small(where, "size=16k");
  if (!small.Mounted()) GTEST_SKIP() << "this process cannot mount a file system";
  const std::string target = WriteBytes(where + "/vk_data.txt", "old details");
  // Fill what is left; the detail list of six weapons is larger than a block.
  small.Fill(where + "/fill");
  ExpectBothSavesTold(target, true);
  EXPECT_EQ(Contents(target), "old details");
  std::size_t left = 0;
  for (const auto& entry : fs::directory_iterator(where)) left += entry.path().filename() != "fill" ? 1 : 0;
  EXPECT_EQ(left, 1u) << "a temporary file was left behind";
}

// The workbook is made in memory and written as every save is: a disk
// without room for it, or one that cannot be written, keeps the old file
// whole and says so, and leaves nothing behind.
TEST_F(FailedSave, AWorkbookThatCannotBeWrittenKeepsTheOldFile) {
  const std::string full = work_.File("full"), ro = work_.File("ro");
  const TmpfsMount small(full, "size=16k");
  const TmpfsMount locked(ro, "size=64k");
  if (!small.Mounted() || !locked.Mounted()) GTEST_SKIP() << "this process cannot mount a file system";
  for (const std::string& where : {full, ro}) WriteBytes(where + "/list.xlsx", "old workbook");
  small.Fill(full + "/fill");
  ASSERT_TRUE(locked.RemountReadOnly());
  for (const std::string& where : {full, ro}) {
    const std::string target = where + "/list.xlsx";
    const Answer as_workbook = [target](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      for (const QString& filter : dialog->nameFilters())
        if (filter.startsWith(QStringLiteral("Excel"))) dialog->selectNameFilter(filter);
      FileAnswer(QString::fromStdString(target))(modal);
    };
    const std::vector<Shown> shown = Choose(CM_EXPORT_LIST, {as_workbook, YesAnswer()});
    ASSERT_EQ(shown.size(), 3u) << where;
    EXPECT_EQ(shown[2].Text.find("ファイルに保存できませんでした。\n" + target + "\n"), 0u) << shown[2].Text;
    EXPECT_EQ(Contents(target), "old workbook");
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(where)) left += entry.path().filename() != "fill" ? 1 : 0;
    EXPECT_EQ(left, 1u) << "a temporary file was left behind in " << where;
  }
}

// Names that exist only as links the dialog cannot follow are still asked
// about before they are replaced.
TEST_F(FailedSave, AnotherUsersLinkInASharedFolderIsAskedAboutThenRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "planting a link of another user needs root";
  const ProtectedSymlinks setting(true);
  if (!setting.Set()) GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
  const std::string shared = work_.File("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string victim = WriteBytes(work_.File("victim"), "victim's own");
  const std::string link = shared + "/vk_name.txt";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  ExpectBothSavesTold(link, true, "a link in a shared folder");
  EXPECT_EQ(Contents(victim), "victim's own");
}

TEST_F(FailedSave, ADanglingLinkIsAskedAboutAndCreatesItsTarget) {
  const std::string link = work_.File("vk_name.txt");
  ASSERT_EQ(symlink("made.txt", link.c_str()), 0);
  const std::vector<Shown> shown = Choose(CM_SAVE_NAME_LIST, {FileAnswer(QString::fromStdString(link)), YesAnswer()});
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_FALSE(Contents(work_.File("made.txt")).empty());
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST(FullDevice, TheWriterRefusesADeviceAndLeavesItAlone) {
  if (!fs::exists("/dev/full")) GTEST_SKIP();
  const TWriteResult result = WriteFileAtomically("/dev/full", "list");
  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// --- help

TEST_F(HardeningTest, AMissingHelpFileIsToldAndTheProgramGoesOn) {
  SetHelpEngineForTests({});  // the real engine, which looks beside the program
  ASSERT_EQ(FindHelpFile("velko.hlp"), "") << "a help file lies beside the test program";
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(2));
  Start();
  const std::vector<Shown> shown = Choose(CM_HELP_CONTENTS);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "ヘルプファイル velko.hlp が見つかりません。");
  EXPECT_EQ(app_->HelpOpened, 0);
  EXPECT_EQ(ScreenLines().size(), 2u);
  EXPECT_TRUE(app_->CanClose());
}

}  // namespace
