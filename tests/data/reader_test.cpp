#include "data/reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "data/catalog.h"
#include "data/record_pool.h"
#include "selection/selection_ring.h"
#include "tests/support/fixtures.h"
#include "text/program_state.h"

namespace {

std::string Name(int i) { return std::string(NameTable[i]); }

void ExpectCatalogEmpty() {
  EXPECT_EQ(WeaponCount, 0);
  EXPECT_EQ(NameTable, nullptr);
  EXPECT_EQ(WeaponTable[0], nullptr);
  EXPECT_STREQ(AttrAlphabet, "");
  EXPECT_EQ(SelectionRing.AllCount, 0);
}

// A record built by the writer with its place bytes replaced, for places the
// writer cannot express.
std::string WithPlaceBytes(const WeaponFields& w, unsigned char first, unsigned char second) {
  std::string bytes = DataFileBytes({w});
  bytes[offsetof(TWeaponRecord, Place)] = static_cast<char>(first);
  bytes[offsetof(TWeaponRecord, Place) + 1] = static_cast<char>(second);
  return bytes;
}

TEST(ReadWeaponFile, LoadsRecordsWithTheirFixUps) {
  std::vector<WeaponFields> weapons = PlausibleWeapons(5);
  weapons[0].Number = 7;
  weapons[1].Number = 7;
  weapons[2].Number = 0;
  weapons[1].Name = Sjis("ビーム ライフル");
  weapons[1].Place = EquipPlace::Arm;
  weapons[2].Place = EquipPlace::Shoulder;
  weapons[3].HandKind = 2;
  weapons[3].Name = std::string(30, 'N');
  weapons[3].Comment = Sjis("強力な 一撃 を");
  weapons[4].HandKind = 1;
  weapons[4].Comment = Sjis("全角　空白は　続く");

  const LoadOutcome outcome = LoadFixture(weapons);
  ASSERT_TRUE(outcome.ok()) << DecodeSjis(outcome.message);
  EXPECT_EQ(outcome.count, 5);
  EXPECT_TRUE(outcome.notice.empty());
  ASSERT_EQ(WeaponCount, 5);

  for (int i = 0; i < 5; ++i) EXPECT_EQ(WeaponTable[i]->Number, i + 1);
  const unsigned char codes[] = {kPlaceOneHand, kPlaceArm, kPlaceShoulder, kPlaceBothHands, kPlaceOneOrBoth};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PlaceCodeOf(*WeaponTable[i]), codes[i]) << "record " << i;

  EXPECT_EQ(FieldText(WeaponTable[1]->Name), Sjis("ビーム"));
  EXPECT_EQ(Name(1), Sjis("ビーム"));
  EXPECT_EQ(FieldText(WeaponTable[3]->Name), std::string(30, 'N'));
  EXPECT_EQ(Name(3), std::string(30, 'N'));
  EXPECT_EQ(FieldText(WeaponTable[3]->Comment), Sjis("強力な"));
  EXPECT_EQ(FieldText(WeaponTable[4]->Comment), Sjis("全角　空白は　続く"));
  EXPECT_EQ(FieldText(WeaponTable[0]->Attribute), Sjis("Ｂ"));
  EXPECT_EQ(WeaponTable[0]->Price, 1000);
  EXPECT_EQ(WeaponTable[4]->Power[8], weapons[4].Power[8]);

  EXPECT_EQ(SelectionRing.AllCount, 5);
  EXPECT_EQ(SelectionRing.SlotCount[SelectionRing.Current], 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SelectionRing.Slot[SelectionRing.Current][i], i);
  EXPECT_FALSE(SelectionRing.CanUndo());
}

TEST(ReadWeaponFile, FullWidthTextsHaveNoNulAndStayWithinTheirFields) {
  WeaponFields w = PlausibleWeapon();
  w.Name = std::string(30, 'A');
  w.Attribute = Sjis("ＡＢＣＤＥＦＧＨＩ");
  w.Comment = std::string(60, 'C');
  ASSERT_TRUE(LoadFixture({w, PlausibleWeapon(1)}).ok());
  EXPECT_EQ(FieldText(WeaponTable[0]->Name).size(), 30u);
  EXPECT_EQ(FieldText(WeaponTable[0]->Attribute), w.Attribute);
  EXPECT_EQ(FieldText(WeaponTable[0]->Comment).size(), 60u);
  EXPECT_EQ(Name(0), w.Name);
  EXPECT_EQ(Name(1), PlausibleWeapon(1).Name);
}

TEST(ReadWeaponFile, ShortFilesAndTrailingPieces) {
  struct Case {
    const char* what;
    int weapons;
    std::string extra;
    int loaded;
  };
  const Case cases[] = {
      {"empty file", 0, "", 0},
      {"181 bytes", 1, "x", 1},
      {"trailing 179 bytes", 2, std::string(179, ' '), 2},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    TempDir dir;
    const std::string path = WriteBytes(dir.File("w.dat"), DataFileBytes(PlausibleWeapons(c.weapons)) + c.extra);
    const LoadOutcome outcome = ReadWeaponFile(path);
    ASSERT_TRUE(outcome.ok()) << c.what;
    EXPECT_EQ(outcome.count, c.loaded) << c.what;
    EXPECT_EQ(WeaponCount, c.loaded) << c.what;
    EXPECT_EQ(SelectionRing.SlotCount[SelectionRing.Current], c.loaded) << c.what;
  }
}

TEST(ReadWeaponFile, MalformedPlaceOrHandKindFailsAndChangesNothing) {
  const std::string good = DataFileBytes(PlausibleWeapons(2));
  WeaponFields odd_hand = PlausibleWeapon(2);
  odd_hand.HandKind = 3;
  struct Case {
    const char* what;
    std::string third;
  };
  const Case cases[] = {
      {"two blanks", WithPlaceBytes(PlausibleWeapon(2), ' ', ' ')},
      {"another kanji", WithPlaceBytes(PlausibleWeapon(2), 0x8F, 0x82)},
      {"hand bytes reversed", WithPlaceBytes(PlausibleWeapon(2), 0xE8, 0x8E)},
      {"hand kind 3", DataFileBytes({odd_hand})},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    TempDir dir;
    const LoadOutcome outcome = ReadWeaponFile(WriteBytes(dir.File("w.dat"), good + c.third));
    EXPECT_EQ(outcome.status, LoadStatus::Malformed) << c.what;
    EXPECT_EQ(DecodeSjis(outcome.message), "武装データファイルの形式が不正です") << c.what;
    ExpectCatalogEmpty();
  }
}

TEST(ReadWeaponFile, AFailedLoadKeepsTheCatalogOfAnEarlierOne) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(3)).ok());
  TempDir dir;
  const LoadOutcome outcome =
      ReadWeaponFile(WriteBytes(dir.File("bad.dat"), WithPlaceBytes(PlausibleWeapon(9), ' ', ' ')));
  ASSERT_EQ(outcome.status, LoadStatus::Malformed);
  EXPECT_EQ(WeaponCount, 3);
  EXPECT_EQ(Name(2), PlausibleWeapon(2).Name);
  EXPECT_EQ(WeaponTable[2]->Price, PlausibleWeapon(2).Price);
}

// The file's own bytes stay those of the catalog in force, however many
// loads fail after it, and a name with an inner blank keeps its second word.
TEST(ReadWeaponFile, KeepsEachRecordAsTheFileHeldIt) {
  TempDir dir;
  std::vector<WeaponFields> weapons = PlausibleWeapons(3);
  weapons[1].Name = Sjis("試作 ライフル");
  const std::string good = DataFileBytes(weapons);
  // A bad place in the third record: the first two are read before it fails.
  std::vector<WeaponFields> longer = PlausibleWeapons(4);
  std::string bad = DataFileBytes(longer);
  bad[2 * kRecordSize + 32] = ' ';
  for (int round = 0; round < 2; ++round) {
    ResetProgramState();
    ASSERT_TRUE(ReadWeaponFile(WriteBytes(dir.File("good.dat"), good)).ok());
    for (int failed = 0; failed < 3; ++failed) {
      if (failed > 0) {
        ASSERT_EQ(ReadWeaponFile(WriteBytes(dir.File("bad.dat"), bad)).status, LoadStatus::Malformed);
      }
      ASSERT_NE(FileRecords, nullptr);
      EXPECT_EQ(std::string(FileRecords[0], 3 * kRecordSize), good) << failed;
      EXPECT_EQ(Name(1), Sjis("試作"));
    }
  }
}

TEST(ReadWeaponFile, WhatCannotBeReadIsReportedWithItsName) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string paths[] = {
      dir.File("missing.dat"),
      dir.path(),        // a directory
      fifo,              // nobody writes: must not block
      "/dev/null",       // a device
      "/proc/self/mem",  // a regular file whose read fails at offset 0
  };
  for (const std::string& path : paths) {
    ResetProgramState();
    const LoadOutcome outcome = ReadWeaponFile(path);
    EXPECT_EQ(outcome.status, LoadStatus::CannotRead) << path;
    EXPECT_EQ(outcome.file_name, path);
    EXPECT_EQ(DecodeSjis(outcome.message), "ファイル " + path + " を読むことができません。");
    ExpectCatalogEmpty();
  }
}

TEST(ReadWeaponFile, NamesShiftJisCannotHoldShowAsQuestionMarks) {
  ResetProgramState();
  const LoadOutcome outcome = ReadWeaponFile("/no/such/武器\xC3\xA9x.dat");
  EXPECT_EQ(DecodeSjis(outcome.message), "ファイル /no/such/武器?x.dat を読むことができません。");
}

struct InductionCase {
  const char* what;
  const char* attribute;
  int16_t induction;
  int16_t rounds;
  int16_t stored;
};

void PrintTo(const InductionCase& c, std::ostream* os) { *os << c.what; }

class Induction : public testing::TestWithParam<InductionCase> {};

TEST_P(Induction, CountsPerRoundForMissilesGrenadesAndRockets) {
  const InductionCase& c = GetParam();
  WeaponFields w = PlausibleWeapon();
  w.Attribute = Sjis(c.attribute);
  w.Induction = c.induction;
  w.Rounds = c.rounds;
  ASSERT_TRUE(LoadFixture({w}).ok());
  EXPECT_EQ(WeaponTable[0]->Induction, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Table, Induction,
                         testing::Values(InductionCase{"no mark", "Ｂ盾", 5, 10, 5},
                                         InductionCase{"M and G multiply once", "ＭＧ", 5, 10, 50},
                                         InductionCase{"R alone", "Ｒ", 3, 4, 12},
                                         InductionCase{"low 16 bits, signed", "Ｍ", 300, 200, -5536},
                                         InductionCase{"mark after the first blank is cut off", "Ｂ Ｍ", 5, 10, 5},
                                         InductionCase{"half-width M is not the mark", "M", 5, 10, 5}));

TEST(ReadWeaponFile, AttributeAlphabetInOrderOfFirstAppearance) {
  std::vector<WeaponFields> weapons = PlausibleWeapons(4);
  weapons[0].Attribute = Sjis("ＭＧ");
  weapons[1].Attribute = Sjis("ＧＲ");
  weapons[2].Attribute = Sjis("盾");
  weapons[3].Attribute = Sjis("Ｍ盾 Ｘ");  // Ｘ lies after the blank
  ASSERT_TRUE(LoadFixture(weapons).ok());
  EXPECT_EQ(std::string(AttrAlphabet), Sjis("ＭＧＲ盾"));
}

TEST(ReadWeaponFile, AttributeAlphabetKeepsTheFirst64Characters) {
  // 70 distinct characters, nine to a weapon: ぁ (82 9F) onward.
  std::vector<WeaponFields> weapons;
  std::string expected;
  for (int c = 0; c < 70; c += 9) {
    WeaponFields w = PlausibleWeapon(c);
    w.Attribute.clear();
    for (int k = c; k < c + 9 && k < 70; ++k) {
      const char character[] = {static_cast<char>(0x82), static_cast<char>(0x9F + k)};
      w.Attribute.append(character, 2);
      if (k < kMaxAttrChars) expected.append(character, 2);
    }
    weapons.push_back(w);
  }
  ASSERT_TRUE(LoadFixture(weapons).ok());
  EXPECT_EQ(std::string(AttrAlphabet), expected);
  EXPECT_EQ(std::strlen(AttrAlphabet), 128u);
}

TEST(ReadWeaponFile, LoneTrailingAttributeByteIsNotOffered) {
  WeaponFields w = PlausibleWeapon();
  w.Attribute = Sjis("Ｍ") + "A";
  WeaponFields after = PlausibleWeapon(1);
  after.Attribute = Sjis("盾");
  ASSERT_TRUE(LoadFixture({w, after}).ok());
  EXPECT_EQ(std::string(AttrAlphabet), Sjis("Ｍ盾"));
  EXPECT_EQ(FieldText(WeaponTable[0]->Attribute), w.Attribute);
}

TEST(ReadWeaponFile, MoreThan400RecordsLoadsTheFirst400AndSaysSo) {
  LoadOutcome outcome = LoadFixture(PlausibleWeapons(400));
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.count, 400);
  EXPECT_TRUE(outcome.notice.empty());

  outcome = LoadFixture(PlausibleWeapons(403));
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.count, 400);
  EXPECT_EQ(WeaponCount, 400);
  EXPECT_EQ(SelectionRing.SlotCount[0], 400);
  EXPECT_EQ(Name(399), PlausibleWeapon(399).Name);
  EXPECT_EQ(DecodeSjis(outcome.notice), "武装データが400件を超えています。最初の400件だけを読み込みました。");
}

TEST(ReadWeaponFile, AFullLoadLaysTheCatalogOutInThePool) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(400)).ok());
  const auto offset = [](const void* p) { return static_cast<const unsigned char*>(p) - RecordPool.Base; };
  EXPECT_EQ(offset(NameTable), 93628);
  EXPECT_EQ(offset(WeaponTable[0]), 93628 - 206);
  EXPECT_EQ(offset(WeaponTable[135]), 93628 - 136 * 206);
  EXPECT_EQ(offset(WeaponTable[136]), 65352);
  EXPECT_EQ(RecordPool.Block(65352 - 22).DataSize, 184 + 54);
  EXPECT_EQ(RecordPool.Block(0).DataSize, 11130);
}

TEST(ReadWeaponFile, FailedAttemptsGiveTheirStorageBack) {
  // 399 good records and a malformed one: each attempt would take 94814
  // bytes if it kept them.
  TempDir dir;
  const std::string bad = WriteBytes(
      dir.File("bad.dat"), DataFileBytes(PlausibleWeapons(399)) + WithPlaceBytes(PlausibleWeapon(), ' ', ' '));
  const std::string good = WriteDataFile(dir.File("good.dat"), PlausibleWeapons(400));
  ResetProgramState();
  const int32_t free_before = RecordPool.Block(0).DataSize;
  for (int attempt = 0; attempt < 20; ++attempt) {
    ASSERT_EQ(ReadWeaponFile(bad).status, LoadStatus::Malformed);
    ASSERT_EQ(ReadWeaponFile(dir.File("missing.dat")).status, LoadStatus::CannotRead);
  }
  EXPECT_EQ(RecordPool.Block(0).DataSize, free_before);
  const LoadOutcome outcome = ReadWeaponFile(good);
  ASSERT_TRUE(outcome.ok()) << DecodeSjis(outcome.message);
  EXPECT_EQ(outcome.count, 400);
  EXPECT_EQ(Name(399), PlausibleWeapon(399).Name);
}

TEST(ReadWeaponFile, APoolTooSmallFailsTheLoadAndGivesEverythingBack) {
  TempDir dir;
  const std::string path = WriteDataFile(dir.File("w.dat"), PlausibleWeapons(10));
  struct Case {
    const char* what;
    uint32_t request;
  };
  // Too small for the name table; room for the name table and three records.
  const Case cases[] = {{"no name table", 12000}, {"three records", 12826 + 3 * 206 + 22}};
  for (const Case& c : cases) {
    ResetProgramState();
    RecordPool.Create(c.request);
    ASSERT_EQ(RecordPool.Lock(), 1);
    const TPoolBlock first = RecordPool.Block(0);
    const LoadOutcome outcome = ReadWeaponFile(path);
    EXPECT_EQ(outcome.status, LoadStatus::OutOfMemory) << c.what;
    EXPECT_EQ(DecodeSjis(outcome.message), "武装データを読み込むためのメモリが足りません。");
    ExpectCatalogEmpty();
    EXPECT_EQ(RecordPool.Block(0).DataSize, first.DataSize) << c.what;
    EXPECT_EQ(RecordPool.Block(0).NextBlock, -1) << c.what;
    EXPECT_EQ(RecordPool.LastBlock, 0) << c.what;
  }
}

TEST(ReadWeaponFile, AnUnlockedPoolCannotHoldALoad) {
  ResetProgramState();
  RecordPool.Unlock();
  TempDir dir;
  const LoadOutcome outcome = ReadWeaponFile(WriteDataFile(dir.File("w.dat"), PlausibleWeapons(2)));
  EXPECT_EQ(outcome.status, LoadStatus::OutOfMemory);
  ExpectCatalogEmpty();
}

}  // namespace

namespace {

std::string RecordsBytes(const TCatalog& catalog) {
  return std::string(reinterpret_cast<const char*>(catalog.Records.data()), catalog.Records.size() * kRecordSize);
}

TEST(ReadCatalog, AFileAndItsBytesReadAsALoadWithoutTouchingTheTables) {
  std::vector<WeaponFields> fixed_up = PlausibleWeapons(3);
  fixed_up[0].Number = 7;
  fixed_up[1].Name = Sjis("ビーム ライフル");
  fixed_up[2].Attribute = Sjis("ＭＧ");
  fixed_up[2].Induction = 3;
  std::string bad_third = DataFileBytes(PlausibleWeapons(4));
  bad_third[2 * kRecordSize + offsetof(TWeaponRecord, Place)] = ' ';
  struct Case {
    const char* what;
    std::string bytes;
    LoadStatus status;
    int16_t count;
  };
  const Case cases[] = {
      {"fix-ups", DataFileBytes(fixed_up), LoadStatus::Loaded, 3},
      {"empty", "", LoadStatus::Loaded, 0},
      {"a trailing piece", DataFileBytes(PlausibleWeapons(1)) + "x", LoadStatus::Loaded, 1},
      {"a bad third place", bad_third, LoadStatus::Malformed, 0},
      {"403 records", DataFileBytes(PlausibleWeapons(403)), LoadStatus::Loaded, 400},
  };
  TempDir dir;
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadFixture(PlausibleWeapons(2)).ok());
    const std::string path = WriteBytes(dir.File("w.dat"), c.bytes);
    const TCatalog from_file = ReadCatalog(path);
    const TCatalog from_bytes = ReadCatalogBytes(c.bytes, path);
    EXPECT_EQ(WeaponCount, 2) << c.what;
    EXPECT_EQ(Name(1), PlausibleWeapon(1).Name) << c.what;
    EXPECT_EQ(from_file.Outcome.status, c.status) << c.what;
    EXPECT_EQ(from_file.Count(), c.count) << c.what;
    EXPECT_EQ(from_file.Outcome.count, c.count) << c.what;
    for (const TCatalog* read : {&from_file, &from_bytes}) {
      EXPECT_EQ(read->Outcome.status, c.status) << c.what;
      EXPECT_EQ(read->Outcome.message, from_file.Outcome.message) << c.what;
      EXPECT_EQ(read->Outcome.notice, from_file.Outcome.notice) << c.what;
      EXPECT_EQ(read->Outcome.file_name, path) << c.what;
      EXPECT_EQ(read->FileBytes, c.bytes.substr(0, static_cast<std::size_t>(c.count) * kRecordSize)) << c.what;
      EXPECT_EQ(RecordsBytes(*read), RecordsBytes(from_file)) << c.what;
      EXPECT_EQ(read->Alphabet, from_file.Alphabet) << c.what;
    }
    // What the tables get from the same file is what was read.
    ASSERT_EQ(InstallCatalog(from_bytes).status, c.status) << c.what;
    if (c.status != LoadStatus::Loaded) continue;
    ASSERT_EQ(WeaponCount, c.count) << c.what;
    for (int16_t i = 0; i < c.count; ++i)
      ASSERT_EQ(std::memcmp(WeaponTable[i], &from_file.Records[i], kRecordSize), 0) << c.what << " " << i;
    EXPECT_EQ(AttrAlphabet, from_file.Alphabet) << c.what;
  }
  EXPECT_EQ(DecodeSjis(ReadCatalogBytes(DataFileBytes(fixed_up), "x").Alphabet), "ＢＭＧ");
}

// The pool is sized for one catalog: each load gives the last one's storage
// back and lays the new one out where the first lay.
TEST(InstallCatalog, FullCatalogsReloadAgainAndAgainInAPoolSizedForOne) {
  TempDir dir;
  std::vector<WeaponFields> other = PlausibleWeapons(400);
  for (WeaponFields& w : other) w.Name = Sjis("改") + w.Name;
  const std::string files[2] = {WriteDataFile(dir.File("a.dat"), PlausibleWeapons(400)),
                                WriteDataFile(dir.File("b.dat"), other)};
  ResetProgramState();
  for (int round = 0; round < 20; ++round) {
    const int k = round % 2;
    SelectionRing.ApplyFilter([](const TWeaponRecord& w) -> int16_t { return w.Price < 2000; });
    const LoadOutcome outcome = ReadWeaponFile(files[k]);
    ASSERT_TRUE(outcome.ok()) << round << ": " << DecodeSjis(outcome.message);
    ASSERT_EQ(WeaponCount, 400);
    EXPECT_EQ(Name(399), (k == 0 ? PlausibleWeapons(400) : other)[399].Name) << round;
    EXPECT_EQ(std::string(FileRecords[0], 400 * kRecordSize), ReadBytes(files[k])) << round;
    EXPECT_EQ(static_cast<const unsigned char*>(static_cast<const void*>(NameTable)) - RecordPool.Base, 93628);
    EXPECT_EQ(RecordPool.Block(0).DataSize, 11130) << round;
    EXPECT_EQ(SelectionRing.SlotCount[SelectionRing.Current], 400);
    EXPECT_FALSE(SelectionRing.CanUndo());
  }
}

TEST(InstallCatalog, ACatalogThePoolCannotHoldLeavesTheLoadedOneWhole) {
  TempDir dir;
  ResetProgramState();
  RecordPool.Create(12826 + 5 * 206 + 22);
  ASSERT_EQ(RecordPool.Lock(), 1);
  std::vector<WeaponFields> three = PlausibleWeapons(3);
  three[1].Name = Sjis("試作 ライフル");
  const std::string small = WriteDataFile(dir.File("small.dat"), three);
  ASSERT_TRUE(ReadWeaponFile(small).ok());
  const std::string records_before = RecordsBytes(LoadedCatalog());

  const LoadOutcome outcome = ReadWeaponFile(WriteDataFile(dir.File("big.dat"), PlausibleWeapons(10)));
  EXPECT_EQ(outcome.status, LoadStatus::OutOfMemory);
  EXPECT_EQ(DecodeSjis(outcome.message), "武装データを読み込むためのメモリが足りません。");
  ASSERT_EQ(WeaponCount, 3);
  EXPECT_EQ(Name(1), Sjis("試作"));
  for (int16_t i = 0; i < 3; ++i)
    EXPECT_EQ(std::memcmp(WeaponTable[i], records_before.data() + i * kRecordSize, kRecordSize), 0) << i;
  EXPECT_EQ(std::string(FileRecords[0], 3 * kRecordSize), ReadBytes(small));
  EXPECT_EQ(LoadedCatalog().Outcome.file_name, small);
  // The room is still there for one that fits.
  EXPECT_TRUE(ReadWeaponFile(WriteDataFile(dir.File("five.dat"), PlausibleWeapons(5))).ok());
  EXPECT_EQ(WeaponCount, 5);
}

}  // namespace
