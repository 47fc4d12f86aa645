// The keys on the bundled sample catalog, where most damages pass 16 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/catalog.h"
#include "text/program_state.h"
#include "data/reader.h"
#include "selection/damage.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/sorting.h"
#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"

namespace {

class SampleCatalog : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Vkcat({"build", SAMPLE_TSV, dir_.File("wepon.dat")}).status, 0);
    ResetProgramState();
    ASSERT_TRUE(ReadWeaponFile(dir_.File("wepon.dat")).ok());
  }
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
  if (mode % 2 == 1) sum *= w.Destruction;
  if (mode / 2 == 1) sum *= w.Attacks;
  if (mode / 2 == 2) sum *= w.AutoRounds;
  return sum;
}

TEST_F(SampleCatalog, DamageSortIsMonotoneInTheExactDamageOverAllPairs) {
  struct Range {
    const char* from;
    const char* to;
  };
  int pastSixteenBits = 0;
  for (const Range range : {Range{"1", "9"}, Range{"3", "5"}}) {
    for (int16_t mode = 0; mode < kDamageModes; ++mode) {
      for (int16_t ascending : {int16_t{1}, int16_t{0}}) {
        SelectionRing.ResetToAll();
        SetDamageMode(mode);
        RangeTransfer.SortAscending = ascending;
        ASSERT_TRUE(ConvertDistanceTexts(range.from, range.to));
        SortBy(*SortKeyNamed("damage"));
        const int16_t* list = SelectionRing.Slot[SelectionRing.Current];
        const int count = SelectionRing.SlotCount[SelectionRing.Current];
        ASSERT_EQ(count, WeaponCount);
        const int from = RangeTransfer.FromDistance, to = RangeTransfer.ToDistance;
        for (int i = 0; i < count; ++i) {
          const int64_t a = ExactDamage(*WeaponTable[list[i]], mode, from, to);
          if (a > INT16_MAX) ++pastSixteenBits;
          for (int j = i + 1; j < count; ++j) {
            const int64_t b = ExactDamage(*WeaponTable[list[j]], mode, from, to);
            ASSERT_TRUE(ascending ? a <= b : a >= b)
                << "mode " << mode << " distances " << range.from << ".." << range.to << ": line " << i << " holds "
                << a << ", line " << j << " holds " << b;
          }
        }
      }
    }
  }
  EXPECT_GT(pastSixteenBits, 0) << "the sample must exercise damages past 16 bits";
}

}  // namespace
