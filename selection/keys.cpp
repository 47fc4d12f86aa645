/*
 * Holds the tables that tie each numeric key's name to its caption, value function, filter test
 * and sort comparator, and the list of sort keys that points into them. Row makes a whole entry
 * from one value function, so a key filters and sorts by the same number. The lookups scan a table
 * by name and return a pointer into it.
 */
#include "selection/keys.h"

#include "data/derived.h"
#include "selection/damage.h"

// The position is the label index given to Row, so a caption moved here must have its row's index
// changed with it.
const TSjisText RangeLabels[kNumericKeyCount] = {
    TSjisText("価格"),         TSjisText("重量"),          TSjisText("装甲値"),       TSjisText("攻撃回数"),
    TSjisText("総弾数"),       TSjisText("防御率"),        TSjisText("破壊力"),       TSjisText("攻撃低下率"),
    TSjisText("ｾﾝｻｰ低下率"),   TSjisText("ｺﾝﾋﾟｭｰﾀ低下率"), TSjisText("回避低下率"),   TSjisText("移動低下率"),
    TSjisText("誘爆率"),       TSjisText("被弾率"),        TSjisText("威力の合計値"), TSjisText("命中率の合計値"),
    TSjisText("期待ダメージ"),
};

namespace {

int32_t PriceOf(const TWeaponRecord& w) { return w.Price; }
int32_t WeightOf(const TWeaponRecord& w) { return w.Weight; }
int32_t ArmourOf(const TWeaponRecord& w) { return w.Armour; }
int32_t AttacksOf(const TWeaponRecord& w) { return w.Attacks; }
int32_t RoundsOf(const TWeaponRecord& w) { return w.Rounds; }
int32_t DestructionOf(const TWeaponRecord& w) { return w.Destruction; }
int32_t AttackDownOf(const TWeaponRecord& w) { return w.AttackDown; }
int32_t SensorDownOf(const TWeaponRecord& w) { return w.SensorDown; }
int32_t ComputerDownOf(const TWeaponRecord& w) { return w.ComputerDown; }
int32_t EvasionDownOf(const TWeaponRecord& w) { return w.EvasionDown; }
int32_t MoveDownOf(const TWeaponRecord& w) { return w.MoveDown; }
int32_t InductionOf(const TWeaponRecord& w) { return w.Induction; }

// These wrappers give the derived rates the exact signature that TKeyFunction demands of a
// template argument.
int32_t DefenceRateOf(const TWeaponRecord& w) { return DefenceRate(w); }
int32_t HitTakenRateOf(const TWeaponRecord& w) { return HitTakenRate(w); }

template <TKeyFunction Key>
constexpr TNumericKey Row(const char* name, int label_index, bool needs_distance = false, bool wide = false) {
  // Wide changes the filter test alone: KeyInRange would hold a value of 50000 to 32767, while
  // WideKeyInRange compares it whole. CompareKey uses the exact value for both kinds.
  return {name, label_index, needs_distance, wide, Key, wide ? WideKeyInRange<Key> : KeyInRange<Key>, CompareKey<Key>};
}

}  // namespace

// kSortKeys points to these rows by number, so a row inserted in the middle would shift its later
// entries to other keys.
const TNumericKey kNumericKeys[kNumericKeyCount] = {
    Row<PriceOf>("price", 0),
    Row<WeightOf>("weight", 1),
    Row<ArmourOf>("armour", 2),
    Row<AttacksOf>("attacks", 3),
    Row<RoundsOf>("rounds", 4),
    Row<DefenceRateOf>("defence", 5),
    Row<DestructionOf>("destruction", 6),
    Row<AttackDownOf>("attack-down", 7),
    Row<SensorDownOf>("sensor-down", 8),
    Row<ComputerDownOf>("computer-down", 9),
    Row<EvasionDownOf>("evasion-down", 10),
    Row<MoveDownOf>("move-down", 11),
    Row<InductionOf>("induction", 12),
    Row<HitTakenRateOf>("hit-taken", 13),
    Row<DamageOf>("damage", 14, true),
    Row<HitRateSumOf>("hit-rate", 15, true),
    Row<ExpectedDamageOf>("expected", 16, true, true),
};

TWideBounds WideBounds;

// The order is its own: "destruction" is entry 3 here but row 6 above. Sorting by name has no
// numeric key, so its pointer is null and must be tested before use.
const TSortKey kSortKeys[kSortKeyCount] = {
    {"name", nullptr},
    {"price", &kNumericKeys[0]},
    {"weight", &kNumericKeys[1]},
    {"destruction", &kNumericKeys[6]},
    {"attacks", &kNumericKeys[3]},
    {"rounds", &kNumericKeys[4]},
    {"defence", &kNumericKeys[5]},
    {"hit-taken", &kNumericKeys[13]},
    {"armour", &kNumericKeys[2]},
    {"induction", &kNumericKeys[12]},
    {"attack-down", &kNumericKeys[7]},
    {"evasion-down", &kNumericKeys[10]},
    {"move-down", &kNumericKeys[11]},
    {"computer-down", &kNumericKeys[9]},
    {"sensor-down", &kNumericKeys[8]},
    {"damage", &kNumericKeys[14]},
    {"hit-rate", &kNumericKeys[15]},
    {"expected", &kNumericKeys[16]},
};

const TNumericKey* NumericKeyNamed(std::string_view name) {
  for (const TNumericKey& key : kNumericKeys) {
    // The match is exact, case included: "Price" finds nothing.
    if (name == key.Name) return &key;
  }
  return nullptr;
}

const TSortKey* SortKeyNamed(std::string_view name) {
  for (const TSortKey& sort : kSortKeys) {
    // "name" does return an entry, though one without a numeric key; nullptr means an unknown
    // word.
    if (name == sort.Name) return &sort;
  }
  return nullptr;
}
