#include "text/selection_table.h"

#include <vector>

#include "base/sjis.h"
#include "data/catalog.h"
#include "data/derived.h"
#include "data/weapon_columns.h"
#include "selection/list_key.h"
#include "selection/selection_ring.h"
#include "text/json_text.h"

namespace {

void AddColumn(TSelectionTable& table, std::string name, bool numeric) {
  table.header.push_back(std::move(name));
  table.numeric.push_back(numeric);
}

// Cells never hold a tab or a line end: the file's texts show control
// characters as U+FFFD.
std::string Tsv(const TSelectionTable& table) {
  std::string out;
  auto line = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += '\t';
      out += cells[i];
    }
    out += '\n';
  };
  line(table.header);
  for (const auto& row : table.rows) line(row);
  return out;
}

// Whole or decimal, as a spreadsheet reads a number.
bool IsNumber(std::string_view cell) {
  if (!cell.empty() && (cell[0] == '-' || cell[0] == '+')) cell.remove_prefix(1);
  auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::size_t point = cell.find('.');
  return digits(cell.substr(0, point)) && (point == std::string_view::npos || digits(cell.substr(point + 1)));
}

// A spreadsheet runs a cell that starts like a formula; the apostrophe makes
// it text there and stays visible, so nothing is hidden from the reader.
std::string CsvField(const std::string& cell) {
  const bool formula_like = !cell.empty() && std::string_view("=+-@").find(cell[0]) != std::string_view::npos;
  const std::string text = formula_like && !IsNumber(cell) ? "'" + cell : cell;
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + "\"";
}

std::string Csv(const TSelectionTable& table) {
  std::string out;
  auto line = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += ',';
      out += CsvField(cells[i]);
    }
    out += "\r\n";
  };
  line(table.header);
  for (const auto& row : table.rows) line(row);
  return out;
}

std::string Json(const TSelectionTable& table) {
  if (table.rows.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    out += "  {";
    for (std::size_t i = 0; i < table.header.size(); ++i) {
      if (i > 0) out += ", ";
      out += JsonString(table.header[i]) + ": ";
      out += table.numeric[i] ? table.rows[r][i] : JsonString(table.rows[r][i]);
    }
    out += r + 1 < table.rows.size() ? "},\n" : "}\n";
  }
  return out + "]\n";
}

}  // namespace

TSelectionTable CurrentSelectionTable() {
  TSelectionTable table;
  const auto& columns = WeaponColumns();
  for (const WeaponColumn& c : columns)
    AddColumn(table, c.name, c.kind == WeaponColumnKind::Number || c.kind == WeaponColumnKind::HandKind);
  for (const char* derived : {"Record", "DefenceRate", "HitTakenRate", "InductionAsLoaded"})
    AddColumn(table, derived, true);
  const TListKey* key = CurrentListKey();
  if (key) AddColumn(table, DecodeSjis(key->header), true);

  const int16_t slot = SelectionRing.Current;
  for (int16_t k = 0; k < SelectionRing.SlotCount[slot]; ++k) {
    const int16_t r = SelectionRing.Slot[slot][k];
    const std::string_view file_record(FileRecords[r], kRecordSize);
    const TWeaponRecord& loaded = *WeaponTable[r];
    std::vector<std::string> row;
    row.reserve(table.header.size());
    for (const WeaponColumn& c : columns) row.push_back(FileCellOf(c, file_record).text);
    for (const int value : {r + 1, int{DefenceRate(loaded)}, int{HitTakenRate(loaded)}, int{loaded.Induction}})
      row.push_back(std::to_string(value));
    if (key) row.push_back(std::to_string(key->values[r]));
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::optional<TableFormat> TableFormatNamed(std::string_view name) {
  for (const TTableFormat& f : kTableFormats) {
    if (f.name == name) return f.format;
  }
  return std::nullopt;
}

std::string SelectionTable(TableFormat format) {
  if (format == TableFormat::Xlsx) return {};
  const TSelectionTable table = CurrentSelectionTable();
  switch (format) {
    case TableFormat::Tsv:
      return Tsv(table);
    case TableFormat::Csv:
      return Csv(table);
    case TableFormat::CsvExcel:
      // Excel takes a CSV without the mark for the system's code page.
      return "\xEF\xBB\xBF" + Csv(table);
    case TableFormat::Json:
      return Json(table);
    case TableFormat::Xlsx:
      break;
  }
  return {};
}
