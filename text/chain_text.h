// The chain window's texts: its lines as the list box shows them, and what
// the list window's caption says while it shows the list after one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "selection/chain_editor.h"

// Shift-JIS, one line more than steps: the line of every weapon, then each
// step's number, its words, "→" and the weapons after it; a disabled step
// in brackets, one the file refuses with its reason after. Numbers, words
// and arrows stand in columns in a fixed-pitch font.
std::vector<std::string> ChainWindowLines(const std::vector<TChainLine>& lines, int16_t all);

// The columns of those lines: the width of their numbers and of their words.
struct TChainColumns {
  std::size_t Digits = 0, Words = 0;
  bool operator==(const TChainColumns&) const = default;
};
TChainColumns ChainWindowColumns(const std::vector<TChainLine>& lines);
// Line `k` (k >= 1) in those columns, when they hold it; none when its
// number or its words are wider.
std::optional<std::string> ChainWindowLine(const TChainLine& line, std::size_t k, const TChainColumns& columns);

// Before the list's caption while it shows the list after `count` of
// `steps` steps: "［手順 2/5 まで］ ".
std::string PreviewCaption(std::size_t count, std::size_t steps);
