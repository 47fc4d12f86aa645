// vkcat diff: what changed between two data files, and its exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sjis.h"
#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"

namespace {

class DiffTest : public ::testing::Test {
 protected:
  // Writes the weapons under the given name and returns the path, ready to be passed to vkcat.
  std::string File(const char* name, const std::vector<TWeaponFields>& weapons) {
    return WriteDataFile(dir_.File(name), weapons);
  }
  TempDir dir_;
  const std::vector<TWeaponFields> weapons_ = PlausibleWeapons(4);
};

TEST_F(DiffTest, IdenticalFilesSayNothingAndExitZero) {
  const std::string a = File("a.dat", weapons_);
  // The same four weapons with the last one moved to the front. Their numbers all change, yet diff
  // must pair them by content and report nothing.
  const std::string moved = File("b.dat", {weapons_[3], weapons_[0], weapons_[1], weapons_[2]});
  for (const std::string& other : {a, moved}) {
    const Outcome o = Vkcat({"diff", a, other});
    EXPECT_EQ(o.Status, 0) << o.Err;
    EXPECT_EQ(o.Out, "");
    EXPECT_EQ(o.Err, "");
  }
  // With nothing to tell, the formats for programs still give a complete document: an empty array,
  // or the heading line alone.
  EXPECT_EQ(Vkcat({"diff", a, moved, "--format", "json"}).Out, "[]\n");
  EXPECT_EQ(Vkcat({"diff", "--format", "tsv", a, moved}).Out,
            "Change\tOldNumber\tNewNumber\tName\tField\tOld\tNew\tDifference\n");
}

TEST_F(DiffTest, OnePriceChangedInEachFormat) {
  std::vector<TWeaponFields> repriced = weapons_;
  // Index 2 is weapon number 3 in the output.
  repriced[2].Price = 1500;
  const std::string a = File("a.dat", weapons_), b = File("b.dat", repriced);
  const Outcome text = Vkcat({"diff", a, b});
  // Status 1 means that differences were found, as with the usual diff command; 0 means none and 2
  // means trouble.
  EXPECT_EQ(text.Status, 1) << text.Err;
  EXPECT_EQ(text.Out,
            "~ No.003 ライフル2\n"
            "  Price: 1020 → 1500\n");
  EXPECT_EQ(text.Err, "");
  const Outcome tsv = Vkcat({"diff", a, b, "--format", "tsv"});
  EXPECT_EQ(tsv.Status, 1);
  EXPECT_EQ(tsv.Out,
            "Change\tOldNumber\tNewNumber\tName\tField\tOld\tNew\tDifference\n"
            "changed\t3\t3\tライフル2\tPrice\t1020\t1500\t480\n");
  const Outcome json = Vkcat({"diff", a, b, "--format", "json"});
  EXPECT_EQ(json.Status, 1);
  EXPECT_EQ(json.Out,
            "[\n"
            "  {\"Change\": \"changed\", \"OldNumber\": 3, \"NewNumber\": 3, \"Name\": \"ライフル2\", \"Fields\": "
            "[{\"Field\": \"Price\", \"Old\": 1020, \"New\": 1500, \"Difference\": 480}]}\n"
            "]\n");
}

TEST_F(DiffTest, OneWeaponRemovedAndOneAdded) {
  TWeaponFields added = PlausibleWeapon(9);
  // Differs from the removed weapon in more than its name. With everything else equal the pair
  // would be told as a rename, as the test of renames below shows.
  added.Name = Sjis("ビーム砲");
  added.Attribute = Sjis("光");
  const std::string a = File("a.dat", weapons_);
  // Leaving out index 1 moves the next two weapons from numbers 3 and 4 to 2 and 3. The move alone
  // is not reported, and the added weapon gets number 4 of the new file.
  const std::string b = File("b.dat", {weapons_[0], weapons_[2], weapons_[3], added});
  const Outcome text = Vkcat({"diff", a, b});
  EXPECT_EQ(text.Status, 1) << text.Err;
  EXPECT_EQ(text.Out,
            "- No.002 ライフル1\n"
            "+ No.004 ビーム砲\n");
  const Outcome tsv = Vkcat({"diff", a, b, "--format", "tsv"});
  // Cells without a value stay empty but keep their tabs, so each row has the eight columns of the
  // heading. JSON writes null for the missing number.
  EXPECT_EQ(tsv.Out,
            "Change\tOldNumber\tNewNumber\tName\tField\tOld\tNew\tDifference\n"
            "removed\t2\t\tライフル1\t\t\t\t\n"
            "added\t\t4\tビーム砲\t\t\t\t\n");
  const Outcome json = Vkcat({"diff", a, b, "--format", "json"});
  EXPECT_EQ(
      json.Out,
      "[\n"
      "  {\"Change\": \"removed\", \"OldNumber\": 2, \"NewNumber\": null, \"Name\": \"ライフル1\", \"Fields\": []},\n"
      "  {\"Change\": \"added\", \"OldNumber\": null, \"NewNumber\": 4, \"Name\": \"ビーム砲\", \"Fields\": []}\n"
      "]\n");
}

TEST_F(DiffTest, TextValuesAndARenameAreToldInDumpsTerms) {
  std::vector<TWeaponFields> changed = weapons_;
  // A renamed weapon is headed by its new name, and the old one appears only in the Name line.
  changed[0].Name = Sjis("ライフル改");  // all else equal: the same weapon renamed
  changed[1].Place = TEquipPlace::Shoulder;
  changed[1].Comment = Sjis("肩に 載せる");
  const Outcome o = Vkcat({"diff", File("a.dat", weapons_), File("b.dat", changed)});
  EXPECT_EQ(o.Status, 1) << o.Err;
  EXPECT_EQ(o.Out,
            "~ No.001 ライフル改\n"
            "  Name: ライフル0 → ライフル改\n"
            "~ No.002 ライフル1\n"
            "  Place: 手 → 肩\n"
            "  Comment: 標準的なライフル → 肩に 載せる\n");
}

TEST_F(DiffTest, TroubleExitsTwoWithNothingOnStandardOutput) {
  const std::string good = File("good.dat", weapons_);
  std::string bytes = DataFileBytes(weapons_);
  // The first record starts at byte 0, so the offset within the record is also the offset in the
  // file. A blank as the place makes the file malformed.
  bytes[offsetof(TWeaponRecord, Place)] = ' ';
  const std::string bad = WriteBytes(dir_.File("bad.dat"), bytes);
  const std::string missing = dir_.File("missing.dat");
  struct Case {
    std::vector<std::string> Args;
    std::string Said;
  };
  const Case cases[] = {
      {{missing, good}, "vkcat diff: ファイル " + missing + " を読むことができません。\n"},
      {{good, missing}, "vkcat diff: ファイル " + missing + " を読むことができません。\n"},
      {{good, dir_.Path()}, "vkcat diff: ファイル " + dir_.Path() + " を読むことができません。\n"},
      {{good, bad}, "vkcat diff: " + bad + ": 武装データファイルの形式が不正です\n"},
      {{good, good, "--format", "csv"}, "vkcat diff: --format takes text, tsv or json\n"},
      {{good, good, "--format"}, "vkcat diff: --format takes text, tsv or json\n"},
      {{good}, "usage:"},
      {{good, good, good}, "usage:"},
      {{good, good, "--sjis"}, "usage:"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"diff"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const Outcome o = Vkcat(args);
    EXPECT_EQ(o.Status, 2) << c.Said;
    EXPECT_EQ(o.Out, "") << c.Said;
    // Compares only the beginning, so the cases for wrong calls need not repeat the whole usage
    // text.
    EXPECT_EQ(o.Err.substr(0, c.Said.size()), c.Said);
  }
}

// Weapon 401 is dropped on loading, so the first 400 of each file are compared and found equal.
// The notice goes to standard error, leaving the output empty and the status 0.
TEST_F(DiffTest, FilesBeyondTheCatalogsCapacityAreComparedAsLoadedAndSaySo) {
  const std::string a = File("a.dat", PlausibleWeapons(401));
  const std::string b = File("b.dat", PlausibleWeapons(400));
  const Outcome o = Vkcat({"diff", a, b});
  EXPECT_EQ(o.Status, 0);
  EXPECT_EQ(o.Out, "");
  EXPECT_EQ(o.Err, "vkcat diff: " + a + ": 武装データが400件を超えています。最初の400件だけを読み込みました。\n");
}

}  // namespace
