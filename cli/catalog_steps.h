// `vkcat list` and `vkcat details`: load a data file as the program does,
// run menu commands given as steps, and print what a save would write.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/record.h"
#include "selection/keys.h"

// One step as typed, checked as far as it can be without the file.
struct CatalogStep {
  enum class Kind {
    KeyRange,      // --filter KEY=LOW..HIGH
    NameRange,     // --filter name-range=FIRST..LAST
    NameContains,  // --filter name-contains=TEXT
    Place,         // --filter place=LIST
    Attribute,     // --filter attr=CHARS
    Sort,          // --sort KEY
    Ascending,
    Descending,
    DamageMode,
    Undo,
    Reset,
  };
  Kind kind = Kind::Undo;
  std::string typed;  // the words of the step, for messages
  const TNumericKey* key = nullptr;
  const TSortKey* sort = nullptr;
  std::string from, to;  // distance range, digits as typed
  std::string low, high;  // bounds: digits, or Shift-JIS texts of a name range
  std::string text;       // Shift-JIS: the contained text, or the attribute characters
  int16_t places[kPlaceCodes] = {};
  int16_t mode = 0;
};

struct StepParse {
  std::vector<CatalogStep> steps;
  std::optional<std::string> error;  // names the step
};

StepParse ParseCatalogSteps(const std::vector<std::string>& words);

// Runs the steps on the loaded catalog, left to right. Stops at the first
// step the loaded file cannot take (an attribute character it does not
// have) and returns the message.
std::optional<std::string> RunCatalogSteps(const std::vector<CatalogStep>& steps);
