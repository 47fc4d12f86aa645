// The search of the table window and its step: a folded text in the names
// and comments as the file holds them, each looked through on its own.
#include "selection/weapon_search.h"

#include <gtest/gtest.h>

#include "base/search_fold.h"
#include "base/sjis.h"
#include "selection/catalog_step.h"
#include "selection/range_transfer.h"
#include "tests/selection/selection_fixture.h"

namespace {

struct SearchCase {
  const char* Name;
  const char* Comment;
  const char* Typed;
  bool Found;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.Name << " / " << c.Comment << " <- " << c.Typed; }

class WeaponSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(WeaponSearchTest, FindsWhatAReaderWouldCallTheSameText) {
  const SearchCase& c = GetParam();
  TWeaponFields other = PlausibleWeapon(0), w = PlausibleWeapon(1);
  other.Name = other.Comment = Sjis("Ｘ");
  w.Name = Sjis(c.Name);
  w.Comment = Sjis(c.Comment);
  Load({other, w});
  const TWeaponSearch search;
  EXPECT_EQ(search.Matches(1, FoldSjisForSearch(Sjis(c.Typed))), c.Found);
  // The step keeps exactly the weapons the search finds.
  ASSERT_EQ(ApplyCatalogStep({.Kind = TCatalogStep::TKind::Search, .Text = Sjis(c.Typed)}), TStepRefusal::None);
  Indices kept;
  if (c.Typed[0] == '\0') kept.push_back(0);
  if (c.Found) kept.push_back(1);
  EXPECT_EQ(Listed(), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, WeaponSearchTest,
    testing::Values(SearchCase{"ソートガン", "", "ｿｰﾄ", true}, SearchCase{"ソートガン", "", "そーと", true},
                    SearchCase{"ｿｰﾄｶﾞﾝ", "", "ソートガン", true},   // a half-width voiced kana is one
                    SearchCase{"ソートカン", "", "ｿｰﾄｶﾞﾝ", false},  // voicing counts
                    SearchCase{"ツールガン", "", "っ", false},      // and so does size
                    SearchCase{"ＢＥＡＭ砲", "", "beam", true}, SearchCase{"beam砲", "", "ＢＥＡＭ", true},
                    SearchCase{"ライフル Mk2", "", "mk2", true},              // the name past its first blank
                    SearchCase{"ライフル", "対空用 ＡＡ型", "ａａ型", true},  // and the comment's
                    SearchCase{"ライフル", "改良型", "ル改", false},          // never across name and comment
                    SearchCase{"ライフル", "", "", true}),
    [](const testing::TestParamInfo<SearchCase>& info) { return "case" + std::to_string(info.index); });

TEST(WeaponSearch, TheStepKeepsTheListsOrderAndNarrowsItsCurrentSlot) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(5);
  for (int i : {0, 2, 3}) weapons[static_cast<std::size_t>(i)].Comment = Sjis("ビーム兵器");
  Load(weapons);
  ASSERT_EQ(ApplyCatalogStep({.Kind = TCatalogStep::TKind::Sort, .Sort = SortKeyNamed("price")}), TStepRefusal::None);
  RangeTransfer.SortAscending = 0;
  ASSERT_EQ(ApplyCatalogStep({.Kind = TCatalogStep::TKind::Sort, .Sort = SortKeyNamed("price")}), TStepRefusal::None);
  ASSERT_EQ(ApplyCatalogStep({.Kind = TCatalogStep::TKind::Search, .Text = Sjis("びーむ")}), TStepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{3, 2, 0}));
  EXPECT_TRUE(SelectionRing.CanUndo());
}

}  // namespace
