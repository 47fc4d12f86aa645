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

using Kind = CatalogStep::Kind;

std::vector<WeaponFields> Catalog() {
  std::vector<WeaponFields> weapons = PlausibleWeapons(6);
  for (int i = 0; i < 6; ++i) {
    weapons[i].Price = static_cast<int16_t>(100 * (6 - i));
    weapons[i].Power = {5, static_cast<int16_t>(10 * i), 5, 0, 0, 0, 0, 0, 0};
  }
  weapons[1].Attribute = Sjis("盾");
  weapons[2].Attribute = Sjis("実光");
  weapons[4].Place = EquipPlace::Shoulder;
  return weapons;
}

CatalogStep Parsed(const std::vector<std::string>& words) {
  const StepParse parse = ParseStepWords(words);
  EXPECT_FALSE(parse.error) << EnglishText(*parse.error);
  return parse.steps.empty() ? CatalogStep{} : parse.steps[0];
}

class CatalogStepTest : public testing::Test {
 protected:
  void SetUp() override {
    Load(Catalog());
    RangeTransfer.SortAscending = 1;
    SetDamageMode(0);
  }
};

// Every kind of step, written in its text form and read back.
TEST(StepText, EveryKindReadsBackToTheSameStepAndLine) {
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
    const CatalogStep step = Parsed(words);
    const std::string line = StepLine(step);
    EXPECT_EQ(line, words.size() == 1 ? words[0] : words[0] + " " + words[1]);
    const StepParse back = ReadStepLines(line + "\n");
    ASSERT_FALSE(back.error) << EnglishText(*back.error);
    ASSERT_EQ(back.steps.size(), 1u) << line;
    EXPECT_TRUE(back.steps[0] == step) << line;
  }
}

TEST(StepText, WordsAreKeptInTheFormTheyAreWritten) {
  EXPECT_EQ(StepLine(Parsed({"--filter", "price=+5..007"})), "--filter price=5..7");
  EXPECT_EQ(StepLine(Parsed({"--sort", "hit-rate@+1..09"})), "--sort hit-rate@1..9");
}

// What the range dialog returns is read as the menu reads it; its text
// form is the strict form of the same step.
TEST_F(CatalogStepTest, ATypedStepWritesTheStepItMade) {
  CatalogStep typed{.kind = Kind::KeyRange, .key = NumericKeyNamed("damage")};
  typed.from = ReadTypedNumber(" 2x");
  typed.to = ReadTypedNumber("+3");
  typed.low = TypedBound("12abc");
  typed.high = TypedBound("99999");
  const std::string line = StepLine(typed);
  EXPECT_EQ(line, "--filter damage@2..3=12..32767");
  ASSERT_EQ(ApplyCatalogStep(typed), StepRefusal::None);
  const Indices byTyped = Listed();
  SelectionRing.Undo();
  const StepParse back = ReadStepLines(line);
  ASSERT_FALSE(back.error) << EnglishText(*back.error);
  ASSERT_EQ(ApplyCatalogStep(back.steps[0]), StepRefusal::None);
  EXPECT_EQ(Listed(), byTyped);
  EXPECT_EQ(byTyped, (Indices{1, 2, 3, 4, 5}));  // 10·i + 5 at distances 2 and 3
}

// The expected damage's bounds are whole 32-bit numbers, typed or written;
// every other key keeps the range dialog's 16-bit reading.
TEST_F(CatalogStepTest, AWideKeyTakesItsBoundsWhole) {
  EXPECT_EQ(TypedBound("50000"), 32767);
  EXPECT_EQ(TypedBound("50000", true), 50000);
  EXPECT_EQ(TypedBound(" -99999999999x", true), INT32_MIN);
  CatalogStep typed{.kind = Kind::KeyRange, .key = NumericKeyNamed("expected"), .from = 1, .to = 1};
  typed.low = TypedBound("50000", true);
  EXPECT_EQ(StepLine(typed), "--filter expected@1..1=50000..");
  EXPECT_EQ(UpperBoundOf(typed), INT32_MAX);
  // At distance 1, power × hit rate 90 / 100 × destruction 40 × attacks:
  // 300 and 4 give 43200, 250 and 4 give 36000, 300 and 2 give 21600.
  std::vector<WeaponFields> weapons = PlausibleWeapons(3);
  weapons[1].Power[0] = 250;
  weapons[2].Attacks = 2;
  Load(weapons);
  SetDamageMode(3);
  typed.low = 36000;
  typed.high = 43199;
  ASSERT_EQ(ApplyCatalogStep(typed), StepRefusal::None);
  EXPECT_EQ(Listed(), Indices{1});
  ASSERT_EQ(ApplyCatalogStep({.kind = Kind::Reset}), StepRefusal::None);
  typed.low = TypedBound("40000", true);  // held to 16 bits it would keep 36000 too
  typed.high = std::nullopt;
  ASSERT_EQ(ApplyCatalogStep(typed), StepRefusal::None);
  EXPECT_EQ(Listed(), Indices{0});

  const StepParse price = ParseStepWords({"--filter", "price=..50000"});
  ASSERT_TRUE(price.error);
  EXPECT_EQ(EnglishText(*price.error),
            "step 1 (--filter price=..50000): bound \"50000\" is not a whole number in -32768..32767");
  const StepParse expected = ParseStepWords({"--filter", "expected@1..2=2147483648.."});
  ASSERT_TRUE(expected.error);
  EXPECT_NE(EnglishText(*expected.error).find("in -2147483648..2147483647"), std::string::npos);
}

TEST(StepText, LinesSkipBlanksTakeCrLfAndNameTheLineAtFault) {
  const StepParse good = ReadStepLines("--sort price\r\n\n--descending\n--filter place=arm");
  ASSERT_FALSE(good.error) << EnglishText(*good.error);
  ASSERT_EQ(good.steps.size(), 3u);
  EXPECT_EQ(StepLines(good.steps), "--sort price\n--descending\n--filter place=arm\n");

  struct Bad {
    const char* text;
    const char* says;
  } bad[] = {
      {"--sort price\n--frob\n", "line 2 (--frob): unknown step"},
      {"--undo now", "line 1 (--undo now): takes no argument"},
      {"--filter", "line 1 (--filter): its argument is missing"},
      {"\n\n--filter price=5..1", "line 3 (--filter price=5..1): the lower bound 5 is above the upper 1"},
  };
  for (const Bad& b : bad) {
    const StepParse parse = ReadStepLines(b.text);
    ASSERT_TRUE(parse.error) << b.text;
    EXPECT_EQ(EnglishText(*parse.error), b.says);
  }
}

TEST_F(CatalogStepTest, EachKindDoesWhatItsMenuCommandDoes) {
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--filter", "price=200..400"})), StepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{2, 3, 4}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--sort", "price"})), StepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{4, 3, 2}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--descending"})), StepRefusal::None);
  EXPECT_EQ(RangeTransfer.SortAscending, 0);
  EXPECT_EQ(Listed(), (Indices{4, 3, 2}));  // the direction waits for the next sort
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--damage-mode", "3"})), StepRefusal::None);
  EXPECT_EQ(RangeTransfer.DamageMode, 3);
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--filter", "attr=光"})), StepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{2}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--undo"})), StepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{4, 3, 2}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--reset"})), StepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(ApplyCatalogStep(Parsed({"--filter", "place=shoulder"})), StepRefusal::None);
  EXPECT_EQ(Listed(), (Indices{4}));
}

// A refused step leaves the selection, its history and the distances as
// they were, and says why.
TEST_F(CatalogStepTest, ARefusedStepChangesNothingAndSaysWhy) {
  struct Case {
    const char* what;
    CatalogStep step;
    StepRefusal refusal;
    const char* says;
  };
  CatalogStep distances{.kind = Kind::Sort, .sort = SortKeyNamed("damage")};
  distances.from = 4;
  distances.to = 2;
  CatalogStep zero = distances;
  zero.from = 0;
  CatalogStep bounds{.kind = Kind::KeyRange, .key = NumericKeyNamed("price")};
  bounds.low = 300;
  bounds.high = -1;
  CatalogStep names{.kind = Kind::NameRange};
  names.first = Sjis("ン");
  names.last = Sjis("ア");
  CatalogStep attr{.kind = Kind::Attribute};
  attr.text = Sjis("実Ｘ");
  const Case cases[] = {
      {"reversed distances", distances, StepRefusal::DistancesNotARange, "not a range in 1..9"},
      {"distance 0", zero, StepRefusal::DistancesNotARange, "not a range in 1..9"},
      {"reversed bounds", bounds, StepRefusal::BoundsReversed, "lower bound is above"},
      {"reversed names", names, StepRefusal::NameRangeReversed, "after the last"},
      {"attribute not in file", attr, StepRefusal::AttributeNotInFile, "\"Ｘ\" does not occur"},
      {"undo at the start", {.kind = Kind::Undo}, StepRefusal::NothingToUndo, "no earlier step"},
      {"back to all at the start", {.kind = Kind::Reset}, StepRefusal::NothingToUndo, "no earlier step"},
  };
  ASSERT_TRUE(ConvertDistanceTexts("7", "8"));
  const TSelectionRing before = SelectionRing;
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyCatalogStep(c.step), c.refusal) << c.what;
    EXPECT_NE(EnglishText(RefusalError(c.refusal, c.step)).find(c.says), std::string::npos) << c.what;
    EXPECT_EQ(SelectionRing.Current, before.Current) << c.what;
    EXPECT_FALSE(SelectionRing.CanUndo()) << c.what;
    EXPECT_EQ(Listed(), (Indices{0, 1, 2, 3, 4, 5})) << c.what;
    EXPECT_EQ(RangeTransfer.FromDistance, 6) << c.what;
    EXPECT_EQ(RangeTransfer.ToDistance, 7) << c.what;
  }
}

TEST_F(CatalogStepTest, TheAttributeTicksAreTheCharactersOfTheFile) {
  uint8_t flags[kMaxAttrChars] = {};
  // The alphabet in order of first appearance: 実 光 盾 ... as loaded.
  const std::string alphabet = FieldText(AttrAlphabet).data();
  ASSERT_GE(alphabet.size(), 4u);
  flags[1] = 1;
  const std::string chars = AttributeCharacters(flags);
  EXPECT_EQ(chars, alphabet.substr(2, 2));
  CatalogStep step{.kind = Kind::Attribute};
  step.text = chars;
  ASSERT_EQ(ApplyCatalogStep(step), StepRefusal::None);
  for (int k = 0; k < kMaxAttrChars; ++k) EXPECT_EQ(RangeTransfer.AttrFlags[k], flags[k]) << k;
}

}  // namespace
