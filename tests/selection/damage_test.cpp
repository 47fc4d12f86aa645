/*
 * Checks the damage, hit-rate and expected-damage sums over a span of firing distances, and the
 * conversion of typed distances into that span. A test encodes plain weapon fields into a record,
 * then sets the damage mode and the span in the global RangeTransfer before it takes a sum. The Of
 * functions read both from there; the Over functions take the span as arguments but still follow
 * the global mode. Typed distances run from 1 to 9, while RangeTransfer and the Over arguments
 * hold them as 0 to 8.
 */
#include "selection/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/record_writer.h"
#include "selection/range_transfer.h"
#include "tests/support/fixtures.h"

namespace {

// The record as the data file holds it; the damage keys read only integers.
TWeaponRecord RecordOf(const TWeaponFields& fields) {
  const auto bytes = WriteRecord(fields);
  TWeaponRecord w;
  // Copying the bytes avoids reading them through a TWeaponRecord pointer, which alignment and
  // aliasing rules might not allow. The copy takes sizeof w bytes, so the written record must be
  // at least that long.
  std::memcpy(&w, bytes->data(), sizeof w);
  return w;
}

// Destruction 3, Attacks 2 and AutoRounds 5 are different primes, so a wrong product shows which
// factor was used or left out. HitRate at distance d is d itself, which gives its sums a closed
// form.
TWeaponFields Gun() {
  TWeaponFields f;
  f.Name = "gun";
  f.Power = {10, 20, 30, 40, 50, 60, 70, 80, 90};  // sum 450
  f.HitRate = {1, 2, 3, 4, 5, 6, 7, 8, 9};         // sum 45
  f.Destruction = 3;
  f.Attacks = 2;
  f.AutoRounds = 5;
  return f;
}

class DamageTest : public testing::Test {
 protected:
  void SetUp() override { RangeTransfer = TRangeTransfer{}; }
  // Takes 1-based distances, both ends included, and stores them 0-based: Range(2, 4) stores 1 and
  // 3, which covers Power[1] to Power[3].
  void Range(int from, int to) {
    RangeTransfer.FromDistance = static_cast<int16_t>(from - 1);
    RangeTransfer.ToDistance = static_cast<int16_t>(to - 1);
  }
};

TEST_F(DamageTest, ModesSetBothComponents) {
  struct Case {
    int16_t Mode, Multiplier, ByDestructive;
  };
  // For modes 0 to 5 the multiplier is the mode halved and the flag is the remainder: 5 gives 2
  // and 1. The rows 6 and -1 fall back to 0 and 0.
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {5, 2, 1}, {6, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    // No mode yields 7, so a component that SetDamageMode left untouched fails the checks below.
    RangeTransfer.DamageMultiplier = 7;
    RangeTransfer.DamageByDestructive = 7;
    SetDamageMode(c.Mode);
    // The mode is kept as given, even 6 or -1; only the two components fall back.
    EXPECT_EQ(RangeTransfer.DamageMode, c.Mode);
    EXPECT_EQ(RangeTransfer.DamageMultiplier, c.Multiplier) << "mode " << c.Mode;
    EXPECT_EQ(RangeTransfer.DamageByDestructive, c.ByDestructive) << "mode " << c.Mode;
  }
}

TEST_F(DamageTest, FormulaOfEachMode) {
  struct Case {
    int16_t Mode;
    int From, To;
    int16_t Damage;
  };
  const Case cases[] = {
      {0, 3, 3, 30},                               // Power[2] alone
      {0, 1, 9, 450},         {1, 1, 9, 450 * 3},  // × Destruction
      {2, 2, 4, 90 * 2},                           // × Attacks
      {3, 1, 9, 450 * 3 * 2},                      // × Destruction × Attacks
      {4, 9, 9, 90 * 5},                           // × AutoRounds
      {5, 1, 2, 30 * 3 * 5},                       // × Destruction × AutoRounds
      {9, 1, 9, 450},                              // unknown mode computes like mode 0
  };
  const TWeaponRecord w = RecordOf(Gun());
  for (const Case& c : cases) {
    SetDamageMode(c.Mode);
    Range(c.From, c.To);
    EXPECT_EQ(DamageOf(w), c.Damage) << "mode " << c.Mode << " range " << c.From << ".." << c.To;
    // HitRate holds 1 to 9, so the sum is that of consecutive integers: for 2..4 it is 6 * 3 / 2 =
    // 9, the same as 2 + 3 + 4.
    EXPECT_EQ(HitRateSumOf(w), (c.From + c.To) * (c.To - c.From + 1) / 2) << "the mode never applies to hit rate";
  }
}

// A factor of 0 makes the product 0 for every span from 1..1 to 1..9; the plain Power sum must not
// come through instead.
TEST_F(DamageTest, AutoModeWithoutAutoFireIsZero) {
  TWeaponFields f = Gun();
  f.AutoRounds = 0;
  const TWeaponRecord w = RecordOf(f);
  SetDamageMode(4);
  for (int d = 1; d <= 9; ++d) {
    Range(1, d);
    EXPECT_EQ(DamageOf(w), 0);
  }
}

// Values near the 16-bit limits, in every formula: the sums and products are
// exact, however far past 16 bits they go.
TEST_F(DamageTest, ExactBeyondSixteenBitsInEveryFormula) {
  TWeaponFields f = Gun();
  f.Power = {32767, 32767, -32768, 0, 0, 0, 0, 0, 0};
  f.HitRate = {32767, 32767, -32768, -32768, 0, 0, 0, 0, 0};
  f.Destruction = 32767;
  f.Attacks = -32768;
  f.AutoRounds = 200;
  const TWeaponRecord w = RecordOf(f);
  const int64_t sum = 32767 + 32767;  // distances 1..2
  struct Case {
    int16_t Mode;
    int64_t Damage;  // exact
  };
  // The sum is 65534. Times 32767 it is 2147352578 and times -32768 it is -2147418112, and both
  // still fit 32 bits. Modes 3 and 5 go past the limits, so they are expected at INT32_MIN and
  // INT32_MAX.
  const Case cases[] = {
      {0, sum},          {1, sum * 32767},
      {2, sum * -32768}, {3, std::max<int64_t>(sum * 32767 * -32768, INT32_MIN)},  // past 32 bits: held at the end
      {4, sum * 200},    {5, sum * 32767 * 200},
  };
  for (const Case& c : cases) {
    SetDamageMode(c.Mode);
    Range(1, 2);
    const int64_t expected = std::clamp<int64_t>(c.Damage, INT32_MIN, INT32_MAX);
    EXPECT_EQ(DamageOf(w), expected) << "mode " << c.Mode;
    // The arguments 0 and 1 are the same span as Range(1, 2), because the Over form counts from 0.
    EXPECT_EQ(DamageOver(w, 0, 1), expected) << "mode " << c.Mode;
  }
  Range(1, 2);
  EXPECT_EQ(HitRateSumOf(w), 65534);
  // Moves the span to the negative values: HitRate is -32768 at both distances, while Power is
  // -32768 and then 0.
  Range(3, 4);
  EXPECT_EQ(HitRateSumOf(w), -65536);
  SetDamageMode(0);
  EXPECT_EQ(DamageOf(w), -32768);
}

TEST_F(DamageTest, OverFormsClampTheirDistances) {
  const TWeaponRecord w = RecordOf(Gun());
  SetDamageMode(1);
  // The indexes -3..99 are cut to 0..8, so all nine distances count. Likewise 7..40 below becomes
  // 7..8.
  EXPECT_EQ(DamageOver(w, -3, 99), 450 * 3);
  EXPECT_EQ(DamageOver(w, 8, 8), 90 * 3);
  EXPECT_EQ(DamageOver(w, 5, 2), 0) << "a reversed range holds no distance";
  EXPECT_EQ(HitRateSumOver(w, 7, 40), 8 + 9);
  EXPECT_EQ(ExpectedDamageOver(w, -1, 0), 0) << "10 × 1 × 3 / 100 = 0.3 rounds to 0";
}

// (Σ Power × HitRate) × the formula's factors / 100, rounded half away from zero.
TEST_F(DamageTest, ExpectedDamageWeightsByHitRate) {
  struct Case {
    const char* What;
    std::array<int16_t, 9> Power, HitRate;
    int16_t Mode, Destruction;
    int From, To;
    int32_t Expected;
  };
  const std::array<int16_t, 9> tens = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  // In the row past 16 bits, 32767 × 99 × 2 is 6487866, and × 300 / 100 gives 19463598 exactly. In
  // the last row the product is 9 × 32767 to the fourth power, about 1.04e19, above the signed
  // 64-bit limit of about 9.22e18, and the result is held at INT32_MAX.
  const Case cases[] = {
      {"never hits", tens, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 1, 9, 0},
      {"always hits", tens, {100, 100, 100, 100, 100, 100, 100, 100, 100}, 0, 1, 1, 9, 450},
      {"always hits, × destruction", tens, {100, 100, 100, 100, 100, 100, 100, 100, 100}, 1, 7, 3, 5, 120 * 7},
      {"odd rates: 10×33 + 20×67 = 1670", tens, {33, 67, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 1, 2, 17},        // 16.7
      {"a half rounds up", {1, 0, 0, 0, 0, 0, 0, 0, 0}, {50, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 1, 1, 1},  // 0.5
      {"just below a half", {7, 0, 0, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 1, 1, 0},  // 0.49
      {"a negative half rounds away from zero",
       {-1, 0, 0, 0, 0, 0, 0, 0, 0},
       {50, 0, 0, 0, 0, 0, 0, 0, 0},
       0,
       1,
       1,
       1,
       -1},
      {"negative, below a half", {-7, 0, 0, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 1, 1, 0},
      {"rounded after the factors: 3 × 0.5",
       {1, 0, 0, 0, 0, 0, 0, 0, 0},
       {50, 0, 0, 0, 0, 0, 0, 0, 0},
       1,
       3,
       1,
       1,
       2},  // 1.5
      {"past 16 bits", {32767, 32767, 0, 0, 0, 0, 0, 0, 0}, {99, 99, 0, 0, 0, 0, 0, 0, 0}, 1, 300, 1, 2, 19463598},
      {"past 64 bits before the division",
       {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767},
       {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767},
       3,
       32767,
       1,
       9,
       INT32_MAX},
  };
  for (const Case& c : cases) {
    TWeaponFields f = Gun();
    std::copy(c.Power.begin(), c.Power.end(), f.Power.begin());
    std::copy(c.HitRate.begin(), c.HitRate.end(), f.HitRate.begin());
    f.Destruction = c.Destruction;
    // Only the mode 3 row multiplies by Attacks. The large value makes any other row fail clearly
    // if the factor slips in.
    f.Attacks = 32767;
    const TWeaponRecord w = RecordOf(f);
    SetDamageMode(c.Mode);
    Range(c.From, c.To);
    EXPECT_EQ(ExpectedDamageOf(w), c.Expected) << c.What;
  }
}

TEST_F(DamageTest, DistanceOutsideTheRecordIsNeverRead) {
  const TWeaponRecord w = RecordOf(Gun());
  SetDamageMode(0);
  // Written directly, since these are raw 0-based values on both sides of 0..8. The sums must
  // equal those of the nine real distances.
  RangeTransfer.FromDistance = -5;
  RangeTransfer.ToDistance = 40;
  EXPECT_EQ(DamageOf(w), 450);
  EXPECT_EQ(HitRateSumOf(w), 45);
}

TEST_F(DamageTest, DistanceTexts) {
  struct Case {
    const char* Lower;
    const char* Upper;
    bool Ok;
    int16_t From = 0, To = 0;  // 0-based, when ok
  };
  // A text counts by its leading integer, so " 2km" is 2 and is stored as 1. Cut to 16 bits, 65537
  // and 65545 would become 1 and 9, which are valid distances.
  const Case cases[] = {
      {"3", "3", true, 2, 2},
      {"1", "9", true, 0, 8},
      {" 2km", "+7", true, 1, 6},
      {"5", "2", false},
      {"0", "3", false},
      {"1", "10", false},
      {"", "3", false},
      {"3", "", false},
      {"abc", "4", false},
      {"-1", "3", false},
      // not distance 1: typed numbers are clamped, not wrapped
      {"65537", "65537", false},
      {"1", "65545", false},
  };
  for (const Case& c : cases) {
    // No accepted row yields 4 as From or 5 as To, so a success that stores nothing is caught. A
    // rejected pair must leave both ends alone, even when just one text is bad.
    RangeTransfer.FromDistance = 4;
    RangeTransfer.ToDistance = 5;
    EXPECT_EQ(ConvertDistanceTexts(c.Lower, c.Upper), c.Ok) << c.Lower << ".." << c.Upper;
    EXPECT_EQ(RangeTransfer.FromDistance, c.Ok ? c.From : 4) << c.Lower << ".." << c.Upper;
    EXPECT_EQ(RangeTransfer.ToDistance, c.Ok ? c.To : 5) << c.Lower << ".." << c.Upper;
  }
}

TEST_F(DamageTest, DistanceCaptions) {
  SetDistanceLabels();
  EXPECT_EQ(std::string(RangeTransfer.LowerLabel), Sjis("距離(下限)"));
  EXPECT_EQ(std::string(RangeTransfer.UpperLabel), Sjis("距離(上限)"));
}

}  // namespace
