#include "selection/keys.h"

#include "data/derived.h"
#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/sorting.h"

const SjisText RangeLabels[kNumericKeys] = {
    SjisText("価格"),         SjisText("重量"),       SjisText("装甲値"),         SjisText("攻撃回数"),
    SjisText("総弾数"),       SjisText("防御率"),     SjisText("破壊力"),         SjisText("攻撃低下率"),
    SjisText("ｾﾝｻｰ低下率"),   SjisText("ｺﾝﾋﾟｭｰﾀ低下率"), SjisText("回避低下率"), SjisText("移動低下率"),
    SjisText("誘爆率"),       SjisText("被弾率"),     SjisText("威力の合計値"),   SjisText("命中率の合計値"),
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

int32_t DefenceRateOf(const TWeaponRecord& w) { return DefenceRate(w); }
int32_t HitTakenRateOf(const TWeaponRecord& w) { return HitTakenRate(w); }

template <TKeyFunction Key>
constexpr TNumericKey Row(const char* name, int filterCommand, int sortCommand, int labelIndex,
                          bool needsDistance = false) {
  return {name, filterCommand, sortCommand, labelIndex, needsDistance, Key, KeyInRange<Key>, CompareKey<Key>};
}

}  // namespace

const TNumericKey NumericKeys[kNumericKeys] = {
    Row<PriceOf>("price", 201, 301, 0),
    Row<WeightOf>("weight", 202, 302, 1),
    Row<ArmourOf>("armour", 209, 308, 2),
    Row<AttacksOf>("attacks", 205, 304, 3),
    Row<RoundsOf>("rounds", 206, 305, 4),
    Row<DefenceRateOf>("defence", 207, 306, 5),
    Row<DestructionOf>("destruction", 204, 303, 6),
    Row<AttackDownOf>("attack-down", 211, 310, 7),
    Row<SensorDownOf>("sensor-down", 215, 314, 8),
    Row<ComputerDownOf>("computer-down", 214, 313, 9),
    Row<EvasionDownOf>("evasion-down", 212, 311, 10),
    Row<MoveDownOf>("move-down", 213, 312, 11),
    Row<InductionOf>("induction", 210, 309, 12),
    Row<HitTakenRateOf>("hit-taken", 208, 307, 13),
    Row<DamageOf>("damage", 216, 315, 14, true),
    Row<HitRateSumOf>("hit-rate", 217, 316, 15, true),
};

const TSortKey SortKeys[kSortKeys] = {
    {300, "name", nullptr},
    {301, "price", &NumericKeys[0]},
    {302, "weight", &NumericKeys[1]},
    {303, "destruction", &NumericKeys[6]},
    {304, "attacks", &NumericKeys[3]},
    {305, "rounds", &NumericKeys[4]},
    {306, "defence", &NumericKeys[5]},
    {307, "hit-taken", &NumericKeys[13]},
    {308, "armour", &NumericKeys[2]},
    {309, "induction", &NumericKeys[12]},
    {310, "attack-down", &NumericKeys[7]},
    {311, "evasion-down", &NumericKeys[10]},
    {312, "move-down", &NumericKeys[11]},
    {313, "computer-down", &NumericKeys[9]},
    {314, "sensor-down", &NumericKeys[8]},
    {315, "damage", &NumericKeys[14]},
    {316, "hit-rate", &NumericKeys[15]},
};

TSortComparator ComparatorOf(const TSortKey& sort) { return sort.key != nullptr ? sort.key->compare : CompareNames; }

const TNumericKey* NumericKeyForFilter(int command) {
  for (const TNumericKey& key : NumericKeys) {
    if (key.filterCommand == command) return &key;
  }
  return nullptr;
}

const TNumericKey* NumericKeyNamed(std::string_view name) {
  for (const TNumericKey& key : NumericKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

const TSortKey* SortKeyForCommand(int command) {
  for (const TSortKey& sort : SortKeys) {
    if (sort.command == command) return &sort;
  }
  return nullptr;
}

const TSortKey* SortKeyNamed(std::string_view name) {
  for (const TSortKey& sort : SortKeys) {
    if (name == sort.name) return &sort;
  }
  return nullptr;
}
