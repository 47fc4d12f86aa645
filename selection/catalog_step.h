// One catalog step: a filter of any kind with its texts, a sort, a
// direction, a damage formula, undo or back-to-all, as one value. The menu
// handlers build it from what their dialogs returned and `vkcat` from its
// words; both run it through ApplyCatalogStep, which does what the menu
// command does from there on.
#pragma once

#include <cstdint>
#include <string>

#include "data/catalog.h"
#include "data/record.h"
#include "selection/keys.h"

struct CatalogStep {
  enum class Kind {
    KeyRange,      // a range of one numeric key; distances first for damage and hit rate
    NameRange,     // first and last character of the name
    NameContains,  // a text the name contains
    Place,         // the places to keep
    Attribute,     // the attribute characters to keep
    Sort,
    Ascending,
    Descending,
    DamageMode,
    Undo,
    Reset,  // back to all
  };
  Kind kind = Kind::Undo;
  const TNumericKey* key = nullptr;  // KeyRange: never null there
  const TSortKey* sort = nullptr;    // Sort: never null there
  // The texts as the range dialog returns them: distances, then the bounds
  // (digits for a key, Shift-JIS for a name range). Converted as the menu
  // converts them, leniently.
  std::string from{}, to{};
  std::string low{}, high{};
  std::string text{};  // Shift-JIS: the contained text, or the attribute characters
  int16_t places[kPlaceCodes] = {};
  int16_t mode = 0;  // DamageMode

  bool operator==(const CatalogStep&) const = default;
};

// Why a step made no change. Where the menu ends a command silently the
// step is refused with the reason, and nothing is changed.
enum class StepRefusal {
  None,                // applied
  NothingToUndo,       // undo or back-to-all with no earlier step (the menu grays them)
  DistancesNotARange,  // not 1 <= first <= last <= 9
  BoundsReversed,      // lower bound above the upper
  NameRangeReversed,   // first character after the last in code order
  AttributeNotInFile,  // a character the loaded file's attributes do not have
};

// Whether the step acts on the selection (a filter, a sort, undo,
// back-to-all) rather than setting an option for the steps after it.
bool ChangesTheList(const CatalogStep& step);
// Whether the step reads a distance range before anything else.
bool NeedsDistances(const CatalogStep& step);
// The distance check alone, with no side effect: the menu asks it between
// the distance dialog and the range dialog.
bool DistancesMakeARange(const CatalogStep& step);

// Applies the step to the loaded catalog as its menu command would after
// its dialogs. Nothing changes when it is refused.
StepRefusal ApplyCatalogStep(const CatalogStep& step);
// Whether the loaded catalog would refuse the step, with no side effect;
// only undo's and back-to-all's history is left to the moment they run.
StepRefusal RefusalOf(const CatalogStep& step);

// The refusal in words, naming what was wrong where it can.
std::string RefusalMessage(StepRefusal refusal, const CatalogStep& step);

// The characters of the loaded file's attribute alphabet whose flags are
// set: what the attribute dialog's ticks stand for.
std::string AttributeCharacters(const uint8_t (&flags)[kMaxAttrChars]);
