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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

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
  EXPECT_EQ(dump.status, 0) << dump.err;
  return Lines(dump.out);
}

std::size_t ColumnOf(const std::string& name) {
  for (std::size_t i = 0; i < EditFields().size(); ++i)
    if (EditFields()[i].name == name) return i;
  ADD_FAILURE() << name;
  return 0;
}

class EditCommands : public testing::Test {
 protected:
  std::string Data(const std::string& bytes) { return WriteBytes(dir_.File("wepon.dat"), bytes); }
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
    const std::string before = HiddenBytesDataFile(rng, count, round % 3 ? 0 : 1 + rng() % 179);
    const std::string path = Data(before);
    const std::vector<std::string> dump_before = Dump(path);
    const std::size_t weapon = rng() % static_cast<std::size_t>(count);
    const TEditField& field = EditFields()[rng() % EditFields().size()];
    const bool number = field.kind != TFieldKind::Text && field.kind != TFieldKind::Attribute;
    const std::string value = field.kind == TFieldKind::Place ? std::vector<std::string>{"手", "腕", "肩"}[rng() % 3]
                              : number ? std::to_string(field.lo + static_cast<long>(rng() % (field.hi - field.lo + 1)))
                              : field.kind == TFieldKind::Attribute ? "盾Ｒ"
                                                                    : "改";
    const std::string word = std::string(field.name) + "=" + value;
    const Outcome set = Vkcat({"set", path, "#" + std::to_string(weapon + 1), word});
    ASSERT_EQ(set.status, 0) << word << ": " << set.err;
    EXPECT_EQ(set.out, "");
    const std::string after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    const std::size_t first = weapon * kRecordSize + field.offset;
    for (std::size_t at = 0; at < before.size(); ++at) {
      if (before[at] != after[at]) {
        EXPECT_TRUE(at >= first && at < first + field.width) << "byte " << at + 1 << " changed by " << word;
      }
    }
    EXPECT_EQ(ReadBytes(Backup()), before);

    const std::vector<std::string> dump_after = Dump(path);
    ASSERT_EQ(dump_after.size(), dump_before.size());
    for (std::size_t line = 0; line < dump_after.size(); ++line) {
      const std::vector<std::string> was = Cells(dump_before[line]), now = Cells(dump_after[line]);
      for (std::size_t c = 0; c < now.size(); ++c) {
        if (line != weapon + 1 || c != ColumnOf(std::string(field.name))) {
          EXPECT_EQ(was[c], now[c]) << word;
        }
      }
    }
    const std::string cell = Cells(dump_after[weapon + 1])[ColumnOf(std::string(field.name))];
    if (number || field.kind == TFieldKind::Place) {
      EXPECT_EQ(cell, value) << word;
    } else {
      EXPECT_TRUE(cell.starts_with(value)) << word << " shows " << cell;
    }
  }
}

TEST_F(EditCommands, SetByNameWithTheValuesAlreadyThereWritesTheSameBytes) {
  std::mt19937 rng(3);
  const std::vector<WeaponFields> named = PlausibleWeapons(1);
  const std::string before = DataFileBytes(named) + HiddenBytesDataFile(rng, 5, 7);
  const std::string path = Data(before);
  const Outcome set = Vkcat({"set", path, "ライフル0", "Price=" + std::to_string(named[0].Price), "Name=ライフル0",
                             "Place=手", "HandKind=0"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(ReadBytes(path), before);
}

// What vkcat diff tells of the old file against the new: each command's
// change and nothing else.
TEST_F(EditCommands, DiffShowsExactlyTheChangeOfEachCommand) {
  std::vector<WeaponFields> weapons = PlausibleWeapons(3);
  const std::string path = Data(DataFileBytes(weapons));
  struct Case {
    std::vector<std::string> words;  // after the command and the file
    std::string diff;
  };
  const std::string name1 = DecodeSjis(weapons[1].Name);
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
    args.insert(args.end(), c.words.begin(), c.words.end());
    ASSERT_EQ(Vkcat(args).status, 0) << command;
    const Outcome diff = Vkcat({"diff", Backup(), path});
    EXPECT_EQ(diff.status, 1) << command << diff.err;
    EXPECT_EQ(diff.out, c.diff) << command;
  }
}

TEST_F(EditCommands, OutputWritesElsewhereAndLeavesTheFileAlone) {
  const std::string before = DataFileBytes(PlausibleWeapons(3));
  const std::string path = Data(before);
  const std::string out = dir_.File("out.dat");
  ASSERT_EQ(Vkcat({"set", path, "#2", "Price=77", "--output", out}).status, 0);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_FALSE(fs::exists(Backup()));
  EXPECT_FALSE(fs::exists(out + "~"));
  TWeaponFile written(ReadBytes(out));
  ASSERT_EQ(written.Count(), 3u);
  EXPECT_EQ(FieldValue(written.Record(1), *EditFieldNamed("Price")), "77");
  ASSERT_EQ(Vkcat({"remove", path, "#1", "--output", out}).status, 0);
  EXPECT_EQ(ReadBytes(out), before.substr(kRecordSize));
}

TEST_F(EditCommands, AddAppendsANewWeaponBeforeATrailingPiece) {
  const std::string records = DataFileBytes(PlausibleWeapons(2));
  const std::string path = Data(records + "tail");
  const Outcome add = Vkcat({"add", path, "Name=新型", "Price=500"});
  ASSERT_EQ(add.status, 0) << add.err;
  EXPECT_EQ(add.out, "#3\n");
  RecordBytes expected = NewWeaponRecord();
  ASSERT_EQ(ApplyAssignments(expected, {"Name=新型", "Price=500"}), std::nullopt);
  EXPECT_EQ(ReadBytes(path),
            records + std::string(reinterpret_cast<const char*>(expected.data()), kRecordSize) + "tail");
  EXPECT_EQ(ReadBytes(Backup()), records + "tail");

  // Nothing given: a new weapon as it is.
  ASSERT_EQ(Vkcat({"add", path}).status, 0);
  EXPECT_EQ(TWeaponFile(ReadBytes(path)).Record(3), NewWeaponRecord());
}

TEST_F(EditCommands, RemoveTakesOneRecordOutAndKeepsEveryOther) {
  std::mt19937 rng(9);
  const std::string before = HiddenBytesDataFile(rng, 4, 11);
  const std::string path = Data(before);
  const std::vector<std::string> dump_before = Dump(path);
  ASSERT_EQ(Vkcat({"remove", path, "#2"}).status, 0);
  EXPECT_EQ(ReadBytes(path), before.substr(0, kRecordSize) + before.substr(2 * kRecordSize));
  std::vector<std::string> expected = dump_before;
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(Dump(path), expected);
  ASSERT_EQ(Vkcat({"remove", path, "#3"}).status, 0);
  ASSERT_EQ(Vkcat({"remove", path, "#2"}).status, 0);
  ASSERT_EQ(Vkcat({"remove", path, "#1"}).status, 0);
  EXPECT_EQ(ReadBytes(path), before.substr(4 * kRecordSize));
}

struct Refusal {
  const char* name;
  std::vector<std::string> words;  // after the file
  std::string message;             // the whole of standard error
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refused : public EditCommands, public testing::WithParamInterface<Refusal> {};

// Each refusal exits 1 with its message, and the file keeps its bytes and
// its time, with no backup made.
TEST_P(Refused, TellsWhyAndWritesNothing) {
  std::vector<WeaponFields> weapons = PlausibleWeapons(3);
  weapons[2].Name = weapons[1].Name;
  weapons[0].Place = EquipPlace::Arm;
  weapons[0].HandKind = 7;
  const std::string before = DataFileBytes(weapons);
  const std::string path = Data(before);
  struct stat st_before {};
  stat(path.c_str(), &st_before);
  std::vector<std::string> args = {GetParam().words[0], path};
  args.insert(args.end(), GetParam().words.begin() + 1, GetParam().words.end());
  const Outcome outcome = Vkcat(args);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, GetParam().message);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(ReadBytes(path), before);
  struct stat st_after {};
  stat(path.c_str(), &st_after);
  EXPECT_EQ(st_after.st_mtim.tv_nsec, st_before.st_mtim.tv_nsec);
  EXPECT_EQ(st_after.st_ino, st_before.st_ino);
  EXPECT_FALSE(fs::exists(Backup()));
}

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

INSTANTIATE_TEST_SUITE_P(Cases, Refused, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditCommands, FilesTheViewerDoesNotLoadAreNotChanged) {
  std::string malformed = DataFileBytes(PlausibleWeapons(2));
  malformed[kRecordSize + 32] = ' ';
  const std::string path = Data(malformed);
  const Outcome set = Vkcat({"set", path, "#1", "Price=1"});
  EXPECT_EQ(set.status, 1);
  EXPECT_EQ(set.err, "vkcat set: 武装データファイルの形式が不正です\n");
  EXPECT_EQ(ReadBytes(path), malformed);

  const Outcome missing = Vkcat({"remove", dir_.File("none.dat"), "#1"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "vkcat remove: cannot read " + dir_.File("none.dat") + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir_.File("none.dat")));
}

TEST_F(EditCommands, AddStopsAt400Weapons) {
  const std::string full = DataFileBytes(PlausibleWeapons(400));
  const std::string path = Data(full);
  const Outcome add = Vkcat({"add", path, "Name=401"});
  EXPECT_EQ(add.status, 1);
  EXPECT_EQ(add.err, "vkcat add: the file already holds 400 weapons, as many as the catalog holds; nothing written\n");
  EXPECT_EQ(ReadBytes(path), full);
  ASSERT_EQ(Vkcat({"remove", path, "#400"}).status, 0);
  EXPECT_EQ(Vkcat({"add", path}).status, 0);
}

TEST_F(EditCommands, WrongCallsShowTheUsage) {
  const std::string path = Data(DataFileBytes(PlausibleWeapons(1)));
  const std::vector<std::vector<std::string>> calls = {
      {"set", path},    {"set", path, "#1"},          {"set", path, "#1", "Price=1", "--bogus"},
      {"remove", path}, {"remove", path, "#1", "#1"}, {"set", path, "#1", "Price=1", "--output"},
      {"add"},
  };
  for (const auto& call : calls) {
    const Outcome outcome = Vkcat(call);
    EXPECT_EQ(outcome.status, 2) << call.size();
    EXPECT_NE(outcome.err.find("usage: vkcat"), std::string::npos);
  }
  EXPECT_EQ(ReadBytes(path), DataFileBytes(PlausibleWeapons(1)));
}

}  // namespace
