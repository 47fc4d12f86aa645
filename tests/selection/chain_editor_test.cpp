// The chain as the chain window edits it: every edit replays to what the
// edited chain gives when run anew, a refused step stays where it stands,
// undo and redo give back every earlier list, the window follows the menus'
// steps, and disabled steps go through a chain file and back.
#include "selection/chain_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "selection/step_words.h"
#include "tests/selection/selection_fixture.h"

namespace {

using Kind = TCatalogStep::TKind;
using Words = std::vector<std::string>;

std::vector<TWeaponFields> Catalog() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(16);
  for (int i = 0; i < 16; ++i) {
    TWeaponFields& w = weapons[static_cast<std::size_t>(i)];
    w.Price = static_cast<int16_t>(300 * ((i * 5) % 16));
    w.Weight = static_cast<int16_t>(10 + i % 5);
    w.Attacks = static_cast<int16_t>(1 + i % 3);
    w.Destruction = static_cast<int16_t>(1 + i % 4);
    w.Power = {static_cast<int16_t>(10 * i), static_cast<int16_t>(90 - 5 * i), 5, 7, 9, 0, 0, 0, 0};
    w.HitRate = {50, static_cast<int16_t>(i * 3), 40, 30, 20, 10, 0, 0, 0};
    w.Place = i % 3 == 0 ? TEquipPlace::Shoulder : i % 3 == 1 ? TEquipPlace::Arm : TEquipPlace::Hand;
    w.Attribute = Sjis(i % 4 == 0 ? "実Ｍ" : i % 4 == 1 ? "光" : "実");
  }
  return weapons;
}

TStepParse Parsed(const Words& words) {
  TStepParse parsed = ParseStepWords(words);
  EXPECT_FALSE(parsed.Error) << EnglishText(*parsed.Error);
  return parsed;
}

// The last step of the words, under the direction and formula they set
// (ascending and formula 0 unless they set one).
TChainStep Step(const Words& words) {
  const std::vector<TCatalogStep> steps = Parsed(words).Steps;
  int16_t ascending = 1, mode = 0;
  for (const TCatalogStep& step : steps) {
    if (step.Kind == Kind::Ascending || step.Kind == Kind::Descending) ascending = step.Kind == Kind::Ascending;
    if (step.Kind == Kind::DamageMode) mode = step.Mode;
  }
  const TCatalogStep& last = steps.back();
  return {last, last.Kind == Kind::Sort ? ascending : int16_t{1}, UsesFormula(last) ? mode : int16_t{0}};
}

// The words of a line, as a command line takes them apart.
Words Split(const std::string& words) {
  Words split;
  for (std::size_t at = 0; at <= words.size();) {
    const std::size_t blank = words.find(' ', at);
    // A step's argument is one word: blanks stand only between words here.
    split.push_back(words.substr(at, blank - at));
    if (blank == std::string::npos) break;
    at = blank + 1;
  }
  return split;
}

// The reachable selections of the ring, oldest first.
std::vector<Indices> RingHistory() {
  std::vector<Indices> history;
  const TSelectionRing& ring = SelectionRing;
  for (int16_t slot = ring.Oldest;; slot = static_cast<int16_t>((slot + 1) % 3)) {
    history.emplace_back(ring.Slot[slot], ring.Slot[slot] + ring.SlotCount[slot]);
    if (slot == ring.Current) break;
  }
  return history;
}

class ChainEditorTest : public testing::Test {
 protected:
  void SetUp() override { LoadAfresh(); }
  static void LoadAfresh() {
    Load(Catalog());
    RangeTransfer.SortAscending = 1;
    SetDamageMode(0);
  }
  // The steps as the menus take them, the window following each.
  void Menu(const Words& words) {
    for (const TCatalogStep& step : Parsed(words).Steps) {
      TakeStep(step);
      editor_.Follow();
    }
  }
  // What the words give after a fresh load: the list, the ring's history and
  // the chain. The editor's ring is made again by replaying its chain.
  struct TRun {
    Indices Listed;
    std::vector<Indices> History;
    std::vector<TChainStep> Chain;
    bool operator==(const TRun&) const = default;
  };
  static TRun Now() { return {Listed(), RingHistory(), CurrentChain().Steps()}; }
  static TRun Fresh(const Words& words) {
    LoadAfresh();
    EXPECT_FALSE(RunParsedSteps(Parsed(words)));
    return Now();
  }
  // The words of the lines that run, first `count` of them.
  Words LinesWords(std::size_t count) const {
    Words words;
    const std::vector<TChainLine> lines = editor_.Lines();
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) {
      if (lines[i].Disabled || lines[i].Refusal) continue;
      for (const std::string& w : Split(lines[i].Words)) words.push_back(w);
    }
    return words;
  }

  TChainEditor editor_;
};

// Each edit replays from every weapon: the list, the ring's history (what
// 元に戻す reaches) and the chain are those of the edited chain run anew
// after a load, each line's count that of the lines up to it, and the
// direction and formula in force stay the user's.
TEST_F(ChainEditorTest, AnEditReplaysAsTheEditedChainRunsAnew) {
  struct Case {
    const char* What;
    Words Made;
    std::function<bool(TChainEditor&)> Edit;
    Words Expected;
  };
  const Words three = {"--filter", "place=arm,shoulder", "--descending", "--sort",
                       "price",    "--filter",           "weight=10..11"};
  const std::vector<Case> cases = {
      {"delete the first filter",
       three,
       [](TChainEditor& e) { return e.Remove(0); },
       {"--descending", "--sort", "price", "--filter", "weight=10..11"}},
      {"delete the sort",
       three,
       [](TChainEditor& e) { return e.Remove(1); },
       {"--filter", "place=arm,shoulder", "--filter", "weight=10..11"}},
      {"move the last to the front",
       three,
       [](TChainEditor& e) { return e.Move(2, 0); },
       {"--filter", "weight=10..11", "--filter", "place=arm,shoulder", "--descending", "--sort", "price"}},
      {"disable a filter",
       three,
       [](TChainEditor& e) { return e.SetDisabled(0, true); },
       {"--descending", "--sort", "price", "--filter", "weight=10..11"}},
      {"edit the bounds",
       three,
       [](TChainEditor& e) {
         return e.Replace(2, Step({"--filter", "weight=12..14"}));
       },
       {"--filter", "place=arm,shoulder", "--descending", "--sort", "price", "--filter", "weight=12..14"}},
      // The options travel with their steps.
      {"swap sorts of two directions",
       {"--descending", "--sort", "price", "--ascending", "--sort", "weight", "--filter", "price=..3000"},
       [](TChainEditor& e) { return e.Move(0, 1); },
       {"--sort", "weight", "--descending", "--sort", "price", "--filter", "price=..3000"}},
      {"a formula step without the one before",
       {"--damage-mode", "3", "--filter", "damage@1..2=40..", "--sort", "damage@1..3", "--damage-mode", "1"},
       [](TChainEditor& e) { return e.Remove(0); },
       {"--damage-mode", "3", "--sort", "damage@1..3"}},
      // Any kind of step: the table's search among them.
      {"move a search behind a filter",
       {"--search", "ライフル1", "--filter", "weight=10..11"},
       [](TChainEditor& e) { return e.Move(0, 1); },
       {"--filter", "weight=10..11", "--search", "ライフル1"}},
      {"disable a search",
       {"--search", "ライフル1", "--sort", "price"},
       [](TChainEditor& e) { return e.SetDisabled(0, true); },
       {"--sort", "price"}},
      {"undo of a delete", three, [](TChainEditor& e) { return e.Remove(1) && e.Undo(); }, three},
      {"redo of a move",
       three,
       [](TChainEditor& e) { return e.Move(0, 2) && e.Undo() && e.Redo(); },
       {"--descending", "--sort", "price", "--filter", "weight=10..11", "--filter", "place=arm,shoulder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    LoadAfresh();
    editor_ = TChainEditor();
    Menu(c.Made);
    const int16_t ascending = RangeTransfer.SortAscending, mode = RangeTransfer.DamageMode;
    ASSERT_TRUE(c.Edit(editor_));
    EXPECT_EQ(RangeTransfer.SortAscending, ascending);
    EXPECT_EQ(RangeTransfer.DamageMode, mode);
    const TRun replayed = Now();
    const std::vector<TChainLine> lines = editor_.Lines();
    EXPECT_EQ(replayed, Fresh(c.Expected));
    for (std::size_t k = 1; k <= lines.size(); ++k)
      EXPECT_EQ(lines[k - 1].Count, static_cast<int16_t>(Fresh(LinesWords(k)).Listed.size())) << "line " << k;
  }
}

TEST_F(ChainEditorTest, ARefusedStepIsShownSkippedAndKept) {
  Menu({"--filter", "place=arm,shoulder", "--sort", "price", "--filter", "weight=..13"});
  ASSERT_TRUE(editor_.Replace(0, Step({"--filter", "attr=Ｘ"})));
  std::vector<TChainLine> lines = editor_.Lines();
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_TRUE(lines[0].Refusal);
  EXPECT_EQ(lines[0].Refusal->Kind, TStepError::TKind::AttributeNotInFile);
  EXPECT_EQ(JapaneseReason(*lines[0].Refusal), "属性「Ｘ」はこのファイルにありません");
  EXPECT_EQ(lines[0].Count, 16) << "skipped: every weapon still";
  const TRun without = Now();
  EXPECT_EQ(without, Fresh({"--sort", "price", "--filter", "weight=..13"}));

  // Later edits keep it; reversed bounds are refused alike.
  ASSERT_TRUE(editor_.Remove(1));
  // As the range dialog can return them; their words refuse them.
  TCatalogStep reversed = Step({"--filter", "weight=10..14"}).Step;
  std::swap(reversed.Low, reversed.High);
  ASSERT_TRUE(editor_.Replace(1, {reversed}));
  lines = editor_.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Words, "--filter attr=Ｘ");
  ASSERT_TRUE(lines[1].Refusal);
  EXPECT_EQ(lines[1].Refusal->Kind, TStepError::TKind::BoundsReversed);
  EXPECT_EQ(Listed().size(), 16u);
  // Disabled, it shows no refusal; enabled again, it does.
  ASSERT_TRUE(editor_.SetDisabled(0, true));
  EXPECT_FALSE(editor_.Lines()[0].Refusal);
  ASSERT_TRUE(editor_.SetDisabled(0, false));
  EXPECT_TRUE(editor_.Lines()[0].Refusal);
  // It is the user's step: the chain file keeps it as a step.
  EXPECT_NE(ListedChainFileText(editor_.Steps(), "w.dat").find("\n--filter attr=Ｘ\n"), std::string::npos);
}

// A thousand random edits, menu steps, undos and redos; then undo to the
// start and redo to the end: every chain, list and line comes back.
TEST_F(ChainEditorTest, UndoAndRedoWithoutLimitGiveBackEveryEarlierList) {
  struct TSeen {
    Indices Listed;
    std::vector<std::string> Lines;
    bool operator==(const TSeen&) const = default;
  };
  const auto seen = [&] {
    TSeen s{Listed(), {}};
    for (const TChainLine& line : editor_.Lines())
      s.Lines.push_back(line.Words + (line.Disabled ? " off" : "") + (line.Refusal ? " refused" : "") + " " +
                        std::to_string(line.Count));
    return s;
  };
  std::mt19937 random(20261223);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<Words> steps = {{"--filter", "price=..2400"},
                                    {"--filter", "weight=11..14"},
                                    {"--filter", "place=arm,one-hand"},
                                    {"--filter", "attr=光"},
                                    {"--filter", "attr=Ｘ"},
                                    {"--descending", "--sort", "price"},
                                    {"--sort", "weight"},
                                    {"--damage-mode", "2", "--sort", "damage@1..2"}};
  std::vector<TSeen> history = {seen()};
  std::size_t at = 0;
  for (int round = 0; round < 1000; ++round) {
    const std::size_t size = editor_.Steps().size();
    bool changed = true;
    switch (size > 9 ? 0 : pick(9)) {
      case 0:
        changed = size > 0 && editor_.Remove(pick(size));
        break;
      case 1:
        changed = size > 1 && editor_.Move(pick(size), pick(size));
        break;
      case 2:
        changed = size > 0 && editor_.SetDisabled(pick(size), random() % 2 == 0);
        break;
      case 3:
        changed = size > 0 && editor_.Replace(pick(size), Step(steps[pick(steps.size())]));
        break;
      case 4: {  // a step from the menus, where the file allows it
        const Words& words = steps[pick(steps.size())];
        changed = RefusalOf(Parsed(words).Steps.back()) == TStepRefusal::None;
        if (changed) Menu(words);
        break;
      }
      case 5:
        if (editor_.Undo()) {
          EXPECT_EQ(seen(), history[--at]);
        }
        continue;
      case 6:
        if (editor_.Redo()) {
          EXPECT_EQ(seen(), history[++at]);
        }
        continue;
      default:
        editor_.Preview(pick(size + 1));
        editor_.EndPreview();
        ASSERT_EQ(seen(), history[at]) << "a preview changes nothing";
        continue;
    }
    if (!changed) continue;
    history.resize(++at);
    history.push_back(seen());
  }
  ASSERT_GT(history.size(), 100u);
  while (editor_.Undo()) ASSERT_EQ(seen(), history[--at]);
  EXPECT_EQ(at, 0u);
  while (editor_.Redo()) ASSERT_EQ(seen(), history[++at]);
  EXPECT_EQ(at, history.size() - 1);
}

// The window follows the menus: a step is one line more; 元に戻す after
// steps is the window's own undo, and after an edit it ends the chain at
// the step it went back to; back-to-all empties it.
TEST_F(ChainEditorTest, FollowsTheMenusStepsUndoAndBackToAll) {
  const auto words = [&] {
    std::vector<std::string> all;
    for (const TChainLine& line : editor_.Lines()) all.push_back(line.Disabled ? "[" + line.Words + "]" : line.Words);
    return all;
  };
  Menu({"--filter", "price=..3000", "--sort", "weight", "--filter", "place=arm,shoulder"});
  EXPECT_EQ(words(), (Words{"--filter price=..3000", "--sort weight", "--filter place=arm,shoulder"}));
  EXPECT_EQ(editor_.Lines()[2].Count, static_cast<int16_t>(Listed().size()));
  Menu({"--undo"});
  EXPECT_EQ(words(), (Words{"--filter price=..3000", "--sort weight"}));
  EXPECT_TRUE(editor_.CanRedo()) << "the menus' undo is the window's own";
  ASSERT_TRUE(editor_.Redo());
  EXPECT_EQ(Now(), Fresh({"--filter", "price=..3000", "--sort", "weight", "--filter", "place=arm,shoulder"}));

  editor_ = TChainEditor();
  LoadAfresh();
  Menu({"--filter", "price=..3000", "--filter", "weight=11..14", "--sort", "price", "--filter", "attr=実"});
  ASSERT_TRUE(editor_.SetDisabled(1, true));
  Menu({"--undo"});
  EXPECT_EQ(words(), (Words{"--filter price=..3000", "[--filter weight=11..14]", "--sort price"}))
      << "the step gone back over goes, the disabled one before it stays";
  Menu({"--reset"});
  EXPECT_EQ(words(), Words{});
  Menu({"--undo"});
  EXPECT_EQ(words(), (Words{"--filter price=..3000", "[--filter weight=11..14]", "--sort price"}));
  Menu({"--ascending", "--damage-mode", "4"});
  EXPECT_EQ(words().size(), 3u) << "options are no steps";
}

// A preview replays the first steps and changes nothing else; a step made
// by the ring while it is shown ends it.
TEST_F(ChainEditorTest, APreviewShowsTheListAfterAStep) {
  const Words made = {"--filter", "price=..3600", "--descending", "--sort", "price", "--filter", "weight=10..12"};
  Menu(made);
  const std::vector<TChainLine> lines = editor_.Lines();
  for (std::size_t k = 0; k < 3; ++k) {
    editor_.Preview(k);
    EXPECT_EQ(editor_.Previewed(), k);
    const Indices shown = Listed();
    editor_.Follow();  // the list refilled with the preview
    EXPECT_EQ(editor_.Previewed(), k);
    EXPECT_EQ(shown, Fresh(LinesWords(k)).Listed);
    Menu({});
    editor_.Preview(k);
  }
  editor_.EndPreview();
  EXPECT_FALSE(editor_.Previewed());
  EXPECT_EQ(Now(), Fresh(made));
  EXPECT_FALSE(editor_.CanRedo());

  editor_.Preview(1);
  TakeStep(Parsed({"--sort", "weight"}).Steps[0]);
  editor_.Follow();
  EXPECT_FALSE(editor_.Previewed()) << "the ring changed under it";
}

// Disabled steps are comment lines holding their own direction or formula:
// read back they are the same listed chain, and a reader that passes over
// comments runs the steps that run.
TEST_F(ChainEditorTest, DisabledStepsGoThroughAChainFileAndBack) {
  Menu({"--descending", "--sort", "price", "--filter", "weight=..13", "--ascending", "--sort", "weight",
        "--damage-mode", "2", "--filter", "damage@1..3=60..", "--descending", "--sort", "name"});
  ASSERT_TRUE(editor_.SetDisabled(4, true));
  ASSERT_TRUE(editor_.SetDisabled(1, true));
  EXPECT_EQ(ListedChainFileText(editor_.Steps(), "w.dat"),
            "# ＫＲ武装カタログ: steps on w.dat\n"
            "--descending\n"
            "--sort price\n"
            "#disabled: --filter weight=..13\n"
            "--ascending\n"
            "--sort weight\n"
            "--damage-mode 2\n"
            "--filter damage@1..3=60..\n"
            "#disabled: --descending --sort name\n");
  std::vector<std::string> shown;
  for (const TChainLine& line : editor_.Lines()) shown.push_back(line.Words);
  EXPECT_EQ(shown, (Words{"--descending --sort price", "--filter weight=..13", "--ascending --sort weight",
                          "--damage-mode 2 --filter damage@1..3=60..", "--descending --sort name"}));

  const TListedChain steps(editor_.Steps().begin(), editor_.Steps().end());
  const Indices listed = Listed();
  const std::vector<TChainLine> lines = editor_.Lines();
  const TStepParse parsed = ReadStepLines(ListedChainFileText(steps, "w.dat"));
  ASSERT_FALSE(parsed.Error) << EnglishText(*parsed.Error);
  EXPECT_EQ(parsed.Steps.size(), 6u);
  // Read back with other options in force.
  RangeTransfer.SortAscending = 0;
  SetDamageMode(5);
  TListing listing;
  listing.ChainFile(parsed);
  EXPECT_EQ(listing.Steps(), steps);
  EXPECT_EQ(listing.Counts(), ReplayListed(steps));
  EXPECT_EQ(Listed(), listed);
  ASSERT_FALSE(RunChainFromAll(parsed));
  EXPECT_EQ(Listed(), listed);

  // With nothing disabled the file is the one 手順を保存 always wrote.
  ASSERT_TRUE(editor_.SetDisabled(1, false));
  ASSERT_TRUE(editor_.SetDisabled(4, false));
  EXPECT_EQ(ListedChainFileText(editor_.Steps(), "w.dat"), ChainFileText(CurrentChain(), "w.dat"));

  // A search disabled reads back as one too.
  LoadAfresh();
  editor_ = TChainEditor();
  Menu({"--search", "ライフル1", "--sort", "price"});
  ASSERT_TRUE(editor_.SetDisabled(0, true));
  const std::string text = ListedChainFileText(editor_.Steps(), "w.dat");
  EXPECT_NE(text.find("\n#disabled: --search ライフル1\n"), std::string::npos) << text;
  TListing searched;
  searched.ChainFile(ReadStepLines(text));
  EXPECT_EQ(searched.Steps(), TListedChain(editor_.Steps().begin(), editor_.Steps().end()));
}

TEST_F(ChainEditorTest, ABadDisabledLineIsNamedByItsLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"--sort price\n#disabled: --undo\n",
       "line 2 (#disabled: --undo): a disabled line holds one filter or sort, "
       "after its direction or formula"},
      {"#disabled: --descending\n",
       "line 1 (#disabled: --descending): a disabled line holds one filter or sort, "
       "after its direction or formula"},
      {"\n#disabled: --sort colour\n", "line 2 (#disabled: --sort colour): unknown sort key \"colour\""},
      {"#disabled: --damage-mode 9 --sort damage@1..2\n",
       "line 1 (#disabled: --damage-mode 9 --sort damage@1..2): damage mode \"9\" is not one of 0..5"},
  };
  for (const auto& [file, error] : cases) {
    const TStepParse parsed = ReadStepLines(file);
    ASSERT_TRUE(parsed.Error) << file;
    EXPECT_EQ(EnglishText(*parsed.Error), error);
  }
  // Any other comment is a comment.
  const TStepParse fine = ReadStepLines("# disabled: nothing\n#disabled:--sort price\n--sort weight\n");
  EXPECT_FALSE(fine.Error);
  EXPECT_EQ(fine.Steps.size(), 1u);
  EXPECT_TRUE(fine.Disabled.empty());
}

}  // namespace
