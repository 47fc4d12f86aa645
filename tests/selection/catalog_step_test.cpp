// The catalog step: applied as the menu command applies it, refused with its
// reason and nothing changed, and its text form read back to the same step.
#include "selection/catalog_step.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "selection/step_words.h"
#include "selection/typed_number.h"
#include "tests/selection/selection_fixture.h"

namespace {

using Kind = TCatalogStep::TKind;

// Six weapons whose expected lists can be worked out by hand. Prices fall from 600 to 100 in file
// order, so an ascending price sort reverses the file. Power varies only at distance 2, where
// weapon i has 10·i; distances 1 and 3 hold a flat 5. Changing any of these numbers moves the
// index lists the tests below spell out.
std::vector<TWeaponFields> Catalog() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(6);
  for (int i = 0; i < 6; ++i) {
    weapons[i].Price = static_cast<int16_t>(100 * (6 - i));
    weapons[i].Power = {5, static_cast<int16_t>(10 * i), 5, 0, 0, 0, 0, 0, 0};
  }
  weapons[1].Attribute = Sjis("盾");
  weapons[2].Attribute = Sjis("実光");
  weapons[4].Place = TEquipPlace::Shoulder;
  return weapons;
}

// Hands back only the first step, so the words given must make a single one. After a failed parse
// it returns a default step instead of indexing an empty list, and the test goes on with its
// failure recorded. The error is dereferenced only when the expectation fails, which is when it
// holds a value.
TCatalogStep Parsed(const std::vector<std::string>& words) {
  const TStepParse parse = ParseStepWords(words);
  EXPECT_FALSE(parse.Error) << EnglishText(*parse.Error);
  return parse.Steps.empty() ? TCatalogStep{} : parse.Steps[0];
}

class CatalogStepTest : public testing::Test {
 protected:
  // The sort direction and damage mode live in globals that outlast a test, so both are set again
  // here and no test depends on which ran before it.
  void SetUp() override {
    Load(Catalog());
    RangeTransfer.SortAscending = 1;
    SetDamageMode(0);
  }
};

// Every kind of step, written in its text form and read back.
TEST(StepText, EveryKindReadsBackToTheSameStepAndLine) {
  // Each entry must already be in the form StepLine writes, since the line is compared word for
  // word. Bounds open at either end, empty values, values with blanks inside and both 32-bit
  // extremes are among them.
  const std::vector<std::vector<std::string>> cases = {
      {"--filter", "price=100..200"},
      {"--filter", "weight=-3.."},
      {"--filter", "damage@2..5=..40"},
      {"--filter", "hit-rate@9..9=-7.."},
      {"--filter", "name-range=ア..ン"},
      {"--filter", "name-contains=ライフル 改"},
      {"--filter", "name-contains="},
      {"--filter", "place=one-hand,shoulder"},
      {"--filter", "place="},
      {"--filter", "attr=実盾"},
      {"--filter", "expected@1..9=50000..2147483647"},
      {"--filter", "expected@3..3=-2147483648.."},
      {"--search", "ﾋﾞｰﾑ ライフル"},
      {"--sort", "name"},
      {"--sort", "damage@1..3"},
      {"--ascending"},
      {"--descending"},
      {"--damage-mode", "5"},
      {"--undo"},
      {"--reset"},
  };
  for (const auto& words : cases) {
    const TCatalogStep step = Parsed(words);
    const std::string line = StepLine(step);
    EXPECT_EQ(line, words.size() == 1 ? words[0] : words[0] + " " + words[1]);
    // Going through the line reader as well shows that a blank inside a value, as in "ライフル 改",
    // does not split the argument.
    const TStepParse back = ReadStepLines(line + "\n");
    ASSERT_FALSE(back.Error) << EnglishText(*back.Error);
    ASSERT_EQ(back.Steps.size(), 1u) << line;
    EXPECT_TRUE(back.Steps[0] == step) << line;
  }
}

TEST(StepText, WordsAreKeptInTheFormTheyAreWritten) {
  // Plus signs and leading zeros are accepted on reading but not kept: the step holds numbers, so
  // +5..007 is written as 5..7.
  EXPECT_EQ(StepLine(Parsed({"--filter", "price=+5..007"})), "--filter price=5..7");
  EXPECT_EQ(StepLine(Parsed({"--sort", "hit-rate@+1..09"})), "--sort hit-rate@1..9");
}

// What the range dialog returns is read as the menu reads it; its text
// form is the strict form of the same step.
TEST_F(CatalogStepTest, ATypedStepWritesTheStepItMade) {
  TCatalogStep typed{.Kind = Kind::KeyRange, .Key = NumericKeyNamed("damage")};
  // Typed numbers are read leniently: a leading blank is skipped and reading stops at the first
  // character that is no digit, so " 2x" gives 2 and "12abc" gives 12. A number too large is held
  // to the limit, 99999 becoming 32767.
  typed.From = ReadTypedNumber(" 2x");
  typed.To = ReadTypedNumber("+3");
  typed.Low = TypedBound("12abc");
  typed.High = TypedBound("99999");
  const std::string line = StepLine(typed);
  EXPECT_EQ(line, "--filter damage@2..3=12..32767");
  ASSERT_EQ(ApplyCatalogStep(typed), TStepRefusal::None);
  const Indices by_typed = Listed();
  // Back to the full list first; otherwise the step read back would filter a list already
  // filtered, and a looser filter would still seem to agree.
  SelectionRing.Undo();
  const TStepParse back = ReadStepLines(line);
  ASSERT_FALSE(back.Error) << EnglishText(*back.Error);
  ASSERT_EQ(ApplyCatalogStep(back.Steps[0]), TStepRefusal::None);
  EXPECT_EQ(Listed(), by_typed);
  EXPECT_EQ(by_typed, (Indices{1, 2, 3, 4, 5}));  // 10·i + 5 at distances 2 and 3
}

// The expected damage's bounds are whole 32-bit numbers, typed or written;
// every other key keeps the range dialog's 16-bit reading.
TEST_F(CatalogStepTest, AWideKeyTakesItsBoundsWhole) {
  EXPECT_EQ(TypedBound("50000"), 32767);
  EXPECT_EQ(TypedBound("50000", true), 50000);
  // Too large a negative number stops at the 32-bit minimum, and the trailing letter is ignored as
  // in the 16-bit reading.
  EXPECT_EQ(TypedBound(" -99999999999x", true), INT32_MIN);
  TCatalogStep typed{.Kind = Kind::KeyRange, .Key = NumericKeyNamed("expected"), .From = 1, .To = 1};
  typed.Low = TypedBound("50000", true);
  EXPECT_EQ(StepLine(typed), "--filter expected@1..1=50000..");
  // With no High set, the upper bound of a wide key is the 32-bit maximum; a 16-bit limit would
  // drop every value above 32767.
  EXPECT_EQ(UpperBoundOf(typed), INT32_MAX);
  // At distance 1, power × hit rate 90 / 100 × destruction 40 × attacks:
  // 300 and 4 give 43200, 250 and 4 give 36000, 300 and 2 give 21600.
  std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
  weapons[1].Power[0] = 250;
  weapons[2].Attacks = 2;
  Load(weapons);
  SetDamageMode(3);
  typed.Low = 36000;
  // One below weapon 0's 43200, so the upper bound alone keeps it out, while weapon 1 sits exactly
  // on the lower bound and stays.
  typed.High = 43199;
  ASSERT_EQ(ApplyCatalogStep(typed), TStepRefusal::None);
  EXPECT_EQ(Listed(), Indices{1});
  // The next filter must see weapon 0 again, which the one before removed.
  ASSERT_EQ(ApplyCatalogStep({.Kind = Kind::Reset}), TStepRefusal::None);
  typed.Low = TypedBound("40000", true);  // held to 16 bits it would keep 36000 too
  typed.High = std::nullopt;
  ASSERT_EQ(ApplyCatalogStep(typed), TStepRefusal::None);
  EXPECT_EQ(Listed(), Indices{0});

  // Written bounds are strict where typed ones are held to the limit: 50000 for a 16-bit key is an
  // error here, not 32767.
  const TStepParse price = ParseStepWords({"--filter", "price=..50000"});
  ASSERT_TRUE(price.Error);
  EXPECT_EQ(EnglishText(*price.Error),
            "step 1 (--filter price=..50000): bound \"50000\" is not a whole number in -32768..32767");
  const TStepParse expected = ParseStepWords({"--filter", "expected@1..2=2147483648.."});
  ASSERT_TRUE(expected.Error);
  EXPECT_NE(EnglishText(*expected.Error).find("in -2147483648..2147483647"), std::string::npos);
}

TEST(StepText, LinesSkipBlanksTakeCrLfAndNameTheLineAtFault) {
  // Four line ends, one blank line and a last line without an end give three steps; StepLines then
  // ends each with a plain newline.
  const TStepParse good = ReadStepLines("--sort price\r\n\n--descending\n--filter place=arm");
  ASSERT_FALSE(good.Error) << EnglishText(*good.Error);
  ASSERT_EQ(good.Steps.size(), 3u);
  EXPECT_EQ(StepLines(good.Steps), "--sort price\n--descending\n--filter place=arm\n");
  // Carriage returns piled up before a line's end are no part of its value,
  // so what is read writes out and reads back the same.
  const TStepParse piled = ReadStepLines("--filter attr=-\r\r\n--search x\r\r\r\n");
  ASSERT_FALSE(piled.Error) << EnglishText(*piled.Error);
  EXPECT_EQ(StepLines(piled.Steps), "--filter attr=-\n--search x\n");
  EXPECT_EQ(ReadStepLines(StepLines(piled.Steps)).Steps, piled.Steps);

  struct Bad {
    const char* Text;
    const char* Says;
  } bad[] = {
      {"--sort price\n--frob\n", "line 2 (--frob): unknown step"},
      {"--undo now", "line 1 (--undo now): takes no argument"},
      {"--filter", "line 1 (--filter): its argument is missing"},
      {"\n\n--filter price=5..1", "line 3 (--filter price=5..1): the lower bound 5 is above the upper 1"},
  };
  for (const Bad& b : bad) {
    const TStepParse parse = ReadStepLines(b.Text);
    ASSERT_TRUE(parse.Error) << b.Text;
    EXPECT_EQ(EnglishText(*parse.Error), b.Says);
  }
}

// The steps build on one another: each acts on the list the one before left, so their order
// matters. Prices 200..400 keep weapons 2, 3 and 4, and sorting ascending turns them round to 4,
// 3, 2.
TEST_F(CatalogStepTest, EachKindDoesWhatItsMenuCommandDoes) {
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--filter", "price=200..400"})), TStepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{2, 3, 4}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--sort", "price"})), TStepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{4, 3, 2}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--descending"})), TStepRefusal::None);
  EXPECT_EQ(RangeTransfer.SortAscending, 0);
  EXPECT_EQ(Listed(), (Indices{4, 3, 2}));  // the direction waits for the next sort
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--damage-mode", "3"})), TStepRefusal::None);
  EXPECT_EQ(RangeTransfer.DamageMode, 3);
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--filter", "attr=光"})), TStepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{2}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--undo"})), TStepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{4, 3, 2}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--reset"})), TStepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--filter", "place=shoulder"})), TStepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{4}));
}

// A refused step leaves the selection, its history and the distances as
// they were, and says why.
TEST_F(CatalogStepTest, ARefusedStepChangesNothingAndSaysWhy) {
  struct Case {
    const char* What;
    TCatalogStep Step;
    TStepRefusal Refusal;
    const char* Says;
  };
  TCatalogStep distances{.Kind = Kind::Sort, .Sort = SortKeyNamed("damage")};
  distances.From = 4;
  distances.To = 2;
  // Differs from the reversed pair only in its start: 0..2 is in order, so it is refused for lying
  // below 1.
  TCatalogStep zero = distances;
  zero.From = 0;
  TCatalogStep bounds{.Kind = Kind::KeyRange, .Key = NumericKeyNamed("price")};
  bounds.Low = 300;
  bounds.High = -1;
  TCatalogStep names{.Kind = Kind::NameRange};
  names.First = Sjis("ン");
  names.Last = Sjis("ア");
  TCatalogStep attr{.Kind = Kind::Attribute};
  // 実 is in the file and Ｘ is not: one absent character refuses the whole step, and the message
  // names just that one.
  attr.Text = Sjis("実Ｘ");
  const Case cases[] = {
      {"reversed distances", distances, TStepRefusal::DistancesNotARange, "not a range in 1..9"},
      {"distance 0", zero, TStepRefusal::DistancesNotARange, "not a range in 1..9"},
      {"reversed bounds", bounds, TStepRefusal::BoundsReversed, "lower bound is above"},
      {"reversed names", names, TStepRefusal::NameRangeReversed, "after the last"},
      {"attribute not in file", attr, TStepRefusal::AttributeNotInFile, "\"Ｘ\" does not occur"},
      {"undo at the start", {.Kind = Kind::Undo}, TStepRefusal::NothingToUndo, "no earlier step"},
      {"back to all at the start", {.Kind = Kind::Reset}, TStepRefusal::NothingToUndo, "no earlier step"},
  };
  // Distances are stored one lower than typed, 7 and 8 as 6 and 7. They differ from those in the
  // refused steps, so a step that stored its own before being refused would show.
  ASSERT_TRUE(ConvertDistanceTexts("7", "8"));
  const TSelectionRing before = SelectionRing;
  // The cases run on without a reload, so the ring must still be at its start for the two
  // NothingToUndo cases at the end.
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyCatalogStep(c.Step), c.Refusal) << c.What;
    EXPECT_NE(EnglishText(RefusalError(c.Refusal, c.Step)).find(c.Says), std::string::npos) << c.What;
    EXPECT_EQ(SelectionRing.Current, before.Current) << c.What;
    EXPECT_FALSE(SelectionRing.CanUndo()) << c.What;
    EXPECT_EQ(Listed(), (Indices{0, 1, 2, 3, 4, 5})) << c.What;
    EXPECT_EQ(RangeTransfer.FromDistance, 6) << c.What;
    EXPECT_EQ(RangeTransfer.ToDistance, 7) << c.What;
  }
}

TEST_F(CatalogStepTest, TheAttributeTicksAreTheCharactersOfTheFile) {
  uint8_t flags[kMaxAttrChars] = {};
  // The alphabet in order of first appearance: 実 光 盾 ... as loaded.
  const std::string alphabet = FieldText(AttrAlphabet).data();
  // Each character takes two bytes in Shift-JIS, so four bytes are the two characters the ticks
  // below need.
  ASSERT_GE(alphabet.size(), 4u);
  // Flag k stands for the k-th character counted from 0: flag 1 is bytes 2 and 3 of the alphabet.
  flags[1] = 1;
  const std::string chars = AttributeCharacters(flags);
  EXPECT_EQ(chars, alphabet.substr(2, 2));
  TCatalogStep step{.Kind = Kind::Attribute};
  step.Text = chars;
  ASSERT_EQ(ApplyCatalogStep(step), TStepRefusal::None);
  // Applying the characters must set the very flags they came from, the unticked ones included, so
  // ticks and text convert both ways without loss.
  for (int k = 0; k < kMaxAttrChars; ++k) EXPECT_EQ(RangeTransfer.AttrFlags[k], flags[k]) << k;
}

}  // namespace
