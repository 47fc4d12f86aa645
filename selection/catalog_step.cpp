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

using Kind = CatalogStep::Kind;

std::string_view Alphabet() { return FieldText(AttrAlphabet); }
std::size_t AlphabetLetters() { return std::min<std::size_t>(Alphabet().size() / 2, kMaxAttrChars); }

struct AttributeMatch {
  uint8_t flags[kMaxAttrChars] = {};
  std::string missing;  // Shift-JIS, empty when every character was found
};

// Each character's position in the alphabet, or the first character that
// has none; with `all`, every character is looked at.
AttributeMatch MatchAttributes(const std::string& chars, bool all = false) {
  AttributeMatch match;
  const std::size_t letters = AlphabetLetters();
  std::size_t i = 0;
  while (i < chars.size()) {
    const std::size_t width = IsSjisLeadByte(static_cast<unsigned char>(chars[i])) && i + 1 < chars.size() ? 2 : 1;
    const std::string_view character = std::string_view(chars).substr(i, width);
    bool found = false;
    for (std::size_t k = 0; k < letters; ++k) {
      if (Alphabet().substr(2 * k, 2) == character) {
        match.flags[k] = 1;
        found = true;
      }
    }
    if (!found && match.missing.empty()) match.missing = character;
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

int32_t LowerBoundOf(const CatalogStep& step) { return step.low.value_or(kEmptyLowerBound); }
int32_t UpperBoundOf(const CatalogStep& step) {
  return step.high.value_or(step.key ? EmptyUpperBound(*step.key) : kEmptyUpperBound);
}

bool ChangesTheList(const CatalogStep& step) {
  return step.kind != Kind::Ascending && step.kind != Kind::Descending && step.kind != Kind::DamageMode;
}

bool NeedsDistances(const CatalogStep& step) {
  if (step.kind == Kind::KeyRange) return step.key != nullptr && step.key->needsDistance;
  if (step.kind == Kind::Sort) return step.sort != nullptr && NeedsDistance(*step.sort);
  return false;
}

bool DistancesMakeARange(const CatalogStep& step) { return DistancesMakeARange(step.from, step.to); }

StepRefusal RefusalOf(const CatalogStep& step) {
  if (NeedsDistances(step) && !DistancesMakeARange(step)) return StepRefusal::DistancesNotARange;
  switch (step.kind) {
    case Kind::KeyRange:
      return LowerBoundOf(step) > UpperBoundOf(step) ? StepRefusal::BoundsReversed : StepRefusal::None;
    case Kind::NameRange: {
      const TNameRangeKeys keys = NameRangeKeys(step.first.c_str(), step.last.c_str());
      return keys.lower > keys.upper ? StepRefusal::NameRangeReversed : StepRefusal::None;
    }
    case Kind::Attribute:
      return MatchAttributes(step.text).missing.empty() ? StepRefusal::None : StepRefusal::AttributeNotInFile;
    default:
      return StepRefusal::None;
  }
}

StepRefusal ApplyCatalogStep(const CatalogStep& step) {
  if (const StepRefusal refusal = RefusalOf(step); refusal != StepRefusal::None) return refusal;
  if (NeedsDistances(step)) SetDistanceRange(step.from, step.to);
  switch (step.kind) {
    case Kind::KeyRange:
      ApplyKeyRange(*step.key, LowerBoundOf(step), UpperBoundOf(step));
      return StepRefusal::None;
    case Kind::NameRange:
      ApplyNameRange(NameRangeKeys(step.first.c_str(), step.last.c_str()));
      return StepRefusal::None;
    case Kind::NameContains:
      ApplyNameContainsFilter(step.text.c_str());
      return StepRefusal::None;
    case Kind::Search:
      ApplySearchFilter(step.text);
      return StepRefusal::None;
    case Kind::Place:
      for (int code = 0; code < kPlaceCodes; ++code) RangeTransfer.PlaceFlags[code] = step.places[code] ? 1 : 0;
      ApplyPlaceFilter();
      return StepRefusal::None;
    case Kind::Attribute:
      std::memcpy(RangeTransfer.AttrFlags, MatchAttributes(step.text).flags, sizeof RangeTransfer.AttrFlags);
      ApplyAttributeFilter();
      return StepRefusal::None;
    case Kind::Sort:
      SortBy(*step.sort);
      return StepRefusal::None;
    case Kind::Ascending:
      RangeTransfer.SortAscending = 1;
      return StepRefusal::None;
    case Kind::Descending:
      RangeTransfer.SortAscending = 0;
      return StepRefusal::None;
    case Kind::DamageMode:
      SetDamageMode(step.mode);
      return StepRefusal::None;
    case Kind::Undo:
      if (!SelectionRing.CanUndo()) return StepRefusal::NothingToUndo;
      SelectionRing.Undo();
      return StepRefusal::None;
    case Kind::Reset:
      if (!SelectionRing.CanUndo()) return StepRefusal::NothingToUndo;
      SelectionRing.ResetToAll();
      return StepRefusal::None;
  }
  return StepRefusal::None;
}

StepError RefusalError(StepRefusal refusal, const CatalogStep& step) {
  using Fault = StepError::Kind;
  switch (refusal) {
    case StepRefusal::None:
    case StepRefusal::NothingToUndo:
      return {.kind = Fault::NothingToUndo};
    case StepRefusal::DistancesNotARange:
      return {.kind = Fault::DistancesNotARange};
    case StepRefusal::BoundsReversed:
      return {.kind = Fault::BoundsReversed};
    case StepRefusal::NameRangeReversed:
      return {.kind = Fault::NameRangeReversed};
    case StepRefusal::AttributeNotInFile:
      return {.kind = Fault::AttributeNotInFile, .value = DecodeSjis(MatchAttributes(step.text).missing)};
  }
  return {.kind = Fault::NothingToUndo};
}

void AttributeFlags(const std::string& chars, uint8_t (&flags)[kMaxAttrChars]) {
  std::memcpy(flags, MatchAttributes(chars, true).flags, sizeof flags);
}

std::string AttributeCharacters(const uint8_t (&flags)[kMaxAttrChars]) {
  std::string chars;
  const std::size_t letters = AlphabetLetters();
  for (std::size_t k = 0; k < letters; ++k) {
    if (flags[k] != 0) chars += Alphabet().substr(2 * k, 2);
  }
  return chars;
}
