// Matching two data files and what changed between them.
#include "data/catalog_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sjis.h"
#include "tests/support/fixtures.h"

namespace {

using Kind = TChangeKind;

TCatalog Read(const std::vector<TWeaponFields>& weapons) {
  TCatalog catalog = ReadCatalogBytes(DataFileBytes(weapons), "test.dat");
  // A fatal ASSERT can't be used in a function that returns a value, so the failure is recorded
  // and the catalog still goes back to the caller.
  if (!catalog.Outcome.Ok()) ADD_FAILURE() << DecodeSjis(catalog.Outcome.Message);
  return catalog;
}

// Each change as "+3", "-2" or "~4 Price Weight" (record numbers as told, the
// changed fields' names), in order.
std::vector<std::string> Told(const TCatalogDiff& diff) {
  std::vector<std::string> told;
  for (const TWeaponChange& c : diff.Changes) {
    const char mark = c.Kind == TChangeKind::Added ? '+' : c.Kind == TChangeKind::Removed ? '-' : '~';
    // Positions count from 0 and are told from 1. A removed weapon exists only in the older file,
    // so Before is its number; an added or changed one is told by its place in the newer file.
    std::string line = mark + std::to_string((c.Kind == TChangeKind::Removed ? c.Before : c.After) + 1);
    for (const TFieldChange& f : c.Fields) line += " " + f.Column->Name;
    told.push_back(line);
  }
  return told;
}

std::vector<std::string> ToldBetween(const std::vector<TWeaponFields>& before,
                                     const std::vector<TWeaponFields>& after) {
  return Told(DiffCatalogs(Read(before), Read(after)));
}

using Lines = std::vector<std::string>;

TEST(DiffCatalogs, FilesWithTheSameWeaponsInAnyOrderHoldNoChange) {
  std::vector<TWeaponFields> before = PlausibleWeapons(5);
  std::vector<TWeaponFields> after = {before[4], before[2], before[0], before[3], before[1]};
  // The number a record stores is ignored by the reader, so it is no value.
  after[0].Number = 99;
  const TCatalogDiff diff = DiffCatalogs(Read(before), Read(after));
  EXPECT_TRUE(diff.Same());
  // Matched is indexed by position in the older file and holds the position in the newer one:
  // before[0] stands at after[2], so the first entry is 2.
  EXPECT_EQ(diff.Matched, (std::vector<int16_t>{2, 4, 1, 3, 0}));
}

TEST(DiffCatalogs, ChangedValuesOldAndNewWithTheDifference) {
  std::vector<TWeaponFields> before = PlausibleWeapons(3);
  std::vector<TWeaponFields> after = before;
  after[1].Price = 900;     // from 1010
  after[1].Power[8] = 145;  // from 140
  after[1].Attribute = Sjis("ＭＲ");
  // Set after the copy was made, so it changes the older side alone.
  before[1].Attribute = Sjis("ＭＧ");
  after[2].HandKind = 2;
  after[2].Comment = Sjis("改良型 ライフル");  // the whole field, as dump shows it
  const TCatalogDiff diff = DiffCatalogs(Read(before), Read(after));
  // The fields come in an order of their own, not the one in which they were set above, and
  // Power[8] is told as Power9. The assertion also guards the indexing into Changes and Fields
  // below.
  ASSERT_EQ(Told(diff), (Lines{"~2 Attribute Price Power9", "~3 HandKind Comment"}));
  const std::vector<TFieldChange>& second = diff.Changes[0].Fields;
  EXPECT_EQ(second[0].Before, "ＭＧ");
  EXPECT_EQ(second[0].After, "ＭＲ");
  EXPECT_FALSE(second[0].Difference);
  EXPECT_EQ(second[1].Before, "1010");
  EXPECT_EQ(second[1].After, "900");
  // New less old, 900 - 1010; a text such as the attribute has no difference.
  EXPECT_EQ(second[1].Difference, -110);
  EXPECT_EQ(second[2].Difference, 5);
  const std::vector<TFieldChange>& third = diff.Changes[1].Fields;
  EXPECT_EQ(third[0].Difference, 2);
  EXPECT_EQ(third[1].After, "改良型 ライフル");
}

TEST(DiffCatalogs, ARenamedWeaponIsMatchedByItsNumberOnlyWhenAllElseIsEqual) {
  const std::vector<TWeaponFields> before = PlausibleWeapons(3);
  std::vector<TWeaponFields> renamed = before;
  renamed[1].Name = Sjis("ビームライフル");
  const TCatalogDiff diff = DiffCatalogs(Read(before), Read(renamed));
  EXPECT_EQ(Told(diff), (Lines{"~2 Name"}));
  EXPECT_EQ(diff.Changes[0].Fields[0].After, "ビームライフル");
  EXPECT_EQ(diff.Matched, (std::vector<int16_t>{0, 1, 2}));

  std::vector<TWeaponFields> renamed_and_repriced = renamed;
  renamed_and_repriced[1].Price = 1;
  // With no equal name to go by, the record at the same position is accepted only if nothing else
  // differs. The new price breaks that, so the pair falls apart into a removal and an addition.
  EXPECT_EQ(ToldBetween(before, renamed_and_repriced), (Lines{"-2", "+2"}));
  // A renamed weapon that also moved is not the same number any more.
  const std::vector<TWeaponFields> moved = {renamed[1], renamed[0], renamed[2]};
  // The renamed weapon now at the start counts as new, so "+1" leads. The one it came from is told
  // after its old neighbour before[0], which now stands second, hence "-2" last.
  EXPECT_EQ(ToldBetween(before, moved), (Lines{"+1", "-2"}));
}

TEST(DiffCatalogs, WeaponsSharingANameMatchTheEqualOneFirstThenInFileOrder) {
  std::vector<TWeaponFields> before = PlausibleWeapons(4);
  before[1].Name = before[2].Name = Sjis("ガトリング");
  // Makes the two namesakes differ in price, 1010 and 5000, so that equality can tell them apart.
  before[2].Price = 5000;

  struct Case {
    const char* What;
    std::vector<TWeaponFields> After;
    Lines Told;
  };
  std::vector<TWeaponFields> both_repriced = before;
  both_repriced[1].Price = 1;
  both_repriced[2].Price = 2;
  std::vector<TWeaponFields> third_repriced = before;
  third_repriced[2].Price = 6000;
  // Equal records are paired before the rest: with the first namesake removed, the 5000 record
  // finds its equal and "-2" is left, where pairing by order alone would tell a changed weapon and
  // "-3".
  const Case cases[] = {
      {"the first one removed: the second is still itself", {before[0], before[2], before[3]}, {"-2"}},
      {"the second one removed", {before[0], before[1], before[3]}, {"-3"}},
      {"the two swapped", {before[0], before[2], before[1], before[3]}, {}},
      {"both repriced, each to its own", both_repriced, {"~2 Price", "~3 Price"}},
      {"one repriced", third_repriced, {"~3 Price"}},
      {"a third one added", {before[0], before[1], before[2], third_repriced[2], before[3]}, {"+4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ToldBetween(before, c.After), c.Told) << c.What;

  // A "~" line gives the number in the newer file only, so crossed pairs could read the same
  // above; the old prices show that 1010 was paired with 1 and 5000 with 2.
  const TCatalogDiff repriced = DiffCatalogs(Read(before), Read(both_repriced));
  EXPECT_EQ(repriced.Changes[0].Fields[0].Before, "1010");
  EXPECT_EQ(repriced.Changes[1].Fields[0].Before, "5000");
}

TEST(DiffCatalogs, RemovedWeaponsStandAfterTheWeaponBeforeThemInTheOlderFile) {
  const std::vector<TWeaponFields> w = PlausibleWeapons(6);
  struct Case {
    const char* What;
    std::vector<TWeaponFields> Before, After;
    Lines Told;
  };
  // In the moved case w[1] is removed; the weapon before it, w[0], now stands third, so "-2" comes
  // after that place and before "+4". A removed weapon with none before it leads the list, ahead
  // of an addition at the start, and removed neighbours follow one another in their old order.
  const Case cases[] = {
      {"first removed, one added at the start", {w[0], w[1], w[2]}, {w[5], w[1], w[2]}, {"-1", "+1"}},
      {"middle replaced", {w[0], w[1], w[2]}, {w[0], w[5], w[2]}, {"-2", "+2"}},
      {"last two removed", {w[0], w[1], w[2]}, {w[0]}, {"-2", "-3"}},
      {"after a weapon that moved", {w[0], w[1], w[2], w[3]}, {w[2], w[3], w[0], w[5]}, {"-2", "+4"}},
      {"all replaced", {w[0], w[1]}, {w[4], w[5]}, {"-1", "-2", "+1", "+2"}},
      {"from nothing", {}, {w[0], w[1]}, {"+1", "+2"}},
      {"to nothing", {w[0], w[1]}, {}, {"-1", "-2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ToldBetween(c.Before, c.After), c.Told) << c.What;
}

TEST(DiffCatalogs, AFullFileAgainstOneWithASingleWeapon) {
  const std::vector<TWeaponFields> full = PlausibleWeapons(400);
  const std::vector<TWeaponFields> one = {full[199]};
  const TCatalogDiff shrunk = DiffCatalogs(Read(full), Read(one));
  ASSERT_EQ(shrunk.Changes.size(), 399u);
  EXPECT_EQ(shrunk.Matched[199], 0);
  // The 199 before the kept one come first, the 200 after it follow it.
  EXPECT_EQ(shrunk.Changes[0].Before, 0);
  EXPECT_EQ(shrunk.Changes[198].Before, 198);
  EXPECT_EQ(shrunk.Changes[199].Before, 200);
  EXPECT_EQ(shrunk.Changes[398].Before, 399);
  for (const TWeaponChange& c : shrunk.Changes) EXPECT_EQ(c.Kind, Kind::Removed);

  const TCatalogDiff grown = DiffCatalogs(Read(one), Read(full));
  ASSERT_EQ(grown.Changes.size(), 399u);
  for (std::size_t k = 0; k < grown.Changes.size(); ++k) {
    EXPECT_EQ(grown.Changes[k].Kind, Kind::Added);
    // The kept weapon sits at position 199, so the additions skip it: change 198 is record 198,
    // but change 199 is record 200.
    EXPECT_EQ(grown.Changes[k].After, static_cast<int16_t>(k < 199 ? k : k + 1));
  }
  EXPECT_EQ(grown.Matched, (std::vector<int16_t>{199}));
}

TEST(DiffCatalogs, NamesAreTheWholeFieldAndTextsTheirBytes) {
  std::vector<TWeaponFields> before = PlausibleWeapons(2);
  before[0].Name = Sjis("ビーム ライフル");
  before[1].Name = Sjis("ビーム キャノン");  // the list shows both as ビーム
  const std::vector<TWeaponFields> after = {before[1], before[0]};
  EXPECT_TRUE(DiffCatalogs(Read(before), Read(after)).Same());

  // Bytes that are not Shift-JIS text still count, though both show as U+FFFD.
  std::string old_bytes = DataFileBytes(before), new_bytes = old_bytes;
  // An offset within a record is used on the whole file's bytes, so it falls in the first record,
  // which is why the change is told as "~1".
  old_bytes[offsetof(TWeaponRecord, Comment)] = '\x01';
  new_bytes[offsetof(TWeaponRecord, Comment)] = '\x02';
  const TCatalogDiff diff = DiffCatalogs(ReadCatalogBytes(old_bytes, "a"), ReadCatalogBytes(new_bytes, "b"));
  ASSERT_EQ(Told(diff), (Lines{"~1 Comment"}));
  EXPECT_EQ(WeaponNameCell(ReadCatalogBytes(new_bytes, "b"), 1), "ビーム キャノン");
}

}  // namespace
