/*
 * Reads the one stored HitTaken number in two ways, depending on whether the attribute text
 * contains the shield character.
 */
#include "data/derived.h"

#include "base/sjis.h"

namespace {
const TSjisText kShield("盾");
}  // namespace

bool IsShield(const TWeaponRecord& w) { return SjisFind(FieldText(w.Attribute), kShield); }

int16_t DefenceRate(const TWeaponRecord& w) { return IsShield(w) ? w.HitTaken : int16_t{0}; }

int16_t HitTakenRate(const TWeaponRecord& w) { return IsShield(w) ? static_cast<int16_t>(w.HitTaken / 2) : w.HitTaken; }
