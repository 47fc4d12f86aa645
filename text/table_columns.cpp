/*
 * Names, labels, measures, fills and sorts table columns, where a column is a small value: a kind,
 * plus an index into WeaponColumns() for the file's own columns or a range of distances for the
 * sums. TextOf finds a column's fixed texts, from which names, labels, descriptions and sort keys
 * are made, and ColumnNamed reads back the names ColumnName writes. ColumnCell gives a record's
 * value as text, and SortRecordsByColumn orders records by those same cells. Labels and
 * descriptions are Shift-JIS, while cells are decoded text, so sorting by code encodes them again.
 */
#include "text/table_columns.h"

#include <algorithm>
#include <charconv>

#include "base/sjis.h"
#include "base/whole_number.h"
#include "data/catalog.h"
#include "data/derived.h"
#include "data/weapon_columns.h"
#include "selection/damage.h"
#include "selection/keys.h"
#include "selection/list_key.h"
#include "text/labels.h"
#include "text/list_text.h"

namespace {

using Kind = TTableColumn::TKind;

// How a column is named, shown and sorted; `sort` is the engine's sort key
// for its values, empty for none.
struct TColumnText {
  std::string_view Name;
  TSjisText Label, Description;
  std::string_view Sort;
};

// The weapon TSV's columns, by their names there. The nine of each series
// share one row, with the distance after the label.
const TColumnText kFileTexts[] = {
    {"Number", TSjisText("番号（ファイル）"), TSjisText("ファイルに書かれた番号"), ""},
    {"Name", TSjisText("武器名（ファイル）"), TSjisText("ファイルのままの武器名（空白の後も）"), ""},
    {"Place", TSjisText("装備（ファイル）"), TSjisText("装備個所の文字（手・腕・肩）"), ""},
    {"HandKind", TSjisText("持ち方"), TSjisText("手持ち武器の持ち方（0 片手専用、1 両手／片手兼用、2 両手専用）"), ""},
    {"Attribute", TSjisText("属性（ファイル）"), TSjisText("ファイルのままの属性（空白の後も）"), ""},
    {"Price", TSjisText("価格"), TSjisText("値段"), "price"},
    {"Weight", TSjisText("重量"), TSjisText("重量"), "weight"},
    {"Rounds", TSjisText("総弾数"), TSjisText("総弾数"), "rounds"},
    {"Attacks", TSjisText("攻撃回数"), TSjisText("通常攻撃可能回数"), "attacks"},
    {"AutoRounds", TSjisText("オート弾数"), TSjisText("オート射撃時使用弾数"), ""},
    {"HitRate", TSjisText("命中率"), TSjisText("命中率"), ""},
    {"Power", TSjisText("威力"), TSjisText("威力"), ""},
    {"Destruction", TSjisText("破壊力"), TSjisText("破壊力"), "destruction"},
    {"AttackDown", TSjisText("攻撃低下率"), TSjisText("敵攻撃能力低下率"), "attack-down"},
    {"EvasionDown", TSjisText("回避低下率"), TSjisText("敵回避能力低下率"), "evasion-down"},
    {"MoveDown", TSjisText("移動低下率"), TSjisText("敵移動能力低下率"), "move-down"},
    {"ComputerDown", TSjisText("ｺﾝﾋﾟｭｰﾀ低下率"), TSjisText("敵ｺﾝﾋﾟｭｰﾀｰ能力低下率（1/N の N）"), "computer-down"},
    {"SensorDown", TSjisText("ｾﾝｻｰ低下率"), TSjisText("敵センサー能力低下率（1/N の N）"), "sensor-down"},
    {"BeamCoating", TSjisText("対ビーム（数）"), TSjisText("対ビームコーティング（ファイルの数、1 が有）"), ""},
    {"HitTaken", TSjisText("被弾率（ファイル）"), TSjisText("ファイルのままの被弾率（盾では防御率）"), ""},
    {"Armour", TSjisText("装甲値"), TSjisText("装甲値"), "armour"},
    {"Induction", TSjisText("誘爆率（ファイル）"), TSjisText("読み込みで総弾数を掛ける前の誘爆率"), ""},
    {"Comment", TSjisText("コメント（ファイル）"), TSjisText("ファイルのままのコメント（空白の後も）"), ""},
};

// The kinds other than File, in the order of Kind.
const TColumnText kDerivedTexts[] = {
    {"Record", TSjisText("番号"), TSjisText("No.（ファイルの中の位置）"), ""},
    {"DefenceRate", TSjisText("防御率"), TSjisText("防御率（盾だけ）"), "defence"},
    {"HitTakenRate", TSjisText("被弾率"), TSjisText("被弾率（盾は半分）"), "hit-taken"},
    {"InductionAsLoaded", TSjisText("誘爆率"), TSjisText("誘爆率"), "induction"},
    {"ShownName", TSjisText("武器名"), TSjisText("武器名"), "name"},
    {"ShownAttribute", TSjisText("属性"), TSjisText("武器タイプ（属性）"), ""},
    {"ShownComment", TSjisText("コメント"), TSjisText("コメント"), ""},
    {"PlaceLabel", TSjisText("装備個所"), TSjisText("装備個所"), ""},
    {"CoatingLabel", TSjisText("対ビーム"), TSjisText("対ビームコーティング"), ""},
    {"Damage", TSjisText("ダメージ"), TSjisText("ダメージ"), "damage"},
    {"HitRateSum", TSjisText("命中率"), TSjisText("命中率の合計"), "hit-rate"},
    {"ExpectedDamage", TSjisText("期待ダメージ"), TSjisText("期待ダメージ"), "expected"},
};

// The words ColumnDescription joins. Damage over 2 to 5 reads 距離2～5のダメージ, then the formula's name
// in the brackets.
const TSjisText kDistanceWord("距離");
const TSjisText kDistanceDash("～");
const TSjisText kOf("の");
const TSjisText kOpenParen("（");
const TSjisText kCloseParen("）");

// A series column's name without its distance ("HitRate3": "HitRate").
std::string_view SeriesName(const TWeaponColumn& c) {
  std::string_view name = c.Name;
  // Taking off one character is enough while distances have one digit. A "HitRate10" would become
  // "HitRate1" and find no row in kFileTexts.
  if (c.Series != nullptr) name.remove_suffix(1);
  return name;
}

const TColumnText& TextOf(const TTableColumn& column) {
  // File is kind 0, so Record, kind 1, takes row 0. A kind inserted in the enum needs its row at
  // the same place in kDerivedTexts, or the kinds after it get their neighbours' texts.
  if (column.Kind != Kind::File) return kDerivedTexts[static_cast<int>(column.Kind) - 1];
  const std::vector<TWeaponColumn>& columns = WeaponColumns();
  const std::string_view name = column.File < columns.size() ? SeriesName(columns[column.File]) : "";
  for (const TColumnText& t : kFileTexts)
    if (t.Name == name) return t;
  // The first row stands in for a file column without a row of its own, so there is a text to
  // refer to in every case. That row has no sort key.
  return kFileTexts[0];
}

// Null for a derived column and also for an index past the file's columns, so callers use the
// result both as the test for a file column and as the column itself.
const TWeaponColumn* FileColumnOf(const TTableColumn& column) {
  const std::vector<TWeaponColumn>& columns = WeaponColumns();
  return column.Kind == Kind::File && column.File < columns.size() ? &columns[column.File] : nullptr;
}

// From 2 to 5 gives "2-5"; equal ends give the one number, "3".
std::string Distances(const TTableColumn& c) {
  return c.From == c.To ? std::to_string(c.From) : std::to_string(c.From) + "-" + std::to_string(c.To);
}

TTableColumn Derived(Kind kind) { return {.Kind = kind}; }

TTableColumn FileNamed(std::string_view name) {
  const std::vector<TWeaponColumn>& columns = WeaponColumns();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].Name == name) return {.Kind = Kind::File, .File = i};
  // A miss gives a default column, not an error. ColumnNamed checks the kind to notice it; the
  // fixed lists at the end do not, so a misspelt name there would put the default column in its
  // place.
  return {};
}

std::optional<int64_t> NumberIn(const std::string& cell) {
  int64_t value = 0;
  const char* end = cell.data() + cell.size();
  // The whole cell must be used up: "12a" stops at the "a" and gives nullopt, as does an empty
  // cell.
  if (cell.empty() || std::from_chars(cell.data(), end, value).ptr != end) return std::nullopt;
  return value;
}

}  // namespace

// The kinds for which From and To carry meaning. Names, labels, widths and sort steps all ask
// here, so a new kind summed over distances must be added.
bool HasDistances(const TTableColumn& column) {
  return column.Kind == Kind::Damage || column.Kind == Kind::HitRateSum || column.Kind == Kind::ExpectedDamage;
}

// Takes the range as given, distances counted from 1; ColumnNamed checks the bounds and their
// order before it calls this.
TTableColumn OverDistances(Kind kind, int16_t from, int16_t to) { return {.Kind = kind, .From = from, .To = to}; }

std::string ColumnName(const TTableColumn& column) {
  if (const TWeaponColumn* c = FileColumnOf(column)) return c->Name;
  std::string name(TextOf(column).Name);
  // Damage over 2 to 5 is named "Damage@2..5", the form ColumnNamed takes apart. A file column has
  // already returned with its distance in its name, as "HitRate3".
  if (HasDistances(column)) name += "@" + std::to_string(column.From) + ".." + std::to_string(column.To);
  return name;
}

std::optional<TTableColumn> ColumnNamed(std::string_view name) {
  const std::size_t at = name.find('@');
  const std::string_view base = name.substr(0, at);
  // Derived kinds are tried before the file's columns, so a name found in both would mean the
  // derived one. The bounds rely on Record and ExpectedDamage being the first and last derived
  // kinds.
  for (int k = static_cast<int>(Kind::Record); k <= static_cast<int>(Kind::ExpectedDamage); ++k) {
    TTableColumn column = Derived(static_cast<Kind>(k));
    if (TextOf(column).Name != base) continue;
    // The range must be there exactly when the kind takes one: plain "Damage" is refused, and so
    // is "Record@1..3".
    if (HasDistances(column) != (at != std::string_view::npos)) return std::nullopt;
    if (!HasDistances(column)) return column;
    const std::string_view range = name.substr(at + 1);
    const std::size_t dots = range.find("..");
    if (dots == std::string_view::npos) return std::nullopt;
    const auto from = ReadWholeNumber(range.substr(0, dots), 1, kDistances);
    const auto to = ReadWholeNumber(range.substr(dots + 2), 1, kDistances);
    // Both ends must lie within 1..kDistances and in order: "Damage@3..3" is one distance,
    // "Damage@5..2" is refused.
    if (!from || !to || *from > *to) return std::nullopt;
    return OverDistances(column.Kind, static_cast<int16_t>(*from), static_cast<int16_t>(*to));
  }
  // The full name is looked up, not the part before the "@", so "Price@1..3" does not pass for
  // "Price".
  const TTableColumn file = FileNamed(name);
  if (file.Kind == Kind::File) return file;
  return std::nullopt;
}

TColumnList ColumnsNamed(std::string_view list, bool skip_unknown) {
  TColumnList result;
  while (true) {
    const std::size_t comma = list.find(',');
    // With no comma left, substr takes all that remains. An empty piece, as in "Price,,Weight", is
    // looked up like any other name.
    const std::string_view name = list.substr(0, comma);
    if (const std::optional<TTableColumn> column = ColumnNamed(name)) {
      result.Columns.push_back(*column);
    } else if (!skip_unknown) {
      // The columns found so far are dropped, so a failed list yields the unknown name and no
      // partial result.
      result.Columns.clear();
      result.Unknown = std::string(name);
      return result;
    }
    if (comma == std::string_view::npos) return result;
    list.remove_prefix(comma + 1);
  }
}

std::string ColumnLabel(const TTableColumn& column) {
  std::string label = TextOf(column).Label.str();
  // Index counts from 0 and readers count distances from 1: Index 2 is shown as 命中率3.
  if (const TWeaponColumn* c = FileColumnOf(column); c && c->Series) label += std::to_string(c->Index + 1);
  if (HasDistances(column)) label += " " + Distances(column);
  return label;
}

std::string ColumnDescription(const TTableColumn& column) {
  std::string text = TextOf(column).Description.str();
  if (const TWeaponColumn* c = FileColumnOf(column); c && c->Series)
    text = kDistanceWord.str() + std::to_string(c->Index + 1) + kOf.str() + text;
  if (HasDistances(column)) {
    text = kDistanceWord.str() + std::to_string(column.From) + kDistanceDash.str() + std::to_string(column.To) +
           kOf.str() + text;
    // The formula is named for Damage and ExpectedDamage; the sum of hit rates is described
    // without one.
    if (column.Kind != Kind::HitRateSum) text += kOpenParen.str() + FormulaInForce().str() + kCloseParen.str();
  }
  return text;
}

bool IsNumericColumn(const TTableColumn& column) {
  switch (column.Kind) {
    case Kind::File: {
      const TWeaponColumn* c = FileColumnOf(column);
      // An index past the file's columns counts as not numeric. HandKind is a code, 0 to 2, but is
      // treated as a number.
      return c && (c->Kind == TWeaponColumnKind::Number || c->Kind == TWeaponColumnKind::HandKind);
    }
    case Kind::ShownName:
    case Kind::ShownAttribute:
    case Kind::ShownComment:
    case Kind::PlaceLabel:
    case Kind::CoatingLabel:
      return false;
    // A kind not listed above counts as numeric. A new text kind must join the list, or its cells
    // would go unquoted into JSON and be sorted as missing numbers.
    default:
      return true;
  }
}

int ColumnCharacters(const TTableColumn& column) {
  // Sums over distances get 11 characters and other numbers 6, whatever the values in the list.
  if (IsNumericColumn(column)) return HasDistances(column) ? 11 : 6;
  switch (column.Kind) {
    case Kind::File:
      return static_cast<int>(std::max<std::size_t>(FileColumnOf(column)->Width, 2));
    case Kind::ShownName:
      return static_cast<int>(kNameWidth);
    case Kind::ShownAttribute:
      return static_cast<int>(kAttributeWidth);
    case Kind::ShownComment:
      return static_cast<int>(kCommentWidth);
    case Kind::PlaceLabel:
      return static_cast<int>(PlaceLabel[kPlaceOneOrBoth].size());
    default:
      // Numeric kinds have returned above, so CoatingLabel is the kind that comes here.
      return 4;
  }
}

std::string ColumnCell(const TTableColumn& column, int16_t record) {
  // Checked before WeaponTable is read, against both the number of weapons loaded and the table's
  // size. A record outside either gets an empty cell.
  if (record < 0 || record >= WeaponCount || record >= kMaxWeapons) return {};
  const TWeaponRecord& w = *WeaponTable[record];
  // Columns count distances from 1, the sums below from 0: 2..5 becomes 1..4. Kinds without
  // distances leave both unused.
  const int from = column.From - 1, to = column.To - 1;
  switch (column.Kind) {
    case Kind::File: {
      const TWeaponColumn* c = FileColumnOf(column);
      // Read from the file's record bytes, not from the loaded record `w`, so a value changed by
      // loading, such as the induction rate, still shows as written. Empty when FileRecords is not
      // set.
      return c && FileRecords ? FileCellOf(*c, std::string_view(FileRecords[record], kRecordSize)).Text : "";
    }
    case Kind::Record:
      // Records count from 0, the shown number from 1.
      return std::to_string(record + 1);
    case Kind::DefenceRate:
      return std::to_string(DefenceRate(w));
    case Kind::HitTakenRate:
      return std::to_string(HitTakenRate(w));
    case Kind::InductionAsLoaded:
      return std::to_string(w.Induction);
    case Kind::ShownName:
      return CellText(ListName(w));
    case Kind::ShownAttribute:
      return CellText(FieldText(w.Attribute));
    case Kind::ShownComment:
      return CellText(FieldText(w.Comment));
    case Kind::PlaceLabel:
      return CellText(PlaceText(PlaceCodeOf(w)));
    case Kind::CoatingLabel:
      return CellText(CoatingText(w.BeamCoating));
    case Kind::Damage:
      return std::to_string(DamageOver(w, from, to));
    case Kind::HitRateSum:
      return std::to_string(HitRateSumOver(w, from, to));
    case Kind::ExpectedDamage:
      return std::to_string(ExpectedDamageOver(w, from, to));
  }
  return {};
}

std::optional<TCatalogStep> ColumnSortStep(const TTableColumn& column) {
  const TSortKey* sort = SortKeyNamed(TextOf(column).Sort);
  // Without a sort key there is no step to give; SortRecordsByColumn needs none, as it compares
  // the cells themselves.
  if (!sort) return std::nullopt;
  TCatalogStep step{.Kind = TCatalogStep::TKind::Sort, .Sort = sort};
  // The distances go into the step as the column has them, counted from 1.
  if (HasDistances(column)) step.From = column.From, step.To = column.To;
  return step;
}

void SortRecordsByColumn(std::vector<int16_t>& records, const TTableColumn& column, bool ascending) {
  struct TKeyed {
    std::string Cell;
    std::optional<int64_t> Number;
    int16_t Record;
  };
  // Cells are made once per record before sorting, since making them inside the comparison would
  // repeat the work, sums included, many times over.
  std::vector<TKeyed> keyed;
  keyed.reserve(records.size());
  const bool numeric = IsNumericColumn(column);
  for (const int16_t r : records) {
    std::string cell = ColumnCell(column, r);
    const std::optional<int64_t> number = numeric ? NumberIn(cell) : std::nullopt;
    // Texts go in the order of their codes, as the name sort goes.
    keyed.push_back({numeric ? std::string() : EncodeSjisReplacing(cell), number, r});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [ascending](const TKeyed& a, const TKeyed& b) {
    // Descending swaps the operands instead of reversing the sorted list, so ties keep their order
    // both ways: records 4 and 9 with the same price, listed as 4, 9, stay 4, 9.
    const TKeyed& x = ascending ? a : b;
    const TKeyed& y = ascending ? b : a;
    // An optional without a value is less than any number, so cells that hold none come first
    // ascending and last descending. Two such cells fall through to their empty texts and tie.
    if (x.Number || y.Number) return x.Number < y.Number;
    return x.Cell < y.Cell;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) records[i] = keyed[i].Record;
}

std::vector<TTableColumn> DefaultTableColumns() {
  return {Derived(Kind::Record), Derived(Kind::ShownName), Derived(Kind::ShownAttribute), FileNamed("Price"),
          FileNamed("Weight")};
}

std::vector<TTableColumn> OfferedTableColumns() {
  // Place, attribute, hit-taken rate, induction and beam coating are offered in their derived
  // form, not as the file has them. Damage, HitRateSum and ExpectedDamage are left out: they need
  // a range, which OverDistances gives.
  std::vector<TTableColumn> offered = {
      Derived(Kind::Record),
      Derived(Kind::ShownName),
      FileNamed("Price"),
      FileNamed("Weight"),
      Derived(Kind::PlaceLabel),
      Derived(Kind::ShownAttribute),
      FileNamed("Destruction"),
      FileNamed("Rounds"),
      FileNamed("Attacks"),
      FileNamed("AutoRounds"),
      Derived(Kind::HitTakenRate),
      FileNamed("AttackDown"),
      FileNamed("SensorDown"),
      FileNamed("Armour"),
      FileNamed("MoveDown"),
      FileNamed("ComputerDown"),
      Derived(Kind::InductionAsLoaded),
      FileNamed("EvasionDown"),
      Derived(Kind::CoatingLabel),
      Derived(Kind::DefenceRate),
  };
  // Builds the names "HitRate1" up to the last distance, then the same for Power, so each series
  // stays together.
  for (const char* series : {"HitRate", "Power"})
    for (int d = 1; d <= kDistances; ++d) offered.push_back(FileNamed(series + std::to_string(d)));
  for (const TTableColumn& column : {Derived(Kind::ShownComment), FileNamed("Name"), FileNamed("Comment")})
    offered.push_back(column);
  return offered;
}

std::vector<TTableColumn> ExportTableColumns() {
  std::vector<TTableColumn> columns;
  for (std::size_t i = 0; i < WeaponColumns().size(); ++i) columns.push_back({.Kind = Kind::File, .File = i});
  // These names differ from the file's own, Induction beside InductionAsLoaded for one, which
  // keeps the keys of a JSON object distinct.
  for (const Kind kind : {Kind::Record, Kind::DefenceRate, Kind::HitTakenRate, Kind::InductionAsLoaded})
    columns.push_back(Derived(kind));
  return columns;
}
