// vkcat list and details: steps run as menu commands on a loaded file, the
// two output forms, and every refusal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/sjis.h"
#include "cli/vkcat.h"
#include "selection/step_words.h"
#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"

namespace {

// Runs vkcat's list, details and table on a small catalog written afresh for each test, and
// compares names, text, messages and exit statuses with fixed expectations. Catalog() sets the
// values the cases depend on, and kAll gives the listed names in the same order, so an index means
// the same weapon in both; Pick turns indices into an expected list. Two tables of cases feed the
// parameterised tests, one for steps that run and one for steps that are refused. Later tests put
// the steps in chain files, and the last one uses the bundled sample and also starts the built
// program.
TWeaponFields Weapon(const char* name, TEquipPlace place, unsigned char hand_kind, const char* attribute,
                     int16_t price) {
  // The counter runs on across calls: the first Catalog() in a process passes 1 to 8, the next 9
  // to 16. A case may therefore not depend on a field that varies with this number.
  static int n = 0;
  TWeaponFields w = PlausibleWeapon(++n);
  w.Name = Sjis(name);
  w.Place = place;
  w.HandKind = hand_kind;
  w.Attribute = Sjis(attribute);
  w.Price = price;
  return w;
}

// Eight weapons; the numbers that the cases below rely on are set here.
std::vector<TWeaponFields> Catalog() {
  std::vector<TWeaponFields> c;
  c.push_back(Weapon("アサルトライフル", TEquipPlace::Hand, 0, "実", 1200));
  c.push_back(Weapon("ビームライフル", TEquipPlace::Hand, 1, "光", 8000));
  c.push_back(Weapon("バズーカ", TEquipPlace::Hand, 2, "実Ｒ爆", 4000));
  c.push_back(Weapon("アームシールド", TEquipPlace::Arm, 0, "盾", 2500));
  c.push_back(Weapon("ミサイルポッド", TEquipPlace::Shoulder, 0, "実Ｍ爆", 6000));
  c.push_back(Weapon("Blade X", TEquipPlace::Hand, 0, "剣", -5));
  c.push_back(Weapon("ﾋﾞｰﾑｻｰﾍﾞﾙ", TEquipPlace::Hand, 0, "光剣", 32767));
  c.push_back(Weapon("タワーシールド", TEquipPlace::Hand, 1, "盾実", 3000));
  // Odd values of both signs show how the halving rounds: 7 gives 3 and -7 gives -3, not -4.
  c[3].HitTaken = 7;   // defence 7, hit-taken 3
  c[7].HitTaken = -7;  // defence -7, hit-taken -3
  // Stored and loaded induction differ here, 5 against 50, so a filter or column that used the
  // wrong one would be noticed.
  c[4].Rounds = 10;
  c[4].Induction = 5;  // Ｍ: 50 once loaded
  // Chosen so that the attack factor swaps the two rifles. At distance 1 the damages are 250 and
  // 100, but times attacks 250 and 300. Over distances 1 to 3 they are 270 and 300, then 270 and
  // 900, which is why 900..900 finds only the second.
  c[0].Attacks = 1;
  c[1].Attacks = 3;
  c[1].Power = {100, 100, 100, 0, 0, 0, 0, 0, 0};
  c[0].Power = {250, 10, 10, 0, 0, 0, 0, 0, 0};
  // The only hit rate of 0 at distance 1, which also makes the expected damage there 0.
  c[2].HitRate = {0, 50, 50, 0, 0, 0, 0, 0, 0};
  c[3].Comment = Sjis("左腕用 ＳＨＩＥＬＤ");
  return c;
}

// Short names of the catalog, as the list prints them (a name ends at its
// first blank).
const std::vector<std::string> kAll = {"アサルトライフル", "ビームライフル", "バズーカ",  "アームシールド",
                                       "ミサイルポッド",   "Blade",          "ﾋﾞｰﾑｻｰﾍﾞﾙ", "タワーシールド"};

// The first word of each line of a UTF-8 name list.
std::vector<std::string> ListedNames(const std::string& list) {
  std::vector<std::string> names;
  std::istringstream in(list);
  // A line without a blank is taken whole, since find then gives npos.
  for (std::string line; std::getline(in, line);) names.push_back(line.substr(0, line.find(' ')));
  return names;
}

// The order of the indices is the order expected in the output, so Pick({1, 0}) and Pick({0, 1})
// are different expectations.
std::vector<std::string> Pick(std::initializer_list<int> indices) {
  std::vector<std::string> names;
  for (int i : indices) names.push_back(kAll[i]);
  return names;
}

class CatalogFile : public testing::Test {
 protected:
  void SetUp() override { WriteDataFile(path_, Catalog()); }

  // Puts the command and the file in front, as the file has to come before the steps. The vector
  // is a copy, so a caller can use its own again.
  Outcome List(std::vector<std::string> steps) {
    steps.insert(steps.begin(), {"list", path_});
    return Vkcat(steps);
  }

  // Must stay declared before path_, which is built from it: members are initialised in the order
  // of declaration.
  TempDir dir_;
  std::string path_ = dir_.File("wepon.dat");
};

struct StepCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in its table.
  const char* What;
  std::vector<std::string> Steps;
  std::vector<std::string> Names;  // in the order listed
};

// googletest finds this by argument lookup and prints the case's name in failures instead of the
// bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.What; }

// Each case runs through both tests below, once as words of the call and once as a chain file, so
// a new row has to hold for both.
class VkcatSteps : public CatalogFile, public testing::WithParamInterface<StepCase> {};

TEST_P(VkcatSteps, ListTheSelectionTheMenuCommandsWouldLeave) {
  const Outcome run = List(GetParam().Steps);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Steps that have no effect, such as an undo with nothing to undo, pass without a message too.
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(ListedNames(run.Out), GetParam().Names);
}

// The same words as a chain file run the same steps: from every weapon, with
// undo and back-to-all reaching back over the file's own steps only.
TEST_P(VkcatSteps, AChainFileOfTheSameWordsListsTheSame) {
  std::string lines;
  // A word that starts with "--" opens a new line and any other is joined to its step by a blank,
  // so {"--filter", "place=arm", "--sort", "price"} gives two lines. An argument may hold blanks,
  // as "DE x" does, but must not itself start with "--". With no steps the file is a single empty
  // line.
  for (const std::string& word : GetParam().Steps)
    lines += (word.starts_with("--") ? (lines.empty() ? "" : "\n") : " ") + word;
  WriteBytes(dir_.File("chain.txt"), lines + "\n");
  const Outcome run = List({"--steps", dir_.File("chain.txt")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(ListedNames(run.Out), GetParam().Names) << lines;
}

// The prices in ascending order are -5, 1200, 2500, 3000, 4000, 6000, 8000 and 32767, hence the
// recurring 5, 0, 3, 7, 2, 4, 1, 6. The undo cases fix what counts as a step back: a sort alone
// adds none, so undo after it leaves the sorted list, while undoing a filter drops the sorts made
// since. After three filters, two undos reach the list left by the first filter and a third
// changes nothing, which is why the weapon at -5 stays out.
INSTANTIATE_TEST_SUITE_P(
    EachStepKind, VkcatSteps,
    testing::Values(
        StepCase{"no_steps_file_order", {}, kAll},
        StepCase{"empty_bounds_are_0_to_32767", {"--filter", "price=.."}, Pick({0, 1, 2, 3, 4, 6, 7})},
        StepCase{"equal_bounds", {"--filter", "price=1200..1200"}, Pick({0})},
        StepCase{"negative_bounds", {"--filter", "price=-10..0"}, Pick({5})},
        StepCase{"defence_above_0_keeps_shields", {"--filter", "defence=1.."}, Pick({3})},
        StepCase{"defence_0_keeps_non_shields", {"--filter", "defence=..0"}, Pick({0, 1, 2, 4, 5, 6})},
        StepCase{"hit_taken_of_shields_halved", {"--filter", "hit-taken=-3..3"}, Pick({3, 7})},
        StepCase{"induction_as_fixed_at_load", {"--filter", "induction=50..50"}, Pick({4})},
        StepCase{"damage_over_distances", {"--filter", "damage@1..3=270..300"}, Pick({0, 1})},
        StepCase{"damage_mode_times_attacks", {"--damage-mode", "2", "--filter", "damage@1..3=900..900"}, Pick({1})},
        StepCase{"hit_rate_sum", {"--filter", "hit-rate@1..1=..0"}, Pick({2})},
        StepCase{"name_range", {"--filter", "name-range=ア..ア"}, Pick({0, 3})},
        StepCase{"name_range_empty_drops_ascii", {"--filter", "name-range=.."}, Pick({0, 1, 2, 3, 4, 6, 7})},
        StepCase{"name_range_half_width_letter_is_empty", {"--filter", "name-range=B..ア"}, Pick({0, 3})},
        StepCase{"name_contains", {"--filter", "name-contains=ライフル"}, Pick({0, 1})},
        StepCase{"name_contains_empty_keeps_all", {"--filter", "name-contains="}, kAll},
        StepCase{"place_arm", {"--filter", "place=arm"}, Pick({3})},
        StepCase{"places_joined_by_or", {"--filter", "place=one-or-both,shoulder"}, Pick({1, 4, 7})},
        StepCase{"place_both_hands", {"--filter", "place=both-hands"}, Pick({2})},
        StepCase{"no_place_keeps_nothing", {"--filter", "place="}, {}},
        StepCase{"attributes_joined_by_or", {"--filter", "attr=ＲＭ"}, Pick({2, 4})},
        StepCase{"no_attribute_keeps_nothing", {"--filter", "attr="}, {}},
        StepCase{"search_folds_width_kana_and_case", {"--search", "びーむ"}, Pick({1, 6})},
        StepCase{"search_reads_the_name_past_its_blank", {"--search", "DE x"}, Pick({5})},
        StepCase{"search_reads_the_comment_past_its_blank", {"--search", "shield"}, Pick({3})},
        StepCase{"search_in_a_sorted_list_then_undone",
                 {"--sort", "price", "--search", "ﾋﾞｰﾑ", "--undo"},
                 Pick({5, 0, 3, 7, 2, 4, 1, 6})},
        // Expected damage at distance 1 in formula 3, power × 90 / 100 × 40 ×
        // attacks: 9000, 10800, 0, then 43200 for the others.
        StepCase{"expected_bounds_past_16_bits",
                 {"--damage-mode", "3", "--filter", "expected@1..1=43200..43200"},
                 Pick({3, 4, 5, 6, 7})},
        StepCase{"expected_upper_bound_past_16_bits",
                 {"--damage-mode", "3", "--filter", "expected@1..1=1..43199"},
                 Pick({0, 1})},
        StepCase{"sort_price", {"--sort", "price"}, Pick({5, 0, 3, 7, 2, 4, 1, 6})},
        StepCase{"sort_descending", {"--descending", "--sort", "price"}, Pick({6, 1, 4, 2, 7, 3, 0, 5})},
        StepCase{"direction_after_a_sort_changes_nothing",
                 {"--sort", "price", "--descending"},
                 Pick({5, 0, 3, 7, 2, 4, 1, 6})},
        StepCase{"sort_name_in_code_order", {"--sort", "name"}, Pick({5, 3, 0, 7, 2, 1, 4, 6})},
        StepCase{"sort_damage", {"--filter", "name-contains=ライフル", "--sort", "damage@1..1"}, Pick({1, 0})},
        StepCase{"sort_damage_times_attacks",
                 {"--filter", "name-contains=ライフル", "--damage-mode", "2", "--sort", "damage@1..1"},
                 Pick({0, 1})},
        StepCase{"chain_of_filters_and_a_sort",
                 {"--filter", "price=1000..", "--filter", "attr=実", "--filter",
                  "place=one-hand,one-or-both,both-hands", "--descending", "--sort", "price"},
                 Pick({2, 7, 0})},
        StepCase{
            "undo_after_three_filters_reaches_back_two_steps",
            {"--filter", "price=1000..", "--filter", "attr=実", "--filter", "place=arm", "--undo", "--undo", "--undo"},
            Pick({0, 1, 2, 3, 4, 6, 7})},
        StepCase{"undo_loses_the_sort_with_its_step", {"--filter", "price=..", "--sort", "price", "--undo"}, kAll},
        StepCase{"undo_with_nothing_to_undo", {"--sort", "price", "--undo"}, Pick({5, 0, 3, 7, 2, 4, 1, 6})},
        StepCase{"reset_is_grayed_without_history", {"--sort", "price", "--reset"}, Pick({5, 0, 3, 7, 2, 4, 1, 6})},
        StepCase{"reset_brings_all_back_in_file_order", {"--filter", "place=arm", "--sort", "price", "--reset"}, kAll},
        StepCase{"undo_after_reset_returns_to_the_filter", {"--filter", "place=arm", "--reset", "--undo"}, Pick({3})}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.What); });

TEST_F(CatalogFile, SjisOutputIsTheSavedFileAndTheDefaultItsUtf8) {
  // Here --sjis follows the file, while the details test puts it before the file; both places are
  // accepted.
  const Outcome sjis = List({"--sjis", "--filter", "place=arm,shoulder"});
  ASSERT_EQ(sjis.Status, 0);
  // Two lines of 66 bytes, each with CR LF.
  ASSERT_EQ(sjis.Out.size(), 136u);
  EXPECT_EQ(sjis.Out.substr(66, 2), "\r\n");
  // Seven characters of two bytes each fill the first 14 bytes of the name column.
  EXPECT_EQ(sjis.Out.substr(0, 14), Sjis("アームシールド"));
  const Outcome utf8 = List({"--filter", "place=arm,shoulder"});
  // The UTF-8 form may differ from the saved bytes in encoding and line ends only, so the
  // expectation is the decoded text with each CR removed.
  std::string expected = DecodeSjis(sjis.Out);
  for (std::size_t cr; (cr = expected.find('\r')) != std::string::npos;) expected.erase(cr, 1);
  EXPECT_EQ(utf8.Out, expected);
}

TEST_F(CatalogFile, DetailsPrintTheDetailListOfTheSelection) {
  // The attribute keeps the weapons at indices 3 and 7, numbered 004 and 008. Their defences 7 and
  // -7 put 004 first when descending.
  const Outcome run = Vkcat({"details", path_, "--filter", "attr=盾", "--descending", "--sort", "defence"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string rule(80, '-');
  // Position 0 is required, so nothing may be printed ahead of the first rule.
  EXPECT_EQ(run.Out.find(rule + "\n  No. 004\n  武器名:アームシールド"), 0u) << run.Out;
  EXPECT_NE(run.Out.find("  被弾率:   3%"), std::string::npos);
  // One sheet's closing rule and blank line are followed directly by the next sheet's opening
  // rule.
  EXPECT_NE(run.Out.find(rule + "\n\n" + rule + "\n  No. 008\n"), std::string::npos);
  EXPECT_NE(run.Out.find("  防御率:  -7%"), std::string::npos);
  EXPECT_EQ(run.Out.find('\r'), std::string::npos);
  // The last 82 bytes are 80 dashes and two line feeds: the last sheet ends like the others.
  EXPECT_EQ(run.Out.substr(run.Out.size() - 82), rule + "\n\n");

  const Outcome sjis = Vkcat({"details", "--sjis", path_, "--filter", "place=arm"});
  ASSERT_EQ(sjis.Status, 0);
  // Also 82 bytes, but here 80 dashes with CR LF.
  EXPECT_EQ(sjis.Out.substr(0, 82), rule + "\r\n");
  EXPECT_NE(sjis.Out.find(Sjis("武器名:アームシールド")), std::string::npos);
}

// Finding nothing is a success, with status 0, and neither command prints a heading or a rule for
// it.
TEST_F(CatalogFile, AnEmptySelectionPrintsNothing) {
  for (const char* command : {"list", "details"}) {
    const Outcome run = Vkcat({command, path_, "--filter", "place="});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "");
  }
}

struct BadStep {
  const char* What;
  // Holds one refused step only; its first two words are what the message is expected to quote.
  std::vector<std::string> Steps;
  // A part of the message, not the whole of it.
  const char* Says;
};

void PrintTo(const BadStep& c, std::ostream* os) { *os << c.What; }

class VkcatRefuses : public CatalogFile, public testing::WithParamInterface<BadStep> {};

// The good step ahead of the bad one would list weapons by itself, so the empty output shows that
// nothing is printed for the steps before a refusal.
TEST_P(VkcatRefuses, NamingTheStepWithStatus2AndNothingOnStdout) {
  const BadStep& bad = GetParam();
  // A good step first, so the bad one is step 2.
  std::vector<std::string> steps = {"--filter", "price=.."};
  steps.insert(steps.end(), bad.Steps.begin(), bad.Steps.end());
  for (const char* command : {"list", "details"}) {
    std::vector<std::string> args = {command, path_};
    args.insert(args.end(), steps.begin(), steps.end());
    const Outcome run = Vkcat(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    // The message quotes the step as typed: the option alone when its argument is missing,
    // otherwise both joined by a blank.
    std::string typed = bad.Steps[0];
    if (bad.Steps.size() > 1) typed += " " + bad.Steps[1];
    EXPECT_NE(run.Err.find("step 2 (" + typed + ")"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(bad.Says), std::string::npos) << run.Err;
  }
}

// Some rows sit right at a limit. Plain bounds stop at 16 bits, while those of expected go to 32.
// An empty lower bound counts as 0, so ..-1 is refused as reversed, not read as "up to -1". The
// long search text is 30 + 4 × 2 + 22 = 60 Shift-JIS bytes, one more than fits. For 実Ｘ only the
// unknown Ｘ is named, and a half-width M is refused although the full-width Ｍ occurs in the
// catalog.
INSTANTIATE_TEST_SUITE_P(
    EveryError, VkcatRefuses,
    testing::Values(
        BadStep{"unknown_step", {"--frobnicate"}, "unknown step"},
        BadStep{"missing_argument", {"--filter"}, "argument is missing"},
        BadStep{"unknown_filter_key", {"--filter", "colour=1..2"}, "unknown filter key \"colour\""},
        BadStep{"unknown_sort_key", {"--sort", "colour"}, "unknown sort key"},
        BadStep{"no_key", {"--filter", "1..2"}, "KEY=VALUE"},
        BadStep{"bound_not_a_number", {"--filter", "price=abc..5"}, "\"abc\" is not a whole number"},
        BadStep{"bound_with_blank", {"--filter", "price= 5.."}, "\" 5\" is not a whole number"},
        BadStep{
            "bound_above_int16", {"--filter", "weight=..32768"}, "\"32768\" is not a whole number in -32768..32767"},
        BadStep{"bound_below_int16", {"--filter", "weight=-32769.."}, "-32768..32767"},
        BadStep{"lower_above_upper", {"--filter", "armour=5..1"}, "lower bound 5 is above the upper 1"},
        BadStep{"empty_upper_below_lower", {"--filter", "armour=..-1"}, "above the upper -1"},
        BadStep{"no_range", {"--filter", "price=5"}, "LOW..HIGH"},
        BadStep{"distance_0", {"--filter", "damage@0..3=.."}, "1..9"},
        BadStep{"distance_10", {"--sort", "hit-rate@1..10"}, "1..9"},
        BadStep{"distance_empty", {"--sort", "damage@..3"}, "1..9"},
        BadStep{"distances_reversed", {"--filter", "hit-rate@5..2=.."}, "first distance 5 is above the last 2"},
        BadStep{"distances_missing", {"--sort", "damage"}, "damage@FROM..TO"},
        BadStep{"distances_on_a_plain_key", {"--filter", "price@1..2=.."}, "takes no distances"},
        BadStep{"name_contains_over_59_bytes", {"--filter", "name-contains=" + std::string(60, 'x')}, "60 bytes"},
        BadStep{"name_contains_not_sjis", {"--filter", "name-contains=😀"}, "cannot hold"},
        BadStep{"name_range_reversed", {"--filter", "name-range=ン..ア"}, "after the last"},
        BadStep{
            "search_over_59_bytes", {"--search", std::string(30, 'x') + "ライフル" + std::string(22, 'x')}, "60 bytes"},
        BadStep{"search_not_sjis", {"--search", "😀"}, "cannot hold"},
        BadStep{"search_without_text", {"--search"}, "argument is missing"},
        BadStep{"expected_bound_past_32_bits",
                {"--filter", "expected@1..2=..2147483648"},
                "\"2147483648\" is not a whole number in -2147483648..2147483647"},
        BadStep{"attribute_not_in_file", {"--filter", "attr=実Ｘ"}, "attribute \"Ｘ\" does not occur in the file"},
        BadStep{"half_width_attribute", {"--filter", "attr=M"}, "\"M\" does not occur"},
        BadStep{"unknown_place", {"--filter", "place=arm,leg"}, "place \"leg\" is not one of"},
        BadStep{"place_list_ends_in_comma", {"--filter", "place=arm,"}, "missing"},
        BadStep{"damage_mode_6", {"--damage-mode", "6"}, "not one of 0..5"},
        BadStep{"damage_mode_word", {"--damage-mode", "two"}, "not one of 0..5"}),
    [](const testing::TestParamInfo<BadStep>& info) { return std::string(info.param.What); });

// A file that cannot be loaded gives status 1, apart from the 2 for words that cannot be
// understood, and the program's Japanese message is passed on.
TEST_F(CatalogFile, ALoadThatFailsIsReportedWithStatus1) {
  const Outcome missing = Vkcat({"list", dir_.File("none.dat")});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("ファイル " + dir_.File("none.dat") + " を読むことができません。"), std::string::npos)
      << missing.Err;

  std::vector<TWeaponFields> weapons = Catalog();
  std::string bytes = DataFileBytes(weapons);
  // Blanks over bytes 32 and 33 of the third record make the loader refuse the file. The two
  // intact records before it must not lead to partial output.
  bytes[2 * kRecordSize + 32] = ' ';
  bytes[2 * kRecordSize + 33] = ' ';
  WriteBytes(dir_.File("bad.dat"), bytes);
  const Outcome malformed = Vkcat({"details", dir_.File("bad.dat")});
  EXPECT_EQ(malformed.Status, 1);
  EXPECT_EQ(malformed.Out, "");
  EXPECT_NE(malformed.Err.find("武装データファイルの形式が不正です"), std::string::npos) << malformed.Err;
}

// Covers a call with no file, one with an option where the file should be, and one with the file
// after the steps. Each gets the usage text, not a message about a step.
TEST_F(CatalogFile, AWrongCallPrintsUsage) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"list"}, {"details", "--sjis"}, {"list", "--filter", "price=..", path_}}) {
    const Outcome run = Vkcat(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("usage: vkcat"), std::string::npos);
  }
}

// A chain file runs from every weapon where --steps stands; the words
// around it run before and after it.
TEST_F(CatalogFile, AChainFileRunsWhereItStandsBetweenOtherSteps) {
  const std::string chain = dir_.File("chain.txt");
  // The comment, the CR LF ending and the empty line are there to be accepted; only three lines
  // are steps.
  WriteBytes(chain, "# saved\n--filter price=1000..8000\r\n\n--descending\n--sort price\n");
  struct Case {
    std::vector<std::string> Steps;
    std::vector<std::string> Names;
  };
  // The filter keeps prices 1200 to 8000, which in descending order are indices 1, 4, 2, 7, 3, 0.
  // In the last case the chain's return to every weapon is a step of its own: the first undo takes
  // back the chain's filter, the second that return, and the arm list from before the chain is
  // back.
  const Case cases[] = {
      {{"--steps", chain}, Pick({1, 4, 2, 7, 3, 0})},
      {{"--filter", "place=arm", "--steps", chain}, Pick({1, 4, 2, 7, 3, 0})},  // from every weapon again
      {{"--steps", chain, "--filter", "attr=盾"}, Pick({7, 3})},
      {{"--steps", chain, "--undo"}, kAll},  // the sort went with the filter's step
      {{"--filter", "place=arm", "--steps", chain, "--undo", "--undo"}, Pick({3})},
  };
  for (const Case& c : cases) {
    const Outcome run = List(c.Steps);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ListedNames(run.Out), c.Names) << testing::PrintToString(c.Steps);
  }
}

// A chain from a FIFO, as a shell's process substitution gives it.
TEST_F(CatalogFile, AChainFileMayBeAStream) {
  const std::string fifo = dir_.File("chain.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing waits until someone opens it for reading, so the writer needs a
  // thread of its own while List reads on this one. Done in sequence, the test would hang.
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    const std::string text = "--filter price=1000..8000\n--descending\n--sort price\n";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing the write end is what gives the reader its end of file.
    close(fd);
  });
  const Outcome run = List({"--steps", fifo});
  // Must come before the assertion: a failed ASSERT returns at once, and destroying a thread that
  // is still joinable terminates the process.
  writer.join();
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ListedNames(run.Out), Pick({1, 4, 2, 7, 3, 0}));
}

// A fault inside a chain file gives status 1 and is told by file and line, counting comments and
// empty lines; the same words typed in the call give status 2 and a step number.
TEST_F(CatalogFile, ABadChainFileIsNamedWithItsLineAndStatus1) {
  // The limit of 200 bytes includes the 3 bytes of the ellipsis, leaving 197 for text: "--sort x"
  // is 8 bytes, so 189 letters follow. The quoted key is measured separately. One of exactly 200
  // bytes stays whole; 194 letters and アイウ make 203, so ア still fits at 197; after 195 letters it
  // would end at 198 and is dropped.
  struct Case {
    std::string Text;
    std::string Says;
  };
  // The viewer tells the same files in Japanese; the English here stays as it was.
  const Case cases[] = {
      {"# mine\n\n--foo\n", "line 3 (--foo): unknown step"},
      {"--filter price=..\n--sort colour\n", "line 2 (--sort colour): unknown sort key \"colour\""},
      {"# mine\n--filter price=abc..5\n",
       "line 2 (--filter price=abc..5): bound \"abc\" is not a whole number in -32768..32767"},
      {"--filter price=9..2\n", "line 1 (--filter price=9..2): the lower bound 9 is above the upper 2"},
      {"--filter damage=1..2\n", "line 1 (--filter damage=1..2): damage needs distances: damage@FROM..TO"},
      {"--filter price=1..2\n--filter attr=実Ｘ\n",
       "line 2 (--filter attr=実Ｘ): attribute \"Ｘ\" does not occur in the file"},
      {"--undo now\n", "line 1 (--undo now): takes no argument"},
      // A long line is quoted to 200 bytes, never inside a character.
      {"--sort x" + std::string(199, 'y') + "\n",
       "line 1 (--sort x" + std::string(189, 'y') + "…): unknown sort key \"x" + std::string(199, 'y') + "\""},
      {"--filter name-contains=" + std::string(100000, 'a') + "ア\n",
       "line 1 (--filter name-contains=" + std::string(174, 'a') +
           "…): the text is 100002 bytes in Shift-JIS; at most 59 fit"},
      {"--sort " + std::string(194, 'a') + "アイウ\n",
       "line 1 (--sort " + std::string(190, 'a') + "…): unknown sort key \"" + std::string(194, 'a') + "ア…\""},
      {"--sort " + std::string(195, 'a') + "アイウ\n",
       "line 1 (--sort " + std::string(190, 'a') + "…): unknown sort key \"" + std::string(195, 'a') + "…\""},
  };
  for (const Case& c : cases) {
    WriteBytes(dir_.File("chain.txt"), c.Text);
    const Outcome run = Vkcat({"details", path_, "--steps", dir_.File("chain.txt")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    // The whole message is compared, down to the line feed, so a change of wording has to be made
    // here too.
    EXPECT_EQ(run.Err, "vkcat details: " + dir_.File("chain.txt") + ": " + c.Says + "\n");
  }
  const Outcome missing = Vkcat({"list", path_, "--steps", dir_.File("none.txt")});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("none.txt"), std::string::npos) << missing.Err;
  // Bounded as the viewer bounds it, whatever kind of file it is.
  WriteBytes(dir_.File("big.txt"), std::string((1 << 20) + 1, '\n'));
  // The first file is 1048577 bytes, one past the limit. /dev/zero never ends, so the reader has
  // to stop by what it has read and cannot wait for the end.
  for (const std::string& big : {dir_.File("big.txt"), std::string("/dev/zero")}) {
    const Outcome run = Vkcat({"list", path_, "--steps", big});
    EXPECT_EQ(run.Status, 1) << big;
    EXPECT_EQ(run.Err, "vkcat: cannot read " + big + ": larger than 1048576 bytes\n");
  }
  // An option without its argument or with an unknown format is a wrong call, hence 2 and not 1.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"list", path_, "--steps"}, {"table", path_, "--format", "xml"}, {"table", path_, "--format"}}) {
    EXPECT_EQ(Vkcat(args).Status, 2) << testing::PrintToString(args);
  }
}

// A chain of kMaxSteps runs; one step more is told at its line before
// anything runs, and so is a call whose files and words together pass it.
TEST_F(CatalogFile, ChainsLongerThanAChainHoldsAreToldBeforeAnyStepRuns) {
  auto sorts = [](std::size_t count) {
    std::string text = "# long\n";
    for (std::size_t i = 0; i < count; ++i) text += i % 2 ? "--sort price\n" : "--sort name\n";
    return text;
  };
  const std::string full = WriteBytes(dir_.File("full.txt"), sorts(kMaxSteps));
  const std::string over = WriteBytes(dir_.File("over.txt"), sorts(kMaxSteps + 1));
  // 1001 steps: each file is accepted alone, and only the two together, 2002, pass the limit.
  const std::string half = WriteBytes(dir_.File("half.txt"), sorts(kMaxSteps / 2 + 1));
  // A disabled step counts: enabled, it would change the list.
  const std::string disabled =
      WriteBytes(dir_.File("disabled.txt"), sorts(kMaxSteps - 1) + "#disabled: --sort price\n#disabled: --sort name\n");
  std::vector<std::string> words;
  // The loop runs 2001 times and adds two steps each time. Only the undos count, so the one too
  // many is the 2001st undo, which is step 4002 of the call.
  for (std::size_t i = 0; i <= kMaxSteps; ++i) words.insert(words.end(), {"--descending", "--undo"});
  struct Case {
    std::vector<std::string> Steps;
    int Status;
    std::string Says;
  };
  const Case cases[] = {
      {{"--steps", full}, 0, ""},
      {{"--steps", over}, 1, over + ": line 2002 (--sort name): a chain holds at most 2000 steps that change the list"},
      // A direction or formula is not counted.
      {words, 2, "step 4002 (--undo): a chain holds at most 2000 steps that change the list"},
      {{"--steps", half, "--steps", half}, 2, "2002 steps that change the list in all; one call takes at most 2000"},
      {{"--steps", disabled},
       1,
       disabled + ": line 2002 (#disabled: --sort name): a chain holds at most 2000 steps that change the list"},
  };
  for (const Case& c : cases) {
    const Outcome run = List(c.Steps);
    EXPECT_EQ(run.Status, c.Status) << c.Says;
    // On success the expected text is empty, so a full chain must run without a warning.
    EXPECT_EQ(run.Err, c.Says.empty() ? "" : "vkcat list: " + c.Says + "\n");
    if (c.Status != 0) {
      EXPECT_EQ(run.Out, "");
    }
  }
  // The weapons' prices all differ, so no tie can let the order of an earlier sort show through.
  EXPECT_EQ(List({"--steps", full}).Out, List({"--sort", "price"}).Out) << "the last sort decides";
}

// The chosen columns only, in their order, in every format; an unknown
// name is a wrong call.
TEST_F(CatalogFile, TableColumnsAreTheNamedOnesInTheirOrder) {
  // --columns may stand after a filter, as here, or before one, as in the CSV call. Record keeps
  // the weapon's number in the file, so the filtered rows start at 4, not 1.
  const Outcome tsv = Vkcat({"table", path_, "--filter", "place=arm,shoulder", "--columns",
                             "Record,ShownName,Induction,InductionAsLoaded,ExpectedDamage@1..1"});
  ASSERT_EQ(tsv.Status, 0) << tsv.Err;
  EXPECT_EQ(tsv.Out,
            "Record\tShownName\tInduction\tInductionAsLoaded\tExpectedDamage@1..1\n"
            "4\tアームシールド\t2\t2\t270\n5\tミサイルポッド\t5\t50\t270\n");
  const Outcome csv = Vkcat({"table", path_, "--columns", "Name,Price", "--filter", "price=-10..0", "--format", "csv"});
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  // CSV lines end in CR LF, where the tab-separated form has a bare line feed.
  EXPECT_EQ(csv.Out, "Name,Price\r\nBlade X,-5\r\n");
  // Without --columns, the export's columns as before.
  EXPECT_TRUE(Vkcat({"table", path_}).Out.starts_with("Number\tName\tPlace\t"));

  // A trailing comma leaves an empty name, which is refused like an unknown one; the table is not
  // printed with the columns that were recognised.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"table", path_, "--columns", "Record,Colour"},
                                               std::vector<std::string>{"table", path_, "--columns", "Record,"},
                                               std::vector<std::string>{"table", path_, "--columns"}}) {
    const Outcome run = Vkcat(args);
    EXPECT_EQ(run.Status, 2) << testing::PrintToString(args);
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_EQ(Vkcat({"table", path_, "--columns", "Record,Colour"}).Err,
            "vkcat table: --columns: unknown column \"Colour\"\n");
}

TEST(VkcatSample, ListsEveryWeaponOfTheBundledCatalog) {
  TempDir dir;
  ASSERT_EQ(Vkcat({"build", SAMPLE_TSV, dir.File("wepon.dat")}).Status, 0);
  const Outcome list = Vkcat({"list", dir.File("wepon.dat")});
  ASSERT_EQ(list.Status, 0) << list.Err;
  const auto names = ListedNames(list.Out);
  // A lower bound, so weapons can be added to the sample without changing the test.
  EXPECT_GE(names.size(), 150u);
  // The 30-byte name fills its column; names with a blank keep their first word.
  EXPECT_NE(std::find(names.begin(), names.end(), "超長距離用狙撃ビームライフル改"), names.end());
  // A name as wide as its column must still be followed by a blank, or it would run into the next
  // field.
  EXPECT_NE(list.Out.find("超長距離用狙撃ビームライフル改 "), std::string::npos);
  EXPECT_NE(std::find(names.begin(), names.end(), "XM-7"), names.end());
  EXPECT_EQ(list.Out.find("Rifle"), std::string::npos);

  // Shields, filtered by defence rate and sorted, through the built program.
  const std::string command = std::string(VKCAT_PATH) + " details " + dir.File("wepon.dat") +
                              " --filter attr=盾 --filter defence=40.. --descending --sort defence";
  // The other calls go through Vkcat inside the test process; this one starts the executable
  // itself, so its own argument handling and exit status are covered too.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  // Reads until the program closes its output; closing the pipe earlier could cut it off while it
  // is still writing.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // pclose gives a wait status, whose exit code means something only if the program ended by
  // itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The highest 16-bit value, so the first defence read passes the descending check whatever it
  // is.
  int previous = 32767;
  std::size_t count = 0;
  for (std::size_t at = out.find("防御率:"); at != std::string::npos; at = out.find("防御率:", at + 1)) {
    // The number takes the four characters after the label, as in "  -7" before the percent sign,
    // and stoi skips the leading blanks. The label's size is in bytes, like the positions find
    // returns.
    const int defence = std::stoi(out.substr(at + std::string("防御率:").size(), 4));
    EXPECT_GE(defence, 40);
    EXPECT_LE(defence, previous);
    previous = defence;
    ++count;
  }
  // Without a count, output in which the label never occurred would pass, as the loop would check
  // nothing.
  EXPECT_GT(count, 3u);
}

}  // namespace
