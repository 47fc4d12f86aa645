// The differences of two data files as text: the lines `vkcat diff` prints
// and the comparison window shows, and the same as TSV or JSON. UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalog_diff.h"

enum class TDiffFormat { Text, Tsv, Json };
std::optional<TDiffFormat> DiffFormatNamed(std::string_view name);  // "text", "tsv", "json"

// "+ No.012 name", "- No.003 name", "~ No.004 name", each changed weapon's
// line followed by one "  Field: old → new" per changed value, with
// " (+n)" after numbers when `differences` is set.
struct TDiffLine {
  TChangeKind Kind;
  int16_t After = -1;  // the weapon's record in the newer catalog; -1 when removed
  bool Weapon = true;  // false for a changed value's line
  std::string Text;
};
std::vector<TDiffLine> DiffLines(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after,
                                 bool differences);

// Text: the lines without differences. TSV: a header, then one row per added
// or removed weapon and one per changed value (Change, OldNumber, NewNumber,
// Name, Field, Old, New, Difference). JSON: an array of one object per
// weapon with those keys, the changed values under "Fields".
std::string DiffReport(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after, TDiffFormat format);
