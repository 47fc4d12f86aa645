// The comparison table: one column per compared weapon, one row per value of
// the detail text plus the damage and expected damage over a distance range.
// The comparison window and `vkcat compare` show the same text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "selection/damage.h"

// Which way a row's values are better. OneInN: a rate shown as 1/N, so a
// smaller N is a higher rate, and 0 is none at all.
enum class TBetter { Higher, Lower, OneInN, None };

struct TComparisonCell {
  std::string Text;   // Shift-JIS, as the row shows it
  bool Best = false;  // the row's best value (every tied one)
  // From the second column on: "(+300)", "(-5)", "(0)"; where a rise is
  // not plainly better (lower is better, or a 1/N rate), with what it
  // means: "(+300 悪)", "(-5 良)".
  std::string Difference;
};

struct TComparisonRow {
  std::string Label;  // Shift-JIS
  TBetter Better = TBetter::None;
  std::vector<TComparisonCell> Cells;  // one per weapon
};

struct TComparisonTable {
  std::vector<int16_t> Records;
  TDistanceRange Range{};
  std::vector<TComparisonRow> Rows;
};

// The rows for these weapons (record indices), with the damage rows over
// `range` in the formula in force. No row marks a best value when all its
// values are equal.
TComparisonTable BuildComparison(std::span<const int16_t> records, TDistanceRange range);

// The table as fixed-pitch text, Shift-JIS with CR LF: a line naming the
// range and formula, the weapons' numbers and names over their columns, the
// rows, and a line explaining the marks. No weapon gives a short hint.
std::string ComparisonText(const TComparisonTable& table);
