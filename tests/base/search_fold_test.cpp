// Searching folds widths, kana and letter case: pairs that must find each
// other, pairs that must stay apart, and bytes that are not text.
#include "base/search_fold.h"

#include <gtest/gtest.h>

#include <string>

#include "base/sjis.h"

namespace {

struct FoldPair {
  const char* A;
  const char* B;
  bool Same;
};

void PrintTo(const FoldPair& p, std::ostream* os) { *os << p.A << " / " << p.B; }

class FoldPairTest : public testing::TestWithParam<FoldPair> {};

TEST_P(FoldPairTest, FoldsAlikeExactlyWhenAReaderWouldCallThemTheSame) {
  const FoldPair& p = GetParam();
  EXPECT_EQ(FoldForSearch(p.A) == FoldForSearch(p.B), p.Same) << FoldForSearch(p.A) << " / " << FoldForSearch(p.B);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FoldPairTest,
    testing::Values(
        // The menu's own spelling, the help's and a typed one.
        FoldPair{"ｿｰﾄ", "ソート", true}, FoldPair{"ソート", "そーと", true},
        // Half-width voicing marks join the kana they follow.
        FoldPair{"ｶﾞﾝ", "ガン", true}, FoldPair{"ﾊﾟﾜｰ", "ぱわー", true}, FoldPair{"ﾋﾞｰﾑ", "ビーム", true},
        FoldPair{"ｳﾞｧ", "ゔぁ", true}, FoldPair{"ﾜﾞ", "ヷ", true}, FoldPair{"ヷ", "わ゛", true},
        // So do the full-width and the combining marks.
        FoldPair{"カ゛", "ガ", true}, FoldPair{"ホ\u309A", "ポ", true}, FoldPair{"は゜", "ぱ", true},
        // Latin in either width and case; blanks of either width.
        FoldPair{"ＲａｉｌＧＵＮ", "railgun", true}, FoldPair{"Ｓｈｉｆｔ＋Ｆ１０", "shift+f10", true},
        FoldPair{"全文\u3000検索", "全文 検索", true}, FoldPair{"ΩЁ", "ωё", true}, FoldPair{"À", "à", true},
        // What tells words apart stays.
        FoldPair{"ガ", "カ", false}, FoldPair{"パ", "バ", false}, FoldPair{"ﾊﾞ", "パ", false},
        FoldPair{"ツ", "ッ", false}, FoldPair{"ょ", "よ", false}, FoldPair{"ー", "-", false},
        FoldPair{"盾", "楯", false}, FoldPair{"0", "o", false}, FoldPair{"×", "x", false},
        // A mark joins once: ガﾞ is not some further kana, and a mark after
        // what it cannot voice stays a mark.
        FoldPair{"ガﾞ", "が゛", true}, FoldPair{"ﾝﾞ", "ん゛", true}, FoldPair{"Aﾞ", "a゛", true},
        FoldPair{"ﾏﾟ", "ま", false}));

TEST(FoldForSearch, FindsTheMenusSpellingInsideLongerTexts) {
  const std::string menu = FoldSjisForSearch(EncodeSjis("ｿｰﾄ(&S)").Bytes);
  for (const char* typed : {"ｿｰﾄ", "ソート", "そーと", "(&s)"})
    EXPECT_NE(menu.find(FoldForSearch(typed)), std::string::npos) << typed;
  EXPECT_EQ(FoldForSearch("Ｘ ｶﾞｰﾄﾞ盾"), "x がーど盾");
}

TEST(FoldForSearch, TurnsBytesThatAreNotUtf8IntoOneReplacementEach) {
  const std::string bad = "\xEF\xBF\xBD";
  struct Case {
    std::string In, Out;
  };
  const Case cases[] = {
      {"\xFF", bad},                                                            // never a lead byte
      {"A\xE3\x81", "a" + bad + bad},                                           // cut short at the end
      {"\xC0\xAF", bad + bad},                                                  // overlong
      {"\xED\xA0\x80", bad + bad + bad},                                        // a surrogate
      {"\xE3\x82\xAB\xFF\xEF\xBE\x9E", "\xE3\x81\x8B" + bad + "\xE3\x82\x9B"},  // カ, junk, ﾞ: nothing joins across it
      {std::string("a\0B", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldForSearch(c.In), c.Out) << c.In;
}

}  // namespace
