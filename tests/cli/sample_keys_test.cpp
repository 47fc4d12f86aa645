// The keys on the bundled sample catalog, where most damages pass 16 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/reader.h"
#include "selection/damage.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/sorting.h"
#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"
#include "text/program_state.h"

namespace {

// Builds the bundled catalog into a data file, loads it, and checks the engine's damage and
// expected-damage keys against the same formulas worked out here in 64 bits. One test drives the
// engine's own globals: it sets mode, direction and distances, sorts, and reads the list from the
// current slot of SelectionRing. The others call vkcat, which runs in this process, so each output
// line can be matched with the record in the slot at the same index. Everything hangs on shared
// engine state, so the file must be built and loaded before a test reads WeaponTable.
class SampleCatalog : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Vkcat({"build", SAMPLE_TSV, dir_.File("wepon.dat")}).Status, 0);
    ResetProgramState();
    ASSERT_TRUE(ReadWeaponFile(dir_.File("wepon.dat")).Ok());
  }
  // Mode and direction live outside the fixture and outlast it. The sort test ends with mode
  // kDamageModes - 1 and direction 0, which must not carry over.
  void TearDown() override {
    SetDamageMode(0);
    RangeTransfer.SortAscending = 1;
  }
  TempDir dir_;
};

// Written apart from the engine: the formula of each mode in 64 bits.
int64_t ExactDamage(const TWeaponRecord& w, int mode, int from, int to) {
  int64_t sum = 0;
  for (int i = from; i <= to; ++i) sum += w.Power[i];
  // A mode packs two choices: its parity switches Destruction on, and its half picks no further
  // factor, Attacks or AutoRounds. Mode 3 gives 3 % 2 = 1 and 3 / 2 = 1, so Destruction and
  // Attacks; mode 4 gives AutoRounds alone.
  if (mode % 2 == 1) sum *= w.Destruction;
  if (mode / 2 == 1) sum *= w.Attacks;
  if (mode / 2 == 2) sum *= w.AutoRounds;
  return sum;
}

TEST_F(SampleCatalog, DamageSortIsMonotoneInTheExactDamageOverAllPairs) {
  struct Range {
    const char* From;
    const char* To;
  };
  int past_sixteen_bits = 0;
  for (const Range range : {Range{"1", "9"}, Range{"3", "5"}}) {
    for (int16_t mode = 0; mode < kDamageModes; ++mode) {
      for (int16_t ascending : {int16_t{1}, int16_t{0}}) {
        // Each sort starts from the full list in file order, not from what the previous
        // combination left.
        SelectionRing.ResetToAll();
        SetDamageMode(mode);
        RangeTransfer.SortAscending = ascending;
        ASSERT_TRUE(ConvertDistanceTexts(range.From, range.To));
        SortBy(*SortKeyNamed("damage"));
        const int16_t* list = SelectionRing.Slot[SelectionRing.Current];
        const int count = SelectionRing.SlotCount[SelectionRing.Current];
        // A list that had lost weapons could still be in order, so the length is checked first.
        ASSERT_EQ(count, WeaponCount);
        const int from = RangeTransfer.FromDistance, to = RangeTransfer.ToDistance;
        for (int i = 0; i < count; ++i) {
          const int64_t a = ExactDamage(*WeaponTable[list[i]], mode, from, to);
          // A key cut to 16 bits would turn 40000 into -25536 and sort it below 1; this counts the
          // lines where that could show.
          if (a > INT16_MAX) ++past_sixteen_bits;
          for (int j = i + 1; j < count; ++j) {
            const int64_t b = ExactDamage(*WeaponTable[list[j]], mode, from, to);
            // Equal damages pass in both directions, so the order among ties is left open.
            ASSERT_TRUE(ascending ? a <= b : a >= b)
                << "mode " << mode << " distances " << range.From << ".." << range.To << ": line " << i << " holds "
                << a << ", line " << j << " holds " << b;
          }
        }
      }
    }
  }
  EXPECT_GT(past_sixteen_bits, 0) << "the sample must exercise damages past 16 bits";
}

// Written apart from the engine: Σ Power × HitRate, the factors, / 100
// rounded half away from zero.
int64_t ExactExpected(const TWeaponRecord& w, int mode, int from, int to) {
  int64_t sum = 0;
  for (int i = from; i <= to; ++i) sum += int64_t{w.Power[i]} * w.HitRate[i];
  if (mode % 2 == 1) sum *= w.Destruction;
  if (mode / 2 == 1) sum *= w.Attacks;
  if (mode / 2 == 2) sum *= w.AutoRounds;
  // Division truncates toward zero, so the half is added with the sign of the sum: 250 gives 3,
  // 249 gives 2, -250 gives -3. It comes after the factors, because rounding 250 first and then
  // tripling would give 9 instead of 8.
  return sum >= 0 ? (sum + 50) / 100 : (sum - 50) / 100;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each line as `list` prints it, a tab, and the exact value of the key; the
// list is in the key's order and a filter from 20000 up keeps every larger
// damage. vkcat runs in-process, so the engine still holds its last list.
TEST_F(SampleCatalog, ShowKeyPrintsTheExactValueAfterEachLine) {
  struct Case {
    std::vector<std::string> Steps;
    // These must restate what Steps says, one lower for each distance: damage@3..5 is 2, 4.
    int Mode, From, To;  // 0-based distances
    bool Expected;       // expected damage, not damage
    bool Descending;
    bool Sorted = true;  // else filtered
  };
  const Case cases[] = {
      {{"--damage-mode", "1", "--descending", "--sort", "damage@1..1"}, 1, 0, 0, false, true},
      {{"--damage-mode", "1", "--filter", "damage@3..5=20000.."}, 1, 2, 4, false, false, false},
      {{"--damage-mode", "3", "--sort", "expected@3..5"}, 3, 2, 4, true, false},
      {{"--damage-mode", "5", "--descending", "--sort", "expected@1..9"}, 5, 0, 8, true, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"list", dir_.File("wepon.dat")};
    args.insert(args.end(), c.Steps.begin(), c.Steps.end());
    const Outcome plain = Vkcat(args);
    args.insert(args.begin() + 1, "--show-key");
    const Outcome shown = Vkcat(args);
    ASSERT_EQ(shown.Status, 0) << shown.Err;
    const std::vector<std::string> keyed = Lines(shown.Out), lines = Lines(plain.Out);
    ASSERT_EQ(keyed.size(), lines.size());
    ASSERT_EQ(keyed.size(), static_cast<std::size_t>(SelectionRing.SlotCount[SelectionRing.Current]));
    int kept = 0;
    // Counted over the whole table, not the list, so a weapon the filter wrongly dropped shows up
    // as a difference.
    for (int r = 0; r < WeaponCount; ++r) kept += ExactDamage(*WeaponTable[r], c.Mode, c.From, c.To) >= 20000;
    if (!c.Sorted) {
      EXPECT_EQ(static_cast<int>(keyed.size()), kept) << "exact damages from 20000 up";
    }
    int64_t previous = 0;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
      // The key is the last column, so the last tab is the one that parts it from the line.
      const std::size_t tab = keyed[k].rfind('\t');
      ASSERT_NE(tab, std::string::npos) << keyed[k];
      EXPECT_EQ(keyed[k].substr(0, tab), lines[k]);
      const TWeaponRecord& w = *WeaponTable[SelectionRing.Slot[SelectionRing.Current][k]];
      const int64_t exact = c.Expected ? ExactExpected(w, c.Mode, c.From, c.To) : ExactDamage(w, c.Mode, c.From, c.To);
      const int64_t value = std::stoll(keyed[k].substr(tab + 1));
      EXPECT_EQ(value, exact) << keyed[k];
      if (c.Sorted && k > 0) {
        EXPECT_TRUE(c.Descending ? value <= previous : value >= previous) << keyed[k];
      }
      previous = value;
    }
  }
}

// No key column is due without steps, after a later sort by name, after a reset, or for an
// attribute filter. Taking --show-key out of the same words must then give identical output.
TEST_F(SampleCatalog, ShowKeyWithoutAKeyAndItsWrongCalls) {
  const std::string file = dir_.File("wepon.dat");
  for (const std::vector<std::string>& steps : std::vector<std::vector<std::string>>{
           {}, {"--sort", "price", "--sort", "name"}, {"--filter", "price=..", "--reset"}, {"--filter", "attr=盾"}}) {
    std::vector<std::string> args = {"list", "--show-key", file};
    args.insert(args.end(), steps.begin(), steps.end());
    const Outcome shown = Vkcat(args);
    ASSERT_EQ(shown.Status, 0) << shown.Err;
    args.erase(args.begin() + 1);
    EXPECT_EQ(shown.Out, Vkcat(args).Out) << "no key, so no column";
  }
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"list", "--sjis", "--show-key", file}, {"details", "--show-key", file}}) {
    const Outcome wrong = Vkcat(args);
    EXPECT_EQ(wrong.Status, 2);
    EXPECT_EQ(wrong.Out, "");
  }
}

}  // namespace
