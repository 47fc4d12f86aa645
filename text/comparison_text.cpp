/*
 * Builds a side-by-side table of weapons and writes it as fixed-pitch text. BuildComparison takes
 * a number per weapon from each row's specification, turns it into a cell's text and lets Compare
 * mark the best cells and the differences from the first weapon. ComparisonText then measures the
 * finished cells and pads them into columns. It reads the weapons' names and the formula in force
 * afresh, so the same catalog and formula must still be in place as when the table was built.
 */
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
enum class TShown { Number, Percent, OneOver, Coating, Place, Attribute };

// One row's recipe: Value gives the number that is compared, Shown how it is written, Better which
// way it is good. Label points at one of the constants below.
struct TRowSpec {
  const TSjisText* Label;
  TBetter Better;
  TShown Shown;
  int64_t (*Value)(const TWeaponRecord& w, int distance);
  int Distance = -1;  // 0..8 for the rows of one distance
};

const TSjisText kPrice("価格"), kWeight("重量"), kPlace("装備個所"), kType("武器タイプ"), kRounds("総弾数"),
    kAttacks("通常攻撃可能回数"), kAutoRounds("オート射撃時使用弾数"), kHitRate("命中率"), kPower("威力"),
    kDestruction("破壊力"), kAttackDown("敵攻撃能力低下率"), kEvasionDown("敵回避能力低下率"),
    kMoveDown("敵移動能力低下率"), kComputerDown("敵ｺﾝﾋﾟｭｰﾀｰ能力低下率"), kSensorDown("敵センサー能力低下率"),
    kCoating("対ビームコーティング"), kHitTaken("被弾率"), kDefence("防御率"), kArmour("装甲値"), kInduction("誘爆率"),
    kDamage("ダメージ"), kExpected("期待ダメージ");

// The order of the conversions must match the arguments in ComparisonText: first distance, last
// distance, formula.
const TSjisText kHeading("武装比較  ダメージ・期待ダメージ: 距離 %d-%d %s\r\n");
const TSjisText kLegend(
    "* 最良値（価格・重量・被弾率・誘爆率は低いほど、1/N の率は N が小さいほど良い。1/0 はなし）\r\n"
    "( ) 左端の武装との差。良・悪 は、低いほど良い値と 1/N の率で、左端より良いか悪いか\r\n");
const TSjisText kBetterMark("良"), kWorseMark("悪");
const TSjisText kNothing(
    "比較する武装がありません。\r\n一覧で Insert "
    "キーを押すか、右クリックのメニューの「比較に追加」で加えます（4件まで）。\r\n");

// The field is a template argument, so each use is an ordinary function that fits TRowSpec::Value.
// The distance is ignored.
template <int16_t TWeaponRecord::*Field>
int64_t Plain(const TWeaponRecord& w, int) {
  return w.*Field;
}
// As Plain, for the arrays with one value per distance; `distance` is an index and must lie in
// 0..8.
template <int16_t (TWeaponRecord::*Field)[kDistances]>
int64_t AtDistance(const TWeaponRecord& w, int distance) {
  return (w.*Field)[distance];
}
int64_t PlaceOf(const TWeaponRecord& w, int) { return PlaceCodeOf(w); }
// For the attribute row, which has text alone: ValueText reads it from the record, and the number
// 0 goes unused.
int64_t NoNumber(const TWeaponRecord&, int) { return 0; }
int64_t HitTakenOf(const TWeaponRecord& w, int) { return HitTakenRate(w); }
int64_t DefenceOf(const TWeaponRecord& w, int) { return DefenceRate(w); }

using T = TWeaponRecord;
constexpr TBetter kHigher = TBetter::Higher, kLower = TBetter::Lower;

// The per-distance rows come between auto rounds and destruction, as the
// nine distances of the detail text.
std::vector<TRowSpec> RowSpecs() {
  std::vector<TRowSpec> specs = {
      {&kPrice, kLower, TShown::Number, Plain<&T::Price>},
      {&kWeight, kLower, TShown::Number, Plain<&T::Weight>},
      {&kPlace, TBetter::None, TShown::Place, PlaceOf},
      {&kType, TBetter::None, TShown::Attribute, NoNumber},
      {&kRounds, kHigher, TShown::Number, Plain<&T::Rounds>},
      {&kAttacks, kHigher, TShown::Number, Plain<&T::Attacks>},
      {&kAutoRounds, kHigher, TShown::Number, Plain<&T::AutoRounds>},
  };
  // The distance is an index here; Label adds 1 when it writes it.
  for (int d = 0; d < kDistances; ++d)
    specs.push_back({&kHitRate, kHigher, TShown::Number, AtDistance<&T::HitRate>, d});
  for (int d = 0; d < kDistances; ++d) specs.push_back({&kPower, kHigher, TShown::Number, AtDistance<&T::Power>, d});
  const TRowSpec rest[] = {
      {&kDestruction, kHigher, TShown::Number, Plain<&T::Destruction>},
      {&kAttackDown, kHigher, TShown::Percent, Plain<&T::AttackDown>},
      {&kEvasionDown, kHigher, TShown::Percent, Plain<&T::EvasionDown>},
      {&kMoveDown, kHigher, TShown::Percent, Plain<&T::MoveDown>},
      {&kComputerDown, TBetter::OneInN, TShown::OneOver, Plain<&T::ComputerDown>},
      {&kSensorDown, TBetter::OneInN, TShown::OneOver, Plain<&T::SensorDown>},
      {&kCoating, kHigher, TShown::Coating, Plain<&T::BeamCoating>},
      {&kHitTaken, kLower, TShown::Percent, HitTakenOf},
      {&kDefence, kHigher, TShown::Percent, DefenceOf},
      {&kArmour, kHigher, TShown::Number, Plain<&T::Armour>},
      {&kInduction, kLower, TShown::Percent, Plain<&T::Induction>},
  };
  specs.insert(specs.end(), std::begin(rest), std::end(rest));
  return specs;
}

std::string ValueText(TShown shown, int64_t value, const TWeaponRecord& w) {
  switch (shown) {
    case TShown::Percent:
      return std::to_string(value) + "%";
    case TShown::OneOver:
      return "1/" + std::to_string(value);
    case TShown::Coating:
      // Only 0 and 1 have a label, so another stored value is shown as its number instead of
      // indexing past them.
      return value == 0 || value == 1 ? CoatingLabel[value].str() : std::to_string(value);
    case TShown::Place:
      // A place code beyond the table of labels shows as "?".
      return value < kPlaceCodes ? PlaceLabel[value].str() : "?";
    case TShown::Attribute:
      return std::string(FieldText(w.Attribute));
    case TShown::Number:
      break;
  }
  return std::to_string(value);
}

// How good a value is, the greater the better.
int64_t Score(TBetter better, int64_t value) {
  // Negating turns lower-is-better into greater-is-better: prices 1000 and 1300 score -1000 and
  // -1300, so the cheaper one wins.
  switch (better) {
    case TBetter::Lower:
      return -value;
    case TBetter::OneInN:
      // 1/4 scores -4 and beats 1/8 at -8. A zero means no rate at all, so it takes the lowest
      // score there is instead of beating 1/1.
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
  // The mark follows the scores and not the sign: from 1/4 to 1/0 the number falls by 4, yet the
  // text is "(-4 悪)". An unchanged value gets no mark.
  if ((better == TBetter::Lower || better == TBetter::OneInN) && d != 0)
    text += " " + (Score(better, value) > Score(better, first) ? kBetterMark : kWorseMark).str();
  return text + ")";
}

// Marks the best values and writes the differences of one row.
void Compare(TComparisonRow& row, const std::vector<int64_t>& values, bool differences) {
  // With no values there is no smallest or largest score to dereference below.
  if (values.empty()) return;
  std::vector<int64_t> scores;
  for (int64_t v : values) scores.push_back(Score(row.Better, v));
  const auto [low, high] = std::minmax_element(scores.begin(), scores.end());
  for (std::size_t i = 0; i < values.size(); ++i) {
    TComparisonCell& cell = row.Cells[i];
    // Every cell with the top score is marked, so prices 1000, 1300 and 1000 mark the first and
    // third. When all scores are equal, or the row has no better direction, none is.
    if (*low != *high && row.Better != TBetter::None) cell.Best = scores[i] == *high;
    // The first weapon is the one the others are measured against, so it has no difference of its
    // own.
    if (differences && i > 0) cell.Difference = Difference(values[i], values[0], row.Better);
  }
}

std::string Label(const TRowSpec& row) {
  if (row.Distance < 0) return row.Label->str();
  // Distance 0 is written as 1, giving "命中率 1" for the first hit rate row.
  return row.Label->str() + " " + std::to_string(row.Distance + 1);
}

// Widths are counted in bytes, which match columns because Shift-JIS text in a fixed-pitch font
// takes one column per byte. Longer text is returned uncut.
std::string Padded(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

TComparisonTable BuildComparison(std::span<const int16_t> records, TDistanceRange range) {
  TComparisonTable table;
  // Indices outside the loaded weapons are dropped; the rest keep their order and any repeats. The
  // first one left becomes the base of the differences.
  for (int16_t r : records)
    if (r >= 0 && r < WeaponCount) table.Records.push_back(r);
  table.Range = range;
  const std::size_t n = table.Records.size();

  // Values are collected for all weapons before Compare runs, since the best one is known only
  // when the row is complete.
  auto add_row = [&](std::string label, TBetter better, auto value_of, auto text_of, bool differences) {
    TComparisonRow row{std::move(label), better, std::vector<TComparisonCell>(n)};
    std::vector<int64_t> values;
    for (std::size_t i = 0; i < n; ++i) {
      const TWeaponRecord& w = *WeaponTable[table.Records[i]];
      values.push_back(value_of(w));
      row.Cells[i].Text = text_of(values.back(), w);
    }
    Compare(row, values, differences);
    table.Rows.push_back(std::move(row));
  };

  for (const TRowSpec& row : RowSpecs()) {
    // A difference between codes or labels would tell the reader nothing, so these rows leave it
    // out. The coating row can still mark its best value.
    const bool textual = row.Shown == TShown::Place || row.Shown == TShown::Attribute || row.Shown == TShown::Coating;
    add_row(
        Label(row), row.Better, [&](const TWeaponRecord& w) { return row.Value(w, row.Distance); },
        [&](int64_t v, const TWeaponRecord& w) { return ValueText(row.Shown, v, w); }, !textual);
  }
  const auto number = [](int64_t v, const TWeaponRecord&) { return std::to_string(v); };
  // The two damage rows follow the table's range and so are not among the fixed specifications.
  add_row(
      kDamage.str(), TBetter::Higher,
      [&](const TWeaponRecord& w) -> int64_t { return DamageOver(w, range.From, range.To); }, number, true);
  add_row(
      kExpected.str(), TBetter::Higher,
      [&](const TWeaponRecord& w) -> int64_t { return ExpectedDamageOver(w, range.From, range.To); }, number, true);
  return table;
}

std::string ComparisonText(const TComparisonTable& table) {
  if (table.Records.empty()) return kNothing.str();
  const std::size_t n = table.Records.size();

  std::size_t label_width = 0;
  for (const TComparisonRow& row : table.Rows) label_width = std::max(label_width, row.Label.size());
  // Two blanks part the longest label from the first column.
  label_width += 2;

  std::vector<std::string> numbers, names;
  std::vector<std::size_t> value_width(n, 0), diff_width(n, 0), column_width(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    std::string number;
    AppendFormatted(number, "No.%03d", table.Records[i] + 1);
    numbers.push_back(number);
    names.emplace_back(ListName(*WeaponTable[table.Records[i]]));
    for (const TComparisonRow& row : table.Rows) {
      value_width[i] = std::max(value_width[i], row.Cells[i].Text.size());
      diff_width[i] = std::max(diff_width[i], row.Cells[i].Difference.size());
    }
    // Names and numbers end where the values end, over their column.
    value_width[i] = std::max({value_width[i], names[i].size(), numbers[i].size()});
    // Two places hold the best mark or its blanks, and a difference adds itself and a leading
    // blank: a value width of 5 with "(+300)" gives 5 + 2 + 7 = 14. A column without differences
    // needs just 7.
    column_width[i] = value_width[i] + 2 + (diff_width[i] ? diff_width[i] + 1 : 0);
  }

  std::string text;
  // The range is held as indices from 0, so 0 to 8 is printed as 1-9.
  AppendFormatted(text, kHeading.c_str(), table.Range.From + 1, table.Range.To + 1, FormulaInForce().c_str());
  auto line = [&](const std::string& label, auto cell_of) {
    std::string out = Padded(label, label_width, false);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out += "  ";
      // Each column is filled to its full width so the next one starts in line; the blanks this
      // leaves at the end of a line are taken off below.
      out += Padded(cell_of(i), column_width[i], false);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    text += out + "\r\n";
  };
  // Padded to the value width and not the column width, so the numbers end above the last digit of
  // the values.
  line("", [&](std::size_t i) { return Padded(numbers[i], value_width[i], true); });
  line("", [&](std::size_t i) { return Padded(names[i], value_width[i], true); });
  for (const TComparisonRow& row : table.Rows)
    line(row.Label, [&](std::size_t i) {
      const TComparisonCell& cell = row.Cells[i];
      // A cell without the mark gets two blanks in its place, which keeps the differences after it
      // aligned.
      std::string out = Padded(cell.Text, value_width[i], true) + (cell.Best ? " *" : "  ");
      if (!cell.Difference.empty()) out += " " + cell.Difference;
      return out;
    });
  text += kLegend.str();
  return text;
}
