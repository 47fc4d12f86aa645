/*
 * Looks for a text in weapon names and comments. The constructor folds the loaded records once,
 * and Matches expects a query folded the same way. The filter predicate receives only a record, so
 * ApplySearchFilter passes it the search and query through variables shared in this file, set
 * before the filter runs.
 */
#include "selection/weapon_search.h"

#include <algorithm>
#include <cstddef>

#include "base/search_fold.h"
#include "data/catalog.h"
#include "selection/selection_ring.h"

namespace {

// A text field as the file holds it, without the blanks that pad it.
std::string_view FileText(int16_t record, std::size_t offset, std::size_t width, std::string_view loaded) {
  // Without the file's records the loaded text serves instead. Either way the result is a view,
  // not a copy.
  if (!FileRecords) return loaded;
  std::string_view field(FileRecords[record] + offset, width);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return field;
}

// The search of the step being applied, for its predicate.
const TWeaponSearch* AppliedSearch = nullptr;
std::string AppliedQuery;

int16_t HoldsAppliedQuery(const TWeaponRecord& w) {
  // Weapon numbers count from 1 and the folded texts from 0, so number 1 is looked up at index 0.
  return AppliedSearch != nullptr && AppliedSearch->Matches(static_cast<int16_t>(w.Number - 1), AppliedQuery);
}

}  // namespace

TWeaponSearch::TWeaponSearch() {
  const int count = std::max<int>(0, std::min<int>(WeaponCount, kMaxWeapons));
  names_.reserve(static_cast<std::size_t>(count));
  comments_.reserve(static_cast<std::size_t>(count));
  for (int16_t r = 0; r < count; ++r) {
    const TWeaponRecord& w = *WeaponTable[r];
    names_.push_back(FoldSjisForSearch(FileText(r, offsetof(TWeaponRecord, Name), kNameWidth, FieldText(w.Name))));
    comments_.push_back(
        FoldSjisForSearch(FileText(r, offsetof(TWeaponRecord, Comment), kCommentWidth, FieldText(w.Comment))));
  }
}

bool TWeaponSearch::Matches(int16_t record, std::string_view folded_query) const {
  if (record < 0 || static_cast<std::size_t>(record) >= names_.size()) return false;
  const auto r = static_cast<std::size_t>(record);
  return names_[r].find(folded_query) != std::string::npos || comments_[r].find(folded_query) != std::string::npos;
}

void ApplySearchFilter(std::string_view sjis) {
  const TWeaponSearch search;
  AppliedSearch = &search;
  AppliedQuery = FoldSjisForSearch(sjis);
  FilterPredicate = HoldsAppliedQuery;
  SelectionRing.ApplyFilter(FilterPredicate);
  // The search is a local object, so the pointer is cleared before it goes; FilterPredicate stays
  // set, and would then match nothing.
  AppliedSearch = nullptr;
}
