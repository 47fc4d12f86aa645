/*
 * Turns weapon lists into Shift_JIS data files, loads them and checks the global tables, the
 * selection ring and the record pool afterwards. ReadWeaponFile reads and installs in one call;
 * ReadCatalog and ReadCatalogBytes only produce a TCatalog, which InstallCatalog then puts into
 * the tables. A load either replaces the catalog whole or leaves the earlier one and the pool as
 * they were. The tables and the pool are shared state, so the tests that expect an empty catalog
 * after a failure reset them first.
 */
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

// Reads up to the NUL, which a name table entry has even when the 30-byte field in the record is
// full and has none.
std::string Name(int i) { return std::string(NameTable[i]); }

// The tables are globals, so this holds only when a reset came before the failed load; a catalog
// from an earlier load would still be in them.
void ExpectCatalogEmpty() {
  EXPECT_EQ(WeaponCount, 0);
  EXPECT_EQ(NameTable, nullptr);
  EXPECT_EQ(WeaponTable[0], nullptr);
  EXPECT_STREQ(AttrAlphabet, "");
  EXPECT_EQ(SelectionRing.AllCount, 0);
}

// A record built by the writer with its place bytes replaced, for places the
// writer cannot express.
std::string WithPlaceBytes(const TWeaponFields& w, unsigned char first, unsigned char second) {
  std::string bytes = DataFileBytes({w});
  // The bytes are replaced in the finished record, after the writer has encoded its own place. The
  // casts are needed because values such as 0x8F do not fit a signed char.
  bytes[offsetof(TWeaponRecord, Place)] = static_cast<char>(first);
  bytes[offsetof(TWeaponRecord, Place) + 1] = static_cast<char>(second);
  return bytes;
}

TEST(ReadWeaponFile, LoadsRecordsWithTheirFixUps) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(5);
  // Numbers in the file are not kept: the two 7s and the 0 come out as 1, 2 and 3, the position of
  // each record plus one.
  weapons[0].Number = 7;
  weapons[1].Number = 7;
  weapons[2].Number = 0;
  weapons[1].Name = Sjis("ビーム ライフル");
  weapons[1].Place = TEquipPlace::Arm;
  weapons[2].Place = TEquipPlace::Shoulder;
  // HandKind refines a hand place: 2 loads as both hands and 1 as one or both, while record 0,
  // left as the fixture made it, loads as one hand.
  weapons[3].HandKind = 2;
  weapons[3].Name = std::string(30, 'N');
  // A half-width blank ends a text, so only the first word stays in the record. The full-width
  // blanks in the next weapon's comment are ordinary characters and cut nothing.
  weapons[3].Comment = Sjis("強力な 一撃 を");
  weapons[4].HandKind = 1;
  weapons[4].Comment = Sjis("全角　空白は　続く");

  const TLoadOutcome outcome = LoadFixture(weapons);
  ASSERT_TRUE(outcome.Ok()) << DecodeSjis(outcome.Message);
  EXPECT_EQ(outcome.Count, 5);
  EXPECT_TRUE(outcome.Notice.empty());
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

  // A load starts the selection afresh: the current slot lists the record indices in file order,
  // and there is no earlier selection to go back to.
  EXPECT_EQ(SelectionRing.AllCount, 5);
  EXPECT_EQ(SelectionRing.SlotCount[SelectionRing.Current], 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SelectionRing.Slot[SelectionRing.Current][i], i);
  EXPECT_FALSE(SelectionRing.CanUndo());
}

TEST(ReadWeaponFile, FullWidthTextsHaveNoNulAndStayWithinTheirFields) {
  TWeaponFields w = PlausibleWeapon();
  // The texts take 30, 18 and 60 bytes, the 18 being nine characters of two bytes, and leave no
  // room for a NUL. A reader has to stop at the width of the field or it would run into the next
  // one.
  w.Name = std::string(30, 'A');
  w.Attribute = Sjis("ＡＢＣＤＥＦＧＨＩ");
  w.Comment = std::string(60, 'C');
  ASSERT_TRUE(LoadFixture({w, PlausibleWeapon(1)}).Ok());
  EXPECT_EQ(FieldText(WeaponTable[0]->Name).size(), 30u);
  EXPECT_EQ(FieldText(WeaponTable[0]->Attribute), w.Attribute);
  EXPECT_EQ(FieldText(WeaponTable[0]->Comment).size(), 60u);
  EXPECT_EQ(Name(0), w.Name);
  // The second name is intact only if the NUL after the full 30-byte name stays inside the first
  // table entry.
  EXPECT_EQ(Name(1), PlausibleWeapon(1).Name);
}

// The count is the file size divided by 180, rounded down: 181 bytes give 1, and 2 * 180 + 179 =
// 539 bytes give 2. Leftover bytes are dropped without an error, and an empty file is a successful
// load of nothing.
TEST(ReadWeaponFile, ShortFilesAndTrailingPieces) {
  struct Case {
    const char* What;
    int Weapons;
    std::string Extra;
    int Loaded;
  };
  const Case cases[] = {
      {"empty file", 0, "", 0},
      {"181 bytes", 1, "x", 1},
      {"trailing 179 bytes", 2, std::string(179, ' '), 2},
  };
  for (const Case& c : cases) {
    // Without the reset, a count left by the previous case could pass for this one's.
    ResetProgramState();
    TempDir dir;
    const std::string path = WriteBytes(dir.File("w.dat"), DataFileBytes(PlausibleWeapons(c.Weapons)) + c.Extra);
    const TLoadOutcome outcome = ReadWeaponFile(path);
    ASSERT_TRUE(outcome.Ok()) << c.What;
    EXPECT_EQ(outcome.Count, c.Loaded) << c.What;
    EXPECT_EQ(WeaponCount, c.Loaded) << c.What;
    EXPECT_EQ(SelectionRing.SlotCount[SelectionRing.Current], c.Loaded) << c.What;
  }
}

// The bad record comes third, after two good ones, so a load that filled the tables as it went
// would leave two weapons behind. Empty tables show that nothing of a failed load remains.
TEST(ReadWeaponFile, MalformedPlaceOrHandKindFailsAndChangesNothing) {
  const std::string good = DataFileBytes(PlausibleWeapons(2));
  TWeaponFields odd_hand = PlausibleWeapon(2);
  odd_hand.HandKind = 3;
  struct Case {
    const char* What;
    std::string Third;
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
    const TLoadOutcome outcome = ReadWeaponFile(WriteBytes(dir.File("w.dat"), good + c.Third));
    EXPECT_EQ(outcome.Status, TLoadStatus::Malformed) << c.What;
    EXPECT_EQ(DecodeSjis(outcome.Message), "武装データファイルの形式が不正です") << c.What;
    ExpectCatalogEmpty();
  }
}

TEST(ReadWeaponFile, AFailedLoadKeepsTheCatalogOfAnEarlierOne) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(3)).Ok());
  TempDir dir;
  const TLoadOutcome outcome =
      ReadWeaponFile(WriteBytes(dir.File("bad.dat"), WithPlaceBytes(PlausibleWeapon(9), ' ', ' ')));
  ASSERT_EQ(outcome.Status, TLoadStatus::Malformed);
  // The only record of the second file is bad, so neither the count nor the last entry of the
  // first load may change.
  EXPECT_EQ(WeaponCount, 3);
  EXPECT_EQ(Name(2), PlausibleWeapon(2).Name);
  EXPECT_EQ(WeaponTable[2]->Price, PlausibleWeapon(2).Price);
}

// The file's own bytes stay those of the catalog in force, however many
// loads fail after it, and a name with an inner blank keeps its second word.
TEST(ReadWeaponFile, KeepsEachRecordAsTheFileHeldIt) {
  TempDir dir;
  std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
  weapons[1].Name = Sjis("試作 ライフル");
  const std::string good = DataFileBytes(weapons);
  // A bad place in the third record: the first two are read before it fails.
  std::vector<TWeaponFields> longer = PlausibleWeapons(4);
  // One record longer than the good file, so if its bytes were read over the stored ones, the
  // comparison below would notice.
  std::string bad = DataFileBytes(longer);
  bad[2 * kRecordSize + 32] = ' ';
  for (int round = 0; round < 2; ++round) {
    ResetProgramState();
    ASSERT_TRUE(ReadWeaponFile(WriteBytes(dir.File("good.dat"), good)).Ok());
    for (int failed = 0; failed < 3; ++failed) {
      // The first pass checks the good load by itself; the next two check it again after one and
      // after two failed loads.
      if (failed > 0) {
        ASSERT_EQ(ReadWeaponFile(WriteBytes(dir.File("bad.dat"), bad)).Status, TLoadStatus::Malformed);
      }
      ASSERT_NE(FileRecords, nullptr);
      // The records lie back to back, so one string of 3 * 180 bytes from the first covers them
      // all. It still has the second word of the name, though the name table holds only the first.
      EXPECT_EQ(std::string(FileRecords[0], 3 * kRecordSize), good) << failed;
      EXPECT_EQ(Name(1), Sjis("試作"));
    }
  }
}

// A missing file, the wrong kind of file and a failing read are different ways to fail, yet they
// share one status and one message. FileName gives the path back as it was passed in.
TEST(ReadWeaponFile, WhatCannotBeReadIsReportedWithItsName) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  // Opening a FIFO for reading waits for a writer by default, so a plain blocking open would hang
  // the test here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string paths[] = {
      dir.File("missing.dat"),
      dir.Path(),        // a directory
      fifo,              // nobody writes: must not block
      "/dev/null",       // a device
      "/proc/self/mem",  // a regular file whose read fails at offset 0
  };
  for (const std::string& path : paths) {
    ResetProgramState();
    const TLoadOutcome outcome = ReadWeaponFile(path);
    EXPECT_EQ(outcome.Status, TLoadStatus::CannotRead) << path;
    EXPECT_EQ(outcome.FileName, path);
    EXPECT_EQ(DecodeSjis(outcome.Message), "ファイル " + path + " を読むことができません。");
    ExpectCatalogEmpty();
  }
}

TEST(ReadWeaponFile, NamesShiftJisCannotHoldShowAsQuestionMarks) {
  ResetProgramState();
  // The bytes C3 A9 are one UTF-8 character without a Shift_JIS code, so they become a single
  // question mark, not two. The x is no hex digit, which is what ends the escape before it.
  const TLoadOutcome outcome = ReadWeaponFile("/no/such/武器\xC3\xA9x.dat");
  EXPECT_EQ(DecodeSjis(outcome.Message), "ファイル /no/such/武器?x.dat を読むことができません。");
}

// One weapon as written to the file, and in Stored the induction its record must hold after the
// load. Attribute is UTF-8 here; the test converts it.
struct InductionCase {
  const char* What;
  const char* Attribute;
  int16_t Induction;
  int16_t Rounds;
  int16_t Stored;
};

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of
// InductionCase. Without it a failing row is printed as raw bytes.
void PrintTo(const InductionCase& c, std::ostream* os) { *os << c.What; }

class Induction : public testing::TestWithParam<InductionCase> {};

// A mark Ｍ, Ｇ or Ｒ in the attribute makes the loader multiply Induction by Rounds, and only once:
// ＭＧ with 5 and 10 gives 50, not 500. The product keeps its low 16 bits: 300 * 200 = 60000, and
// 60000 - 65536 = -5536. The attribute is cut at its first blank before the marks count, so the Ｍ
// in "Ｂ Ｍ" has no effect.
TEST_P(Induction, CountsPerRoundForMissilesGrenadesAndRockets) {
  const InductionCase& c = GetParam();
  TWeaponFields w = PlausibleWeapon();
  w.Attribute = Sjis(c.Attribute);
  w.Induction = c.Induction;
  w.Rounds = c.Rounds;
  ASSERT_TRUE(LoadFixture({w}).Ok());
  EXPECT_EQ(WeaponTable[0]->Induction, c.Stored);
}

INSTANTIATE_TEST_SUITE_P(Table, Induction,
                         testing::Values(InductionCase{"no mark", "Ｂ盾", 5, 10, 5},
                                         InductionCase{"M and G multiply once", "ＭＧ", 5, 10, 50},
                                         InductionCase{"R alone", "Ｒ", 3, 4, 12},
                                         InductionCase{"low 16 bits, signed", "Ｍ", 300, 200, -5536},
                                         InductionCase{"mark after the first blank is cut off", "Ｂ Ｍ", 5, 10, 5},
                                         InductionCase{"half-width M is not the mark", "M", 5, 10, 5}));

// Ｇ comes up again in the second weapon, and Ｍ and 盾 in the fourth, but a repeated character is
// listed once, where it was first seen.
TEST(ReadWeaponFile, AttributeAlphabetInOrderOfFirstAppearance) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(4);
  weapons[0].Attribute = Sjis("ＭＧ");
  weapons[1].Attribute = Sjis("ＧＲ");
  weapons[2].Attribute = Sjis("盾");
  weapons[3].Attribute = Sjis("Ｍ盾 Ｘ");  // Ｘ lies after the blank
  ASSERT_TRUE(LoadFixture(weapons).Ok());
  EXPECT_EQ(std::string(AttrAlphabet), Sjis("ＭＧＲ盾"));
}

TEST(ReadWeaponFile, AttributeAlphabetKeepsTheFirst64Characters) {
  // 70 distinct characters, nine to a weapon: ぁ (82 9F) onward.
  std::vector<TWeaponFields> weapons;
  std::string expected;
  // This makes eight weapons. The last starts at 63 and has seven characters, so the limit of 64
  // falls inside its attribute, after the first of them.
  for (int c = 0; c < 70; c += 9) {
    TWeaponFields w = PlausibleWeapon(c);
    w.Attribute.clear();
    for (int k = c; k < c + 9 && k < 70; ++k) {
      // The second byte runs from 9F to E4, so the first can stay 82 throughout. The array has no
      // NUL, hence the explicit length in append.
      const char character[] = {static_cast<char>(0x82), static_cast<char>(0x9F + k)};
      w.Attribute.append(character, 2);
      if (k < kMaxAttrChars) expected.append(character, 2);
    }
    weapons.push_back(w);
  }
  ASSERT_TRUE(LoadFixture(weapons).Ok());
  EXPECT_EQ(std::string(AttrAlphabet), expected);
  EXPECT_EQ(std::strlen(AttrAlphabet), 128u);
}

// The alphabet is made of two-byte characters, so the odd byte after Ｍ is left out and 盾 follows Ｍ
// directly. The record itself keeps the byte.
TEST(ReadWeaponFile, LoneTrailingAttributeByteIsNotOffered) {
  TWeaponFields w = PlausibleWeapon();
  w.Attribute = Sjis("Ｍ") + "A";
  TWeaponFields after = PlausibleWeapon(1);
  after.Attribute = Sjis("盾");
  ASSERT_TRUE(LoadFixture({w, after}).Ok());
  EXPECT_EQ(std::string(AttrAlphabet), Sjis("Ｍ盾"));
  EXPECT_EQ(FieldText(WeaponTable[0]->Attribute), w.Attribute);
}

// Exactly 400 records give no notice. With 403 the load still succeeds, and the notice is what
// tells the caller that the last three were dropped.
TEST(ReadWeaponFile, MoreThan400RecordsLoadsTheFirst400AndSaysSo) {
  TLoadOutcome outcome = LoadFixture(PlausibleWeapons(400));
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Count, 400);
  EXPECT_TRUE(outcome.Notice.empty());

  outcome = LoadFixture(PlausibleWeapons(403));
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Count, 400);
  EXPECT_EQ(WeaponCount, 400);
  EXPECT_EQ(SelectionRing.SlotCount[0], 400);
  EXPECT_EQ(Name(399), PlausibleWeapon(399).Name);
  EXPECT_EQ(DecodeSjis(outcome.Notice), "武装データが400件を超えています。最初の400件だけを読み込みました。");
}

TEST(ReadWeaponFile, AFullLoadLaysTheCatalogOutInThePool) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(400)).Ok());
  const auto offset = [](const void* p) { return static_cast<const unsigned char*>(p) - RecordPool.Base; };
  // The pool is filled from the top down. The name table comes first, in a piece of 12826 bytes;
  // below it each record takes 206 bytes, 184 of data and 22 of header.
  EXPECT_EQ(offset(NameTable), 93628);
  EXPECT_EQ(offset(WeaponTable[0]), 93628 - 206);
  EXPECT_EQ(offset(WeaponTable[135]), 93628 - 136 * 206);
  // Record 136 would reach 54 bytes past offset 65536. Its piece grows by those 54 so that its
  // data ends just below the line: 65352 + 183 = 65535.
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
  // Offset 0 holds the header of the low free piece, so its DataSize is the room left there.
  // Storage kept by even one failed attempt would make it smaller.
  const int32_t free_before = RecordPool.Block(0).DataSize;
  for (int attempt = 0; attempt < 20; ++attempt) {
    ASSERT_EQ(ReadWeaponFile(bad).Status, TLoadStatus::Malformed);
    ASSERT_EQ(ReadWeaponFile(dir.File("missing.dat")).Status, TLoadStatus::CannotRead);
  }
  EXPECT_EQ(RecordPool.Block(0).DataSize, free_before);
  const TLoadOutcome outcome = ReadWeaponFile(good);
  ASSERT_TRUE(outcome.Ok()) << DecodeSjis(outcome.Message);
  EXPECT_EQ(outcome.Count, 400);
  EXPECT_EQ(Name(399), PlausibleWeapon(399).Name);
}

TEST(ReadWeaponFile, APoolTooSmallFailsTheLoadAndGivesEverythingBack) {
  TempDir dir;
  const std::string path = WriteDataFile(dir.File("w.dat"), PlausibleWeapons(10));
  struct Case {
    const char* What;
    uint32_t Request;
  };
  // Too small for the name table; room for the name table and three records.
  const Case cases[] = {{"no name table", 12000}, {"three records", 12826 + 3 * 206 + 22}};
  for (const Case& c : cases) {
    ResetProgramState();
    // The pool rounds a request down to a multiple of 32 and adds 64. 12000 gives 12064, less than
    // the 12826 bytes of the name table. 13466 gives 13504, which after the first header and the
    // name table leaves 656 bytes: three records of 206, but not a fourth.
    RecordPool.Create(c.Request);
    ASSERT_EQ(RecordPool.Lock(), 1);
    const TPoolBlock first = RecordPool.Block(0);
    const TLoadOutcome outcome = ReadWeaponFile(path);
    EXPECT_EQ(outcome.Status, TLoadStatus::OutOfMemory) << c.What;
    EXPECT_EQ(DecodeSjis(outcome.Message), "武装データを読み込むためのメモリが足りません。");
    ExpectCatalogEmpty();
    // Size, link and last block together show that pieces carved before the failure have gone back
    // into the single free piece.
    EXPECT_EQ(RecordPool.Block(0).DataSize, first.DataSize) << c.What;
    EXPECT_EQ(RecordPool.Block(0).NextBlock, -1) << c.What;
    EXPECT_EQ(RecordPool.LastBlock, 0) << c.What;
  }
}

TEST(ReadWeaponFile, AnUnlockedPoolCannotHoldALoad) {
  ResetProgramState();
  // The reset leaves the pool ready for a load. Once unlocked it refuses requests, so a good file
  // ends in the same status as a full pool.
  RecordPool.Unlock();
  TempDir dir;
  const TLoadOutcome outcome = ReadWeaponFile(WriteDataFile(dir.File("w.dat"), PlausibleWeapons(2)));
  EXPECT_EQ(outcome.Status, TLoadStatus::OutOfMemory);
  ExpectCatalogEmpty();
}

}  // namespace

namespace {

// Returns the fixed-up records as a copy of their raw bytes, so that two catalogs can be compared
// whole and the result outlives the catalog it came from.
std::string RecordsBytes(const TCatalog& catalog) {
  return std::string(reinterpret_cast<const char*>(catalog.Records.data()), catalog.Records.size() * kRecordSize);
}

TEST(ReadCatalog, AFileAndItsBytesReadAsALoadWithoutTouchingTheTables) {
  std::vector<TWeaponFields> fixed_up = PlausibleWeapons(3);
  fixed_up[0].Number = 7;
  fixed_up[1].Name = Sjis("ビーム ライフル");
  fixed_up[2].Attribute = Sjis("ＭＧ");
  fixed_up[2].Induction = 3;
  std::string bad_third = DataFileBytes(PlausibleWeapons(4));
  bad_third[2 * kRecordSize + offsetof(TWeaponRecord, Place)] = ' ';
  struct Case {
    const char* What;
    std::string Bytes;
    TLoadStatus Status;
    // Records kept, not records in the file: 0 when one is malformed, 400 out of 403.
    int16_t Count;
  };
  const Case cases[] = {
      {"fix-ups", DataFileBytes(fixed_up), TLoadStatus::Loaded, 3},
      {"empty", "", TLoadStatus::Loaded, 0},
      {"a trailing piece", DataFileBytes(PlausibleWeapons(1)) + "x", TLoadStatus::Loaded, 1},
      {"a bad third place", bad_third, TLoadStatus::Malformed, 0},
      {"403 records", DataFileBytes(PlausibleWeapons(403)), TLoadStatus::Loaded, 400},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // With two weapons already loaded, a read that touched the tables would show in the count or
    // the name checked after both reads.
    ASSERT_TRUE(LoadFixture(PlausibleWeapons(2)).Ok());
    const std::string path = WriteBytes(dir.File("w.dat"), c.Bytes);
    const TCatalog from_file = ReadCatalog(path);
    const TCatalog from_bytes = ReadCatalogBytes(c.Bytes, path);
    EXPECT_EQ(WeaponCount, 2) << c.What;
    EXPECT_EQ(Name(1), PlausibleWeapon(1).Name) << c.What;
    EXPECT_EQ(from_file.Outcome.Status, c.Status) << c.What;
    EXPECT_EQ(from_file.Count(), c.Count) << c.What;
    EXPECT_EQ(from_file.Outcome.Count, c.Count) << c.What;
    // For from_file the comparisons with itself pass trivially; they matter for from_bytes.
    for (const TCatalog* read : {&from_file, &from_bytes}) {
      EXPECT_EQ(read->Outcome.Status, c.Status) << c.What;
      EXPECT_EQ(read->Outcome.Message, from_file.Outcome.Message) << c.What;
      EXPECT_EQ(read->Outcome.Notice, from_file.Outcome.Notice) << c.What;
      EXPECT_EQ(read->Outcome.FileName, path) << c.What;
      // FileBytes holds just the whole records that were kept: the trailing x and the last three
      // of 403 are cut off, and a malformed file leaves it empty.
      EXPECT_EQ(read->FileBytes, c.Bytes.substr(0, static_cast<std::size_t>(c.Count) * kRecordSize)) << c.What;
      EXPECT_EQ(RecordsBytes(*read), RecordsBytes(from_file)) << c.What;
      EXPECT_EQ(read->Alphabet, from_file.Alphabet) << c.What;
    }
    // What the tables get from the same file is what was read.
    ASSERT_EQ(InstallCatalog(from_bytes).Status, c.Status) << c.What;
    // Installing a failed read hands its status back and leaves no new records to compare.
    if (c.Status != TLoadStatus::Loaded) continue;
    ASSERT_EQ(WeaponCount, c.Count) << c.What;
    for (int16_t i = 0; i < c.Count; ++i)
      ASSERT_EQ(std::memcmp(WeaponTable[i], &from_file.Records[i], kRecordSize), 0) << c.What << " " << i;
    EXPECT_EQ(AttrAlphabet, from_file.Alphabet) << c.What;
  }
  // Ｂ comes from the first two weapons, ＭＧ from the third.
  EXPECT_EQ(DecodeSjis(ReadCatalogBytes(DataFileBytes(fixed_up), "x").Alphabet), "ＢＭＧ");
}

// The pool is sized for one catalog: each load gives the last one's storage
// back and lays the new one out where the first lay.
TEST(InstallCatalog, FullCatalogsReloadAgainAndAgainInAPoolSizedForOne) {
  TempDir dir;
  std::vector<TWeaponFields> other = PlausibleWeapons(400);
  // The prefix makes the names of the two files differ, so the name check below tells which file
  // is loaded.
  for (TWeaponFields& w : other) w.Name = Sjis("改") + w.Name;
  const std::string files[2] = {WriteDataFile(dir.File("a.dat"), PlausibleWeapons(400)),
                                WriteDataFile(dir.File("b.dat"), other)};
  ResetProgramState();
  for (int round = 0; round < 20; ++round) {
    const int k = round % 2;
    // Filtering before each load gives the later checks their meaning: a selection carried over
    // from here would not be a full one with nothing to undo.
    SelectionRing.ApplyFilter([](const TWeaponRecord& w) -> int16_t { return w.Price < 2000; });
    const TLoadOutcome outcome = ReadWeaponFile(files[k]);
    ASSERT_TRUE(outcome.Ok()) << round << ": " << DecodeSjis(outcome.Message);
    ASSERT_EQ(WeaponCount, 400);
    EXPECT_EQ(Name(399), (k == 0 ? PlausibleWeapons(400) : other)[399].Name) << round;
    EXPECT_EQ(std::string(FileRecords[0], 400 * kRecordSize), ReadBytes(files[k])) << round;
    EXPECT_EQ(static_cast<const unsigned char*>(static_cast<const void*>(NameTable)) - RecordPool.Base, 93628);
    // These 11130 bytes are fewer than the 12826 a second name table needs, so a reload works only
    // if the old catalog's storage is given back first.
    EXPECT_EQ(RecordPool.Block(0).DataSize, 11130) << round;
    EXPECT_EQ(SelectionRing.SlotCount[SelectionRing.Current], 400);
    EXPECT_FALSE(SelectionRing.CanUndo());
  }
}

TEST(InstallCatalog, ACatalogThePoolCannotHoldLeavesTheLoadedOneWhole) {
  TempDir dir;
  ResetProgramState();
  // 13878 gives a pool of 13920 bytes. After the first header and the name table 1072 are left:
  // enough for five records, 1030 bytes, but not for ten.
  RecordPool.Create(12826 + 5 * 206 + 22);
  ASSERT_EQ(RecordPool.Lock(), 1);
  std::vector<TWeaponFields> three = PlausibleWeapons(3);
  three[1].Name = Sjis("試作 ライフル");
  const std::string small = WriteDataFile(dir.File("small.dat"), three);
  ASSERT_TRUE(ReadWeaponFile(small).Ok());
  // Copied before the failing load, because the storage behind the tables is what that load might
  // disturb.
  const std::string records_before = RecordsBytes(LoadedCatalog());

  const TLoadOutcome outcome = ReadWeaponFile(WriteDataFile(dir.File("big.dat"), PlausibleWeapons(10)));
  EXPECT_EQ(outcome.Status, TLoadStatus::OutOfMemory);
  EXPECT_EQ(DecodeSjis(outcome.Message), "武装データを読み込むためのメモリが足りません。");
  ASSERT_EQ(WeaponCount, 3);
  EXPECT_EQ(Name(1), Sjis("試作"));
  for (int16_t i = 0; i < 3; ++i)
    EXPECT_EQ(std::memcmp(WeaponTable[i], records_before.data() + i * kRecordSize, kRecordSize), 0) << i;
  EXPECT_EQ(std::string(FileRecords[0], 3 * kRecordSize), ReadBytes(small));
  EXPECT_EQ(LoadedCatalog().Outcome.FileName, small);
  // The room is still there for one that fits.
  EXPECT_TRUE(ReadWeaponFile(WriteDataFile(dir.File("five.dat"), PlausibleWeapons(5))).Ok());
  EXPECT_EQ(WeaponCount, 5);
}

}  // namespace
