// Bad data files through the real program: what the start-up load and the
// open command show, and that the catalog windows appear only for a load
// that succeeded.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include <QCheckBox>

#include "base/sjis.h"
#include "data/catalog.h"
#include "data/record.h"
#include "resources/ids.h"
#include "tests/hardening/hardening_fixture.h"
#include "text/program_state.h"

namespace {

constexpr unsigned kOpen = CM_OPEN_WEAPON_DATA;

std::string WithPlaceBytes(const TWeaponFields& w, unsigned char first, unsigned char second) {
  std::string bytes = DataFileBytes({w});
  bytes[offsetof(TWeaponRecord, Place)] = static_cast<char>(first);
  bytes[offsetof(TWeaponRecord, Place) + 1] = static_cast<char>(second);
  return bytes;
}

TWeaponFields WithHandKind(unsigned char kind) {
  TWeaponFields w = PlausibleWeapon(2);
  w.HandKind = kind;
  return w;
}

// 65 distinct attribute characters, nine to a weapon: ァ (83 40) onward.
std::vector<TWeaponFields> SixtyFiveAttributes() {
  std::vector<TWeaponFields> weapons;
  for (int c = 0; c < 65; c += 9) {
    TWeaponFields w = PlausibleWeapon(c);
    w.Attribute.clear();
    for (int k = c; k < c + 9 && k < 65; ++k) w.Attribute += std::string{'\x83', static_cast<char>(0x40 + k)};
    weapons.push_back(w);
  }
  return weapons;
}

// Every text filled to the last byte of its field: no blank ends them.
TWeaponFields WithoutBlanks() {
  TWeaponFields w = PlausibleWeapon();
  w.Name = Sjis("長い名前の武装ＡＢＣＤＥＦＧＨ");  // 30 bytes
  w.Attribute = Sjis("実光ＭＧＲＢＣＤＥ");         // 18 bytes
  w.Comment = std::string(60, 'c');
  return w;
}

struct StartCase {
  const char* Name;
  std::function<std::string()> Bytes;
  const char* Box;  // UTF-8 text of the message box; empty: none
  bool Loaded;
  int Lines;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.Name; }

const char* const kMalformed = "武装データファイルの形式が不正です";

const StartCase kStartCases[] = {
    {"ZeroBytes", [] { return std::string(); }, "", true, 0},
    {"OneRecordAndOneByte", [] { return DataFileBytes(PlausibleWeapons(1)) + "x"; }, "", true, 1},
    {"FourHundredAndOneRecords", [] { return DataFileBytes(PlausibleWeapons(401)); },
     "武装データが400件を超えています。最初の400件だけを読み込みました。", true, 400},
    {"BadPlaceInTheThirdRecord",
     [] { return DataFileBytes(PlausibleWeapons(2)) + WithPlaceBytes(PlausibleWeapon(2), 0x8F, 0x82); }, kMalformed,
     false, 0},
    {"HandKind3",
     [] {
       return DataFileBytes({PlausibleWeapon(0), WithHandKind(3)});
     },
     kMalformed, false, 0},
    {"HandKind255",
     [] {
       return DataFileBytes({PlausibleWeapon(0), WithHandKind(255)});
     },
     kMalformed, false, 0},
    {"SixtyFiveAttributeCharacters", [] { return DataFileBytes(SixtyFiveAttributes()); }, "", true, 8},
    {"FieldsWithoutABlank", [] { return DataFileBytes({WithoutBlanks()}); }, "", true, 1},
};

class DataFileAtStart : public HardeningTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DataFileAtStart, ShowsWhatTheLoadFoundAndMakesWindowsOnlyOnSuccess) {
  const StartCase& c = GetParam();
  WriteBytes(work_.File("wepon.dat"), c.Bytes());
  const std::vector<Shown> shown = StartAnswering();
  if (*c.Box) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, "ＫＲ武装カタログ");
    EXPECT_EQ(shown[0].Text, c.Box);
    EXPECT_EQ(shown[0].Icon, QMessageBox::Warning);
  } else {
    EXPECT_TRUE(shown.empty()) << shown[0].Text;
  }
  EXPECT_EQ(Client().Loaded, c.Loaded ? 1 : 0);
  EXPECT_EQ(Client().ListWnd != nullptr, c.Loaded);
  EXPECT_EQ(Client().DetailWnd != nullptr, c.Loaded);
  EXPECT_EQ(ScreenLines().size(), static_cast<std::size_t>(c.Lines));
  // The open command is offered again exactly when nothing was loaded.
  EXPECT_EQ(Action(kOpen)->isEnabled(), !c.Loaded);
  EXPECT_EQ(Action(CM_FILTER_PRICE)->isEnabled(), c.Loaded);
  if (c.Loaded) {
    EXPECT_EQ(DecodeSjis(Client().ListChild->GetWindowTextString()),
              "武装数： " + std::to_string(c.Lines) + "  (名前/属性/価格/重量)");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFileAtStart, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HardeningTest, TheAttributeDialogOffersTheFirst64OfSixtyFiveCharacters) {
  WriteBytes(work_.File("wepon.dat"), DataFileBytes(SixtyFiveAttributes()));
  Start();
  ASSERT_EQ(Client().Loaded, 1);
  Choose(CM_FILTER_ATTRIBUTE, {[](QWidget* dialog) {
           auto* last = Control<QCheckBox>(dialog, IDC_ATTR_FIRST + 63);
           ASSERT_NE(last, nullptr);
           EXPECT_TRUE(last->isEnabled());
           EXPECT_EQ(last->text().toStdString(), DecodeSjis(std::string{'\x83', static_cast<char>(0x40 + 63)}));
           EXPECT_EQ(Control(dialog, IDC_ATTR_FIRST + IDC_ATTR_BOXES), nullptr);
           Click(dialog, IDC_ATTR_FIRST + 63);
           Click(dialog, IDOK);
         }});
  // Only the weapon holding the 64th character passes; the 65th is offered nowhere.
  EXPECT_EQ(ScreenLines().size(), 1u);
}

TEST_F(HardeningTest, FullFieldsShowWholeInTheListAndTheDetails) {
  WriteBytes(work_.File("wepon.dat"), DataFileBytes({WithoutBlanks()}));
  Start();
  ASSERT_EQ(ScreenLines().size(), 1u);
  const std::string line = ScreenLines()[0];
  EXPECT_EQ(line.find("長い名前の武装ＡＢＣＤＥＦＧＨ"), 0u) << line;
  EXPECT_NE(line.find("実光ＭＧＲＢＣＤＥ"), std::string::npos) << line;
  ListWidget()->setCurrentRow(0);
  QApplication::processEvents();
  const std::string detail = ScreenDetail();
  EXPECT_NE(detail.find(std::string(60, 'c')), std::string::npos) << detail;
  EXPECT_EQ(detail.find(std::string(61, 'c')), std::string::npos) << "read past the comment field";
}

TEST_F(HardeningTest, TextsThatAreNotShiftJisShowReplacementCharactersOneForOne) {
  TWeaponFields w = PlausibleWeapon();
  w.Name =
      "A\xFF\x80"
      "B\x85\x40"
      "C";  // 0xFF and 0x80 are never lead bytes; 85 40 is unassigned
  w.Attribute = "\xA0\xFD";
  w.Comment = "x\x81";  // a lead byte with no trail byte before the blanks
  WriteBytes(work_.File("wepon.dat"), DataFileBytes({w, PlausibleWeapon(1)}));
  EXPECT_TRUE(StartAnswering().empty());
  ASSERT_EQ(Client().Loaded, 1);
  const std::vector<std::string> lines = ScreenLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].find("A\uFFFD\uFFFDB\uFFFD"), 0u) << lines[0];
  EXPECT_EQ(lines[1].find("ライフル1"), 0u) << lines[1];  // the next record is untouched
  ListWidget()->setCurrentRow(0);
  QApplication::processEvents();
  EXPECT_NE(ScreenDetail().find("x\uFFFD"), std::string::npos) << ScreenDetail();
}

// What is not a regular file is passed over at start: no message, no
// windows, and the open command stays offered.
TEST_F(HardeningTest, ADefaultDataFileThatIsNoFileIsPassedOverAtStart) {
  const std::function<void(const std::string&)> makers[] = {
      [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },
      [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
  };
  for (const auto& make : makers) {
    const std::string path = work_.File("wepon.dat");
    make(path);
    EXPECT_TRUE(StartAnswering().empty());
    EXPECT_EQ(Client().Loaded, 0);
    EXPECT_EQ(Client().ListWnd, nullptr);
    EXPECT_TRUE(Action(kOpen)->isEnabled());
    app_.reset();
    ResetProgramState();
    rmdir(path.c_str());
    unlink(path.c_str());
  }
}

// A regular file whose first read fails (root reads any mode, so the file
// is /proc/self/mem behind the default name).
TEST_F(HardeningTest, ADefaultDataFileThatCannotBeReadIsToldByName) {
  ASSERT_EQ(symlink("/proc/self/mem", work_.File("wepon.dat").c_str()), 0);
  const std::vector<Shown> shown = StartAnswering();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "ファイル wepon.dat を読むことができません。");
  EXPECT_EQ(Client().Loaded, 0);
  EXPECT_TRUE(Action(kOpen)->isEnabled());
}

// The load routine as the open command runs it after its dialog.
TEST_F(HardeningTest, WhatTheOpenCommandCannotReadIsToldByName) {
  Start();
  const std::string fifo = work_.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = WriteDataFile(work_.File("locked.dat"), PlausibleWeapons(2));
  chmod(locked.c_str(), 0);
  struct Case {
    std::string Path;
    std::string Told;
  };
  std::vector<Case> cases = {
      {work_.Path(), work_.Path()},                                // a directory
      {fifo, fifo},                                                // nobody writes: must not block
      {"/proc/self/mem", "/proc/self/mem"},                        // the first read fails
      {work_.File("gone\xFF\xFE.dat"), work_.File("gone??.dat")},  // not UTF-8: shown with ?
  };
  if (access(locked.c_str(), R_OK) != 0) cases.push_back({locked, locked});  // not for root
  for (const Case& c : cases) {
    const std::vector<Shown> shown = Answering([&] { Client().LoadWeaponData(c.Path.c_str()); });
    ASSERT_EQ(shown.size(), 1u) << c.Path;
    EXPECT_EQ(shown[0].Text, "ファイル " + c.Told + " を読むことができません。");
    EXPECT_EQ(Client().Loaded, 0);
    EXPECT_EQ(Client().ListWnd, nullptr);
  }
}

TEST_F(HardeningTest, AFileNamedWithBytesThatAreNotUtf8Loads) {
  Start();
  const std::string path = WriteDataFile(work_.File("\xFF\xFE\x83\x41.dat"), PlausibleWeapons(3));
  EXPECT_TRUE(Answering([&] { Client().LoadWeaponData(path.c_str()); }).empty());
  EXPECT_EQ(Client().Loaded, 1);
  EXPECT_EQ(ScreenLines().size(), 3u);
}

TEST_F(HardeningTest, AFailedOpenThenAGoodOneOf400Weapons) {
  const std::string bad = WriteBytes(
      work_.File("bad.dat"), DataFileBytes(PlausibleWeapons(399)) + WithPlaceBytes(PlausibleWeapon(), ' ', ' '));
  const std::string good = WriteDataFile(work_.File("good.dat"), PlausibleWeapons(400));
  Start();
  std::vector<Shown> shown = Choose(kOpen, {FileAnswer(QString::fromStdString(bad))});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text, kMalformed);
  EXPECT_EQ(Client().Loaded, 0);
  EXPECT_EQ(Client().ListWnd, nullptr);

  shown = Choose(kOpen, {FileAnswer(QString::fromStdString(good))});
  EXPECT_EQ(shown.size(), 1u) << shown.back().Text;  // the dialog alone
  ASSERT_EQ(Client().Loaded, 1);
  const std::vector<std::string> lines = ScreenLines();
  ASSERT_EQ(lines.size(), 400u);
  EXPECT_EQ(lines[0].find("ライフル0"), 0u);
  EXPECT_EQ(lines[399].find("ライフル399"), 0u);
  EXPECT_EQ(WeaponTable[399]->Price, PlausibleWeapon(399).Price);
  EXPECT_FALSE(Action(kOpen)->isEnabled());
}

}  // namespace
