// vkcat set, add and remove: the bytes they change and keep, what they
// refuse, and that a refusal writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "data/weapon_edit.h"
#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

// A newline at the end does not add an empty last line, while empty lines inside are kept:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // When no newline is left, end is npos and the length is far too large; substr cuts it at the
    // end of the text.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Keeps empty cells, so that an index is always a column: "a\t\tb" gives "a", "" and "b", and an
// empty line gives one empty cell.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return cells;
    start = tab + 1;
  }
}

std::vector<std::string> Dump(const std::string& path) {
  const Outcome dump = Vkcat({"dump", path});
  EXPECT_EQ(dump.Status, 0) << dump.Err;
  return Lines(dump.Out);
}

// Relies on dump's columns being in the order of EditFields(). ADD_FAILURE records the failure
// without leaving the function, hence the return after it.
std::size_t ColumnOf(const std::string& name) {
  for (std::size_t i = 0; i < EditFields().size(); ++i)
    if (EditFields()[i].Name == name) return i;
  ADD_FAILURE() << name;
  return 0;
}

class EditCommands : public testing::Test {
 protected:
  // Writes the one data file of a test and returns its path; a second call in the same test would
  // replace the file.
  std::string Data(const std::string& bytes) { return WriteBytes(dir_.File("wepon.dat"), bytes); }
  // Only names the path. Whether a backup exists is for each test to check.
  std::string Backup() const { return dir_.File("wepon.dat~"); }
  TempDir dir_;
};

// For random files full of bytes the viewer does not show: one field of
// one weapon set, and only that field's bytes differ (what cmp -l would
// list); the old file is kept as FILE~; dump shows that one cell changed.
TEST_F(EditCommands, SetChangesOnlyTheBytesOfTheFieldNamed) {
  std::mt19937 rng(2025);
  for (int round = 0; round < 30; ++round) {
    const int count = 1 + static_cast<int>(rng() % 40);
    // Rounds 0, 3, 6 and so on end in an incomplete piece of 1 to 179 bytes after the last record;
    // the others end with a full record.
    const std::string before = HiddenBytesDataFile(rng, count, round % 3 ? 0 : 1 + rng() % 179);
    const std::string path = Data(before);
    const std::vector<std::string> dump_before = Dump(path);
    const std::size_t weapon = rng() % static_cast<std::size_t>(count);
    const TEditField& field = EditFields()[rng() % EditFields().size()];
    // Place passes this test too, but the choice of a value below handles it first, so only true
    // numbers are drawn from Lo..Hi, both ends included.
    const bool number = field.Kind != TFieldKind::Text && field.Kind != TFieldKind::Attribute;
    const std::string value = field.Kind == TFieldKind::Place ? std::vector<std::string>{"手", "腕", "肩"}[rng() % 3]
                              : number ? std::to_string(field.Lo + static_cast<long>(rng() % (field.Hi - field.Lo + 1)))
                              : field.Kind == TFieldKind::Attribute ? "盾Ｒ"
                                                                    : "改";
    const std::string word = std::string(field.Name) + "=" + value;
    const Outcome set = Vkcat({"set", path, "#" + std::to_string(weapon + 1), word});
    ASSERT_EQ(set.Status, 0) << word << ": " << set.Err;
    EXPECT_EQ(set.Out, "");
    const std::string after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // The field lies at weapon * kRecordSize + Offset and is Width bytes long. A change at any
    // other byte of the file, the trailing piece included, is a failure.
    const std::size_t first = weapon * kRecordSize + field.Offset;
    for (std::size_t at = 0; at < before.size(); ++at) {
      if (before[at] != after[at]) {
        // Counts from 1, as cmp -l does.
        EXPECT_TRUE(at >= first && at < first + field.Width) << "byte " << at + 1 << " changed by " << word;
      }
    }
    EXPECT_EQ(ReadBytes(Backup()), before);

    const std::vector<std::string> dump_after = Dump(path);
    ASSERT_EQ(dump_after.size(), dump_before.size());
    for (std::size_t line = 0; line < dump_after.size(); ++line) {
      const std::vector<std::string> was = Cells(dump_before[line]), now = Cells(dump_after[line]);
      for (std::size_t c = 0; c < now.size(); ++c) {
        if (line != weapon + 1 || c != ColumnOf(std::string(field.Name))) {
          EXPECT_EQ(was[c], now[c]) << word;
        }
      }
    }
    const std::string cell = Cells(dump_after[weapon + 1])[ColumnOf(std::string(field.Name))];
    if (number || field.Kind == TFieldKind::Place) {
      EXPECT_EQ(cell, value) << word;
    } else {
      EXPECT_TRUE(cell.starts_with(value)) << word << " shows " << cell;
    }
  }
}

TEST_F(EditCommands, SetByNameWithTheValuesAlreadyThereWritesTheSameBytes) {
  std::mt19937 rng(3);
  const std::vector<TWeaponFields> named = PlausibleWeapons(1);
  // One plausible record to be found by name, followed by five records with hidden bytes and a
  // trailing piece of 7 bytes, which must survive the rewriting as well.
  const std::string before = DataFileBytes(named) + HiddenBytesDataFile(rng, 5, 7);
  const std::string path = Data(before);
  // Each assignment repeats what the record holds, so writing a field must give the same bytes
  // again, padding included.
  const Outcome set = Vkcat({"set", path, "ライフル0", "Price=" + std::to_string(named[0].Price), "Name=ライフル0",
                             "Place=手", "HandKind=0"});
  ASSERT_EQ(set.Status, 0) << set.Err;
  EXPECT_EQ(ReadBytes(path), before);
}

// What vkcat diff tells of the old file against the new: each command's
// change and nothing else.
TEST_F(EditCommands, DiffShowsExactlyTheChangeOfEachCommand) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
  const std::string path = Data(DataFileBytes(weapons));
  struct Case {
    std::vector<std::string> Words;  // after the command and the file
    std::string Diff;
  };
  const std::string name1 = DecodeSjis(weapons[1].Name);
  // The order matters, because each command works on the file the one before it left. The add
  // makes number 4 out of three records, and the remove then takes out the first of four.
  const std::vector<std::pair<std::string, Case>> cases = {
      {"set",
       {{"#2", "Price=4321", "Comment=改良型"},
        "~ No.002 " + name1 + "\n  Price: " + std::to_string(weapons[1].Price) +
            " → 4321\n  Comment: " + DecodeSjis(weapons[1].Comment) + " → 改良型\n"}},
      {"add", {{"Name=新型", "Place=肩"}, "+ No.004 新型\n"}},
      {"remove", {{"#1"}, "- No.001 " + DecodeSjis(weapons[0].Name) + "\n"}},
  };
  for (const auto& [command, c] : cases) {
    std::vector<std::string> args = {command, path};
    args.insert(args.end(), c.Words.begin(), c.Words.end());
    ASSERT_EQ(Vkcat(args).Status, 0) << command;
    // Each command replaces the backup, so it holds the file as it was just before this command
    // and the diff shows that one step.
    const Outcome diff = Vkcat({"diff", Backup(), path});
    EXPECT_EQ(diff.Status, 1) << command << diff.Err;
    EXPECT_EQ(diff.Out, c.Diff) << command;
  }
}

TEST_F(EditCommands, OutputWritesElsewhereAndLeavesTheFileAlone) {
  const std::string before = DataFileBytes(PlausibleWeapons(3));
  const std::string path = Data(before);
  const std::string out = dir_.File("out.dat");
  ASSERT_EQ(Vkcat({"set", path, "#2", "Price=77", "--output", out}).Status, 0);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_FALSE(fs::exists(Backup()));
  EXPECT_FALSE(fs::exists(out + "~"));
  // Records are counted from 0 here, so Record(1) is the weapon that the command line calls #2.
  TWeaponFile written(ReadBytes(out));
  ASSERT_EQ(written.Count(), 3u);
  EXPECT_EQ(FieldValue(written.Record(1), *EditFieldNamed("Price")), "77");
  // Reads the untouched file again and overwrites the earlier output. The price set above must
  // therefore not appear: the result is the original without its first record.
  ASSERT_EQ(Vkcat({"remove", path, "#1", "--output", out}).Status, 0);
  EXPECT_EQ(ReadBytes(out), before.substr(kRecordSize));
}

TEST_F(EditCommands, AddAppendsANewWeaponBeforeATrailingPiece) {
  const std::string records = DataFileBytes(PlausibleWeapons(2));
  // The four bytes of "tail" are too few for a record. The new weapon must go before them, or it
  // would not start on a multiple of kRecordSize and could not be read as a record.
  const std::string path = Data(records + "tail");
  const Outcome add = Vkcat({"add", path, "Name=新型", "Price=500"});
  ASSERT_EQ(add.Status, 0) << add.Err;
  EXPECT_EQ(add.Out, "#3\n");
  RecordBytes expected = NewWeaponRecord();
  // nullopt means that no assignment was refused, so expected now holds a new weapon with these
  // two fields set.
  ASSERT_EQ(ApplyAssignments(expected, {"Name=新型", "Price=500"}), std::nullopt);
  EXPECT_EQ(ReadBytes(path),
            records + std::string(reinterpret_cast<const char*>(expected.data()), kRecordSize) + "tail");
  EXPECT_EQ(ReadBytes(Backup()), records + "tail");

  // Nothing given: a new weapon as it is.
  ASSERT_EQ(Vkcat({"add", path}).Status, 0);
  // The file already has three records from the first add, so the new one is at index 3.
  EXPECT_EQ(TWeaponFile(ReadBytes(path)).Record(3), NewWeaponRecord());
}

TEST_F(EditCommands, RemoveTakesOneRecordOutAndKeepsEveryOther) {
  std::mt19937 rng(9);
  const std::string before = HiddenBytesDataFile(rng, 4, 11);
  const std::string path = Data(before);
  const std::vector<std::string> dump_before = Dump(path);
  ASSERT_EQ(Vkcat({"remove", path, "#2"}).Status, 0);
  EXPECT_EQ(ReadBytes(path), before.substr(0, kRecordSize) + before.substr(2 * kRecordSize));
  std::vector<std::string> expected = dump_before;
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(Dump(path), expected);
  // The weapons after a removed one move up by one number, so the rest are taken from the last to
  // the first. Removing the last weapon of all is allowed and leaves just the trailing piece of 11
  // bytes.
  ASSERT_EQ(Vkcat({"remove", path, "#3"}).Status, 0);
  ASSERT_EQ(Vkcat({"remove", path, "#2"}).Status, 0);
  ASSERT_EQ(Vkcat({"remove", path, "#1"}).Status, 0);
  EXPECT_EQ(ReadBytes(path), before.substr(4 * kRecordSize));
}

// The first of Words is the command itself; the test puts the path of the file between it and the
// rest.
struct Refusal {
  const char* Name;
  std::vector<std::string> Words;  // after the file
  std::string Message;             // the whole of standard error
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.Name; }

// EditCommands already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class Refused : public EditCommands, public testing::WithParamInterface<Refusal> {};

// Each refusal exits 1 with its message, and the file keeps its bytes and
// its time, with no backup made.
TEST_P(Refused, TellsWhyAndWritesNothing) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
  // Gives #2 and #3 the same name, for the case that refuses a shared name.
  weapons[2].Name = weapons[1].Name;
  weapons[0].Place = TEquipPlace::Arm;
  // A HandKind of 7 does no harm on an arm-mounted weapon. It becomes an error only when a case
  // sets Place to 手, so the record must be checked as a whole after the assignments and not just
  // field by field.
  weapons[0].HandKind = 7;
  const std::string before = DataFileBytes(weapons);
  const std::string path = Data(before);
  struct stat st_before {};
  stat(path.c_str(), &st_before);
  std::vector<std::string> args = {GetParam().Words[0], path};
  args.insert(args.end(), GetParam().Words.begin() + 1, GetParam().Words.end());
  const Outcome outcome = Vkcat(args);
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_EQ(outcome.Err, GetParam().Message);
  EXPECT_EQ(outcome.Out, "");
  EXPECT_EQ(ReadBytes(path), before);
  struct stat st_after {};
  stat(path.c_str(), &st_after);
  EXPECT_EQ(st_after.st_mtim.tv_nsec, st_before.st_mtim.tv_nsec);
  // Comparing the bytes alone would miss a file that was rewritten with the same content. A new
  // inode would show that it was replaced by another file.
  EXPECT_EQ(st_after.st_ino, st_before.st_ino);
  EXPECT_FALSE(fs::exists(Backup()));
}

// The name that is too long has 15 two-byte characters and one "a", so 15 * 2 + 1 = 31 bytes, one
// over the field. In GoodThenBad the first assignment is valid, yet its price must not be written,
// because the assignments of a call succeed or fail together.
const Refusal kRefusals[] = {
    {"PriceOutOfRange",
     {"set", "#1", "Price=40000"},
     "vkcat set: Price: \"40000\" is outside -32768..32767; nothing written\n"},
    {"NotANumber",
     {"set", "#1", "Weight=heavy"},
     "vkcat set: Weight: \"heavy\" is not a whole number in -32768..32767; nothing written\n"},
    {"NameOf31Bytes",
     {"set", "#2", "Name=超長距離用狙撃ビームライフル改a"},
     "vkcat set: Name: the text is 31 bytes in Shift-JIS; the field holds 30; nothing written\n"},
    {"NotShiftJis",
     {"set", "#2", "Comment=銃😀"},
     "vkcat set: Comment: \"😀\" (U+1F600) is a character that Shift-JIS (CP932) cannot hold; nothing written\n"},
    {"OneByteAttribute",
     {"set", "#2", "Attribute=盾M"},
     "vkcat set: Attribute: \"M\" is a one-byte character; attributes are two-byte characters; nothing written\n"},
    {"UnknownField",
     {"set", "#2", "Colour=red"},
     "vkcat set: unknown field \"Colour\"; the fields are the columns of vkcat dump; nothing written\n"},
    {"GoodThenBad",
     {"set", "#2", "Price=1", "Place=足"},
     "vkcat set: Place: \"足\" is not 手, 腕 or 肩; nothing written\n"},
    {"AHandHeldArmWithoutAHandKind",
     {"set", "#1", "Place=手"},
     "vkcat set: HandKind: a hand-held weapon needs HandKind 0, 1 or 2 (the record holds 7); nothing written\n"},
    {"NoSuchNumber", {"set", "#4", "Price=1"}, "vkcat set: no weapon #4: the file holds #1..#3\n"},
    {"SharedName",
     {"remove", "ライフル1"},
     "vkcat remove: several weapons are named \"ライフル1\": #2 #3; name one by its number\n"},
    {"UnknownName", {"set", "光剣", "Price=1"}, "vkcat set: no weapon is named \"光剣\"\n"},
    {"AddABadValue",
     {"add", "Name=a b"},
     "vkcat add: Name: a half-width blank would end the text there; a full-width blank is kept; nothing written\n"},
};

// The last argument names each test after its row. googletest allows only letters, digits and
// underscores there and requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, Refused, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditCommands, FilesTheViewerDoesNotLoadAreNotChanged) {
  std::string malformed = DataFileBytes(PlausibleWeapons(2));
  // Blanks a byte in the second record, while the command names the first. The refusal must
  // therefore come from checking the whole file and not just the weapon to be changed.
  malformed[kRecordSize + 32] = ' ';
  const std::string path = Data(malformed);
  const Outcome set = Vkcat({"set", path, "#1", "Price=1"});
  EXPECT_EQ(set.Status, 1);
  EXPECT_EQ(set.Err, "vkcat set: 武装データファイルの形式が不正です\n");
  EXPECT_EQ(ReadBytes(path), malformed);

  const Outcome missing = Vkcat({"remove", dir_.File("none.dat"), "#1"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Err, "vkcat remove: cannot read " + dir_.File("none.dat") + ": No such file or directory\n");
  // A failed remove must not leave an empty file behind under the name that did not exist.
  EXPECT_FALSE(fs::exists(dir_.File("none.dat")));
}

// The limit applies to the weapons now in the file: once #400 is removed there is room again, and
// the same command succeeds.
TEST_F(EditCommands, AddStopsAt400Weapons) {
  const std::string full = DataFileBytes(PlausibleWeapons(400));
  const std::string path = Data(full);
  const Outcome add = Vkcat({"add", path, "Name=401"});
  EXPECT_EQ(add.Status, 1);
  EXPECT_EQ(add.Err, "vkcat add: the file already holds 400 weapons, as many as the catalog holds; nothing written\n");
  EXPECT_EQ(ReadBytes(path), full);
  ASSERT_EQ(Vkcat({"remove", path, "#400"}).Status, 0);
  EXPECT_EQ(Vkcat({"add", path}).Status, 0);
}

TEST_F(EditCommands, WrongCallsShowTheUsage) {
  const std::string path = Data(DataFileBytes(PlausibleWeapons(1)));
  // These calls have too few or too many words: set needs an assignment, remove takes exactly one
  // weapon, and --output needs a path. "add" with only a file is missing here because that is a
  // valid call.
  const std::vector<std::vector<std::string>> calls = {
      {"set", path},    {"set", path, "#1"},          {"set", path, "#1", "Price=1", "--bogus"},
      {"remove", path}, {"remove", path, "#1", "#1"}, {"set", path, "#1", "Price=1", "--output"},
      {"add"},
  };
  for (const auto& call : calls) {
    const Outcome outcome = Vkcat(call);
    EXPECT_EQ(outcome.Status, 2) << call.size();
    EXPECT_NE(outcome.Err.find("usage: vkcat"), std::string::npos);
  }
  // Checked once after the loop, so it covers every call above.
  EXPECT_EQ(ReadBytes(path), DataFileBytes(PlausibleWeapons(1)));
}

}  // namespace
