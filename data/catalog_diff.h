// What changed from one data file to another: the weapons added, removed
// and changed, each changed one with its changed values in the columns of
// the weapon TSV. Values are the files' own, as `vkcat dump` shows them;
// the record number a file stores is not one (the reader ignores it), so a
// file whose weapons only moved holds no change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/reader.h"
#include "data/weapon_columns.h"

struct TFieldChange {
  const TWeaponColumn* Column = nullptr;
  std::string Before, After;      // the cells, UTF-8
  std::optional<int> Difference;  // After − Before, for numbers
};

enum class TChangeKind { Added, Removed, Changed };

struct TWeaponChange {
  TChangeKind Kind = TChangeKind::Changed;
  int16_t Before = -1;               // record index in the older catalog; -1 when added
  int16_t After = -1;                // record index in the newer catalog; -1 when removed
  std::vector<TFieldChange> Fields;  // Changed only, in column order
};

struct TCatalogDiff {
  // In the order of the newer file; a removed weapon stands right after the
  // weapon that came before it in the older file, wherever that one is now.
  std::vector<TWeaponChange> Changes;
  // For each record of the older catalog, the newer one it was matched to,
  // or -1 when it was removed.
  std::vector<int16_t> Matched;
  bool Same() const { return Changes.empty(); }
};

// Weapons are matched by name first (equal weapons of one name before the
// rest, then in file order), then a renamed weapon by its number when every
// other value is equal.
TCatalogDiff DiffCatalogs(const TCatalog& before, const TCatalog& after);

// A weapon's name as the file holds it (the whole field, blank padding cut),
// as dump shows it: UTF-8.
std::string WeaponNameCell(const TCatalog& catalog, int16_t record);
