#include "text/comparison_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/printf_text.h"
#include "base/sjis.h"
#include "data/catalog.h"
#include "data/derived.h"
#include "selection/list_key.h"
#include "selection/range_transfer.h"
#include "text/labels.h"
#include "text/list_text.h"

namespace {

// How a row shows its value.
enum class Shown { Number, Percent, OneOver, Coating, Place, Attribute };

struct RowSpec {
  const SjisText* label;
  TBetter better;
  Shown shown;
  int64_t (*value)(const TWeaponRecord& w, int distance);
  int distance = -1;  // 0..8 for the rows of one distance
};

const SjisText kPrice("価格"), kWeight("重量"), kPlace("装備個所"), kType("武器タイプ"), kRounds("総弾数"),
    kAttacks("通常攻撃可能回数"), kAutoRounds("オート射撃時使用弾数"), kHitRate("命中率"), kPower("威力"),
    kDestruction("破壊力"), kAttackDown("敵攻撃能力低下率"), kEvasionDown("敵回避能力低下率"),
    kMoveDown("敵移動能力低下率"), kComputerDown("敵ｺﾝﾋﾟｭｰﾀｰ能力低下率"), kSensorDown("敵センサー能力低下率"),
    kCoating("対ビームコーティング"), kHitTaken("被弾率"), kDefence("防御率"), kArmour("装甲値"), kInduction("誘爆率"),
    kDamage("ダメージ"), kExpected("期待ダメージ");

const SjisText kHeading("武装比較  ダメージ・期待ダメージ: 距離 %d-%d %s\r\n");
const SjisText kLegend(
    "* 最良値（価格・重量・被弾率・誘爆率は低いほど、1/N の率は N が小さいほど良い。1/0 はなし）\r\n"
    "( ) 左端の武装との差。良・悪 は、低いほど良い値と 1/N の率で、左端より良いか悪いか\r\n");
const SjisText kBetterMark("良"), kWorseMark("悪");
const SjisText kNothing(
    "比較する武装がありません。\r\n一覧で Insert "
    "キーを押すか、右クリックのメニューの「比較に追加」で加えます（4件まで）。\r\n");

template <int16_t TWeaponRecord::*Field>
int64_t Plain(const TWeaponRecord& w, int) {
  return w.*Field;
}
template <int16_t (TWeaponRecord::*Field)[kDistances]>
int64_t AtDistance(const TWeaponRecord& w, int distance) {
  return (w.*Field)[distance];
}
int64_t PlaceOf(const TWeaponRecord& w, int) { return PlaceCodeOf(w); }
int64_t NoNumber(const TWeaponRecord&, int) { return 0; }
int64_t HitTakenOf(const TWeaponRecord& w, int) { return HitTakenRate(w); }
int64_t DefenceOf(const TWeaponRecord& w, int) { return DefenceRate(w); }

using T = TWeaponRecord;
constexpr TBetter kHigher = TBetter::Higher, kLower = TBetter::Lower;

// The per-distance rows come between auto rounds and destruction, as the
// nine distances of the detail text.
std::vector<RowSpec> RowSpecs() {
  std::vector<RowSpec> specs = {
      {&kPrice, kLower, Shown::Number, Plain<&T::Price>},
      {&kWeight, kLower, Shown::Number, Plain<&T::Weight>},
      {&kPlace, TBetter::None, Shown::Place, PlaceOf},
      {&kType, TBetter::None, Shown::Attribute, NoNumber},
      {&kRounds, kHigher, Shown::Number, Plain<&T::Rounds>},
      {&kAttacks, kHigher, Shown::Number, Plain<&T::Attacks>},
      {&kAutoRounds, kHigher, Shown::Number, Plain<&T::AutoRounds>},
  };
  for (int d = 0; d < kDistances; ++d) specs.push_back({&kHitRate, kHigher, Shown::Number, AtDistance<&T::HitRate>, d});
  for (int d = 0; d < kDistances; ++d) specs.push_back({&kPower, kHigher, Shown::Number, AtDistance<&T::Power>, d});
  const RowSpec rest[] = {
      {&kDestruction, kHigher, Shown::Number, Plain<&T::Destruction>},
      {&kAttackDown, kHigher, Shown::Percent, Plain<&T::AttackDown>},
      {&kEvasionDown, kHigher, Shown::Percent, Plain<&T::EvasionDown>},
      {&kMoveDown, kHigher, Shown::Percent, Plain<&T::MoveDown>},
      {&kComputerDown, TBetter::OneInN, Shown::OneOver, Plain<&T::ComputerDown>},
      {&kSensorDown, TBetter::OneInN, Shown::OneOver, Plain<&T::SensorDown>},
      {&kCoating, kHigher, Shown::Coating, Plain<&T::BeamCoating>},
      {&kHitTaken, kLower, Shown::Percent, HitTakenOf},
      {&kDefence, kHigher, Shown::Percent, DefenceOf},
      {&kArmour, kHigher, Shown::Number, Plain<&T::Armour>},
      {&kInduction, kLower, Shown::Percent, Plain<&T::Induction>},
  };
  specs.insert(specs.end(), std::begin(rest), std::end(rest));
  return specs;
}

std::string ValueText(Shown shown, int64_t value, const TWeaponRecord& w) {
  switch (shown) {
    case Shown::Percent:
      return std::to_string(value) + "%";
    case Shown::OneOver:
      return "1/" + std::to_string(value);
    case Shown::Coating:
      return value == 0 || value == 1 ? CoatingLabel[value].str() : std::to_string(value);
    case Shown::Place:
      return value < kPlaceCodes ? PlaceLabel[value].str() : "?";
    case Shown::Attribute:
      return std::string(FieldText(w.Attribute));
    case Shown::Number:
      break;
  }
  return std::to_string(value);
}

// How good a value is, the greater the better.
int64_t Score(TBetter better, int64_t value) {
  switch (better) {
    case TBetter::Lower:
      return -value;
    case TBetter::OneInN:
      return value > 0 ? -value : INT64_MIN;
    case TBetter::Higher:
    case TBetter::None:
      break;
  }
  return value;
}

// Where a rise is not plainly good news, the difference says what it means.
std::string Difference(int64_t value, int64_t first, TBetter better) {
  const int64_t d = value - first;
  std::string text = "(" + std::string(d > 0 ? "+" : "") + std::to_string(d);
  if ((better == TBetter::Lower || better == TBetter::OneInN) && d != 0)
    text += " " + (Score(better, value) > Score(better, first) ? kBetterMark : kWorseMark).str();
  return text + ")";
}

// Marks the best values and writes the differences of one row.
void Compare(TComparisonRow& row, const std::vector<int64_t>& values, bool differences) {
  if (values.empty()) return;
  std::vector<int64_t> scores;
  for (int64_t v : values) scores.push_back(Score(row.better, v));
  const auto [low, high] = std::minmax_element(scores.begin(), scores.end());
  for (std::size_t i = 0; i < values.size(); ++i) {
    TComparisonCell& cell = row.cells[i];
    if (*low != *high && row.better != TBetter::None) cell.best = scores[i] == *high;
    if (differences && i > 0) cell.difference = Difference(values[i], values[0], row.better);
  }
}

std::string Label(const RowSpec& row) {
  if (row.distance < 0) return row.label->str();
  return row.label->str() + " " + std::to_string(row.distance + 1);
}

std::string Padded(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

TComparisonTable BuildComparison(std::span<const int16_t> records, TDistanceRange range) {
  TComparisonTable table;
  for (int16_t r : records)
    if (r >= 0 && r < WeaponCount) table.records.push_back(r);
  table.range = range;
  const std::size_t n = table.records.size();

  auto addRow = [&](std::string label, TBetter better, auto valueOf, auto textOf, bool differences) {
    TComparisonRow row{std::move(label), better, std::vector<TComparisonCell>(n)};
    std::vector<int64_t> values;
    for (std::size_t i = 0; i < n; ++i) {
      const TWeaponRecord& w = *WeaponTable[table.records[i]];
      values.push_back(valueOf(w));
      row.cells[i].text = textOf(values.back(), w);
    }
    Compare(row, values, differences);
    table.rows.push_back(std::move(row));
  };

  for (const RowSpec& row : RowSpecs()) {
    const bool textual = row.shown == Shown::Place || row.shown == Shown::Attribute || row.shown == Shown::Coating;
    addRow(
        Label(row), row.better, [&](const TWeaponRecord& w) { return row.value(w, row.distance); },
        [&](int64_t v, const TWeaponRecord& w) { return ValueText(row.shown, v, w); }, !textual);
  }
  const auto number = [](int64_t v, const TWeaponRecord&) { return std::to_string(v); };
  addRow(
      kDamage.str(), TBetter::Higher,
      [&](const TWeaponRecord& w) -> int64_t { return DamageOver(w, range.from, range.to); }, number, true);
  addRow(
      kExpected.str(), TBetter::Higher,
      [&](const TWeaponRecord& w) -> int64_t { return ExpectedDamageOver(w, range.from, range.to); }, number, true);
  return table;
}

std::string ComparisonText(const TComparisonTable& table) {
  if (table.records.empty()) return kNothing.str();
  const std::size_t n = table.records.size();

  std::size_t labelWidth = 0;
  for (const TComparisonRow& row : table.rows) labelWidth = std::max(labelWidth, row.label.size());
  labelWidth += 2;

  std::vector<std::string> numbers, names;
  std::vector<std::size_t> valueWidth(n, 0), diffWidth(n, 0), columnWidth(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    std::string number;
    AppendFormatted(number, "No.%03d", table.records[i] + 1);
    numbers.push_back(number);
    names.emplace_back(ListName(*WeaponTable[table.records[i]]));
    for (const TComparisonRow& row : table.rows) {
      valueWidth[i] = std::max(valueWidth[i], row.cells[i].text.size());
      diffWidth[i] = std::max(diffWidth[i], row.cells[i].difference.size());
    }
    // Names and numbers end where the values end, over their column.
    valueWidth[i] = std::max({valueWidth[i], names[i].size(), numbers[i].size()});
    columnWidth[i] = valueWidth[i] + 2 + (diffWidth[i] ? diffWidth[i] + 1 : 0);
  }

  std::string text;
  AppendFormatted(text, kHeading.c_str(), table.range.from + 1, table.range.to + 1, FormulaInForce().c_str());
  auto line = [&](const std::string& label, auto cellOf) {
    std::string out = Padded(label, labelWidth, false);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out += "  ";
      out += Padded(cellOf(i), columnWidth[i], false);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    text += out + "\r\n";
  };
  line("", [&](std::size_t i) { return Padded(numbers[i], valueWidth[i], true); });
  line("", [&](std::size_t i) { return Padded(names[i], valueWidth[i], true); });
  for (const TComparisonRow& row : table.rows)
    line(row.label, [&](std::size_t i) {
      const TComparisonCell& cell = row.cells[i];
      std::string out = Padded(cell.text, valueWidth[i], true) + (cell.best ? " *" : "  ");
      if (!cell.difference.empty()) out += " " + cell.difference;
      return out;
    });
  text += kLegend.str();
  return text;
}
