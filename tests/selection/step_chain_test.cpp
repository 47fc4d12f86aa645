// The chain so far: it follows the ring through filters, sorts, undo and
// back-to-all, reads as Japanese, and a chain file written from it replays
// to the same selection; a chain file the loaded catalog refuses changes
// nothing.
#include "selection/step_chain.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <random>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "selection/step_words.h"
#include "tests/selection/selection_fixture.h"

namespace {

std::vector<TWeaponFields> Catalog() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(12);
  for (int i = 0; i < 12; ++i) {
    TWeaponFields& w = weapons[static_cast<std::size_t>(i)];
    w.Price = static_cast<int16_t>(500 * ((i * 7) % 12));
    w.Weight = static_cast<int16_t>(10 + i % 4);
    w.Attacks = static_cast<int16_t>(1 + i % 3);
    w.Destruction = static_cast<int16_t>(1 + i % 5);
    w.Power = {static_cast<int16_t>(10 * i), static_cast<int16_t>(90 - 5 * i), 5, 7, 9, 0, 0, 0, 0};
    w.HitRate = {50, static_cast<int16_t>(i * 3), 40, 30, 20, 10, 0, 0, 0};
    w.Place = i % 3 == 0 ? TEquipPlace::Shoulder : i % 3 == 1 ? TEquipPlace::Arm : TEquipPlace::Hand;
  }
  weapons[1].Attribute = Sjis("実Ｍ");
  weapons[4].Attribute = Sjis("光Ｍ");
  weapons[6].Attribute = Sjis("盾");
  weapons[9].Attribute = Sjis("実");
  return weapons;
}

TStepParse Words(const std::vector<std::string>& words) {
  TStepParse parse = ParseStepWords(words);
  EXPECT_FALSE(parse.Error) << EnglishText(*parse.Error);
  return parse;
}

void Apply(const std::vector<std::string>& words) {
  for (const TCatalogStep& step : Words(words).Steps) ASSERT_EQ(TakeStep(step), TStepRefusal::None) << StepLine(step);
}

std::vector<std::string> ChainLines() {
  std::vector<std::string> lines;
  for (const TChainStep& s : CurrentChain().Steps()) lines.push_back(StepLine(s.Step));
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
    std::vector<std::string> Words;
    std::vector<std::string> Chain;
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
    Apply(c.Words);
    EXPECT_EQ(ChainLines(), c.Chain) << testing::PrintToString(c.Words);
  }
  // No third undo: the ring holds two, and so does the chain.
  EXPECT_EQ(TakeStep({.Kind = TCatalogStep::TKind::Undo}), TStepRefusal::NothingToUndo);
  EXPECT_EQ(ChainLines().size(), 4u);

  ASSERT_TRUE(LoadFixture(Catalog()).Ok());
  EXPECT_TRUE(CurrentChain().Empty()) << "a load starts from every weapon";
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

// A long chain reads as its last steps, after a mark for the earlier ones.
TEST_F(StepChainTest, ALongChainReadsAsItsLastSteps) {
  for (int n = 0; n < 20; ++n) Apply({"--sort", n % 2 ? "price" : "weight"});
  ASSERT_EQ(CurrentChain().Size(), 20u);
  std::string expected = "…";
  for (std::size_t n = 20 - kCaptionSteps; n < 20; ++n) expected += n % 2 ? " ＞ 価格↑" : " ＞ 重量↑";
  EXPECT_EQ(DecodeSjis(ChainCaption(CurrentChain())), expected);
}

TEST(StepChainValue, AChainGrownOrCutLeavesTheOneItCameFromAsItWas) {
  const auto sort = [](const char* key) {
    return TChainStep{.Step = {.Kind = TCatalogStep::TKind::Sort, .Sort = SortKeyNamed(key)}};
  };
  const TStepChain two = TStepChain().Then(sort("price")).Then(sort("weight"));
  const TStepChain three = two.Then(sort("name"));
  const TStepChain other = two.Then(sort("armour"));
  EXPECT_EQ(two.Size(), 2u);
  EXPECT_EQ(two.Steps(), (std::vector<TChainStep>{sort("price"), sort("weight")}));
  EXPECT_EQ(three.Steps(), (std::vector<TChainStep>{sort("price"), sort("weight"), sort("name")}));
  EXPECT_EQ(three.LastSteps(2), (std::vector<TChainStep>{sort("weight"), sort("name")}));
  EXPECT_EQ(three.LastSteps(9).size(), 3u);
  EXPECT_EQ(three.Last(), sort("name"));
  EXPECT_TRUE(three.Before() == two);
  EXPECT_FALSE(three == other);
  EXPECT_TRUE(TStepChain().Before().Empty());
  TStepChain kept = three;
  kept = other;  // the chain it held goes, the others stay
  EXPECT_TRUE(kept == other);
  EXPECT_EQ(three.Size(), 3u);
}

// Releasing a long chain takes no stack for each of its steps: here a
// thread with a small stack lets go of a hundred thousand.
TEST(StepChainValue, ALongChainIsReleasedWithoutRecursion) {
  const auto release = [](void*) -> void* {
    TStepChain chain;
    for (int n = 0; n < 100000; ++n) chain = chain.Then(TChainStep{});
    const TStepChain shared = chain.Before();  // a prefix still held elsewhere stays
    chain = TStepChain();
    static int wrong;
    return shared.Size() == 99999 ? nullptr : &wrong;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, release, nullptr), 0);
  void* result = &attr;
  pthread_join(thread, &result);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(result, nullptr);
}

// A chain file runs as its words do on the command line after a load: undo
// and back-to-all reach back over the file's own steps only, and a sort is
// no step to go back over.
TEST_F(StepChainTest, AChainFileRunsAsItsWordsDoAfterALoad) {
  struct Case {
    std::vector<std::string> Words;
    Indices Listed;  // empty: not checked beyond the two paths agreeing
  };
  const auto by_price = [] {
    Indices all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::sort(all.begin(), all.end(),
              [](int16_t a, int16_t b) { return WeaponTable[a]->Price < WeaponTable[b]->Price; });
    return all;
  };
  const Indices file_order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::vector<Case> cases = {
      {{"--sort", "price", "--reset"}, by_price()},  // back-to-all is grayed: the sort stays
      {{"--reset", "--sort", "price"}, by_price()},
      {{"--filter", "weight=11..12", "--sort", "price", "--reset"}, file_order},
      {{"--filter", "weight=11..12", "--reset", "--undo"}, {}},
      {{"--sort", "price", "--undo", "--reset"}, by_price()},
      {{"--filter", "weight=10..10", "--undo", "--reset", "--sort", "name"}, {}},
      {{"--filter", "weight=10..12", "--filter", "price=0..4000", "--filter", "attr=Ｍ", "--reset", "--undo", "--undo"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Words));
    ASSERT_TRUE(LoadFixture(Catalog()).Ok());
    RangeTransfer.SortAscending = 1;
    SetDamageMode(0);
    ASSERT_FALSE(RunParsedSteps(Words(c.Words)));
    const Indices on_the_line = Listed();
    const std::vector<std::string> chain = ChainLines();
    if (!c.Listed.empty()) {
      EXPECT_EQ(on_the_line, c.Listed);
    }

    // The same words as a file, run after other steps that made history.
    ASSERT_TRUE(LoadFixture(Catalog()).Ok());
    RangeTransfer.SortAscending = 1;
    SetDamageMode(0);
    Apply({"--filter", "place=arm", "--filter", "weight=12..13"});
    const TStepParse lines = ReadStepLines(StepLines(Words(c.Words).Steps));
    ASSERT_FALSE(RunChainFromAll(lines));
    EXPECT_EQ(Listed(), on_the_line);
    EXPECT_EQ(ChainLines(), chain);
  }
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
  Indices Listed;
  int16_t Current, Oldest;
  std::vector<std::string> Chain;
  int16_t Ascending, Mode;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
  return {Listed(),     SelectionRing.Current,       SelectionRing.Oldest,
          ChainLines(), RangeTransfer.SortAscending, RangeTransfer.DamageMode};
}

TEST_F(StepChainTest, ABadLineIsNamedAndChangesNothing) {
  struct Case {
    const char* File;
    const char* Error;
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
    TStepParse parsed = ReadStepLines(c.File);
    const std::optional<TStepError> error = parsed.Error ? parsed.Error : RunChainFromAll(parsed);
    EXPECT_EQ(error ? EnglishText(*error) : "<ran>", c.Error);
    EXPECT_EQ(Take(), before) << c.File;
  }
}

TEST_F(StepChainTest, RunningAFileStartsFromEveryWeaponAndIsOneUndoAway) {
  Apply({"--filter", "place=arm", "--sort", "price"});
  const Indices filtered = Listed();
  const TStepParse parsed = ReadStepLines("\xEF\xBB\xBF# a comment\n--undo\n--filter weight=10..11\n--sort weight\n");
  ASSERT_FALSE(parsed.Error) << EnglishText(*parsed.Error);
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

// A chain kept as a value replays from every weapon without its text form;
// a step the file refuses is named by its words.
TEST_F(StepChainTest, AChainReplaysFromItsValuesAndARefusalNamesTheStep) {
  Apply({"--filter", "place=arm,shoulder", "--descending", "--sort", "price"});
  const Indices made = Listed();
  const TStepChain kept = CurrentChain();
  Apply({"--reset", "--filter", "weight=10..10"});
  ASSERT_FALSE(RunChainFromAll({.Steps = ReplaySteps(kept)}));
  EXPECT_EQ(Listed(), made);
  EXPECT_TRUE(CurrentChain() == kept);

  TStepParse refused{.Steps = ReplaySteps(kept)};
  refused.Steps.push_back({.Kind = TCatalogStep::TKind::Attribute, .Text = Sjis("Ｘ")});
  const std::optional<TStepError> error = RunChainFromAll(refused);
  ASSERT_TRUE(error);
  EXPECT_EQ(EnglishText(*error), "step 4 (--filter attr=Ｘ): attribute \"Ｘ\" does not occur in the file");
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
    ASSERT_TRUE(LoadFixture(Catalog()).Ok());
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
      TakeStep(Words(words).Steps[0]);  // undo may have nothing to undo
    }
    const Indices made = Listed();
    const std::string file = ChainFileText(CurrentChain(), "wepon.dat");
    const TStepParse parsed = ReadStepLines(file);
    ASSERT_FALSE(parsed.Error) << EnglishText(*parsed.Error) << "\n" << file;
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

// After another file is loaded, the chain runs again on it as it ran, under
// its own options, and the options in force stay; a step the new file
// refuses leaves every weapon listed.
TEST_F(StepChainTest, AChainReplaysOnAnotherCatalogUnderTheOptionsItRanUnder) {
  Apply({"--filter", "place=shoulder,arm", "--descending", "--damage-mode", "3", "--sort", "damage@1..2", "--ascending",
         "--filter", "attr=Ｍ"});
  const TStepChain chain = CurrentChain();
  const std::vector<std::string> lines = ChainLines();

  std::vector<TWeaponFields> other = Catalog();
  other[7].Attribute = Sjis("Ｍ");
  other[10].Place = TEquipPlace::Arm;
  other[3].Power[0] = 900;
  Load(other);
  // What the same steps list on the new file.
  Apply({"--descending", "--damage-mode", "3", "--filter", "place=shoulder,arm", "--sort", "damage@1..2", "--filter",
         "attr=Ｍ"});
  const Indices expected = Listed();
  ASSERT_GE(expected.size(), 2u);

  Load(other);
  RangeTransfer.SortAscending = 1;
  SetDamageMode(1);
  EXPECT_FALSE(ReplayChain(chain));
  EXPECT_EQ(Listed(), expected);
  EXPECT_EQ(ChainLines(), lines);
  EXPECT_EQ(RangeTransfer.SortAscending, 1);
  EXPECT_EQ(RangeTransfer.DamageMode, 1);

  for (TWeaponFields& w : other) w.Attribute = Sjis("実");
  Load(other);
  SetDamageMode(1);
  const std::optional<TStepError> refused = ReplayChain(chain);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Kind, TStepError::TKind::AttributeNotInFile);
  EXPECT_EQ(refused->Step, 3u);  // its place in the chain: place, sort, then attr
  EXPECT_EQ(JapaneseText(*refused), "3番目の手順: 属性「Ｍ」はこのファイルにありません");
  EXPECT_EQ(Listed().size(), 12u);
  EXPECT_TRUE(CurrentChain().Empty());
  EXPECT_EQ(RangeTransfer.DamageMode, 1);
}
