#include "selection/damage.h"

#include <algorithm>
#include <climits>

#include "selection/range_transfer.h"
#include "selection/transfer_text.h"
#include "selection/typed_number.h"
#include "base/sjis.h"

namespace {

struct DamageComponents {
  int16_t multiplier;      // 0 none, 1 Attacks, 2 AutoRounds
  int16_t byDestructive;  // 1: times Destruction
};

constexpr DamageComponents kModes[kDamageModes] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};

// Signed 16-bit wrap-around; the conversion is modular since C++20.
int16_t Wrap(int32_t value) { return static_cast<int16_t>(value); }

// Never index outside the nine distances, whatever the record holds.
int16_t SumOverDistances(const int16_t (&values)[kDistances]) {
  const int from = std::max<int>(RangeTransfer.FromDistance, 0);
  const int to = std::min<int>(RangeTransfer.ToDistance, kDistances - 1);
  int16_t sum = 0;
  for (int i = from; i <= to; ++i) sum = Wrap(int32_t{sum} + values[i]);
  return sum;
}

using Wide = __int128;

Wide HeldInt32(Wide value) { return std::clamp<Wide>(value, INT32_MIN, INT32_MAX); }

// The formula's factors: Destruction, then Attacks or AutoRounds.
Wide TimesFactors(Wide value, const TWeaponRecord& w) {
  if (RangeTransfer.DamageByDestructive == 1) value *= w.Destruction;
  if (RangeTransfer.DamageMultiplier == 1) value *= w.Attacks;
  if (RangeTransfer.DamageMultiplier == 2) value *= w.AutoRounds;
  return value;
}

struct DistanceSpan {
  int from, to;
};
DistanceSpan Clamped(int from, int to) {
  return {std::clamp(from, 0, kDistances - 1), std::clamp(to, 0, kDistances - 1)};
}

const SjisText kDistanceFrom("距離(下限)");
const SjisText kDistanceTo("距離(上限)");

}  // namespace

bool DistanceRangeChosen = false;

TDistanceRange LastDistanceRange() {
  if (!DistanceRangeChosen) return {0, kDistances - 1};
  return {RangeTransfer.FromDistance, RangeTransfer.ToDistance};
}

void SetDamageMode(int16_t mode) {
  RangeTransfer.DamageMode = mode;
  const DamageComponents c = (mode >= 0 && mode < kDamageModes) ? kModes[mode] : DamageComponents{0, 0};
  RangeTransfer.DamageMultiplier = c.multiplier;
  RangeTransfer.DamageByDestructive = c.byDestructive;
}

int16_t DamageOf(const TWeaponRecord& w) {
  int16_t sum = SumOverDistances(w.Power);
  if (RangeTransfer.DamageByDestructive == 1) sum = Wrap(int32_t{sum} * w.Destruction);
  if (RangeTransfer.DamageMultiplier == 1) sum = Wrap(int32_t{sum} * w.Attacks);
  if (RangeTransfer.DamageMultiplier == 2) sum = Wrap(int32_t{sum} * w.AutoRounds);
  return sum;
}

int16_t HitRateSumOf(const TWeaponRecord& w) { return SumOverDistances(w.HitRate); }

void SetDistanceLabels() {
  SetTransferText(RangeTransfer.LowerLabel, kDistanceFrom);
  SetTransferText(RangeTransfer.UpperLabel, kDistanceTo);
}

bool ConvertDistanceTexts(const char* lower, const char* upper) {
  const int16_t from = ReadTypedNumber(lower);
  const int16_t to = ReadTypedNumber(upper);
  if (from < 1 || to > kDistances || from > to) return false;
  RangeTransfer.FromDistance = static_cast<int16_t>(from - 1);
  RangeTransfer.ToDistance = static_cast<int16_t>(to - 1);
  DistanceRangeChosen = true;
  return true;
}

int32_t DamageOver(const TWeaponRecord& w, int from, int to) {
  const DistanceSpan d = Clamped(from, to);
  Wide sum = 0;
  for (int i = d.from; i <= d.to; ++i) sum += w.Power[i];
  return static_cast<int32_t>(HeldInt32(TimesFactors(sum, w)));
}

int32_t HitRateSumOver(const TWeaponRecord& w, int from, int to) {
  const DistanceSpan d = Clamped(from, to);
  Wide sum = 0;
  for (int i = d.from; i <= d.to; ++i) sum += w.HitRate[i];
  return static_cast<int32_t>(sum);
}

int32_t ExpectedDamageOver(const TWeaponRecord& w, int from, int to) {
  const DistanceSpan d = Clamped(from, to);
  Wide sum = 0;
  for (int i = d.from; i <= d.to; ++i) sum += Wide{w.Power[i]} * w.HitRate[i];
  const Wide product = TimesFactors(sum, w);
  // At most 9 x 2^30 x 2^15 x 2^15: far inside 128 bits.
  const Wide rounded = (product >= 0 ? product + 50 : product - 50) / 100;
  return static_cast<int32_t>(HeldInt32(rounded));
}
