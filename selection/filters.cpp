/*
 * Turns dialog texts and flags into filter steps on the selection ring. A step first puts its
 * parameters in RangeTransfer, and in WideBounds too for a wide key, then stores its predicate in
 * FilterPredicate and passes it to SelectionRing.ApplyFilter. The predicates receive only a
 * weapon, so the parameters must be in place before that call. Filters that take two texts return
 * false before they reach the ring when the lower bound is above the upper.
 */
#include "selection/filters.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/sjis.h"
#include "data/catalog.h"
#include "selection/list_key.h"
#include "selection/selection_ring.h"
#include "selection/transfer_text.h"
#include "selection/typed_number.h"

namespace {

const TSjisText kLowerPrefix("下限の");
const TSjisText kUpperPrefix("上限の");
const TSjisText kFirstCharacter("開始の文字");
const TSjisText kLastCharacter("終了の文字");
const TSjisText kFullWidthZero("０");  // 0x82 0x4F
constexpr char kNearLastKanji[] = "\xEE\xEC";

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// The first byte is the high one, so keys compare in byte order: 0x82 0x4F gives 0x824F. The bytes
// come in unsigned, since a signed char from 0x80 up would be negative and spoil the key.
uint16_t TwoByteKey(unsigned char first, unsigned char second) { return static_cast<uint16_t>(first << 8 | second); }

uint16_t LeadingKey(const char* text, const char* fallback) {
  // The length is in bytes, not characters: "AB" is long enough and makes 0x4142, while "A" alone
  // has no second byte and takes the fallback.
  if (text == nullptr || std::strlen(text) < 2) text = fallback;
  return TwoByteKey(static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1]));
}

}  // namespace

void SetKeyRangeLabels(const TNumericKey& key) {
  SetTransferText(RangeTransfer.LowerLabel, kLowerPrefix, RangeLabels[key.LabelIndex]);
  SetTransferText(RangeTransfer.UpperLabel, kUpperPrefix, RangeLabels[key.LabelIndex]);
}

void SetNameRangeLabels() {
  SetTransferText(RangeTransfer.LowerLabel, kFirstCharacter);
  SetTransferText(RangeTransfer.UpperLabel, kLastCharacter);
}

bool ConvertRangeTexts(const char* lower, const char* upper) {
  const int16_t low = IsEmpty(lower) ? kEmptyLowerBound : ReadTypedNumber(lower);
  const int16_t high = IsEmpty(upper) ? kEmptyUpperBound : ReadTypedNumber(upper);
  // Tested before either bound is stored, so a refused pair leaves the previous bounds. Equal
  // bounds pass and keep a single value. An empty lower box is 0, not the smallest number, so with
  // an upper of -5 the pair is refused.
  if (low > high) return false;
  RangeTransfer.LowerBound = low;
  RangeTransfer.UpperBound = high;
  return true;
}

TNameRangeKeys NameRangeKeys(const char* lower, const char* upper) {
  return {LeadingKey(lower, kFullWidthZero.c_str()), LeadingKey(upper, kNearLastKanji)};
}

namespace {
void SetNameBounds(TNameRangeKeys keys) {
  // The unsigned keys live in the signed bound fields; the test reads them back unsigned.
  RangeTransfer.LowerBound = static_cast<int16_t>(keys.Lower);
  RangeTransfer.UpperBound = static_cast<int16_t>(keys.Upper);
}
}  // namespace

bool ConvertNameRange(const char* lower, const char* upper) {
  const TNameRangeKeys keys = NameRangeKeys(lower, upper);
  if (keys.Lower > keys.Upper) return false;
  SetNameBounds(keys);
  return true;
}

void SetContainsText(const char* text) { SetTransferText(RangeTransfer.UpperText, text != nullptr ? text : ""); }

int16_t NameInRange(const TWeaponRecord& w) {
  // The first two bytes of the field as stored, whatever follows a short name.
  const uint16_t key = TwoByteKey(static_cast<unsigned char>(w.Name[0]), static_cast<unsigned char>(w.Name[1]));
  // Without the casts a stored 0x824F would be a negative int16_t and rank below 0x4142.
  return static_cast<uint16_t>(RangeTransfer.LowerBound) <= key &&
         key <= static_cast<uint16_t>(RangeTransfer.UpperBound);
}

int16_t NameContains(const TWeaponRecord& w) { return SjisFind(FieldText(w.Name), FieldText(RangeTransfer.UpperText)); }

int16_t PlaceSelected(const TWeaponRecord& w) {
  const unsigned char code = PlaceCodeOf(w);
  // The code is tested first because it is the index; a weapon whose code is outside the table is
  // not selected.
  return code < kPlaceCodes && RangeTransfer.PlaceFlags[code] != 0;
}

int16_t HasSelectedAttribute(const TWeaponRecord& w) {
  const std::string_view alphabet = FieldText(AttrAlphabet);
  // The alphabet holds two bytes a character, so half its size is the number of flags to look at,
  // held to kMaxAttrChars. An odd last byte is left out.
  const std::size_t count = std::min<std::size_t>(alphabet.size() / 2, kMaxAttrChars);
  const std::string_view attribute = FieldText(w.Attribute);
  for (std::size_t i = 0; i < count; ++i) {
    // Flag i belongs to bytes 2i and 2i + 1 of the alphabet, so flag 3 stands for bytes 6 and 7.
    // One selected character found in the attribute is enough; with no flag set, no weapon passes.
    if (RangeTransfer.AttrFlags[i] != 0 && SjisFind(attribute, alphabet.substr(2 * i, 2))) return 1;
  }
  return 0;
}

namespace {
// Expects the bounds to be set already. Unlike the other filters, a numeric one also notes its key
// for the list.
void FilterByKey(const TNumericKey& key) {
  FilterPredicate = key.InRange;
  SelectionRing.ApplyFilter(FilterPredicate);
  NoteListKey(key);
}

void FilterByName() {
  FilterPredicate = NameInRange;
  SelectionRing.ApplyFilter(FilterPredicate);
}
}  // namespace

int32_t EmptyUpperBound(const TNumericKey& key) { return key.Wide ? INT32_MAX : kEmptyUpperBound; }

bool ApplyKeyRangeFilter(const TNumericKey& key, const char* lower, const char* upper) {
  if (!key.Wide) {
    if (!ConvertRangeTexts(lower, upper)) return false;
    FilterByKey(key);
    return true;
  }
  const int32_t low = IsEmpty(lower) ? kEmptyLowerBound : ReadTypedWideNumber(lower);
  const int32_t high = IsEmpty(upper) ? EmptyUpperBound(key) : ReadTypedWideNumber(upper);
  if (low > high) return false;
  // The bounds go on unclamped, because ApplyKeyRange needs them whole for WideBounds.
  ApplyKeyRange(key, low, high);
  return true;
}

bool ApplyNameRangeFilter(const char* lower, const char* upper) {
  if (!ConvertNameRange(lower, upper)) return false;
  FilterByName();
  return true;
}

void ApplyKeyRange(const TNumericKey& key, int32_t lower, int32_t upper) {
  // Clamped rather than cast, as 40000 would wrap to -25536. For a wide key asked for 50000 to
  // 60000 both 16-bit bounds become 32767, and WideKeyInRange uses WideBounds instead.
  RangeTransfer.LowerBound = ClampedToBounds(lower);
  RangeTransfer.UpperBound = ClampedToBounds(upper);
  if (key.Wide) WideBounds = {lower, upper};
  FilterByKey(key);
}

void ApplyNameRange(TNameRangeKeys keys) {
  // The order of the keys is not tested here; a reversed pair would let no weapon through.
  SetNameBounds(keys);
  FilterByName();
}

void ApplyNameContainsFilter(const char* text) {
  SetContainsText(text);
  FilterPredicate = NameContains;
  SelectionRing.ApplyFilter(FilterPredicate);
}

void ApplyPlaceFilter() {
  FilterPredicate = PlaceSelected;
  SelectionRing.ApplyFilter(FilterPredicate);
}

void ApplyAttributeFilter() {
  FilterPredicate = HasSelectedAttribute;
  SelectionRing.ApplyFilter(FilterPredicate);
}
