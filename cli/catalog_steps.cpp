/*
 * Turns a list of words into catalog steps and then carries the steps out on the selection.
 * Parsing looks each word up in a table and hands the next word to that entry's parser, which
 * fills in one CatalogStep or returns an error text; nothing in the selection changes meanwhile.
 * Running takes the finished steps in order and passes their values to the filters and sorts,
 * partly through the shared RangeTransfer and SelectionRing. In both halves an empty optional
 * means success, and the first error ends the work with the step's number and typed text in front.
 */
#include "cli/catalog_steps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cli/whole_number.h"
#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/sorting.h"
#include "base/sjis.h"

namespace {

using Kind = CatalogStep::Kind;

// The name-contains dialog holds 60 bytes with its NUL.
constexpr std::size_t kContainsLimit = 59;

// Place names in place-code order.
constexpr std::string_view kPlaceNames[kPlaceCodes] = {"one-hand", "one-or-both", "both-hands", "arm", "shoulder"};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "LOW..HIGH" split at its first "..".
bool SplitRange(std::string_view text, std::string& low, std::string& high) {
  // "10..20" gives low "10" and high "20". Either side may come out empty, as in "..20"; the
  // callers decide what that means.
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) return false;
  low = text.substr(0, dots);
  high = text.substr(dots + 2);
  return true;
}

// A step's text must convert exactly: a '?' in its place would match other names.
std::optional<std::string> EncodeOrRefuse(std::string_view utf8, std::string& sjis) {
  const SjisEncoding encoded = EncodeSjis(utf8);
  if (!encoded.ok) return Quoted(utf8) + " holds a character that Shift-JIS (CP932) cannot hold";
  sjis = encoded.bytes;
  return std::nullopt;
}

// An empty bound takes the caller's default, so "..20" is checked as 0..20. Other text must be a
// whole number that fits 16 signed bits.
std::optional<std::string> ReadBound(const std::string& text, long empty_value, long& value) {
  if (text.empty()) {
    value = empty_value;
    return std::nullopt;
  }
  const auto number = ReadWholeNumber(text, INT16_MIN, INT16_MAX);
  if (!number) return "bound " + Quoted(text) + " is not a whole number in -32768..32767";
  value = *number;
  return std::nullopt;
}

// "damage@FROM..TO" or "hit-rate@FROM..TO"; a plain key has no distances.
std::optional<std::string> ReadKeyName(std::string_view typed_key, std::string& name, CatalogStep& step) {
  // "damage@2..5" gives the name "damage", from "2" and to "5". Without an '@' the whole text is
  // the name and the step's distances stay untouched, which CheckDistances then reads as none
  // given.
  const std::size_t at = typed_key.find('@');
  name = typed_key.substr(0, at);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view range = typed_key.substr(at + 1);
  if (!SplitRange(range, step.from, step.to)) return "distances " + Quoted(range) + " are not FROM..TO";
  const auto from = ReadWholeNumber(step.from, 1, 9);
  const auto to = ReadWholeNumber(step.to, 1, 9);
  if (!from || !to) return "distances " + Quoted(range) + " are not both in 1..9";
  if (*from > *to) return "the first distance " + step.from + " is above the last " + step.to;
  return std::nullopt;
}

// Relies on ReadKeyName having run first, since a non-empty from is the sign that distances were
// typed.
std::optional<std::string> CheckDistances(const CatalogStep& step, bool needs_distance, const std::string& name) {
  const bool has_distance = !step.from.empty();
  if (needs_distance && !has_distance) return name + " needs distances: " + name + "@FROM..TO";
  if (!needs_distance && has_distance) return name + " takes no distances";
  return std::nullopt;
}

// Splits at the first '=', so a later one belongs to the value: "name-contains=a=b" looks for
// "a=b". The key name then decides how the value is read.
std::optional<std::string> ParseFilter(std::string_view arg, CatalogStep& step) {
  const std::size_t equals = arg.find('=');
  if (equals == std::string_view::npos) return "expected KEY=VALUE";
  const std::string_view value = arg.substr(equals + 1);
  std::string name;
  if (auto error = ReadKeyName(arg.substr(0, equals), name, step)) return error;

  // Refused here because these four keys have no use for distances, while the numeric keys are
  // checked further down, once their own needsDistance is known.
  if (name == "name-range" || name == "name-contains" || name == "place" || name == "attr") {
    if (auto error = CheckDistances(step, false, name)) return error;
  }
  if (name == "name-range") {
    step.kind = Kind::NameRange;
    std::string first, last;
    if (!SplitRange(value, first, last)) return Quoted(value) + " is not FIRST..LAST";
    if (auto error = EncodeOrRefuse(first, step.low)) return error;
    return EncodeOrRefuse(last, step.high);
  }
  if (name == "name-contains") {
    step.kind = Kind::NameContains;
    if (auto error = EncodeOrRefuse(value, step.text)) return error;
    // The limit counts Shift-JIS bytes, not characters: 29 double-byte characters take 58 bytes
    // and fit, 30 take 60 and are refused.
    if (step.text.size() > kContainsLimit) {
      return "the text is " + std::to_string(step.text.size()) + " bytes in Shift-JIS; at most " +
             std::to_string(kContainsLimit) + " fit";
    }
    return std::nullopt;
  }
  if (name == "place") {
    step.kind = Kind::Place;
    // "one-hand,arm" sets places[0] and places[3]. A repeated name sets the same flag again, and
    // an empty value passes without setting one.
    std::string_view rest = value;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view place = rest.substr(0, comma);
      bool known = false;
      for (int code = 0; code < kPlaceCodes; ++code) {
        if (place == kPlaceNames[code]) {
          step.places[code] = 1;
          known = true;
        }
      }
      if (!known) return "place " + Quoted(place) + " is not one of one-hand, one-or-both, both-hands, arm, shoulder";
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
      // Without this check "arm," would end the loop quietly, as the remaining text is already
      // empty.
      if (rest.empty()) return "a place name is missing after the last comma";
    }
    return std::nullopt;
  }
  if (name == "attr") {
    step.kind = Kind::Attribute;
    return EncodeOrRefuse(value, step.text);
  }

  // A name that matched none of the above must be a numeric key. The null check below lets RunStep
  // dereference step.key without testing it.
  step.kind = Kind::KeyRange;
  step.key = NumericKeyNamed(name);
  if (step.key == nullptr) return "unknown filter key " + Quoted(name);
  if (auto error = CheckDistances(step, step.key->needsDistance, name)) return error;
  if (!SplitRange(value, step.low, step.high)) return Quoted(value) + " is not LOW..HIGH";
  // The numbers serve only this check; the step keeps the bounds as text, and RunStep hands that
  // text to the filter. With the defaults, "..-5" is refused because its lower bound counts as 0.
  long low = 0, high = 0;
  if (auto error = ReadBound(step.low, 0, low)) return error;
  if (auto error = ReadBound(step.high, INT16_MAX, high)) return error;
  if (low > high) return "the lower bound " + std::to_string(low) + " is above the upper " + std::to_string(high);
  return std::nullopt;
}

// The key may carry distances just as a filter key does, but there is no '=' part. The sort must
// be known before CheckDistances can ask whether it needs them.
std::optional<std::string> ParseSort(std::string_view arg, CatalogStep& step) {
  step.kind = Kind::Sort;
  std::string name;
  if (auto error = ReadKeyName(arg, name, step)) return error;
  step.sort = SortKeyNamed(name);
  if (step.sort == nullptr) return "unknown sort key " + Quoted(name);
  return CheckDistances(step, NeedsDistance(*step.sort), name);
}

std::optional<std::string> ParseDamageMode(std::string_view arg, CatalogStep& step) {
  step.kind = Kind::DamageMode;
  const auto mode = ReadWholeNumber(arg, 0, kDamageModes - 1);
  if (!mode) return "damage mode " + Quoted(arg) + " is not one of 0..5";
  // The range check above keeps the value small enough for the narrowing cast.
  step.mode = static_cast<int16_t>(*mode);
  return std::nullopt;
}

using ArgumentParser = std::optional<std::string> (*)(std::string_view, CatalogStep&);

// One row of the table that maps a typed word to its step kind and, where it takes an argument, to
// the parser for it.
struct StepWord {
  std::string_view word;
  Kind kind;               // for the steps without an argument
  ArgumentParser parse;    // null: the step takes no argument
};

// The kind beside --filter is only a starting value: ParseFilter replaces it according to the key
// name.
constexpr StepWord kStepWords[] = {
    {"--filter", Kind::KeyRange, ParseFilter},
    {"--sort", Kind::Sort, ParseSort},
    {"--damage-mode", Kind::DamageMode, ParseDamageMode},
    {"--ascending", Kind::Ascending, nullptr},
    {"--descending", Kind::Descending, nullptr},
    {"--undo", Kind::Undo, nullptr},
    {"--reset", Kind::Reset, nullptr},
};

std::string StepName(std::size_t number, const std::string& typed) {
  return "step " + std::to_string(number) + " (" + typed + ")";
}

// The attribute characters' positions in AttrAlphabet become AttrFlags.
std::optional<std::string> SelectAttributes(const std::string& chars) {
  // The flags are shared between steps, so those of an earlier attribute filter must go first or
  // they would be added to this selection.
  std::memset(RangeTransfer.AttrFlags, 0, sizeof RangeTransfer.AttrFlags);
  const std::string_view alphabet = FieldText(AttrAlphabet);
  // Each alphabet entry takes two bytes, so the character at bytes 4 and 5 belongs to
  // AttrFlags[2]. The cap keeps the index within kMaxAttrChars.
  const std::size_t letters = std::min<std::size_t>(alphabet.size() / 2, kMaxAttrChars);
  std::size_t i = 0;
  while (i < chars.size()) {
    // A lead byte with a byte after it makes a two-byte character. A one-byte character can't
    // equal a two-byte entry, so it ends in the error below.
    const std::size_t width = IsSjisLeadByte(static_cast<unsigned char>(chars[i])) && i + 1 < chars.size() ? 2 : 1;
    const std::string_view character = std::string_view(chars).substr(i, width);
    bool found = false;
    for (std::size_t k = 0; k < letters; ++k) {
      if (alphabet.substr(2 * k, 2) == character) {
        RangeTransfer.AttrFlags[k] = 1;
        found = true;
      }
    }
    if (!found) return "attribute " + Quoted(DecodeSjis(character)) + " does not occur in the file";
    i += width;
  }
  return std::nullopt;
}

// Expects a step that ParseCatalogSteps accepted, with key or sort set for its kind. Distances are
// converted before the filter or sort runs, and a failed conversion returns before either.
std::optional<std::string> RunStep(const CatalogStep& step) {
  switch (step.kind) {
    case Kind::KeyRange:
      if (step.key->needsDistance && !ConvertDistanceTexts(step.from.c_str(), step.to.c_str())) {
        return "the distances are not a range in 1..9";
      }
      if (!ApplyKeyRangeFilter(*step.key, step.low.c_str(), step.high.c_str())) {
        return "the lower bound is above the upper";
      }
      return std::nullopt;
    case Kind::NameRange:
      if (!ApplyNameRangeFilter(step.low.c_str(), step.high.c_str())) {
        return "the first character comes after the last in code order";
      }
      return std::nullopt;
    case Kind::NameContains:
      ApplyNameContainsFilter(step.text.c_str());
      return std::nullopt;
    case Kind::Place:
      // Writes the flag of each place code, zeros included, so that places chosen by an earlier
      // step don't linger.
      for (int code = 0; code < kPlaceCodes; ++code) RangeTransfer.PlaceFlags[code] = step.places[code];
      ApplyPlaceFilter();
      return std::nullopt;
    case Kind::Attribute:
      // Checked here and not while parsing, because the answer depends on the alphabet of the
      // catalog in use.
      if (auto error = SelectAttributes(step.text)) return error;
      ApplyAttributeFilter();
      return std::nullopt;
    case Kind::Sort:
      if (NeedsDistance(*step.sort) && !ConvertDistanceTexts(step.from.c_str(), step.to.c_str())) {
        return "the distances are not a range in 1..9";
      }
      SortBy(*step.sort);
      return std::nullopt;
    case Kind::Ascending:
      // Only the direction changes here; no sort is run by this step.
      RangeTransfer.SortAscending = 1;
      return std::nullopt;
    case Kind::Descending:
      RangeTransfer.SortAscending = 0;
      return std::nullopt;
    case Kind::DamageMode:
      SetDamageMode(step.mode);
      return std::nullopt;
    case Kind::Undo:
      // The menu grays undo and back-to-all while there is nothing to undo.
      if (SelectionRing.CanUndo()) SelectionRing.Undo();
      return std::nullopt;
    case Kind::Reset:
      // With nothing to undo the step counts as done and leaves the ring as it is.
      if (SelectionRing.CanUndo()) SelectionRing.ResetToAll();
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// On an error, steps holds those parsed before the bad one and error is set, so callers should
// look at error first.
StepParse ParseCatalogSteps(const std::vector<std::string>& words) {
  StepParse result;
  std::size_t i = 0;
  while (i < words.size()) {
    const std::string& word = words[i];
    CatalogStep step;
    step.typed = word;
    // Steps are counted from 1, and arguments don't count: in "--sort KEY --undo" the undo is step
    // 2.
    const std::size_t number = result.steps.size() + 1;
    const StepWord* found = nullptr;
    for (const StepWord& w : kStepWords) {
      if (word == w.word) found = &w;
    }
    if (found == nullptr) {
      result.error = StepName(number, step.typed) + ": unknown step";
      return result;
    }
    step.kind = found->kind;
    ++i;
    if (found->parse != nullptr) {
      if (i == words.size()) {
        result.error = StepName(number, step.typed) + ": its argument is missing";
        return result;
      }
      // The following word is taken as the argument whatever it looks like, so in "--sort --undo"
      // the second word goes to ParseSort as a key name. It joins typed before parsing so that an
      // error can quote both.
      step.typed += " " + words[i];
      if (auto error = found->parse(words[i], step)) {
        result.error = StepName(number, step.typed) + ": " + *error;
        return result;
      }
      ++i;
    }
    result.steps.push_back(std::move(step));
  }
  return result;
}

// Steps before a failed one keep their effect on the selection; nothing is rolled back.
std::optional<std::string> RunCatalogSteps(const std::vector<CatalogStep>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (auto error = RunStep(steps[i])) return StepName(i + 1, steps[i].typed) + ": " + *error;
  }
  return std::nullopt;
}
