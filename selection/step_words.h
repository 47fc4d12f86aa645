// The words of a catalog step, as `vkcat` takes them on its command line
// ("--filter price=100..200", "--sort damage@1..3", "--undo"), and the text
// form built on them: one step per line, the step's word, then a blank and
// its argument when it has one. A step written out reads back as the same
// step.
//
// The layers of a step, each including only those before it:
// catalog_step (the value, applying it) <- step_words (its words and text
// form) <- step_chain (taking it: apply, then note; chains and chain files).
// docs/architecture.md has the checklist for a new kind of step.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selection/catalog_step.h"
#include "selection/step_error.h"

// The texts a step finds in names: what the name-contains dialog's box
// holds, and the table's search box, in Shift-JIS bytes.
constexpr std::size_t kContainsLimit = 59;

// A step kept in the text form but not run: a comment line, so that a
// reader that knows nothing of it passes it over. It holds the direction or
// formula the step ran under, then the step: "#disabled: --descending --sort price".
struct TDisabledLine {
  std::vector<TCatalogStep> Steps{};
  std::size_t Before = 0;  // how many of the steps that run stand before it
  std::size_t Line = 0;
};

struct TStepParse {
  std::vector<TCatalogStep> Steps{};
  std::vector<std::string> Typed{};       // each step's words as given, for messages (none for steps made as values)
  std::vector<std::size_t> Lines{};       // each step's line, when read from the text form
  std::optional<TStepError> Error{};      // then `steps` holds those before it
  std::vector<TDisabledLine> Disabled{};  // the text form's disabled lines; no run takes them
};

// A chain is a user's list of steps, a few dozen at most; a far longer one
// is no chain, and would keep its reader busy (a sort of 400 weapons takes
// up to 0.2 ms; these many, 0.4 s). The text form and the words hold at most
// this many steps that change the list; a direction or formula costs
// nothing and is not counted, so a saved chain, which may add one of each,
// reads back.
constexpr std::size_t kMaxSteps = 2000;

// Checks each step as far as it can be without the data file. Bounds and
// distances must be whole numbers in their ranges, texts must convert to
// Shift-JIS exactly; what is kept is in the form StepLine writes.
TStepParse ParseStepWords(const std::vector<std::string>& words);

// A chain file is a few lines; anything past this is not one, whoever
// reads it.
inline constexpr std::size_t kChainFileLimit = 1 << 20;

// The text form, one line per step; empty lines, comment lines (starting
// with '#'), a UTF-8 byte order mark and a CR before the line end are passed
// over. Errors carry the line.
TStepParse ReadStepLines(std::string_view text);
std::string StepLine(const TCatalogStep& step);                 // without its line end
std::string StepLines(const std::vector<TCatalogStep>& steps);  // each with "\n"
// The steps' lines on one line, parted by a blank: a step with the options
// written before it.
std::string StepWords(const std::vector<TCatalogStep>& steps);
// A disabled step's comment line, without its line end.
std::string DisabledLine(const std::vector<TCatalogStep>& steps);

// The refusal of step `index`, placed at its line or its number.
TStepError RefusedAt(const TStepParse& parsed, std::size_t index, TStepRefusal refusal);
