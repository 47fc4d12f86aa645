// The table window's search and the step it makes: a text looked for in the
// weapons' names and comments as the file holds them (the words after a
// blank too), both folded (base/search_fold.h) so that half and full width,
// katakana and hiragana, and letter case do not count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The loaded weapons' names and comments, folded once.
class TWeaponSearch {
 public:
  TWeaponSearch();
  // Whether the name or the comment of the record holds the folded query; an
  // empty query is held by every weapon.
  bool Matches(int16_t record, std::string_view folded_query) const;

 private:
  std::vector<std::string> names_, comments_;
};

// A step: keeps the weapons of the current selection whose name or comment
// holds `sjis`, in their order.
void ApplySearchFilter(std::string_view sjis);
