// The key the list window shows beside its lines: that of the numeric filter
// or sort that made or last ordered the current slot of the ring, with the
// values as that step computed them (a later change of the damage formula
// does not change what the slot was ordered by). A name order, the name,
// place and attribute filters, back-to-all and the file order show none.
#pragma once

#include <cstdint>
#include <string>

#include "data/catalog.h"
#include "selection/keys.h"

struct TListKey {
  std::string Header;           // Shift-JIS: the key, and for distance keys the distances and the formula
  int32_t Values[kMaxWeapons];  // by record index
};

// The damage formula in force as the hints of 411..416 word it ("威力×破壊力").
class TSjisText;
const TSjisText& FormulaInForce();

// A key's name as the list shows it: the menu's word for the keys over
// distances ("ダメージ"), the range dialog's label for the others.
std::string KeyName(const TNumericKey& key);
// Whether the damage formula enters the key's values.
bool AppliesFormula(const TNumericKey& key);
// The header of a key as RangeTransfer sets it now, e.g. "ダメージ 3-5 威力×破壊力".
std::string ListKeyHeader(const TNumericKey& key);
// Notes the key for the current slot, computing its values now.
void NoteListKey(const TNumericKey& key);
// The current slot's key, or null when it has none.
const TListKey* CurrentListKey();
// No slot has a key any more.
void ForgetListKeys();
