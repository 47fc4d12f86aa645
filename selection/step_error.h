// Why a step was not taken, as a value: where it stands, what kind of fault
// it is and the word or value at fault. Each kind is worded once per
// language: `vkcat` prints the English, the viewer shows the Japanese.
#pragma once

#include <cstddef>
#include <string>

struct TStepError {
  enum class TKind {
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
  TKind Kind = TKind::UnknownStep;
  std::string Value{}, Other{};  // UTF-8: the word or value at fault, and a second one
  std::size_t Line = 0;          // in the text form; 0 when the steps were words
  std::size_t Step = 0;          // the step's number, counted from 1
  std::string Typed{};           // the step as given

  bool operator==(const TStepError&) const = default;
};

// "line 3 (--sort colour): unknown sort key \"colour\""
std::string EnglishText(const TStepError& error);
// "3行目: 知らない並べ替えのキーです（colour）"
std::string JapaneseText(const TStepError& error);
// What was wrong alone, where the step stands beside it already (the chain
// window, `vkcat explain`): "unknown sort key \"colour\"".
std::string EnglishReason(const TStepError& error);
std::string JapaneseReason(const TStepError& error);
