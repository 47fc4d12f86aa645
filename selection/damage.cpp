/*
 * Computes a weapon's damage, hit-rate and expected-damage keys over a range of distances. The
 * forms without a range take it from RangeTransfer and hand it to the Over forms, which clamp it,
 * sum in 64 bits, multiply in 128 bits where the formula applies and saturate to 32 bits at the
 * end. SetDamageMode and SetDistanceRange write the state that these keys read at each call.
 */
#include "selection/damage.h"

#include <algorithm>
#include <limits>

#include "base/sjis.h"
#include "selection/range_transfer.h"
#include "selection/transfer_text.h"
#include "selection/typed_number.h"

namespace {

struct TDamageComponents {
  int16_t Multiplier;     // 0 none, 1 Attacks, 2 AutoRounds
  int16_t ByDestructive;  // 1: times Destruction
};

// Indexed by the damage mode: mode 3 is {1, 1}, Attacks and Destruction together, and mode 4 is
// {2, 0}, AutoRounds alone.
constexpr TDamageComponents kModes[kDamageModes] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};

// Never index outside the nine distances, whatever the caller or the
// transfer record holds.
struct TDistances {
  int From, To;
};
TDistances Clamped(int from, int to) {
  return {std::clamp(from, 0, kDistances - 1), std::clamp(to, 0, kDistances - 1)};
}
TDistances InForce() { return Clamped(RangeTransfer.FromDistance, RangeTransfer.ToDistance); }

// The factors of the formula in force. Three 16-bit factors on a sum of nine
// 32-bit products need more than 64 bits at the extremes, hence __int128.
__int128 TimesFormula(__int128 value, const TWeaponRecord& w) {
  if (RangeTransfer.DamageByDestructive == 1) value *= w.Destruction;
  if (RangeTransfer.DamageMultiplier == 1) value *= w.Attacks;
  if (RangeTransfer.DamageMultiplier == 2) value *= w.AutoRounds;
  return value;
}

// Both ends count. A range with From above To runs no pass and sums to 0.
int64_t Sum(const int16_t (&values)[kDistances], TDistances d) {
  int64_t sum = 0;
  for (int i = d.From; i <= d.To; ++i) sum += values[i];
  return sum;
}

// Halves away from zero.
__int128 RoundedHundredth(__int128 value) {
  // Integer division cuts toward zero, so a half of the value's own sign goes in first: 250
  // becomes 300 / 100 = 3, and -250 becomes -3.
  const __int128 half = value >= 0 ? 50 : -50;
  return (value + half) / 100;
}

// The clamp has to come before the cast: 3000000000 is held at 2147483647, where a bare cast would
// make it negative and sort it below small values.
int32_t SaturatedKey(__int128 exact) {
  constexpr __int128 kLowest = std::numeric_limits<int32_t>::min();
  constexpr __int128 kHighest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(exact, kLowest, kHighest));
}

const TSjisText kDistanceFrom("距離(下限)");
const TSjisText kDistanceTo("距離(上限)");

}  // namespace

bool DistanceRangeChosen = false;

TDistanceRange LastDistanceRange() {
  if (!DistanceRangeChosen) return {0, kDistances - 1};
  return {RangeTransfer.FromDistance, RangeTransfer.ToDistance};
}

void SetDamageMode(int16_t mode) {
  RangeTransfer.DamageMode = mode;
  // The mode is tested before it indexes kModes; one out of range is still stored in DamageMode as
  // given.
  const TDamageComponents c = (mode >= 0 && mode < kDamageModes) ? kModes[mode] : TDamageComponents{0, 0};
  RangeTransfer.DamageMultiplier = c.Multiplier;
  RangeTransfer.DamageByDestructive = c.ByDestructive;
}

int32_t DamageOver(const TWeaponRecord& w, int from, int to) {
  return SaturatedKey(TimesFormula(Sum(w.Power, Clamped(from, to)), w));
}

int32_t HitRateSumOver(const TWeaponRecord& w, int from, int to) {
  return SaturatedKey(Sum(w.HitRate, Clamped(from, to)));
}

int32_t ExpectedDamageOver(const TWeaponRecord& w, int from, int to) {
  const TDistances d = Clamped(from, to);
  int64_t weighted = 0;
  for (int i = d.From; i <= d.To; ++i) weighted += int64_t{w.Power[i]} * w.HitRate[i];
  // Rounding comes last, after the factors. Power 15 at hit rate 50 with 3 Attacks gives 750 * 3 =
  // 2250, so 23; rounding 7.5 first would give 24.
  return SaturatedKey(RoundedHundredth(TimesFormula(weighted, w)));
}

int32_t DamageOf(const TWeaponRecord& w) {
  const TDistances d = InForce();
  return DamageOver(w, d.From, d.To);
}

int32_t HitRateSumOf(const TWeaponRecord& w) {
  const TDistances d = InForce();
  return HitRateSumOver(w, d.From, d.To);
}

int32_t ExpectedDamageOf(const TWeaponRecord& w) {
  const TDistances d = InForce();
  return ExpectedDamageOver(w, d.From, d.To);
}

void SetDistanceLabels() {
  SetTransferText(RangeTransfer.LowerLabel, kDistanceFrom);
  SetTransferText(RangeTransfer.UpperLabel, kDistanceTo);
}

bool DistancesMakeARange(int16_t from, int16_t to) { return from >= 1 && to <= kDistances && from <= to; }

void SetDistanceRange(int16_t from, int16_t to) {
  // Nothing is checked here, so the caller must have passed the pair through DistancesMakeARange.
  // Typed 3 and 5 are stored as 2 and 4.
  RangeTransfer.FromDistance = static_cast<int16_t>(from - 1);
  RangeTransfer.ToDistance = static_cast<int16_t>(to - 1);
  DistanceRangeChosen = true;
}

bool DistanceTextsMakeARange(const char* lower, const char* upper) {
  return DistancesMakeARange(ReadTypedNumber(lower), ReadTypedNumber(upper));
}

bool ConvertDistanceTexts(const char* lower, const char* upper) {
  const int16_t from = ReadTypedNumber(lower);
  const int16_t to = ReadTypedNumber(upper);
  if (!DistancesMakeARange(from, to)) return false;
  SetDistanceRange(from, to);
  return true;
}
