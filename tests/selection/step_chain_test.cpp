// The chain so far: it follows the ring through filters, sorts, undo and
// back-to-all, reads as Japanese, and a chain file written from it replays
// to the same selection; a chain file the loaded catalog refuses changes
// nothing.
#include "selection/step_chain.h"

#include <gtest/gtest.h>

#include <random>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "selection/step_words.h"
#include "tests/selection/selection_fixture.h"

namespace {

std::vector<WeaponFields> Catalog() {
  std::vector<WeaponFields> weapons = PlausibleWeapons(12);
  for (int i = 0; i < 12; ++i) {
    WeaponFields& w = weapons[static_cast<std::size_t>(i)];
    w.Price = static_cast<int16_t>(500 * ((i * 7) % 12));
    w.Weight = static_cast<int16_t>(10 + i % 4);
    w.Attacks = static_cast<int16_t>(1 + i % 3);
    w.Destruction = static_cast<int16_t>(1 + i % 5);
    w.Power = {static_cast<int16_t>(10 * i), static_cast<int16_t>(90 - 5 * i), 5, 7, 9, 0, 0, 0, 0};
    w.HitRate = {50, static_cast<int16_t>(i * 3), 40, 30, 20, 10, 0, 0, 0};
    w.Place = i % 3 == 0 ? EquipPlace::Shoulder : i % 3 == 1 ? EquipPlace::Arm : EquipPlace::Hand;
  }
  weapons[1].Attribute = Sjis("実Ｍ");
  weapons[4].Attribute = Sjis("光Ｍ");
  weapons[6].Attribute = Sjis("盾");
  weapons[9].Attribute = Sjis("実");
  return weapons;
}

StepParse Words(const std::vector<std::string>& words) {
  StepParse parse = ParseStepWords(words);
  EXPECT_FALSE(parse.error) << EnglishText(*parse.error);
  return parse;
}

void Apply(const std::vector<std::string>& words) {
  for (const CatalogStep& step : Words(words).steps)
    ASSERT_EQ(ApplyCatalogStep(step), StepRefusal::None) << StepLine(step);
}

std::vector<std::string> ChainLines() {
  std::vector<std::string> lines;
  for (const TChainStep& s : CurrentChain()) lines.push_back(StepLine(s.step));
  return lines;
}

class StepChainTest : public testing::Test {
 protected:
  void SetUp() override {
    Load(Catalog());
    RangeTransfer.SortAscending = 1;
    SetDamageMode(0);
  }
};

// Each action, then the chain of the current slot.
TEST_F(StepChainTest, FollowsTheRingThroughSortsUndoAndBackToAll) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> chain;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"--sort", "price"}, {"--sort price"}},  // a sort of the loaded list, with nothing to undo
      {{"--filter", "place=shoulder,arm"}, {"--sort price", "--filter place=arm,shoulder"}},
      {{"--descending", "--damage-mode", "2"}, {"--sort price", "--filter place=arm,shoulder"}},
      {{"--sort", "damage@2..3"}, {"--sort price", "--filter place=arm,shoulder", "--sort damage@2..3"}},
      {{"--filter", "weight=11..13"},
       {"--sort price", "--filter place=arm,shoulder", "--sort damage@2..3", "--filter weight=11..13"}},
      // Undo goes back to the slot before, with the sorts made on it.
      {{"--undo"}, {"--sort price", "--filter place=arm,shoulder", "--sort damage@2..3"}},
      {{"--reset"}, {}},
      {{"--undo"}, {"--sort price", "--filter place=arm,shoulder", "--sort damage@2..3"}},
      // Three filters wrap the ring; the chain keeps its whole length.
      {{"--filter", "price=0..5000", "--filter", "attr=Ｍ", "--filter", "weight=..12"},
       {"--sort price", "--filter place=arm,shoulder", "--sort damage@2..3", "--filter price=0..5000",
        "--filter attr=Ｍ", "--filter weight=..12"}},
      {{"--undo", "--undo"},
       {"--sort price", "--filter place=arm,shoulder", "--sort damage@2..3", "--filter price=0..5000"}},
  };
  for (const Case& c : cases) {
    Apply(c.words);
    EXPECT_EQ(ChainLines(), c.chain) << testing::PrintToString(c.words);
  }
  // No third undo: the ring holds two, and so does the chain.
  EXPECT_EQ(ApplyCatalogStep({.kind = CatalogStep::Kind::Undo}), StepRefusal::NothingToUndo);
  EXPECT_EQ(ChainLines().size(), 4u);

  ASSERT_TRUE(LoadFixture(Catalog()).ok());
  EXPECT_TRUE(CurrentChain().empty()) << "a load starts from every weapon";
}

TEST_F(StepChainTest, ReadsAsJapaneseWithTheDirectionOfEachSort) {
  EXPECT_EQ(DecodeSjis(ChainCaption(CurrentChain())), "全武装");
  Apply({"--filter",     "place=shoulder",
         "--filter",     "attr=Ｍ",
         "--filter",     "price=0..5000",
         "--descending", "--sort",
         "damage@3..5",  "--ascending",
         "--sort",       "name",
         "--filter",     "name-contains=ライフル",
         "--filter",     "place=one-hand,both-hands",
         "--filter",     "hit-rate@4..4=10..",
         "--filter",     "name-range=ア..ン"});
  EXPECT_EQ(DecodeSjis(ChainCaption(CurrentChain())),
            "肩 ＞ 属性Ｍ ＞ 価格 0..5000 ＞ ダメージ 3-5↓ ＞ 武器名↑ ＞ 武器名「ライフル」 ＞ 片手・両手 ＞ "
            "命中率 4 10.. ＞ 武器名 ア..ン");
}

TEST_F(StepChainTest, AChainFileNamesTheFileAndTheOptionsEachStepRanUnder) {
  Apply({"--descending", "--damage-mode", "3", "--filter", "price=0..3000", "--sort", "damage@1..2", "--sort",
         "hit-rate@2..2", "--ascending", "--damage-mode", "1", "--filter", "damage@1..9=10..", "--sort", "weight"});
  EXPECT_EQ(ChainFileText(CurrentChain(), "data/wepon\n.dat"),
            "# ＫＲ武装カタログ: steps on data/wepon?.dat\n"
            "--filter price=0..3000\n"
            "--descending\n"
            "--damage-mode 3\n"
            "--sort damage@1..2\n"
            "--sort hit-rate@2..2\n"  // the hit rate takes no formula
            "--damage-mode 1\n"
            "--filter damage@1..9=10..\n"
            "--ascending\n"
            "--sort weight\n");
}

// The state a refused run must leave alone.
struct Snapshot {
  Indices listed;
  int16_t current, oldest;
  std::vector<std::string> chain;
  int16_t ascending, mode;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
  return {Listed(),     SelectionRing.Current,       SelectionRing.Oldest,
          ChainLines(), RangeTransfer.SortAscending, RangeTransfer.DamageMode};
}

TEST_F(StepChainTest, ABadLineIsNamedAndChangesNothing) {
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"# c\n--descending\n--sift price\n", "line 3 (--sift price): unknown step"},
      {"--filter price=1..2\n\n--filter price=abc..\n",
       "line 3 (--filter price=abc..): bound \"abc\" is not a whole number in -32768..32767"},
      {"--filter price=9..2\n", "line 1 (--filter price=9..2): the lower bound 9 is above the upper 2"},
      // Known only once the file is loaded: checked before the first step runs.
      {"--descending\n--filter place=arm\r\n--filter attr=実光Ｘ\n",
       "line 3 (--filter attr=実光Ｘ): attribute \"Ｘ\" does not occur in the file"},
      {"--filter name-range=ン..ア\n",
       "line 1 (--filter name-range=ン..ア): the first character comes after the last in code order"},
  };
  Apply({"--filter", "weight=11..12", "--sort", "price"});
  const Snapshot before = Take();
  for (const Case& c : cases) {
    StepParse parsed = ReadStepLines(c.file);
    const std::optional<StepError> error = parsed.error ? parsed.error : RunChainFromAll(parsed);
    EXPECT_EQ(error ? EnglishText(*error) : "<ran>", c.error);
    EXPECT_EQ(Take(), before) << c.file;
  }
}

TEST_F(StepChainTest, RunningAFileStartsFromEveryWeaponAndIsOneUndoAway) {
  Apply({"--filter", "place=arm", "--sort", "price"});
  const Indices filtered = Listed();
  const StepParse parsed = ReadStepLines("\xEF\xBB\xBF# a comment\n--undo\n--filter weight=10..11\n--sort weight\n");
  ASSERT_FALSE(parsed.error) << EnglishText(*parsed.error);
  ASSERT_FALSE(RunChainFromAll(parsed));

  Indices expected;
  for (int16_t r = 0; r < 12; ++r)
    if (WeaponTable[r]->Weight <= 11) expected.push_back(r);
  std::stable_sort(expected.begin(), expected.end(),
                   [](int16_t a, int16_t b) { return WeaponTable[a]->Weight < WeaponTable[b]->Weight; });
  EXPECT_EQ(Listed(), expected) << "the undo at the start had nothing to undo";
  EXPECT_EQ(ChainLines(), (std::vector<std::string>{"--filter weight=10..11", "--sort weight"}));
  Apply({"--undo", "--undo"});
  EXPECT_EQ(Listed(), filtered);
}

// Random chains made step by step, saved, read back and replayed: the same
// selection every time, in the same order.
TEST_F(StepChainTest, RandomChainsReplayToTheSameSelection) {
  std::mt19937 random(20261220);
  const std::vector<std::vector<std::string>> kinds = {
      {"--filter", "price=%..%"},
      {"--filter", "weight=%..%"},
      {"--filter", "damage@%..%=%.."},
      {"--filter", "hit-rate@%..%=..%"},
      {"--filter", "attr=Ｍ"},
      {"--filter", "place=arm,one-hand"},
      {"--filter", "name-contains=1"},
      {"--sort", "price"},
      {"--sort", "damage@%..%"},
      {"--sort", "hit-rate@%..%"},
      {"--sort", "name"},
      {"--ascending"},
      {"--descending"},
      {"--damage-mode", "%"},
      {"--undo"},
      {"--reset"},
  };
  for (int round = 0; round < 300; ++round) {
    ASSERT_TRUE(LoadFixture(Catalog()).ok());
    RangeTransfer.SortAscending = 1;
    SetDamageMode(0);
    const int length = 1 + static_cast<int>(random() % 9);
    for (int s = 0; s < length; ++s) {
      std::vector<std::string> words = kinds[random() % kinds.size()];
      std::string& arg = words.back();
      // Distances 1..9 in order, bounds 0..6000, modes 0..5.
      const int low = 1 + static_cast<int>(random() % 9), high = low + static_cast<int>(random() % (10 - low));
      const int bounds[] = {low, high, static_cast<int>(random() % 3000), 3000 + static_cast<int>(random() % 3000)};
      int next = arg.starts_with("damage@") || arg.starts_with("hit-rate@") ? 0 : 2;
      if (words[0] == "--damage-mode") arg = std::to_string(random() % 6);
      for (std::size_t at = arg.find('%'); at != std::string::npos; at = arg.find('%'))
        arg.replace(at, 1, std::to_string(bounds[next++]));
      ApplyCatalogStep(Words(words).steps[0]);  // undo may have nothing to undo
    }
    const Indices made = Listed();
    const std::string file = ChainFileText(CurrentChain(), "wepon.dat");
    const StepParse parsed = ReadStepLines(file);
    ASSERT_FALSE(parsed.error) << EnglishText(*parsed.error) << "\n" << file;
    for (int replay = 0; replay < 2; ++replay) {
      // Options set elsewhere before the run must not matter.
      RangeTransfer.SortAscending = static_cast<int16_t>(replay);
      SetDamageMode(static_cast<int16_t>(5 - replay));
      ASSERT_FALSE(RunChainFromAll(parsed));
      ASSERT_EQ(Listed(), made) << file;
      EXPECT_EQ(ChainFileText(CurrentChain(), "wepon.dat"), file);
    }
  }
}

}  // namespace
