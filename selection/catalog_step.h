// One catalog step: a filter of any kind, a sort, a direction, a damage
// formula, undo or back-to-all, as one value, with what its dialogs returned
// already read as the menu reads it. The menu handlers build it from their
// dialogs and `vkcat` from its words (step_words.h); the chain layer
// (step_chain.h) applies it with ApplyCatalogStep, then notes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/catalog.h"
#include "data/record.h"
#include "selection/keys.h"
#include "selection/step_error.h"

struct TCatalogStep {
  enum class TKind {
    KeyRange,      // a range of one numeric key; distances first for damage and hit rate
    NameRange,     // first and last character of the name
    NameContains,  // a text the name contains
    Place,         // the places to keep
    Attribute,     // the attribute characters to keep
    Search,        // a text the name or comment holds, width, kana and case folded
    Sort,
    Ascending,
    Descending,
    DamageMode,
    Undo,
    Reset,  // back to all
  };
  TKind Kind = TKind::Undo;
  const TNumericKey* Key = nullptr;  // KeyRange: never null there
  const TSortKey* Sort = nullptr;    // Sort: never null there
  // The distance range as typed (1-based); 0 for a key without distances.
  int16_t From = 0, To = 0;
  // A key range's bounds; a box left empty has none (it stands for 0 below
  // and 32767 above, a wide key's largest value, and the step's text keeps
  // it empty). 16-bit but for a wide key.
  std::optional<int32_t> Low{}, High{};
  // A name range's first and last texts as typed (Shift-JIS); their first
  // two bytes count.
  std::string First{}, Last{};
  std::string Text{};  // Shift-JIS: the contained or searched text, or the attribute characters
  bool Places[kPlaceCodes] = {};
  int16_t Mode = 0;  // DamageMode

  bool operator==(const TCatalogStep&) const = default;
};

// A range dialog box's text as a bound: none when empty, otherwise read as
// atoi reads it and held to 16 bits, or to 32 for a wide key.
std::optional<int32_t> TypedBound(const char* text, bool wide = false);
// The bounds a key range filters by, empty boxes read.
int32_t LowerBoundOf(const TCatalogStep& step);
int32_t UpperBoundOf(const TCatalogStep& step);

// Why a step made no change. Where the menu ends a command silently the
// step is refused with the reason, and nothing is changed.
enum class TStepRefusal {
  None,                // applied
  NothingToUndo,       // undo or back-to-all with no earlier step (the menu grays them)
  DistancesNotARange,  // not 1 <= first <= last <= 9
  BoundsReversed,      // lower bound above the upper
  NameRangeReversed,   // first character after the last in code order
  AttributeNotInFile,  // a character the loaded file's attributes do not have
};

// Whether the step acts on the selection (a filter, a sort, undo,
// back-to-all) rather than setting an option for the steps after it.
bool ChangesTheList(const TCatalogStep& step);
// Whether the step reads a distance range before anything else.
bool NeedsDistances(const TCatalogStep& step);
// Whether its distances make 1 <= from <= to <= 9: the menu asks it between
// the distance dialog and the range dialog.
bool DistancesMakeARange(const TCatalogStep& step);

// Whether the loaded catalog refuses the step: a pure function of the step
// and the loaded file. Undo's and back-to-all's history is left to the
// moment they run.
TStepRefusal RefusalOf(const TCatalogStep& step);
// Applies the step to the loaded catalog as its menu command would after
// its dialogs, leaving in RangeTransfer what that command leaves there.
// Nothing changes when it is refused. It notes nothing: TakeStep does.
TStepRefusal ApplyCatalogStep(const TCatalogStep& step);

// The refusal as an error not yet placed, naming what was wrong where it can.
TStepError RefusalError(TStepRefusal refusal, const TCatalogStep& step);

// The characters of the loaded file's attribute alphabet whose flags are
// set: what the attribute dialog's ticks stand for.
std::string AttributeCharacters(const uint8_t (&flags)[kMaxAttrChars]);
// The other way: the flags of the characters of `chars` the alphabet has.
void AttributeFlags(const std::string& chars, uint8_t (&flags)[kMaxAttrChars]);
