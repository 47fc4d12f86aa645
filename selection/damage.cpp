#include "selection/damage.h"

#include <algorithm>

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

const SjisText kDistanceFrom("距離(下限)");
const SjisText kDistanceTo("距離(上限)");

}  // namespace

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

bool DistanceTextsMakeARange(const char* lower, const char* upper) {
  const int16_t from = ReadTypedNumber(lower);
  const int16_t to = ReadTypedNumber(upper);
  return from >= 1 && to <= kDistances && from <= to;
}

bool ConvertDistanceTexts(const char* lower, const char* upper) {
  if (!DistanceTextsMakeARange(lower, upper)) return false;
  const int16_t from = ReadTypedNumber(lower);
  const int16_t to = ReadTypedNumber(upper);
  RangeTransfer.FromDistance = static_cast<int16_t>(from - 1);
  RangeTransfer.ToDistance = static_cast<int16_t>(to - 1);
  return true;
}
