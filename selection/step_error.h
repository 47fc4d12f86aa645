// Why a step was not taken, as a value: where it stands, what kind of fault
// it is and the word or value at fault. Each kind is worded once per
// language: `vkcat` prints the English, the viewer shows the Japanese.
#pragma once

#include <cstddef>
#include <string>

struct StepError {
  enum class Kind {
    // The step's words
    UnknownStep,
    TakesNoArgument,
    ArgumentMissing,
    NotShiftJis,
    BoundNotWhole,
    DistancesNotFromTo,
    DistancesOutOfRange,
    DistancesReversed,
    NeedsDistances,
    TakesNoDistances,
    NotKeyValue,
    NotFirstLast,
    TextTooLong,
    UnknownPlace,
    PlaceMissing,
    UnknownFilterKey,
    NotLowHigh,
    BoundsInOrder,
    UnknownSortKey,
    DamageModeUnknown,
    TooManySteps,
    DisabledNotAStep,
    // The loaded file's refusals
    NothingToUndo,
    DistancesNotARange,
    BoundsReversed,
    NameRangeReversed,
    AttributeNotInFile,
  };
  Kind kind = Kind::UnknownStep;
  std::string value{}, other{};  // UTF-8: the word or value at fault, and a second one
  std::size_t line = 0;          // in the text form; 0 when the steps were words
  std::size_t step = 0;          // the step's number, counted from 1
  std::string typed{};           // the step as given

  bool operator==(const StepError&) const = default;
};

// "line 3 (--sort colour): unknown sort key \"colour\""
std::string EnglishText(const StepError& error);
// "3行目: 知らない並べ替えのキーです（colour）"
std::string JapaneseText(const StepError& error);
// What was wrong alone, where the step stands beside it already (the chain
// window, `vkcat explain`): "unknown sort key \"colour\"".
std::string EnglishReason(const StepError& error);
std::string JapaneseReason(const StepError& error);
