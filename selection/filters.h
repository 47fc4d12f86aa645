// The filters of the 抽出 menu: the conversion of what the dialogs returned,
// the predicates, and whole filter steps on the selection ring. Every test
// reads its parameters from RangeTransfer.
#pragma once

#include <cstdint>

#include "data/record.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"

// Captions of the range dialog: "下限の"/"上限の" + the key's label, or the
// first and last character of a name range.
void SetKeyRangeLabels(const TNumericKey& key);
void SetNameRangeLabels();

// What an empty box stands for; above, for a wide key, its largest value.
constexpr int16_t kEmptyLowerBound = 0;
constexpr int16_t kEmptyUpperBound = 32767;
int32_t EmptyUpperBound(const TNumericKey& key);

// Typed bounds: an empty lower reads 0, an empty upper 32767 (null counts as
// empty). False, and nothing set, when lower > upper: no step is to be made.
bool ConvertRangeTexts(const char* lower, const char* upper);

// The first two bytes of each text as an unsigned key; a text shorter than two
// bytes stands for "０" (lower) or 0xEEEC (upper).
struct TNameRangeKeys {
  uint16_t Lower, Upper;
};
TNameRangeKeys NameRangeKeys(const char* lower, const char* upper);
// Sets the bounds from those keys; false, and nothing set, when lower > upper.
bool ConvertNameRange(const char* lower, const char* upper);
// The name-contains filter searches for this text (cut to fit UpperText).
void SetContainsText(const char* text);

int16_t NameInRange(const TWeaponRecord& w);
int16_t NameContains(const TWeaponRecord& w);
int16_t PlaceSelected(const TWeaponRecord& w);
int16_t HasSelectedAttribute(const TWeaponRecord& w);

// Whole steps: convert, install FilterPredicate, ApplyFilter. The ones that
// return false made no step. A distance key needs its distance range set
// first (ConvertDistanceTexts). A wide key reads its texts to 32 bits.
bool ApplyKeyRangeFilter(const TNumericKey& key, const char* lower, const char* upper);
bool ApplyNameRangeFilter(const char* lower, const char* upper);
// The same from bounds already converted and in order (lower <= upper), in
// the key's range: RangeTransfer gets them held to 16 bits, and a wide key
// filters by them whole.
void ApplyKeyRange(const TNumericKey& key, int32_t lower, int32_t upper);
void ApplyNameRange(TNameRangeKeys keys);
void ApplyNameContainsFilter(const char* text);
void ApplyPlaceFilter();      // reads PlaceFlags
void ApplyAttributeFilter();  // reads AttrFlags
