// The damage and hit-rate keys over a range of distances, and the damage
// formula in force. Both read RangeTransfer.
#pragma once

#include <cstdint>

#include "data/record.h"

constexpr int kDamageModes = 6;
constexpr int kFirstDamageCommand = 411;  // 411 + mode

// Sets DamageMode and its two components; a mode outside 0..5 computes with
// neither component, like mode 0.
void SetDamageMode(int16_t mode);

// Power over FromDistance..ToDistance, times Destruction and Attacks or
// AutoRounds as the mode says, wrapping around in 16 bits.
int16_t DamageOf(const TWeaponRecord& w);
// HitRate over FromDistance..ToDistance, wrapping around in 16 bits.
int16_t HitRateSumOf(const TWeaponRecord& w);

// Captions of the distance dialog.
void SetDistanceLabels();
// True once a damage or hit-rate command has set FromDistance and ToDistance.
extern bool DistanceRangeChosen;
struct TDistanceRange {
  int from, to;  // 0-based, inclusive
};
// The range those commands last used, or all nine distances before any.
TDistanceRange LastDistanceRange();

// Converts the two typed distances: succeeds when 1 <= from <= to <= 9 and
// then sets FromDistance and ToDistance (0-based). On failure nothing changes.
bool ConvertDistanceTexts(const char* lower, const char* upper);

// Exact values over the 0-based distances from..to (each clamped to 0..8),
// computed wide and held at the ends of int32_t rather than wrapped.
int32_t DamageOver(const TWeaponRecord& w, int from, int to);
int32_t HitRateSumOver(const TWeaponRecord& w, int from, int to);
// (Power x HitRate summed over the distances) x the factors of the formula in
// force, / 100, rounded to nearest with halves away from zero.
int32_t ExpectedDamageOver(const TWeaponRecord& w, int from, int to);
