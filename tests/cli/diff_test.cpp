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
  std::string File(const char* name, const std::vector<WeaponFields>& weapons) {
    return WriteDataFile(dir.File(name), weapons);
  }
  TempDir dir;
  const std::vector<WeaponFields> weapons = PlausibleWeapons(4);
};

TEST_F(DiffTest, IdenticalFilesSayNothingAndExitZero) {
  const std::string a = File("a.dat", weapons);
  const std::string moved = File("b.dat", {weapons[3], weapons[0], weapons[1], weapons[2]});
  for (const std::string& other : {a, moved}) {
    const Outcome o = Vkcat({"diff", a, other});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
  }
  EXPECT_EQ(Vkcat({"diff", a, moved, "--format", "json"}).out, "[]\n");
  EXPECT_EQ(Vkcat({"diff", "--format", "tsv", a, moved}).out,
            "Change\tOldNumber\tNewNumber\tName\tField\tOld\tNew\tDifference\n");
}

TEST_F(DiffTest, OnePriceChangedInEachFormat) {
  std::vector<WeaponFields> repriced = weapons;
  repriced[2].Price = 1500;
  const std::string a = File("a.dat", weapons), b = File("b.dat", repriced);
  const Outcome text = Vkcat({"diff", a, b});
  EXPECT_EQ(text.status, 1) << text.err;
  EXPECT_EQ(text.out,
            "~ No.003 ライフル2\n"
            "  Price: 1020 → 1500\n");
  EXPECT_EQ(text.err, "");
  const Outcome tsv = Vkcat({"diff", a, b, "--format", "tsv"});
  EXPECT_EQ(tsv.status, 1);
  EXPECT_EQ(tsv.out,
            "Change\tOldNumber\tNewNumber\tName\tField\tOld\tNew\tDifference\n"
            "changed\t3\t3\tライフル2\tPrice\t1020\t1500\t480\n");
  const Outcome json = Vkcat({"diff", a, b, "--format", "json"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out,
            "[\n"
            "  {\"Change\": \"changed\", \"OldNumber\": 3, \"NewNumber\": 3, \"Name\": \"ライフル2\", \"Fields\": "
            "[{\"Field\": \"Price\", \"Old\": 1020, \"New\": 1500, \"Difference\": 480}]}\n"
            "]\n");
}

TEST_F(DiffTest, OneWeaponRemovedAndOneAdded) {
  WeaponFields added = PlausibleWeapon(9);
  added.Name = Sjis("ビーム砲");
  added.Attribute = Sjis("光");
  const std::string a = File("a.dat", weapons);
  const std::string b = File("b.dat", {weapons[0], weapons[2], weapons[3], added});
  const Outcome text = Vkcat({"diff", a, b});
  EXPECT_EQ(text.status, 1) << text.err;
  EXPECT_EQ(text.out,
            "- No.002 ライフル1\n"
            "+ No.004 ビーム砲\n");
  const Outcome tsv = Vkcat({"diff", a, b, "--format", "tsv"});
  EXPECT_EQ(tsv.out,
            "Change\tOldNumber\tNewNumber\tName\tField\tOld\tNew\tDifference\n"
            "removed\t2\t\tライフル1\t\t\t\t\n"
            "added\t\t4\tビーム砲\t\t\t\t\n");
  const Outcome json = Vkcat({"diff", a, b, "--format", "json"});
  EXPECT_EQ(
      json.out,
      "[\n"
      "  {\"Change\": \"removed\", \"OldNumber\": 2, \"NewNumber\": null, \"Name\": \"ライフル1\", \"Fields\": []},\n"
      "  {\"Change\": \"added\", \"OldNumber\": null, \"NewNumber\": 4, \"Name\": \"ビーム砲\", \"Fields\": []}\n"
      "]\n");
}

TEST_F(DiffTest, TextValuesAndARenameAreToldInDumpsTerms) {
  std::vector<WeaponFields> changed = weapons;
  changed[0].Name = Sjis("ライフル改");  // all else equal: the same weapon renamed
  changed[1].Place = EquipPlace::Shoulder;
  changed[1].Comment = Sjis("肩に 載せる");
  const Outcome o = Vkcat({"diff", File("a.dat", weapons), File("b.dat", changed)});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.out,
            "~ No.001 ライフル改\n"
            "  Name: ライフル0 → ライフル改\n"
            "~ No.002 ライフル1\n"
            "  Place: 手 → 肩\n"
            "  Comment: 標準的なライフル → 肩に 載せる\n");
}

TEST_F(DiffTest, TroubleExitsTwoWithNothingOnStandardOutput) {
  const std::string good = File("good.dat", weapons);
  std::string bytes = DataFileBytes(weapons);
  bytes[offsetof(TWeaponRecord, Place)] = ' ';
  const std::string bad = WriteBytes(dir.File("bad.dat"), bytes);
  const std::string missing = dir.File("missing.dat");
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{missing, good}, "vkcat diff: ファイル " + missing + " を読むことができません。\n"},
      {{good, missing}, "vkcat diff: ファイル " + missing + " を読むことができません。\n"},
      {{good, dir.path()}, "vkcat diff: ファイル " + dir.path() + " を読むことができません。\n"},
      {{good, bad}, "vkcat diff: " + bad + ": 武装データファイルの形式が不正です\n"},
      {{good, good, "--format", "csv"}, "vkcat diff: --format takes text, tsv or json\n"},
      {{good, good, "--format"}, "vkcat diff: --format takes text, tsv or json\n"},
      {{good}, "usage:"},
      {{good, good, good}, "usage:"},
      {{good, good, "--sjis"}, "usage:"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"diff"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Vkcat(args);
    EXPECT_EQ(o.status, 2) << c.said;
    EXPECT_EQ(o.out, "") << c.said;
    EXPECT_EQ(o.err.substr(0, c.said.size()), c.said);
  }
}

TEST_F(DiffTest, FilesBeyondTheCatalogsCapacityAreComparedAsLoadedAndSaySo) {
  const std::string a = File("a.dat", PlausibleWeapons(401));
  const std::string b = File("b.dat", PlausibleWeapons(400));
  const Outcome o = Vkcat({"diff", a, b});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "vkcat diff: " + a + ": 武装データが400件を超えています。最初の400件だけを読み込みました。\n");
}

}  // namespace
