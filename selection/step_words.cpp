/*
 * Reads catalog steps from words or text lines and writes them back. Both readers look a word up
 * in kStepWords and hand it to ParseOne, which calls that word's parser to fill a TCatalogStep; an
 * empty Fault means success. Faults start without a position, and the outer readers add it with
 * Placed. Reading stops at the first fault and leaves the steps before it in the result. StepLine
 * writes what the parsers read and the other writers build on it, so a change to a step's spelling
 * has to be made on both sides.
 */
#include "selection/step_words.h"

#include <cstdint>

#include "base/sjis.h"
#include "base/whole_number.h"
#include "selection/damage.h"

namespace {

using TKind = TCatalogStep::TKind;

// What makes a comment line a disabled step.
constexpr std::string_view kDisabledMark = "#disabled: ";

// Place names in place-code order.
constexpr std::string_view kPlaceNames[kPlaceCodes] = {"one-hand", "one-or-both", "both-hands", "arm", "shoulder"};

using Fault = std::optional<TStepError>;
using FaultKind = TStepError::TKind;

// Line, Step and Typed keep their defaults until Placed fills them. The views are copied, so a
// fault may outlive the text it was cut from.
TStepError FaultOf(FaultKind kind, std::string_view value = {}, std::string_view other = {}) {
  return {.Kind = kind, .Value = std::string(value), .Other = std::string(other)};
}

// "LOW..HIGH" split at its first "..".
bool SplitRange(std::string_view text, std::string& low, std::string& high) {
  // Later dots stay in the upper part: "a..b..c" splits into "a" and "b..c", so a first name
  // cannot itself hold "..".
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) return false;
  low = text.substr(0, dots);
  high = text.substr(dots + 2);
  return true;
}

// A step's text must convert exactly: a '?' in its place would match other names.
Fault EncodeOrRefuse(std::string_view utf8, std::string& sjis) {
  const TSjisEncoding encoded = EncodeSjis(utf8);
  if (!encoded.Ok) return FaultOf(FaultKind::NotShiftJis, utf8);
  sjis = encoded.Bytes;
  return std::nullopt;
}

// A bound in its written form: an empty one stays empty (0 below, 32767 or
// a wide key's largest value above).
Fault ReadBound(const std::string& text, bool wide, std::optional<int32_t>& bound) {
  if (text.empty()) return std::nullopt;
  // A number outside the key's width is refused, not clamped: 40000 is a fault for a 16-bit key
  // and a bound for a wide one. The range goes into the fault as its second value, for the
  // message.
  const auto number = wide ? ReadWholeNumber(text, INT32_MIN, INT32_MAX) : ReadWholeNumber(text, INT16_MIN, INT16_MAX);
  if (!number) return FaultOf(FaultKind::BoundNotWhole, text, wide ? "-2147483648..2147483647" : "-32768..32767");
  bound = static_cast<int32_t>(*number);
  return std::nullopt;
}

// A text the dialogs would hold: Shift-JIS, within the name-contains box.
Fault ReadBoxText(std::string_view value, std::string& sjis) {
  if (auto error = EncodeOrRefuse(value, sjis)) return error;
  // The length is counted in Shift-JIS bytes after conversion: 30 double-byte characters make 60
  // bytes and are refused, while 29 make 58 and fit.
  if (sjis.size() > kContainsLimit) {
    return FaultOf(FaultKind::TextTooLong, std::to_string(sjis.size()), std::to_string(kContainsLimit));
  }
  return std::nullopt;
}

// "damage@FROM..TO" or "hit-rate@FROM..TO"; a plain key has no distances.
Fault ReadKeyName(std::string_view typed_key, std::string& name, TCatalogStep& step) {
  // For "damage@1..3" the name is "damage" and the range "1..3". Without an '@' the whole key is
  // the name and the step's distances are left untouched.
  const std::size_t at = typed_key.find('@');
  name = typed_key.substr(0, at);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view range = typed_key.substr(at + 1);
  std::string from_text, to_text;
  if (!SplitRange(range, from_text, to_text)) return FaultOf(FaultKind::DistancesNotFromTo, range);
  // The lowest distance is 1, which keeps 0 free to mean that none were given; CheckDistances
  // relies on that.
  const auto from = ReadWholeNumber(from_text, 1, kDistances);
  const auto to = ReadWholeNumber(to_text, 1, kDistances);
  if (!from || !to) return FaultOf(FaultKind::DistancesOutOfRange, range);
  // Equal ends pass, so "2..2" stands for a single distance.
  if (*from > *to) return FaultOf(FaultKind::DistancesReversed, from_text, to_text);
  step.From = static_cast<int16_t>(*from);
  step.To = static_cast<int16_t>(*to);
  return std::nullopt;
}

// Settles whether the key and the typed distances agree. It must run after ReadKeyName, which
// alone sets From while parsing, and it faults both a missing range and one the key has no use
// for.
Fault CheckDistances(const TCatalogStep& step, bool needs_distance, const std::string& name) {
  const bool has_distance = step.From != 0;
  if (needs_distance && !has_distance) return FaultOf(FaultKind::NeedsDistances, name);
  if (!needs_distance && has_distance) return FaultOf(FaultKind::TakesNoDistances, name);
  return std::nullopt;
}

Fault ParseFilter(std::string_view arg, TCatalogStep& step) {
  // Only the first '=' parts key from value, so "name-contains=a=b" looks for "a=b".
  const std::size_t equals = arg.find('=');
  if (equals == std::string_view::npos) return FaultOf(FaultKind::NotKeyValue);
  const std::string_view value = arg.substr(equals + 1);
  std::string name;
  if (auto error = ReadKeyName(arg.substr(0, equals), name, step)) return error;

  // These keys never take distances, so "place@1..2=arm" is refused before its value is read. A
  // numeric key is checked further down, once its table entry tells whether it needs them.
  if (name == "name-range" || name == "name-contains" || name == "place" || name == "attr") {
    if (auto error = CheckDistances(step, false, name)) return error;
  }
  if (name == "name-range") {
    step.Kind = TKind::NameRange;
    std::string first, last;
    if (!SplitRange(value, first, last)) return FaultOf(FaultKind::NotFirstLast, value);
    if (auto error = EncodeOrRefuse(first, step.First)) return error;
    return EncodeOrRefuse(last, step.Last);
  }
  if (name == "name-contains") {
    step.Kind = TKind::NameContains;
    return ReadBoxText(value, step.Text);
  }
  if (name == "place") {
    step.Kind = TKind::Place;
    // For "arm,shoulder" the first pass sets the flag of "arm" and leaves "shoulder"; the second
    // finds no comma and ends the loop. An empty value skips the loop and gives a step with no
    // place set, which StepLine writes as "place=" again.
    std::string_view rest = value;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view place = rest.substr(0, comma);
      bool known = false;
      for (int code = 0; code < kPlaceCodes; ++code) {
        if (place == kPlaceNames[code]) {
          // Flags keep neither order nor repeats: "shoulder,arm,arm" is written back as
          // "arm,shoulder".
          step.Places[code] = true;
          known = true;
        }
      }
      if (!known) return FaultOf(FaultKind::UnknownPlace, place);
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
      // Without this check "arm," would end the loop as if the list were complete. A comma at the
      // front or a doubled one gives an empty name instead, which is refused as unknown.
      if (rest.empty()) return FaultOf(FaultKind::PlaceMissing);
    }
    return std::nullopt;
  }
  // Only the conversion is checked here. The name-contains limit does not apply, and whether the
  // loaded file has the attribute is a matter for when the step is taken.
  if (name == "attr") {
    step.Kind = TKind::Attribute;
    return EncodeOrRefuse(value, step.Text);
  }

  // Any name not handled above has to be a numeric key. The lookup comes first because the
  // distance check and the width of the bounds both depend on the key found.
  step.Kind = TKind::KeyRange;
  step.Key = NumericKeyNamed(name);
  if (step.Key == nullptr) return FaultOf(FaultKind::UnknownFilterKey, name);
  if (auto error = CheckDistances(step, step.Key->NeedsDistance, name)) return error;
  std::string low, high;
  if (!SplitRange(value, low, high)) return FaultOf(FaultKind::NotLowHigh, value);
  if (auto error = ReadBound(low, step.Key->Wide, step.Low)) return error;
  if (auto error = ReadBound(high, step.Key->Wide, step.High)) return error;
  // The bounds are compared with open sides filled in, so one typed bound can be out of order too:
  // "..-5" has 0 below and is refused as 0 > -5. Equal bounds pass.
  if (LowerBoundOf(step) > UpperBoundOf(step))
    return FaultOf(FaultKind::BoundsInOrder, std::to_string(LowerBoundOf(step)), std::to_string(UpperBoundOf(step)));
  return std::nullopt;
}

// The whole argument is the key, with distances where it needs them, as in "damage@1..3". The key
// must be known before its need for distances can be checked.
Fault ParseSort(std::string_view arg, TCatalogStep& step) {
  step.Kind = TKind::Sort;
  std::string name;
  if (auto error = ReadKeyName(arg, name, step)) return error;
  step.Sort = SortKeyNamed(name);
  if (step.Sort == nullptr) return FaultOf(FaultKind::UnknownSortKey, name);
  return CheckDistances(step, NeedsDistance(*step.Sort), name);
}

// The table's search box holds as much as the name-contains box.
Fault ParseSearch(std::string_view arg, TCatalogStep& step) {
  step.Kind = TKind::Search;
  return ReadBoxText(arg, step.Text);
}

// Accepts 0 up to kDamageModes - 1; anything else is reported as it was typed.
Fault ParseDamageMode(std::string_view arg, TCatalogStep& step) {
  step.Kind = TKind::DamageMode;
  const auto mode = ReadWholeNumber(arg, 0, kDamageModes - 1);
  if (!mode) return FaultOf(FaultKind::DamageModeUnknown, arg);
  step.Mode = static_cast<int16_t>(*mode);
  return std::nullopt;
}

using ArgumentParser = Fault (*)(std::string_view, TCatalogStep&);

// Ties a word to the way its step is read. Adding a row makes the word known to the command line,
// the text form and disabled lines at once.
struct TStepWord {
  std::string_view Word;
  TKind Kind;            // for the steps without an argument
  ArgumentParser Parse;  // null: the step takes no argument
};

// For a word with a parser, Kind is only a starting value: ParseFilter replaces KeyRange with the
// filter's own kind. ParseDisabled also judges a word by this Kind before reading its argument, so
// it must agree with the parsed step on whether the list changes.
constexpr TStepWord kStepWords[] = {
    {"--filter", TKind::KeyRange, ParseFilter}, {"--sort", TKind::Sort, ParseSort},
    {"--search", TKind::Search, ParseSearch},   {"--damage-mode", TKind::DamageMode, ParseDamageMode},
    {"--ascending", TKind::Ascending, nullptr}, {"--descending", TKind::Descending, nullptr},
    {"--undo", TKind::Undo, nullptr},           {"--reset", TKind::Reset, nullptr},
};

// The word must match in full, letter case included. The pointer leads into the constant table and
// stays valid; null means an unknown word.
const TStepWord* FindWord(std::string_view word) {
  for (const TStepWord& w : kStepWords) {
    if (word == w.Word) return &w;
  }
  return nullptr;
}

// Rows with a parser are passed over, since their word alone would not be a complete step; for
// such a kind the result is empty.
std::string WordOf(TKind kind) {
  for (const TStepWord& w : kStepWords) {
    if (w.Kind == kind && w.Parse == nullptr) return std::string(w.Word);
  }
  return {};
}

// The fault placed at its step: the step's number and its line in the text
// form (0 for words), as given.
TStepError Placed(TStepError fault, std::size_t step, std::size_t line, const std::string& typed) {
  fault.Step = step;
  fault.Line = line;
  fault.Typed = typed;
  return fault;
}

// One step from its word and, when it takes one, its argument.
Fault ParseOne(const TStepWord& word, const std::string* argument, TCatalogStep& step) {
  step.Kind = word.Kind;
  if (word.Parse == nullptr) return std::nullopt;
  // A null argument differs from an empty one: "--search" alone is a fault, while "--search " with
  // its blank passes an empty text to the parser.
  if (argument == nullptr) return FaultOf(FaultKind::ArgumentMissing, word.Word);
  return word.Parse(*argument, step);
}

// An unset bound is written as nothing, so a low of 100 with no high gives "100.." and reads back
// as open rather than as a fixed limit.
std::string WrittenBound(const std::optional<int32_t>& bound) { return bound ? std::to_string(*bound) : std::string(); }

// The reverse of ReadKeyName: "damage" with distances 1 and 3 becomes "damage@1..3".
std::string KeyWithDistances(const char* name, const TCatalogStep& step, bool needs_distance) {
  std::string key = name;
  if (needs_distance) key += "@" + std::to_string(step.From) + ".." + std::to_string(step.To);
  return key;
}

// The fault of a list-changing step past the kMaxSteps that fit.
TStepError TooManySteps(std::size_t step, std::size_t line, const std::string& typed) {
  return Placed(FaultOf(FaultKind::TooManySteps, {}, std::to_string(kMaxSteps)), step, line, typed);
}

// One line of the text form: the step's word, then a blank and its argument.
Fault ParseLine(std::string_view line, TCatalogStep& step) {
  // Only the first blank separates, so "--search long sword" looks for "long sword", and a second
  // blank in a row belongs to the argument.
  const std::size_t blank = line.find(' ');
  const std::string word(line.substr(0, blank));
  const TStepWord* found = FindWord(word);
  if (found == nullptr) return FaultOf(FaultKind::UnknownStep, word);
  // A trailing blank is enough to count as an argument here, so "--undo " is refused.
  if (found->Parse == nullptr && blank != std::string_view::npos) return FaultOf(FaultKind::TakesNoArgument, word);
  const std::string argument = blank == std::string_view::npos ? std::string() : std::string(line.substr(blank + 1));
  return ParseOne(*found, blank == std::string_view::npos ? nullptr : &argument, step);
}

// A disabled line after its mark: direction and formula words, each with its
// argument, then one step that acts on the list, which takes the rest of the
// line as a step line does.
Fault ParseDisabled(std::string_view text, std::vector<TCatalogStep>& steps) {
  // For "--descending --sort price" the first pass cuts "--descending" at its blank, parses it and
  // drops 13 characters. The second finds a word that changes the list and leaves the loop with
  // "--sort price".
  for (;;) {
    const std::size_t blank = text.find(' ');
    const TStepWord* found = FindWord(text.substr(0, blank));
    const bool option = found != nullptr && !ChangesTheList(TCatalogStep{.Kind = found->Kind});
    if (!option) break;
    // An option's own words end at the blank after its argument.
    std::size_t end = blank;
    // The search starts after the blank that follows the word: "--damage-mode 1 --sort price" is
    // cut after the "1". An option's argument therefore cannot contain a blank.
    if (found->Parse != nullptr && blank != std::string_view::npos) end = text.find(' ', blank + 1);
    // An option that runs to the end of the line leaves no step to disable.
    if (end == std::string_view::npos) return FaultOf(FaultKind::DisabledNotAStep);
    TCatalogStep step;
    if (auto error = ParseLine(text.substr(0, end), step)) return error;
    steps.push_back(std::move(step));
    text.remove_prefix(end + 1);
  }
  TCatalogStep step;
  if (auto error = ParseLine(text, step)) return error;
  // Undo and reset are refused even when they parse: a disabled line must end in a step such as a
  // filter, search or sort.
  if (!ChangesTheList(step) || step.Kind == TKind::Undo || step.Kind == TKind::Reset)
    return FaultOf(FaultKind::DisabledNotAStep);
  steps.push_back(std::move(step));
  return std::nullopt;
}

}  // namespace

TStepParse ParseStepWords(const std::vector<std::string>& words) {
  TStepParse result;
  std::size_t i = 0, changing = 0;
  while (i < words.size()) {
    const std::string& word = words[i];
    // Steps holds only the accepted ones, so the step being read is the next number, counted from
    // 1.
    const std::size_t number = result.Steps.size() + 1;
    const TStepWord* found = FindWord(word);
    if (found == nullptr) {
      result.Error = Placed(FaultOf(FaultKind::UnknownStep, word), number, 0, word);
      return result;
    }
    ++i;
    // The next word is taken as the argument whatever it looks like: in "--sort --undo" the key is
    // "--undo". At the end of the words the pointer stays null and ParseOne reports the missing
    // argument.
    const std::string* argument = found->Parse != nullptr && i < words.size() ? &words[i] : nullptr;
    const std::string typed = argument ? word + " " + *argument : word;
    if (argument) ++i;
    TCatalogStep step;
    if (auto error = ParseOne(*found, argument, step)) {
      result.Error = Placed(*error, number, 0, typed);
      return result;
    }
    // The count rises only for a step that changes the list. The first 2000 are kept and the next
    // one ends the reading without being added.
    if (ChangesTheList(step) && ++changing > kMaxSteps) {
      result.Error = TooManySteps(number, 0, typed);
      return result;
    }
    result.Steps.push_back(std::move(step));
    result.Typed.push_back(typed);
  }
  return result;
}

TStepParse ReadStepLines(std::string_view text) {
  TStepParse result;
  std::size_t line_number = 0, changing = 0;
  // A byte order mark left in place would become part of the first word and make it unknown.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Comments and empty lines count too, so a fault names the line an editor shows.
    ++line_number;
    // Every carriage return before the line's end goes: one kept would end
    // the step's value and not come back when the step is written again.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t number = result.Steps.size() + 1;
    // This test has to come before the one for '#', which would pass a disabled line over as a
    // plain comment.
    if (line.starts_with(kDisabledMark)) {
      // Before records the line's place among the running steps: after two of them it is 2.
      // Disabled steps do not enter Steps and so do not advance the step numbers.
      TDisabledLine disabled{.Before = result.Steps.size(), .Line = line_number};
      if (auto error = ParseDisabled(std::string_view(line).substr(kDisabledMark.size()), disabled.Steps)) {
        result.Error = Placed(*error, number, line_number, line);
        return result;
      }
      // Its step changes the list once enabled, and costs a line of the
      // chain window meanwhile: it counts.
      if (++changing > kMaxSteps) {
        result.Error = TooManySteps(number, line_number, line);
        return result;
      }
      result.Disabled.push_back(std::move(disabled));
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    TCatalogStep step;
    if (auto error = ParseLine(line, step)) {
      result.Error = Placed(*error, number, line_number, line);
      return result;
    }
    if (ChangesTheList(step) && ++changing > kMaxSteps) {
      result.Error = TooManySteps(result.Steps.size() + 1, line_number, line);
      return result;
    }
    result.Steps.push_back(std::move(step));
    result.Typed.push_back(line);
    result.Lines.push_back(line_number);
  }
  return result;
}

std::string StepLine(const TCatalogStep& step) {
  // Key must be set for a KeyRange and Sort for a Sort, as the parsers leave them. Texts are held
  // in Shift-JIS and go back to UTF-8 here. With no default case, a compiler can warn when a new
  // kind is not handled.
  switch (step.Kind) {
    case TKind::KeyRange:
      return "--filter " + KeyWithDistances(step.Key->Name, step, step.Key->NeedsDistance) + "=" +
             WrittenBound(step.Low) + ".." + WrittenBound(step.High);
    case TKind::NameRange:
      return "--filter name-range=" + DecodeSjis(step.First) + ".." + DecodeSjis(step.Last);
    case TKind::NameContains:
      return "--filter name-contains=" + DecodeSjis(step.Text);
    case TKind::Place: {
      std::string list;
      for (int code = 0; code < kPlaceCodes; ++code) {
        if (!step.Places[code]) continue;
        if (!list.empty()) list += ",";
        list += kPlaceNames[code];
      }
      return "--filter place=" + list;
    }
    case TKind::Attribute:
      return "--filter attr=" + DecodeSjis(step.Text);
    case TKind::Search:
      return "--search " + DecodeSjis(step.Text);
    case TKind::Sort:
      return "--sort " + KeyWithDistances(step.Sort->Name, step, NeedsDistance(*step.Sort));
    case TKind::DamageMode:
      return "--damage-mode " + std::to_string(step.Mode);
    case TKind::Ascending:
    case TKind::Descending:
    case TKind::Undo:
    case TKind::Reset:
      return WordOf(step.Kind);
  }
  return {};
}

std::string StepLines(const std::vector<TCatalogStep>& steps) {
  std::string text;
  for (const TCatalogStep& step : steps) text += StepLine(step) + "\n";
  return text;
}

// The result can be taken apart again only if the step that changes the list comes last, because
// its argument runs to the end of the line.
std::string StepWords(const std::vector<TCatalogStep>& steps) {
  std::string words;
  for (const TCatalogStep& step : steps) {
    if (!words.empty()) words += ' ';
    words += StepLine(step);
  }
  return words;
}

// Expects the options first and then one step that changes the list, the order ParseDisabled
// reads.
std::string DisabledLine(const std::vector<TCatalogStep>& steps) {
  return std::string(kDisabledMark) + StepWords(steps);
}

// The index counts from 0 and must lie within Steps, while the step number reported is one higher.
// Lines and Typed may be shorter than Steps, so each is checked by itself.
TStepError RefusedAt(const TStepParse& parsed, std::size_t index, TStepRefusal refusal) {
  const std::size_t line = index < parsed.Lines.size() ? parsed.Lines[index] : 0;
  // Steps made as values (a replay) have no words as typed: their text form stands in.
  const std::string typed = index < parsed.Typed.size() ? parsed.Typed[index] : StepLine(parsed.Steps[index]);
  return Placed(RefusalError(refusal, parsed.Steps[index]), index + 1, line, typed);
}
