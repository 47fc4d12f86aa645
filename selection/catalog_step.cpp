/*
 * Checks one catalog step against the loaded file, carries it out, and turns a refusal into an
 * error. RefusalOf decides without changing anything, and ApplyCatalogStep asks it first, so a
 * refused step leaves the shared RangeTransfer and the selection as they were. An accepted step
 * puts its inputs where the filters and sorts read them and then runs the matching one. Undo and
 * back-to-all are the exception: they depend on SelectionRing's history, so they are refused at
 * the moment they are applied.
 */
#include "selection/catalog_step.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/sorting.h"
#include "selection/typed_number.h"
#include "selection/weapon_search.h"

namespace {

using Kind = TCatalogStep::TKind;

std::string_view Alphabet() { return FieldText(AttrAlphabet); }
// The alphabet holds two bytes per letter, so 10 bytes give 5 letters and an odd last byte is
// dropped. The cap keeps a letter's index inside the flag arrays.
std::size_t AlphabetLetters() { return std::min<std::size_t>(Alphabet().size() / 2, kMaxAttrChars); }

struct TAttributeMatch {
  uint8_t Flags[kMaxAttrChars] = {};
  std::string Missing;  // Shift-JIS, empty when every character was found
};

// Each character's position in the alphabet, or the first character that
// has none; with `all`, every character is looked at.
TAttributeMatch MatchAttributes(const std::string& chars, bool all = false) {
  TAttributeMatch match;
  const std::size_t letters = AlphabetLetters();
  std::size_t i = 0;
  while (i < chars.size()) {
    // A lead byte that ends the text counts as one byte. A one-byte character can't equal a
    // two-byte letter, so it is reported as missing.
    const std::size_t width = IsSjisLeadByte(static_cast<unsigned char>(chars[i])) && i + 1 < chars.size() ? 2 : 1;
    const std::string_view character = std::string_view(chars).substr(i, width);
    bool found = false;
    for (std::size_t k = 0; k < letters; ++k) {
      if (Alphabet().substr(2 * k, 2) == character) {
        // The loop goes on after a match, so a letter that stands twice in the alphabet gets both
        // flags.
        match.Flags[k] = 1;
        found = true;
      }
    }
    if (!found && match.Missing.empty()) match.Missing = character;
    // Without `all` the flags may be incomplete here; they are complete only when Missing is
    // empty.
    if (!found && !all) return match;
    i += width;
  }
  return match;
}

}  // namespace

std::optional<int32_t> TypedBound(const char* text, bool wide) {
  if (text == nullptr || text[0] == '\0') return std::nullopt;
  return wide ? ReadTypedWideNumber(text) : ReadTypedNumber(text);
}

int32_t LowerBoundOf(const TCatalogStep& step) { return step.Low.value_or(kEmptyLowerBound); }
// The value for an empty box depends on the key, so that a wide key is not cut off at the 16-bit
// limit.
int32_t UpperBoundOf(const TCatalogStep& step) {
  return step.High.value_or(step.Key ? EmptyUpperBound(*step.Key) : kEmptyUpperBound);
}

bool ChangesTheList(const TCatalogStep& step) {
  return step.Kind != Kind::Ascending && step.Kind != Kind::Descending && step.Kind != Kind::DamageMode;
}

bool NeedsDistances(const TCatalogStep& step) {
  if (step.Kind == Kind::KeyRange) return step.Key != nullptr && step.Key->NeedsDistance;
  if (step.Kind == Kind::Sort) return step.Sort != nullptr && NeedsDistance(*step.Sort);
  return false;
}

bool DistancesMakeARange(const TCatalogStep& step) { return DistancesMakeARange(step.From, step.To); }

TStepRefusal RefusalOf(const TCatalogStep& step) {
  // Distances come first, so a step with both bad distances and reversed bounds is refused for its
  // distances.
  if (NeedsDistances(step) && !DistancesMakeARange(step)) return TStepRefusal::DistancesNotARange;
  switch (step.Kind) {
    case Kind::KeyRange:
      // Equal bounds pass and select a single value: 500 to 500 is accepted, 501 to 500 is
      // refused.
      return LowerBoundOf(step) > UpperBoundOf(step) ? TStepRefusal::BoundsReversed : TStepRefusal::None;
    case Kind::NameRange: {
      const TNameRangeKeys keys = NameRangeKeys(step.First.c_str(), step.Last.c_str());
      return keys.Lower > keys.Upper ? TStepRefusal::NameRangeReversed : TStepRefusal::None;
    }
    case Kind::Attribute:
      return MatchAttributes(step.Text).Missing.empty() ? TStepRefusal::None : TStepRefusal::AttributeNotInFile;
    default:
      return TStepRefusal::None;
  }
}

TStepRefusal ApplyCatalogStep(const TCatalogStep& step) {
  if (const TStepRefusal refusal = RefusalOf(step); refusal != TStepRefusal::None) return refusal;
  // Set before the switch, so that the filter or sort below already works with this step's
  // distances.
  if (NeedsDistances(step)) SetDistanceRange(step.From, step.To);
  switch (step.Kind) {
    case Kind::KeyRange:
      // Key here, and Sort below, are dereferenced unchecked: whoever builds the step must have
      // set them, as RefusalOf lets a null one through.
      ApplyKeyRange(*step.Key, LowerBoundOf(step), UpperBoundOf(step));
      return TStepRefusal::None;
    case Kind::NameRange:
      ApplyNameRange(NameRangeKeys(step.First.c_str(), step.Last.c_str()));
      return TStepRefusal::None;
    case Kind::NameContains:
      ApplyNameContainsFilter(step.Text.c_str());
      return TStepRefusal::None;
    case Kind::Search:
      ApplySearchFilter(step.Text);
      return TStepRefusal::None;
    case Kind::Place:
      for (int code = 0; code < kPlaceCodes; ++code) RangeTransfer.PlaceFlags[code] = step.Places[code] ? 1 : 0;
      ApplyPlaceFilter();
      return TStepRefusal::None;
    case Kind::Attribute:
      // RefusalOf has already found every character, so the flags are complete although `all` is
      // not given.
      std::memcpy(RangeTransfer.AttrFlags, MatchAttributes(step.Text).Flags, sizeof RangeTransfer.AttrFlags);
      ApplyAttributeFilter();
      return TStepRefusal::None;
    case Kind::Sort:
      SortBy(*step.Sort);
      return TStepRefusal::None;
    case Kind::Ascending:
      // Just an option for later sorts; the list as it stands is not sorted again.
      RangeTransfer.SortAscending = 1;
      return TStepRefusal::None;
    case Kind::Descending:
      RangeTransfer.SortAscending = 0;
      return TStepRefusal::None;
    case Kind::DamageMode:
      SetDamageMode(step.Mode);
      return TStepRefusal::None;
    case Kind::Undo:
      if (!SelectionRing.CanUndo()) return TStepRefusal::NothingToUndo;
      SelectionRing.Undo();
      return TStepRefusal::None;
    case Kind::Reset:
      if (!SelectionRing.CanUndo()) return TStepRefusal::NothingToUndo;
      SelectionRing.ResetToAll();
      return TStepRefusal::None;
  }
  return TStepRefusal::None;
}

TStepError RefusalError(TStepRefusal refusal, const TCatalogStep& step) {
  using Fault = TStepError::TKind;
  switch (refusal) {
    case TStepRefusal::None:
    case TStepRefusal::NothingToUndo:
      return {.Kind = Fault::NothingToUndo};
    case TStepRefusal::DistancesNotARange:
      return {.Kind = Fault::DistancesNotARange};
    case TStepRefusal::BoundsReversed:
      return {.Kind = Fault::BoundsReversed};
    case TStepRefusal::NameRangeReversed:
      return {.Kind = Fault::NameRangeReversed};
    case TStepRefusal::AttributeNotInFile:
      // The step keeps no record of the missing character, so the match is run again to name it,
      // against the file loaded now.
      return {.Kind = Fault::AttributeNotInFile, .Value = DecodeSjis(MatchAttributes(step.Text).Missing)};
  }
  return {.Kind = Fault::NothingToUndo};
}

void AttributeFlags(const std::string& chars, uint8_t (&flags)[kMaxAttrChars]) {
  // With `all`, characters the alphabet lacks are passed over. The parameter is a reference to an
  // array, so sizeof is the whole array and not a pointer's size.
  std::memcpy(flags, MatchAttributes(chars, true).Flags, sizeof flags);
}

std::string AttributeCharacters(const uint8_t (&flags)[kMaxAttrChars]) {
  std::string chars;
  const std::size_t letters = AlphabetLetters();
  for (std::size_t k = 0; k < letters; ++k) {
    // The result follows alphabet order, whatever order the characters were typed in: flags 1, 0,
    // 1 give the letters at bytes 0 and 4.
    if (flags[k] != 0) chars += Alphabet().substr(2 * k, 2);
  }
  return chars;
}
