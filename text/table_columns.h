// The columns a table of the listed weapons can have, named as `vkcat table
// --columns` and a copied table's header line name them, and each weapon's
// cell in one as vkcat table writes it (UTF-8):
// - every column of the weapon TSV, with the file's own values ("Price");
// - what the program derives from a record: the record number as listed,
//   the two shield rates and the induction as loaded ("Record");
// - the name, attribute and comment, the place and the coating as the list
//   and the detail text show them ("ShownName", "PlaceLabel");
// - damage, hit-rate sum and expected damage over a range of distances, in
//   the damage formula in force ("Damage@3..5").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selection/catalog_step.h"

struct TTableColumn {
  enum class TKind {
    File,  // a column of the weapon TSV
    Record,
    DefenceRate,
    HitTakenRate,
    InductionAsLoaded,
    ShownName,
    ShownAttribute,
    ShownComment,
    PlaceLabel,
    CoatingLabel,
    Damage,  // the keys over distances
    HitRateSum,
    ExpectedDamage,
  };
  TKind Kind = TKind::Record;
  std::size_t File = 0;      // File: its place in WeaponColumns()
  int16_t From = 0, To = 0;  // the keys over distances: 1-based, inclusive

  bool operator==(const TTableColumn&) const = default;
};

bool HasDistances(const TTableColumn& column);
// A key over distances at these distances.
TTableColumn OverDistances(TTableColumn::TKind kind, int16_t from, int16_t to);

std::string ColumnName(const TTableColumn& column);
// The column a name names, or none: every name ColumnName gives.
std::optional<TTableColumn> ColumnNamed(std::string_view name);
// "A,B,C" as columns in that order, or the first name that names none (and
// no columns); with `skip_unknown` the columns named, the others passed over.
struct TColumnList {
  std::vector<TTableColumn> Columns;
  std::optional<std::string> Unknown;
};
TColumnList ColumnsNamed(std::string_view list, bool skip_unknown = false);

// As a header shows it, short ("攻撃低下率", "ダメージ 3-5"), and as the
// detail text calls it ("敵攻撃能力低下率"); Shift-JIS.
std::string ColumnLabel(const TTableColumn& column);
std::string ColumnDescription(const TTableColumn& column);
// Its cells are whole numbers.
bool IsNumericColumn(const TTableColumn& column);
// How many half-width characters its widest cell may take.
int ColumnCharacters(const TTableColumn& column);
// The record's cell.
std::string ColumnCell(const TTableColumn& column, int16_t record);

// The sort the menus run for the column's values, in the direction then in
// force; none where the engine has no key for them (a single distance's
// power, the file's own induction).
std::optional<TCatalogStep> ColumnSortStep(const TTableColumn& column);
// Orders the records by the column's cells, numbers by value and texts in
// their characters' code order, keeping the order of equal ones.
void SortRecordsByColumn(std::vector<int16_t>& records, const TTableColumn& column, bool ascending);

// The table window's first columns: number, name, attribute, price, weight.
std::vector<TTableColumn> DefaultTableColumns();
// The columns it offers besides the keys over distances: every value of the
// detail text in its order, then the file's own name and comment.
std::vector<TTableColumn> OfferedTableColumns();
// The columns of vkcat table and the export: every column of the weapon
// TSV, then the record number, the two rates and the induction as loaded.
std::vector<TTableColumn> ExportTableColumns();
