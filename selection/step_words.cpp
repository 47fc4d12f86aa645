#include "selection/step_words.h"

#include <cstdint>

#include "selection/damage.h"
#include "base/sjis.h"
#include "selection/typed_number.h"
#include "selection/whole_number.h"

namespace {

using Kind = CatalogStep::Kind;

// The name-contains dialog holds 60 bytes with its NUL.
constexpr std::size_t kContainsLimit = 59;

// Place names in place-code order.
constexpr std::string_view kPlaceNames[kPlaceCodes] = {"one-hand", "one-or-both", "both-hands", "arm", "shoulder"};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "LOW..HIGH" split at its first "..".
bool SplitRange(std::string_view text, std::string& low, std::string& high) {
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

// A bound in its written form: empty stays empty (0 below, 32767 above).
std::optional<std::string> ReadBound(std::string& text, long empty_value, long& value) {
  if (text.empty()) {
    value = empty_value;
    return std::nullopt;
  }
  const auto number = ReadWholeNumber(text, INT16_MIN, INT16_MAX);
  if (!number) return "bound " + Quoted(text) + " is not a whole number in -32768..32767";
  value = *number;
  text = std::to_string(value);
  return std::nullopt;
}

// "damage@FROM..TO" or "hit-rate@FROM..TO"; a plain key has no distances.
std::optional<std::string> ReadKeyName(std::string_view typed_key, std::string& name, CatalogStep& step) {
  const std::size_t at = typed_key.find('@');
  name = typed_key.substr(0, at);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view range = typed_key.substr(at + 1);
  if (!SplitRange(range, step.from, step.to)) return "distances " + Quoted(range) + " are not FROM..TO";
  const auto from = ReadWholeNumber(step.from, 1, kDistances);
  const auto to = ReadWholeNumber(step.to, 1, kDistances);
  if (!from || !to) return "distances " + Quoted(range) + " are not both in 1..9";
  if (*from > *to) return "the first distance " + step.from + " is above the last " + step.to;
  step.from = std::to_string(*from);
  step.to = std::to_string(*to);
  return std::nullopt;
}

std::optional<std::string> CheckDistances(const CatalogStep& step, bool needs_distance, const std::string& name) {
  const bool has_distance = !step.from.empty();
  if (needs_distance && !has_distance) return name + " needs distances: " + name + "@FROM..TO";
  if (!needs_distance && has_distance) return name + " takes no distances";
  return std::nullopt;
}

std::optional<std::string> ParseFilter(std::string_view arg, CatalogStep& step) {
  const std::size_t equals = arg.find('=');
  if (equals == std::string_view::npos) return "expected KEY=VALUE";
  const std::string_view value = arg.substr(equals + 1);
  std::string name;
  if (auto error = ReadKeyName(arg.substr(0, equals), name, step)) return error;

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
    if (step.text.size() > kContainsLimit) {
      return "the text is " + std::to_string(step.text.size()) + " bytes in Shift-JIS; at most " +
             std::to_string(kContainsLimit) + " fit";
    }
    return std::nullopt;
  }
  if (name == "place") {
    step.kind = Kind::Place;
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
      if (rest.empty()) return "a place name is missing after the last comma";
    }
    return std::nullopt;
  }
  if (name == "attr") {
    step.kind = Kind::Attribute;
    return EncodeOrRefuse(value, step.text);
  }

  step.kind = Kind::KeyRange;
  step.key = NumericKeyNamed(name);
  if (step.key == nullptr) return "unknown filter key " + Quoted(name);
  if (auto error = CheckDistances(step, step.key->needsDistance, name)) return error;
  if (!SplitRange(value, step.low, step.high)) return Quoted(value) + " is not LOW..HIGH";
  long low = 0, high = 0;
  if (auto error = ReadBound(step.low, 0, low)) return error;
  if (auto error = ReadBound(step.high, INT16_MAX, high)) return error;
  if (low > high) return "the lower bound " + std::to_string(low) + " is above the upper " + std::to_string(high);
  return std::nullopt;
}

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
  step.mode = static_cast<int16_t>(*mode);
  return std::nullopt;
}

using ArgumentParser = std::optional<std::string> (*)(std::string_view, CatalogStep&);

struct StepWord {
  std::string_view word;
  Kind kind;             // for the steps without an argument
  ArgumentParser parse;  // null: the step takes no argument
};

constexpr StepWord kStepWords[] = {
    {"--filter", Kind::KeyRange, ParseFilter},
    {"--sort", Kind::Sort, ParseSort},
    {"--damage-mode", Kind::DamageMode, ParseDamageMode},
    {"--ascending", Kind::Ascending, nullptr},
    {"--descending", Kind::Descending, nullptr},
    {"--undo", Kind::Undo, nullptr},
    {"--reset", Kind::Reset, nullptr},
};

const StepWord* FindWord(std::string_view word) {
  for (const StepWord& w : kStepWords) {
    if (word == w.word) return &w;
  }
  return nullptr;
}

std::string WordOf(Kind kind) {
  for (const StepWord& w : kStepWords) {
    if (w.kind == kind && w.parse == nullptr) return std::string(w.word);
  }
  return {};
}

std::string StepName(std::size_t number, const std::string& typed) {
  return "step " + std::to_string(number) + " (" + typed + ")";
}

// One step from its word and, when it takes one, its argument.
std::optional<std::string> ParseOne(const StepWord& word, const std::string* argument, CatalogStep& step) {
  step.kind = word.kind;
  if (word.parse == nullptr) return std::nullopt;
  if (argument == nullptr) return "its argument is missing";
  return word.parse(*argument, step);
}

// A bound or distance typed into a dialog, in the strict form: as the menu
// reads it, with an empty bound left empty.
std::string WrittenNumber(const std::string& typed) {
  return typed.empty() ? std::string() : std::to_string(ReadTypedNumber(typed.c_str()));
}

std::string KeyWithDistances(const char* name, const CatalogStep& step, bool needs_distance) {
  std::string key = name;
  if (needs_distance) key += "@" + std::to_string(ReadTypedNumber(step.from.c_str())) + ".." +
                             std::to_string(ReadTypedNumber(step.to.c_str()));
  return key;
}

}  // namespace

StepParse ParseStepWords(const std::vector<std::string>& words) {
  StepParse result;
  std::size_t i = 0;
  while (i < words.size()) {
    const std::string& word = words[i];
    const std::size_t number = result.steps.size() + 1;
    const StepWord* found = FindWord(word);
    if (found == nullptr) {
      result.error = StepName(number, word) + ": unknown step";
      return result;
    }
    ++i;
    const std::string* argument = found->parse != nullptr && i < words.size() ? &words[i] : nullptr;
    const std::string typed = argument ? word + " " + *argument : word;
    if (argument) ++i;
    CatalogStep step;
    if (auto error = ParseOne(*found, argument, step)) {
      result.error = StepName(number, typed) + ": " + *error;
      return result;
    }
    result.steps.push_back(std::move(step));
    result.typed.push_back(typed);
  }
  return result;
}

StepParse ReadStepLines(std::string_view text) {
  StepParse result;
  std::size_t line_number = 0;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    const std::string where = "line " + std::to_string(line_number) + " (" + line + "): ";
    const StepWord* found = FindWord(word);
    if (found == nullptr) {
      result.error = where + "unknown step";
      return result;
    }
    if (found->parse == nullptr && blank != std::string::npos) {
      result.error = where + "takes no argument";
      return result;
    }
    CatalogStep step;
    if (auto error = ParseOne(*found, blank == std::string::npos ? nullptr : &argument, step)) {
      result.error = where + *error;
      return result;
    }
    result.steps.push_back(std::move(step));
    result.typed.push_back(line);
    result.lines.push_back(line_number);
  }
  return result;
}

std::string StepLine(const CatalogStep& step) {
  switch (step.kind) {
    case Kind::KeyRange:
      return "--filter " + KeyWithDistances(step.key->name, step, step.key->needsDistance) + "=" +
             WrittenNumber(step.low) + ".." + WrittenNumber(step.high);
    case Kind::NameRange:
      return "--filter name-range=" + DecodeSjis(step.low) + ".." + DecodeSjis(step.high);
    case Kind::NameContains:
      return "--filter name-contains=" + DecodeSjis(step.text);
    case Kind::Place: {
      std::string list;
      for (int code = 0; code < kPlaceCodes; ++code) {
        if (step.places[code] == 0) continue;
        if (!list.empty()) list += ",";
        list += kPlaceNames[code];
      }
      return "--filter place=" + list;
    }
    case Kind::Attribute:
      return "--filter attr=" + DecodeSjis(step.text);
    case Kind::Sort:
      return "--sort " + KeyWithDistances(step.sort->name, step, NeedsDistance(*step.sort));
    case Kind::DamageMode:
      return "--damage-mode " + std::to_string(step.mode);
    case Kind::Ascending:
    case Kind::Descending:
    case Kind::Undo:
    case Kind::Reset:
      return WordOf(step.kind);
  }
  return {};
}

std::string StepLines(const std::vector<CatalogStep>& steps) {
  std::string text;
  for (const CatalogStep& step : steps) text += StepLine(step) + "\n";
  return text;
}

std::optional<std::string> RunParsedSteps(const StepParse& parsed) {
  for (std::size_t i = 0; i < parsed.steps.size(); ++i) {
    const StepRefusal refusal = ApplyCatalogStep(parsed.steps[i]);
    if (refusal == StepRefusal::None || refusal == StepRefusal::NothingToUndo) continue;
    return StepWhere(parsed, i) + ": " + RefusalMessage(refusal, parsed.steps[i]);
  }
  return std::nullopt;
}

std::string StepWhere(const StepParse& parsed, std::size_t index) {
  if (index < parsed.lines.size())
    return "line " + std::to_string(parsed.lines[index]) + " (" + parsed.typed[index] + ")";
  return StepName(index + 1, parsed.typed[index]);
}
