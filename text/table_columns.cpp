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

using Kind = TTableColumn::Kind;

// How a column is named, shown and sorted; `sort` is the engine's sort key
// for its values, empty for none.
struct TColumnText {
  std::string_view name;
  SjisText label, description;
  std::string_view sort;
};

// The weapon TSV's columns, by their names there. The nine of each series
// share one row, with the distance after the label.
const TColumnText kFileTexts[] = {
    {"Number", SjisText("番号（ファイル）"), SjisText("ファイルに書かれた番号"), ""},
    {"Name", SjisText("武器名（ファイル）"), SjisText("ファイルのままの武器名（空白の後も）"), ""},
    {"Place", SjisText("装備（ファイル）"), SjisText("装備個所の文字（手・腕・肩）"), ""},
    {"HandKind", SjisText("持ち方"), SjisText("手持ち武器の持ち方（0 片手専用、1 両手／片手兼用、2 両手専用）"), ""},
    {"Attribute", SjisText("属性（ファイル）"), SjisText("ファイルのままの属性（空白の後も）"), ""},
    {"Price", SjisText("価格"), SjisText("値段"), "price"},
    {"Weight", SjisText("重量"), SjisText("重量"), "weight"},
    {"Rounds", SjisText("総弾数"), SjisText("総弾数"), "rounds"},
    {"Attacks", SjisText("攻撃回数"), SjisText("通常攻撃可能回数"), "attacks"},
    {"AutoRounds", SjisText("オート弾数"), SjisText("オート射撃時使用弾数"), ""},
    {"HitRate", SjisText("命中率"), SjisText("命中率"), ""},
    {"Power", SjisText("威力"), SjisText("威力"), ""},
    {"Destruction", SjisText("破壊力"), SjisText("破壊力"), "destruction"},
    {"AttackDown", SjisText("攻撃低下率"), SjisText("敵攻撃能力低下率"), "attack-down"},
    {"EvasionDown", SjisText("回避低下率"), SjisText("敵回避能力低下率"), "evasion-down"},
    {"MoveDown", SjisText("移動低下率"), SjisText("敵移動能力低下率"), "move-down"},
    {"ComputerDown", SjisText("ｺﾝﾋﾟｭｰﾀ低下率"), SjisText("敵ｺﾝﾋﾟｭｰﾀｰ能力低下率（1/N の N）"), "computer-down"},
    {"SensorDown", SjisText("ｾﾝｻｰ低下率"), SjisText("敵センサー能力低下率（1/N の N）"), "sensor-down"},
    {"BeamCoating", SjisText("対ビーム（数）"), SjisText("対ビームコーティング（ファイルの数、1 が有）"), ""},
    {"HitTaken", SjisText("被弾率（ファイル）"), SjisText("ファイルのままの被弾率（盾では防御率）"), ""},
    {"Armour", SjisText("装甲値"), SjisText("装甲値"), "armour"},
    {"Induction", SjisText("誘爆率（ファイル）"), SjisText("読み込みで総弾数を掛ける前の誘爆率"), ""},
    {"Comment", SjisText("コメント（ファイル）"), SjisText("ファイルのままのコメント（空白の後も）"), ""},
};

// The kinds other than File, in the order of Kind.
const TColumnText kDerivedTexts[] = {
    {"Record", SjisText("番号"), SjisText("No.（ファイルの中の位置）"), ""},
    {"DefenceRate", SjisText("防御率"), SjisText("防御率（盾だけ）"), "defence"},
    {"HitTakenRate", SjisText("被弾率"), SjisText("被弾率（盾は半分）"), "hit-taken"},
    {"InductionAsLoaded", SjisText("誘爆率"), SjisText("誘爆率"), "induction"},
    {"ShownName", SjisText("武器名"), SjisText("武器名"), "name"},
    {"ShownAttribute", SjisText("属性"), SjisText("武器タイプ（属性）"), ""},
    {"ShownComment", SjisText("コメント"), SjisText("コメント"), ""},
    {"PlaceLabel", SjisText("装備個所"), SjisText("装備個所"), ""},
    {"CoatingLabel", SjisText("対ビーム"), SjisText("対ビームコーティング"), ""},
    {"Damage", SjisText("ダメージ"), SjisText("ダメージ"), "damage"},
    {"HitRateSum", SjisText("命中率"), SjisText("命中率の合計"), "hit-rate"},
    {"ExpectedDamage", SjisText("期待ダメージ"), SjisText("期待ダメージ"), "expected"},
};

const SjisText kDistanceWord("距離");
const SjisText kDistanceDash("～");
const SjisText kOf("の");
const SjisText kOpenParen("（");
const SjisText kCloseParen("）");

// A series column's name without its distance ("HitRate3": "HitRate").
std::string_view SeriesName(const WeaponColumn& c) {
  std::string_view name = c.name;
  if (c.series != nullptr) name.remove_suffix(1);
  return name;
}

const TColumnText& TextOf(const TTableColumn& column) {
  if (column.kind != Kind::File) return kDerivedTexts[static_cast<int>(column.kind) - 1];
  const std::vector<WeaponColumn>& columns = WeaponColumns();
  const std::string_view name = column.file < columns.size() ? SeriesName(columns[column.file]) : "";
  for (const TColumnText& t : kFileTexts)
    if (t.name == name) return t;
  return kFileTexts[0];
}

const WeaponColumn* FileColumnOf(const TTableColumn& column) {
  const std::vector<WeaponColumn>& columns = WeaponColumns();
  return column.kind == Kind::File && column.file < columns.size() ? &columns[column.file] : nullptr;
}

std::string Distances(const TTableColumn& c) {
  return c.from == c.to ? std::to_string(c.from) : std::to_string(c.from) + "-" + std::to_string(c.to);
}

TTableColumn Derived(Kind kind) { return {.kind = kind}; }

TTableColumn FileNamed(std::string_view name) {
  const std::vector<WeaponColumn>& columns = WeaponColumns();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return {.kind = Kind::File, .file = i};
  return {};
}

std::optional<int64_t> NumberIn(const std::string& cell) {
  int64_t value = 0;
  const char* end = cell.data() + cell.size();
  if (cell.empty() || std::from_chars(cell.data(), end, value).ptr != end) return std::nullopt;
  return value;
}

}  // namespace

bool HasDistances(const TTableColumn& column) {
  return column.kind == Kind::Damage || column.kind == Kind::HitRateSum || column.kind == Kind::ExpectedDamage;
}

TTableColumn OverDistances(Kind kind, int16_t from, int16_t to) { return {.kind = kind, .from = from, .to = to}; }

std::string ColumnName(const TTableColumn& column) {
  if (const WeaponColumn* c = FileColumnOf(column)) return c->name;
  std::string name(TextOf(column).name);
  if (HasDistances(column)) name += "@" + std::to_string(column.from) + ".." + std::to_string(column.to);
  return name;
}

std::optional<TTableColumn> ColumnNamed(std::string_view name) {
  const std::size_t at = name.find('@');
  const std::string_view base = name.substr(0, at);
  for (int k = static_cast<int>(Kind::Record); k <= static_cast<int>(Kind::ExpectedDamage); ++k) {
    TTableColumn column = Derived(static_cast<Kind>(k));
    if (TextOf(column).name != base) continue;
    if (HasDistances(column) != (at != std::string_view::npos)) return std::nullopt;
    if (!HasDistances(column)) return column;
    const std::string_view range = name.substr(at + 1);
    const std::size_t dots = range.find("..");
    if (dots == std::string_view::npos) return std::nullopt;
    const auto from = ReadWholeNumber(range.substr(0, dots), 1, kDistances);
    const auto to = ReadWholeNumber(range.substr(dots + 2), 1, kDistances);
    if (!from || !to || *from > *to) return std::nullopt;
    return OverDistances(column.kind, static_cast<int16_t>(*from), static_cast<int16_t>(*to));
  }
  const TTableColumn file = FileNamed(name);
  if (file.kind == Kind::File) return file;
  return std::nullopt;
}

TColumnList ColumnsNamed(std::string_view list, bool skip_unknown) {
  TColumnList result;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (const std::optional<TTableColumn> column = ColumnNamed(name)) {
      result.columns.push_back(*column);
    } else if (!skip_unknown) {
      result.columns.clear();
      result.unknown = std::string(name);
      return result;
    }
    if (comma == std::string_view::npos) return result;
    list.remove_prefix(comma + 1);
  }
}

std::string ColumnLabel(const TTableColumn& column) {
  std::string label = TextOf(column).label.str();
  if (const WeaponColumn* c = FileColumnOf(column); c && c->series) label += std::to_string(c->index + 1);
  if (HasDistances(column)) label += " " + Distances(column);
  return label;
}

std::string ColumnDescription(const TTableColumn& column) {
  std::string text = TextOf(column).description.str();
  if (const WeaponColumn* c = FileColumnOf(column); c && c->series)
    text = kDistanceWord.str() + std::to_string(c->index + 1) + kOf.str() + text;
  if (HasDistances(column)) {
    text = kDistanceWord.str() + std::to_string(column.from) + kDistanceDash.str() + std::to_string(column.to) +
           kOf.str() + text;
    if (column.kind != Kind::HitRateSum) text += kOpenParen.str() + FormulaInForce().str() + kCloseParen.str();
  }
  return text;
}

bool IsNumericColumn(const TTableColumn& column) {
  switch (column.kind) {
    case Kind::File: {
      const WeaponColumn* c = FileColumnOf(column);
      return c && (c->kind == WeaponColumnKind::Number || c->kind == WeaponColumnKind::HandKind);
    }
    case Kind::ShownName:
    case Kind::ShownAttribute:
    case Kind::ShownComment:
    case Kind::PlaceLabel:
    case Kind::CoatingLabel:
      return false;
    default:
      return true;
  }
}

int ColumnCharacters(const TTableColumn& column) {
  if (IsNumericColumn(column)) return HasDistances(column) ? 11 : 6;
  switch (column.kind) {
    case Kind::File:
      return static_cast<int>(std::max<std::size_t>(FileColumnOf(column)->width, 2));
    case Kind::ShownName:
      return static_cast<int>(kNameWidth);
    case Kind::ShownAttribute:
      return static_cast<int>(kAttributeWidth);
    case Kind::ShownComment:
      return static_cast<int>(kCommentWidth);
    case Kind::PlaceLabel:
      return static_cast<int>(PlaceLabel[kPlaceOneOrBoth].size());
    default:
      return 4;
  }
}

std::string ColumnCell(const TTableColumn& column, int16_t record) {
  if (record < 0 || record >= WeaponCount || record >= kMaxWeapons) return {};
  const TWeaponRecord& w = *WeaponTable[record];
  const int from = column.from - 1, to = column.to - 1;
  switch (column.kind) {
    case Kind::File: {
      const WeaponColumn* c = FileColumnOf(column);
      return c && FileRecords ? FileCellOf(*c, std::string_view(FileRecords[record], kRecordSize)).text : "";
    }
    case Kind::Record:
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

std::optional<CatalogStep> ColumnSortStep(const TTableColumn& column) {
  const TSortKey* sort = SortKeyNamed(TextOf(column).sort);
  if (!sort) return std::nullopt;
  CatalogStep step{.kind = CatalogStep::Kind::Sort, .sort = sort};
  if (HasDistances(column)) step.from = column.from, step.to = column.to;
  return step;
}

void SortRecordsByColumn(std::vector<int16_t>& records, const TTableColumn& column, bool ascending) {
  struct TKeyed {
    std::string cell;
    std::optional<int64_t> number;
    int16_t record;
  };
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
    const TKeyed& x = ascending ? a : b;
    const TKeyed& y = ascending ? b : a;
    if (x.number || y.number) return x.number < y.number;
    return x.cell < y.cell;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) records[i] = keyed[i].record;
}

std::vector<TTableColumn> DefaultTableColumns() {
  return {Derived(Kind::Record), Derived(Kind::ShownName), Derived(Kind::ShownAttribute), FileNamed("Price"),
          FileNamed("Weight")};
}

std::vector<TTableColumn> OfferedTableColumns() {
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
  for (const char* series : {"HitRate", "Power"})
    for (int d = 1; d <= kDistances; ++d) offered.push_back(FileNamed(series + std::to_string(d)));
  for (const TTableColumn& column : {Derived(Kind::ShownComment), FileNamed("Name"), FileNamed("Comment")})
    offered.push_back(column);
  return offered;
}

std::vector<TTableColumn> ExportTableColumns() {
  std::vector<TTableColumn> columns;
  for (std::size_t i = 0; i < WeaponColumns().size(); ++i) columns.push_back({.kind = Kind::File, .file = i});
  for (const Kind kind : {Kind::Record, Kind::DefenceRate, Kind::HitTakenRate, Kind::InductionAsLoaded})
    columns.push_back(Derived(kind));
  return columns;
}
