// The filters of the 抽出 menu: the conversion of what the dialogs returned,
// the predicates, and whole filter steps on the selection ring. Every test
// reads its parameters from RangeTransfer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "data/record.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"

// Captions of the range dialog: "下限の"/"上限の" + the key's label, or the
// first and last character of a name range.
void SetKeyRangeLabels(const TNumericKey& key);
void SetNameRangeLabels();

// Typed bounds: an empty lower reads 0, an empty upper 32767 (null counts as
// empty). False, and nothing set, when lower > upper: no step is to be made.
bool ConvertRangeTexts(const char* lower, const char* upper);
// The first two bytes of each text as an unsigned key; a text shorter than two
// bytes stands for "０" (lower) or 0xEEEC (upper). False when lower > upper.
bool ConvertNameRange(const char* lower, const char* upper);
// The name-contains filter searches for this text (cut to fit UpperText).
void SetContainsText(const char* text);

// The exact value held to the bounds' 16-bit range first, so that the
// largest upper bound (what an empty box means) keeps every larger value and
// the smallest lower bound every smaller one.
inline int16_t ClampedToBounds(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

template <TKeyFunction Key>
int16_t KeyInRange(const TWeaponRecord& w) {
  const int16_t value = ClampedToBounds(Key(w));
  return RangeTransfer.LowerBound <= value && value <= RangeTransfer.UpperBound;
}
int16_t NameInRange(const TWeaponRecord& w);
int16_t NameContains(const TWeaponRecord& w);
int16_t PlaceSelected(const TWeaponRecord& w);
int16_t HasSelectedAttribute(const TWeaponRecord& w);

// Whole steps: convert, install FilterPredicate, ApplyFilter. The ones that
// return false made no step. A distance key needs its distance range set
// first (ConvertDistanceTexts).
bool ApplyKeyRangeFilter(const TNumericKey& key, const char* lower, const char* upper);
bool ApplyNameRangeFilter(const char* lower, const char* upper);
void ApplyNameContainsFilter(const char* text);
void ApplyPlaceFilter();      // reads PlaceFlags
void ApplyAttributeFilter();  // reads AttrFlags
