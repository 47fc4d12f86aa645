// vkcat dump and build: the TSV reader's refusals, the round trip, and what
// dump says about files that would not come back the same.
#include "cli/tsv.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "cli/vkcat.h"
#include "data/record_writer.h"
#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"

namespace {

// Tab-joins the names from WeaponTsvColumns() and ends the line with LF. Taking them from the
// reader's own list keeps the tests in step when a column is added or moved; the cells in
// GoodCells() still have to follow by hand.
std::string Header() {
  std::string h;
  for (const std::string& name : WeaponTsvColumns()) h += (h.empty() ? "" : "\t") + name;
  return h + "\n";
}

// One good line; its cells can be replaced one at a time.
std::vector<std::string> GoodCells() {
  // 39 cells in column order: ten from number to automatic rounds, nine hit rates (80 down to 10),
  // nine powers (900 down to 740), ten more numbers, then the comment. GoodFields() holds the same
  // record as fields, so a value changed here must be changed there too.
  return {"1",       "ビームライフル",
          "手",      "1",
          "光Ｍ",    "4500",
          "30",      "20",
          "2",       "5",
          "80",      "75",
          "70",      "60",
          "50",      "40",
          "30",      "20",
          "10",      "900",
          "880",     "860",
          "840",     "820",
          "800",     "780",
          "760",     "740",
          "50",      "0",
          "5",       "0",
          "2",       "3",
          "1",       "12",
          "90",      "4",
          "標準装備"};
}

// Cells are joined as they are, with no quoting or escaping, so a tab inside a cell would become a
// column break. The LF is the last character; callers that add a CR or an extra cell insert at
// size() - 1, just before it.
std::string Line(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
  return line + "\n";
}

// Counts from 1, as the parser's Error->Column does, so callers subtract 1 to index into the
// cells: "Price" gives 6 and its cell is cells[5]. An unknown name fails the test through
// ADD_FAILURE, since the ASSERT macros cannot be used in a function that returns a value.
std::size_t ColumnOf(const std::string& name) {
  const auto& names = WeaponTsvColumns();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i + 1;
  }
  ADD_FAILURE() << "no column " << name;
  return 0;
}

// The record that GoodCells() spells as text. Strings go through Sjis() because the fields hold
// the file's bytes, not UTF-8.
TWeaponFields GoodFields() {
  TWeaponFields f;
  f.Number = 1;
  f.Name = Sjis("ビームライフル");
  f.Place = TEquipPlace::Hand;
  f.HandKind = 1;
  f.Attribute = Sjis("光Ｍ");
  f.Price = 4500;
  f.Weight = 30;
  f.Rounds = 20;
  f.Attacks = 2;
  f.AutoRounds = 5;
  f.HitRate = {80, 75, 70, 60, 50, 40, 30, 20, 10};
  f.Power = {900, 880, 860, 840, 820, 800, 780, 760, 740};
  f.Destruction = 50;
  f.AttackDown = 0;
  f.EvasionDown = 5;
  f.MoveDown = 0;
  f.ComputerDown = 2;
  f.SensorDown = 3;
  f.BeamCoating = 1;
  f.HitTaken = 12;
  f.Armour = 90;
  f.Induction = 4;
  f.Comment = Sjis("標準装備");
  return f;
}

// Both sides are turned into file bytes before they are compared, so one check covers the whole
// record. The hit rates and powers fall from cell to cell, so a reader that shifts or swaps
// neighbours within them gives different bytes.
TEST(WeaponTsv, ReadsEveryColumnIntoItsField) {
  const TTsvParseResult parsed = ParseWeaponTsv(Header() + Line(GoodCells()));
  // The streamed text is evaluated when the assertion fails, which is just when Error holds a
  // value to dereference. The same pattern is used after the other parses.
  ASSERT_FALSE(parsed.Error) << DescribeTsvError(*parsed.Error);
  ASSERT_EQ(parsed.Weapons.size(), 1u);
  EXPECT_EQ(WeaponFileBytes(parsed.Weapons), DataFileBytes({GoodFields()}));
}

TEST(WeaponTsv, AcceptsCrLfABomEmptyLinesAndTheInt16Limits) {
  auto cells = GoodCells();
  cells[ColumnOf("Price") - 1] = "-32768";
  cells[ColumnOf("Weight") - 1] = "32767";
  // One leading sign is accepted, plus as well as minus. The refusal cases below cover "+-3".
  cells[ColumnOf("Rounds") - 1] = "+7";
  cells[ColumnOf("HandKind") - 1] = "255";
  cells[ColumnOf("Name") - 1] = "超長距離用狙撃ビームライフル改";  // 30 bytes
  cells[ColumnOf("Comment") - 1] = "";
  std::string line = Line(cells);
  // Slips the CR in front of the final LF, which makes this a CRLF line, while the header keeps
  // its bare LF. One input therefore mixes both endings.
  line.insert(line.size() - 1, "\r");
  // A byte order mark, the header, an empty LF line, a record, an empty CRLF line and the record
  // again. The two empty lines must add no records, so two weapons are expected.
  const TTsvParseResult parsed = ParseWeaponTsv("\xEF\xBB\xBF" + Header() + "\n" + line + "\r\n" + line);
  ASSERT_FALSE(parsed.Error) << DescribeTsvError(*parsed.Error);
  ASSERT_EQ(parsed.Weapons.size(), 2u);
  // The second record is the one looked at, as it comes after both kinds of empty line.
  const TWeaponFields& w = parsed.Weapons[1];
  EXPECT_EQ(w.Price, -32768);
  EXPECT_EQ(w.Weight, 32767);
  EXPECT_EQ(w.Rounds, 7);
  EXPECT_EQ(w.HandKind, 255);
  // 15 full-width characters at two bytes each; the same name in UTF-8 would be 45 bytes. The
  // width limit is thus counted on the converted text.
  EXPECT_EQ(w.Name.size(), 30u);
  EXPECT_EQ(w.Comment, "");
}

// A catalog with no weapons is valid as long as its header is there. Input made of empty lines has
// no header once these are skipped, so it is refused like empty input.
TEST(WeaponTsv, HeaderOnlyIsAnEmptyCatalogAndNoHeaderIsRefused) {
  const TTsvParseResult header_only = ParseWeaponTsv(Header());
  EXPECT_FALSE(header_only.Error);
  EXPECT_TRUE(header_only.Weapons.empty());
  EXPECT_TRUE(ParseWeaponTsv("").Error);
  EXPECT_TRUE(ParseWeaponTsv("\n\r\n").Error);
}

// One row of the refusal table. What also becomes the test's name once other characters are turned
// into underscores, so two rows must not differ in punctuation alone. The members are bare
// pointers, so the text behind them has to outlive the tests.
struct BadValue {
  const char* What;
  const char* Column;  // "" for the whole line
  const char* Value;   // replaces the cell; for the whole line, appended
                       // to a good line when it begins with a tab, else
                       // the line itself
  const char* Says;    // part of the message
};

// GoogleTest finds this by argument-dependent lookup and prints the case's label in place of a
// dump of the struct's bytes.
void PrintTo(const BadValue& v, std::ostream* os) { *os << v.What; }

// One byte over the comment's 60. It lives at namespace scope because a table row keeps its
// c_str() pointer, and it stands above the table so that it is initialised first.
const std::string kLongComment(61, 'x');

class BuildRefuses : public testing::TestWithParam<BadValue> {};

// Checks each row twice: directly through ParseWeaponTsv for the exact position, then through the
// build command for the message, the status and the untouched output file.
TEST_P(BuildRefuses, NamingLineAndColumnAndLeavingOutAlone) {
  const BadValue& bad = GetParam();
  auto cells = GoodCells();
  std::string bad_line;
  if (*bad.Column) {
    cells[ColumnOf(bad.Column) - 1] = bad.Value;
    bad_line = Line(cells);
  } else {
    bad_line = Line(cells);
    // A leading tab adds a cell to a complete line, so "\textra" makes 40 columns. Without it the
    // value is the whole line: "1\tA\t手" makes 3.
    if (bad.Value[0] == '\t') {
      bad_line.insert(bad_line.size() - 1, bad.Value);
    } else {
      bad_line = std::string(bad.Value) + "\n";
    }
  }
  // The bad line is line 4: header, one good line, an empty line.
  const std::string tsv = Header() + Line(GoodCells()) + "\n" + bad_line;

  const TTsvParseResult parsed = ParseWeaponTsv(tsv);
  ASSERT_TRUE(parsed.Error);
  // Empty lines are skipped as records but still counted, so the number matches what an editor
  // shows.
  EXPECT_EQ(parsed.Error->Line, 4u);
  // Column 0 means that the fault belongs to the line as a whole, as with a wrong number of cells.
  EXPECT_EQ(parsed.Error->Column, *bad.Column ? ColumnOf(bad.Column) : 0u);
  EXPECT_TRUE(parsed.Weapons.empty());

  TempDir dir;
  WriteBytes(dir.File("in.tsv"), tsv);
  // An output file that already exists lets the test see that a refused build neither truncates
  // nor replaces it.
  WriteBytes(dir.File("out.dat"), "old contents");
  const Outcome run = Vkcat({"build", dir.File("in.tsv"), dir.File("out.dat")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  const std::string where =
      *bad.Column ? "line 4, column " + std::to_string(ColumnOf(bad.Column)) + " (" + bad.Column + ")" : "line 4:";
  EXPECT_NE(run.Err.find(where), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(bad.Says), std::string::npos) << run.Err;
  EXPECT_EQ(ReadBytes(dir.File("out.dat")), "old contents");
  // The folder must hold just in.tsv and out.dat, so a leftover under some other name makes the
  // count 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2)
      << "a temporary file was left";
}

// Limits are tried one step outside: 32768 and -32769 for int16, 256 for a byte, and 31 bytes for
// the name (15 full-width characters and one ASCII letter). The attribute goes from 18 to 20 bytes
// because its characters take two each.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfBadValue, BuildRefuses,
    testing::Values(BadValue{"unknown place", "Place", "足", "not 手, 腕 or 肩"},
                    BadValue{"empty place", "Place", "", "not 手, 腕 or 肩"},
                    BadValue{"not in CP932", "Name", "ビーム砲😀", "U+1F600"},
                    BadValue{"not UTF-8", "Comment", "\xFF\xFE", "not valid UTF-8"},
                    BadValue{"control character", "Comment", "a\x01z", "control character"},
                    BadValue{"name over 30 bytes", "Name", "超長距離用狙撃ビームライフル改A", "31 bytes"},
                    BadValue{"attribute over 18 bytes", "Attribute", "実弾光ＭＧＲ盾剣格爆", "20 bytes"},
                    BadValue{"comment over 60 bytes", "Comment", kLongComment.c_str(), "61 bytes"},
                    BadValue{"above int16", "Price", "32768", "outside the range"},
                    BadValue{"below int16", "HitRate9", "-32769", "outside the range"},
                    BadValue{"far above int16", "Power1", "99999999999999999999", "outside the range"},
                    BadValue{"hand kind over a byte", "HandKind", "256", "0..255"},
                    BadValue{"letters", "Weight", "12a", "not a number"},
                    BadValue{"empty number", "Armour", "", "not a number"},
                    BadValue{"fraction", "Induction", "1.5", "not a number"},
                    BadValue{"two signs", "Rounds", "+-3", "not a number"},
                    BadValue{"blank around", "Attacks", " 3", "not a number"},
                    BadValue{"one column too many", "", "\textra", "40 columns, expected 39"},
                    BadValue{"columns missing", "", "1\tA\t手", "3 columns, expected 39"}),
    [](const testing::TestParamInfo<BadValue>& info) {
      std::string name;
      // GoogleTest takes letters, digits and underscores in a parameter name, so "name over 30
      // bytes" becomes name_over_30_bytes. The cast matters because isalnum is undefined for a
      // negative char.
      for (const char* p = info.param.What; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// Renaming one column keeps the count at 39, so the refusal has to come from comparing names, and
// it points at the renamed column.
TEST(WeaponTsv, RefusesAWrongHeader) {
  std::string header = Header();
  header.replace(header.find("Price"), 5, "Cost");
  const TTsvParseResult parsed = ParseWeaponTsv(header + Line(GoodCells()));
  ASSERT_TRUE(parsed.Error);
  EXPECT_EQ(parsed.Error->Line, 1u);
  EXPECT_EQ(parsed.Error->Column, ColumnOf("Price"));
}

TEST(VkcatBuild, ReplacesAnExistingFileAndReportsWhatItCannotReadOrWrite) {
  TempDir dir;
  WriteBytes(dir.File("in.tsv"), Header() + Line(GoodCells()));
  WriteBytes(dir.File("out.dat"), "old contents");
  // This success sets the contents that the failing builds below must leave in place; the last
  // line of the test compares against them.
  EXPECT_EQ(Vkcat({"build", dir.File("in.tsv"), dir.File("out.dat")}).Status, 0);
  EXPECT_EQ(ReadBytes(dir.File("out.dat")), DataFileBytes({GoodFields()}));

  const Outcome missing = Vkcat({"build", dir.File("in.tsv"), dir.File("no/such/out.dat")});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("cannot write"), std::string::npos);
  EXPECT_EQ(Vkcat({"build", dir.File("none.tsv"), dir.File("out.dat")}).Status, 1);
  // A folder is no file to read, and no crash either.
  const Outcome folder = Vkcat({"dump", dir.Path()});
  EXPECT_EQ(folder.Status, 1);
  EXPECT_NE(folder.Err.find("cannot read"), std::string::npos);
  EXPECT_EQ(Vkcat({"build", dir.Path(), dir.File("out.dat")}).Status, 1);
  // An endless input is refused at its limit, not read until memory runs out.
  const Outcome endless = Vkcat({"build", "/dev/zero", dir.File("out.dat")});
  EXPECT_EQ(endless.Status, 1);
  // 67108864 is 64 * 1024 * 1024. The message is matched whole, so a change of the limit or the
  // wording has to be made here as well.
  EXPECT_EQ(endless.Err, "vkcat: cannot read /dev/zero: larger than 67108864 bytes\n");
  EXPECT_EQ(ReadBytes(dir.File("out.dat")), DataFileBytes({GoodFields()}));
}

// Records whose texts are blank-padded CP932 and whose byte 57 is 0.
std::vector<TWeaponFields> RoundTripFixtures() {
  // Four records for the places where a round trip could lose bytes: texts that fill their width,
  // blanks inside and at the end of texts, fields left at their defaults, and numbers at the int16
  // limits. Together they use all three places: hand, shoulder and arm.
  TWeaponFields full = GoodFields();
  full.Name = Sjis("超長距離用狙撃ビームライフル改");  // whole width, no padding
  full.Attribute = Sjis("実弾光ＭＧＲ盾剣格");         // 18 bytes
  full.Comment = std::string(60, 'c');
  TWeaponFields words = GoodFields();
  words.Name = Sjis("試作 ﾋﾞｰﾑﾗｲﾌﾙ");
  words.Comment = Sjis("全距離対応　万能型 おすすめ　 ");  // ends in a full-width blank
  words.Place = TEquipPlace::Shoulder;
  words.HandKind = 2;
  TWeaponFields empty;
  empty.Place = TEquipPlace::Arm;
  empty.Number = -7;
  TWeaponFields extremes = GoodFields();
  extremes.Price = -32768;
  extremes.Weight = 32767;
  extremes.HitRate = {-1, 0, 99, 32767, -32768, 1, 2, 3, 4};
  extremes.HandKind = 200;
  extremes.Name = Sjis("Rifle\\500");  // 0x5C stays 0x5C
  return {full, words, empty, extremes};
}

// Equal bytes and an empty list of notes are checked together: dump must stay silent about a file
// that build can reproduce.
TEST(VkcatRoundTrip, BuildOfDumpGivesTheSameBytes) {
  const std::string file = DataFileBytes(RoundTripFixtures());
  const TDumpResult dump = DumpWeaponFile(file);
  EXPECT_TRUE(dump.Notes.empty()) << dump.Notes.front();
  const TTsvParseResult parsed = ParseWeaponTsv(dump.Tsv);
  ASSERT_FALSE(parsed.Error) << DescribeTsvError(*parsed.Error);
  EXPECT_EQ(WeaponFileBytes(parsed.Weapons), file);
}

TEST(VkcatRoundTrip, TheSampleCatalogThroughTheProgram) {
  TempDir dir;
  ASSERT_EQ(Vkcat({"build", SAMPLE_TSV, dir.File("wepon.dat")}).Status, 0);
  const std::string file = ReadBytes(dir.File("wepon.dat"));
  // A lower bound, so the sample may grow past 150 records without a change here. The remainder
  // check then rules out a partial record at the end.
  EXPECT_GE(file.size(), 150 * kRecordSize);
  EXPECT_EQ(file.size() % kRecordSize, 0u);

  const Outcome dump = Vkcat({"dump", dir.File("wepon.dat")});
  EXPECT_EQ(dump.Status, 0);
  // Notes would show up on standard error, so empty text here means that dump found nothing build
  // could not give back.
  EXPECT_EQ(dump.Err, "");
  // A byte comparison, so an edit to the sample that still parses, such as "+7" for "7" or an
  // added empty line, fails here.
  EXPECT_EQ(dump.Out, ReadBytes(SAMPLE_TSV)) << "the sample is kept in the form dump writes";
  WriteBytes(dir.File("again.tsv"), dump.Out);
  ASSERT_EQ(Vkcat({"build", dir.File("again.tsv"), dir.File("again.dat")}).Status, 0);
  EXPECT_EQ(ReadBytes(dir.File("again.dat")), file);
}

TEST(VkcatDump, PrintsRawValuesWithoutLoadFixUps) {
  TWeaponFields w = GoodFields();
  w.Number = 7;
  w.Name = Sjis("ツイン ミサイル");
  w.Induction = 5;  // with Ｍ the program multiplies it; the file does not
  const TDumpResult dump = DumpWeaponFile(DataFileBytes({w}));
  // Skips the header and keeps the record's own LF, which lets it be compared with Line() below.
  const std::string line = dump.Tsv.substr(dump.Tsv.find('\n') + 1);
  // The third cell, 手, marks where the first two end. The half-width blank inside the name must
  // come through unchanged.
  EXPECT_EQ(line.substr(0, line.find("\t手")), "7\tツイン ミサイル");
  auto cells = GoodCells();
  cells[0] = "7";
  cells[1] = "ツイン ミサイル";
  cells[ColumnOf("Induction") - 1] = "5";
  EXPECT_EQ(line, Line(cells));
}

TEST(VkcatDump, ReportsWhatBuildWouldNotGiveBack) {
  // Records are 180 bytes, so they start at 0, 180, 360 and 540. Within a record the name takes
  // bytes 2 to 31, the place 32 and 33, and the comment 120 to 179.
  std::string file = DataFileBytes({GoodFields(), GoodFields(), GoodFields(), GoodFields()});
  // Record 1: place two blanks. Record 2: a name padded with NULs.
  // Record 3: byte 57 set. Record 4: a comment that is not Shift-JIS.
  file[32] = ' ';
  file[33] = ' ';
  // Starts six bytes into the name, after the three two-byte characters of ビーム, and overwrites the
  // rest of the field up to the place.
  std::fill(file.begin() + 180 + 2 + 6, file.begin() + 180 + 32, '\0');
  file[360 + 57] = 1;
  // 0x85 opens a two-byte character, but 0x20 cannot be its second byte, so the pair does not
  // decode.
  file[540 + 120] = '\x85';
  file[540 + 121] = '\x20';
  file += "tail";
  const TDumpResult dump = DumpWeaponFile(file);
  // One note for each damaged record and one for the four loose bytes, in file order. Damage in
  // one record does not stop the dump from going on to the next.
  ASSERT_EQ(dump.Notes.size(), 5u);
  EXPECT_NE(dump.Notes[0].find("record 1: place \"  \""), std::string::npos) << dump.Notes[0];
  EXPECT_NE(dump.Notes[1].find("record 2, Name"), std::string::npos) << dump.Notes[1];
  EXPECT_NE(dump.Notes[2].find("record 3: byte 57 is 1"), std::string::npos) << dump.Notes[2];
  EXPECT_NE(dump.Notes[3].find("record 4, Comment"), std::string::npos) << dump.Notes[3];
  EXPECT_NE(dump.Notes[4].find("last 4 bytes"), std::string::npos) << dump.Notes[4];

  std::vector<std::string> lines;
  std::istringstream in(dump.Tsv);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u) << "header and four records; the tail is not printed";
  // Blanks that name no place are printed as they are, which is why build can refuse them below.
  EXPECT_NE(lines[1].find("\t  \t"), std::string::npos);
  // The NULs come out as U+FFFD, here the bytes EF BF BD, so the damage is visible and no raw NUL
  // reaches the text.
  EXPECT_NE(lines[2].find("1\tビーム\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[2].find('\0'), std::string::npos);
  // Build refuses the unknown place by line and column.
  const TTsvParseResult parsed = ParseWeaponTsv(dump.Tsv);
  ASSERT_TRUE(parsed.Error);
  EXPECT_EQ(parsed.Error->Line, 2u);
  EXPECT_EQ(parsed.Error->Column, ColumnOf("Place"));
}

// The printed character is right, yet the bytes would change from ED 40 to FA 5C. The note
// therefore has to come from comparing re-encoded bytes, as a check for undecodable text would
// miss this.
TEST(VkcatDump, ACharacterWithTwoCodesIsReportedBecauseBuildWritesTheOther) {
  TWeaponFields w = GoodFields();
  w.Name = "\xED\x40";  // 纊, NEC-selected; CP932 writes it as 0xFA5C
  const TDumpResult dump = DumpWeaponFile(DataFileBytes({w}));
  ASSERT_EQ(dump.Notes.size(), 1u);
  EXPECT_NE(dump.Notes[0].find("record 1, Name"), std::string::npos);
  EXPECT_NE(dump.Tsv.find("\t纊\t"), std::string::npos);
}

TEST(VkcatDump, AnEmptyFileIsTheHeaderAlone) {
  const TDumpResult dump = DumpWeaponFile("");
  EXPECT_EQ(dump.Tsv, Header());
  EXPECT_TRUE(dump.Notes.empty());
  // One byte short of a record: nothing is printed for it, but a note tells of the leftover.
  const TDumpResult short_piece = DumpWeaponFile(std::string(179, 'x'));
  EXPECT_EQ(short_piece.Tsv, Header());
  EXPECT_EQ(short_piece.Notes.size(), 1u);
}

struct Call {
  std::vector<std::string> Args;
  int Status;
};

// Status 2 is kept for a call that is itself wrong, while work that fails gives 1. The list tries
// no command, an unknown one, too few and too many arguments, and --help with something after it.
TEST(VkcatCall, HelpGoesToStdoutAndAWrongCallToStderrWithStatus2) {
  const Outcome help = Vkcat({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("usage: vkcat"), std::string::npos);
  EXPECT_EQ(help.Err, "");
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"frobnicate"},
                                                                {"dump"},
                                                                {"dump", "a", "b"},
                                                                {"build", "a"},
                                                                {"build", "a", "b", "c"},
                                                                {"--help", "x"}}) {
    const Outcome wrong = Vkcat(args);
    EXPECT_EQ(wrong.Status, 2) << testing::PrintToString(args);
    EXPECT_EQ(wrong.Out, "");
    EXPECT_NE(wrong.Err.find("usage: vkcat"), std::string::npos);
  }
}

// Unpacks the wait status from std::system into the exit code. A shell that did not exit normally
// gives -1, which matches none of the expected statuses.
int ProcessStatus(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The other tests call Vkcat() with an argument list; this one starts the built program through
// the shell, so its real exit codes and redirected output are covered. The steps depend on their
// order: build writes w.dat, and dump then reads it.
TEST(VkcatProgram, ExitStatusesOfTheBuiltBinary) {
  TempDir dir;
  const std::string vkcat = VKCAT_PATH;
  EXPECT_EQ(ProcessStatus(vkcat + " --help >/dev/null"), 0);
  EXPECT_EQ(ProcessStatus(vkcat + " 2>/dev/null"), 2);
  // SAMPLE_TSV is joined to its neighbours as adjacent string literals, so the macro has to expand
  // to a quoted literal.
  EXPECT_EQ(ProcessStatus(vkcat + " build " SAMPLE_TSV " " + dir.File("w.dat")), 0);
  EXPECT_EQ(ProcessStatus(vkcat + " dump " + dir.File("w.dat") + " >" + dir.File("w.tsv")), 0);
  EXPECT_EQ(ReadBytes(dir.File("w.tsv")), ReadBytes(SAMPLE_TSV));
  EXPECT_EQ(ProcessStatus(vkcat + " dump " + dir.File("none.dat") + " 2>/dev/null"), 1);
}

}  // namespace
