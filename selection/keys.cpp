#include "selection/keys.h"

#include "data/derived.h"
#include "selection/damage.h"

const SjisText RangeLabels[kNumericKeys] = {
    SjisText("価格"),         SjisText("重量"),          SjisText("装甲値"),       SjisText("攻撃回数"),
    SjisText("総弾数"),       SjisText("防御率"),        SjisText("破壊力"),       SjisText("攻撃低下率"),
    SjisText("ｾﾝｻｰ低下率"),   SjisText("ｺﾝﾋﾟｭｰﾀ低下率"), SjisText("回避低下率"),   SjisText("移動低下率"),
    SjisText("誘爆率"),       SjisText("被弾率"),        SjisText("威力の合計値"), SjisText("命中率の合計値"),
    SjisText("期待ダメージ"),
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
constexpr TNumericKey Row(const char* name, int labelIndex, bool needsDistance = false, bool wide = false) {
  return {name, labelIndex, needsDistance, wide, Key, wide ? WideKeyInRange<Key> : KeyInRange<Key>, CompareKey<Key>};
}

}  // namespace

const TNumericKey NumericKeys[kNumericKeys] = {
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

const TSortKey SortKeys[kSortKeys] = {
    {"name", nullptr},
    {"price", &NumericKeys[0]},
    {"weight", &NumericKeys[1]},
    {"destruction", &NumericKeys[6]},
    {"attacks", &NumericKeys[3]},
    {"rounds", &NumericKeys[4]},
    {"defence", &NumericKeys[5]},
    {"hit-taken", &NumericKeys[13]},
    {"armour", &NumericKeys[2]},
    {"induction", &NumericKeys[12]},
    {"attack-down", &NumericKeys[7]},
    {"evasion-down", &NumericKeys[10]},
    {"move-down", &NumericKeys[11]},
    {"computer-down", &NumericKeys[9]},
    {"sensor-down", &NumericKeys[8]},
    {"damage", &NumericKeys[14]},
    {"hit-rate", &NumericKeys[15]},
    {"expected", &NumericKeys[16]},
};

const TNumericKey* NumericKeyNamed(std::string_view name) {
  for (const TNumericKey& key : NumericKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

const TSortKey* SortKeyNamed(std::string_view name) {
  for (const TSortKey& sort : SortKeys) {
    if (name == sort.name) return &sort;
  }
  return nullptr;
}
