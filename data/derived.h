// Values that several parts of the program compute from one record.
#pragma once

#include <cstdint>

#include "data/record.h"

// The attribute text holds 盾.
bool IsShield(const TWeaponRecord& w);
// A shield's HitTaken is its defence rate; other weapons have none.
int16_t DefenceRate(const TWeaponRecord& w);
// A shield takes half its HitTaken, truncated toward zero (7 → 3, −7 → −3).
int16_t HitTakenRate(const TWeaponRecord& w);
