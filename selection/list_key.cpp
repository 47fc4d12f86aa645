/*
 * Remembers, for each slot of the ring, the header and values of the key last noted there.
 * NoteListKey stamps its entry with the slot's SlotVersion, and CurrentListKey hands the entry out
 * only while the two numbers still match, so a later write or reorder of the slot retires the key
 * without a call to this code. A key must therefore be noted after the ring has changed the slot,
 * as SortBy does. Headers are built from RangeTransfer as it stands at the moment of noting.
 */
#include "selection/list_key.h"

#include <iterator>
#include <string_view>

#include "base/sjis.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"

namespace {

struct TNotedKey {
  TListKey Key;
  uint32_t Version = 0;  // SlotVersion of the slot when noted; 0: never
};

// The key noted for each slot of the ring.
TNotedKey Noted[3];

// The distance keys go by the menu's words, the others by their dialog labels.
struct TDistanceKeyName {
  std::string_view Name;
  TSjisText Text;
  bool Formula;  // the damage formula applies
};
const TDistanceKeyName kDistanceKeyNames[] = {
    {"damage", TSjisText("ダメージ"), true},
    {"hit-rate", TSjisText("命中率"), false},
    {"expected", TSjisText("期待ダメージ"), true},
};

// As the hints of 411..416 word them.
const TSjisText kFormulaNames[] = {
    TSjisText("威力"),
    TSjisText("威力×破壊力"),
    TSjisText("威力×同時攻撃回数"),
    TSjisText("威力×同時攻撃回数×破壊力"),
    TSjisText("威力×オート攻撃回数"),
    TSjisText("威力×オート攻撃回数×破壊力"),
};

const TDistanceKeyName* DistanceKeyNameOf(const TNumericKey& key) {
  if (!key.NeedsDistance) return nullptr;
  for (const TDistanceKeyName& d : kDistanceKeyNames) {
    if (d.Name == key.Name) return &d;
  }
  return nullptr;
}

// RangeTransfer counts distances from 0 and the header from 1: 2 and 4 read "3-5", 2 and 2 read
// "3".
std::string Distances() {
  const int from = RangeTransfer.FromDistance + 1, to = RangeTransfer.ToDistance + 1;
  return from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
}

}  // namespace

// The components decide the formula, so a mode outside 0..5 reads as 0.
const TSjisText& FormulaInForce() {
  // The multiplier picks a pair of names and the destructive flag one of the pair: 1 and 1 give
  // index 3.
  const int index = RangeTransfer.DamageMultiplier * 2 + RangeTransfer.DamageByDestructive;
  return index >= 0 && index < static_cast<int>(std::size(kFormulaNames)) ? kFormulaNames[index] : kFormulaNames[0];
}

std::string KeyName(const TNumericKey& key) {
  const TDistanceKeyName* d = DistanceKeyNameOf(key);
  return d ? d->Text.str() : RangeLabels[key.LabelIndex].str();
}

bool AppliesFormula(const TNumericKey& key) {
  const TDistanceKeyName* d = DistanceKeyNameOf(key);
  return d != nullptr && d->Formula;
}

std::string ListKeyHeader(const TNumericKey& key) {
  if (!key.NeedsDistance) return KeyName(key);
  std::string header = KeyName(key) + " " + Distances();
  if (AppliesFormula(key)) header += " " + FormulaInForce().str();
  return header;
}

void NoteListKey(const TNumericKey& key) {
  const int16_t slot = SelectionRing.Current;
  if (slot < 0 || slot >= 3) return;
  TNotedKey& n = Noted[slot];
  n.Key.Header = ListKeyHeader(key);
  // Filled by record index for the whole catalog, not by place in the slot, so reordering the list
  // does not move a value.
  for (int r = 0; r < WeaponCount && r < kMaxWeapons; ++r) n.Key.Values[r] = key.Value(*WeaponTable[r]);
  n.Version = SelectionRing.SlotVersion[slot];
}

const TListKey* CurrentListKey() {
  const int16_t slot = SelectionRing.Current;
  if (slot < 0 || slot >= 3) return nullptr;
  const TNotedKey& n = Noted[slot];
  // A slot the ring has not touched yet is at version 0 too, so without the first test an empty
  // note would pass for a key.
  return n.Version != 0 && n.Version == SelectionRing.SlotVersion[slot] ? &n.Key : nullptr;
}

void ForgetListKeys() {
  for (TNotedKey& n : Noted) n = TNotedKey{};
}
