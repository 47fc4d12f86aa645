// The damage, hit-rate and expected-damage keys over a range of distances,
// and the damage formula in force. The ...Of forms read the distance range
// from RangeTransfer; the ...Over forms take it (0-based, inclusive, each end
// clamped to 0..8). All compute exactly and apply the formula in force;
// values past the 32-bit range (only factors near the 16-bit limits reach
// it) are held at its ends, which keeps every order.
#pragma once

#include <cstdint>

#include "data/record.h"

constexpr int kDamageModes = 6;

// Sets DamageMode and its two components; a mode outside 0..5 computes with
// neither component, like mode 0.
void SetDamageMode(int16_t mode);

// Power summed over the distances, times Destruction and Attacks or
// AutoRounds as the mode says.
int32_t DamageOf(const TWeaponRecord& w);
int32_t DamageOver(const TWeaponRecord& w, int from, int to);
// HitRate summed over the distances; the formula never applies.
int32_t HitRateSumOf(const TWeaponRecord& w);
int32_t HitRateSumOver(const TWeaponRecord& w, int from, int to);
// The damage weighted by the hit rate at each distance: the sum of
// Power × HitRate, times the formula's factors, / 100, rounded to the
// nearest integer with halves away from zero.
int32_t ExpectedDamageOf(const TWeaponRecord& w);
int32_t ExpectedDamageOver(const TWeaponRecord& w, int from, int to);

// Captions of the distance dialog.
void SetDistanceLabels();
// True once a damage or hit-rate command has set FromDistance and ToDistance.
extern bool DistanceRangeChosen;
struct TDistanceRange {
  int From, To;  // 0-based, inclusive
};
// The range those commands last used, or all nine distances before any.
TDistanceRange LastDistanceRange();

// Whether two distances, 1-based as typed, make 1 <= from <= to <= 9.
bool DistancesMakeARange(int16_t from, int16_t to);
// Sets FromDistance and ToDistance (0-based) from a range that makes one.
void SetDistanceRange(int16_t from, int16_t to);
// The same for two typed distances, read as atoi reads them; changes nothing.
bool DistanceTextsMakeARange(const char* lower, const char* upper);
// Converts the two typed distances: succeeds when 1 <= from <= to <= 9 and
// then sets FromDistance and ToDistance (0-based). On failure nothing changes.
bool ConvertDistanceTexts(const char* lower, const char* upper);
