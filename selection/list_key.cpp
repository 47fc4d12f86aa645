#include "selection/list_key.h"

#include <iterator>
#include <string_view>

#include "base/sjis.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"

namespace {

struct TNotedKey {
  TListKey key;
  uint32_t version = 0;  // SlotVersion of the slot when noted; 0: never
};

// The key noted for each slot of the ring.
TNotedKey noted[3];

// The distance keys go by the menu's words, the others by their dialog labels.
struct TDistanceKeyName {
  std::string_view name;
  SjisText text;
  bool formula;  // the damage formula applies
};
const TDistanceKeyName kDistanceKeyNames[] = {
    {"damage", SjisText("ダメージ"), true},
    {"hit-rate", SjisText("命中率"), false},
    {"expected", SjisText("期待ダメージ"), true},
};

// As the hints of 411..416 word them.
const SjisText kFormulaNames[] = {
    SjisText("威力"),
    SjisText("威力×破壊力"),
    SjisText("威力×同時攻撃回数"),
    SjisText("威力×同時攻撃回数×破壊力"),
    SjisText("威力×オート攻撃回数"),
    SjisText("威力×オート攻撃回数×破壊力"),
};

const TDistanceKeyName* DistanceKeyNameOf(const TNumericKey& key) {
  if (!key.needsDistance) return nullptr;
  for (const TDistanceKeyName& d : kDistanceKeyNames) {
    if (d.name == key.name) return &d;
  }
  return nullptr;
}

std::string Distances() {
  const int from = RangeTransfer.FromDistance + 1, to = RangeTransfer.ToDistance + 1;
  return from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
}

}  // namespace

// The components decide the formula, so a mode outside 0..5 reads as 0.
const SjisText& FormulaInForce() {
  const int index = RangeTransfer.DamageMultiplier * 2 + RangeTransfer.DamageByDestructive;
  return index >= 0 && index < static_cast<int>(std::size(kFormulaNames)) ? kFormulaNames[index] : kFormulaNames[0];
}

std::string KeyName(const TNumericKey& key) {
  const TDistanceKeyName* d = DistanceKeyNameOf(key);
  return d ? d->text.str() : RangeLabels[key.labelIndex].str();
}

bool AppliesFormula(const TNumericKey& key) {
  const TDistanceKeyName* d = DistanceKeyNameOf(key);
  return d != nullptr && d->formula;
}

std::string ListKeyHeader(const TNumericKey& key) {
  if (!key.needsDistance) return KeyName(key);
  std::string header = KeyName(key) + " " + Distances();
  if (AppliesFormula(key)) header += " " + FormulaInForce().str();
  return header;
}

void NoteListKey(const TNumericKey& key) {
  const int16_t slot = SelectionRing.Current;
  if (slot < 0 || slot >= 3) return;
  TNotedKey& n = noted[slot];
  n.key.header = ListKeyHeader(key);
  for (int r = 0; r < WeaponCount && r < kMaxWeapons; ++r) n.key.values[r] = key.value(*WeaponTable[r]);
  n.version = SelectionRing.SlotVersion[slot];
}

const TListKey* CurrentListKey() {
  const int16_t slot = SelectionRing.Current;
  if (slot < 0 || slot >= 3) return nullptr;
  const TNotedKey& n = noted[slot];
  return n.version != 0 && n.version == SelectionRing.SlotVersion[slot] ? &n.key : nullptr;
}

void ForgetListKeys() {
  for (TNotedKey& n : noted) n = TNotedKey{};
}
