// The damage and hit-rate keys over a range of distances, and the damage
// formula in force. Both read RangeTransfer.
#pragma once

#include <cstdint>

#include "data/record.h"

constexpr int kDamageModes = 6;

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
// Whether two typed distances read as 1 <= from <= to <= 9; changes nothing.
bool DistanceTextsMakeARange(const char* lower, const char* upper);
// Converts the two typed distances: succeeds when 1 <= from <= to <= 9 and
// then sets FromDistance and ToDistance (0-based). On failure nothing changes.
bool ConvertDistanceTexts(const char* lower, const char* upper);
