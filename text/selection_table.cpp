#include "text/selection_table.h"

#include <algorithm>
#include <vector>

#include "base/sjis.h"
#include "data/catalog.h"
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

TSelectionTable SelectionTableOf(const std::vector<TTableColumn>& columns, std::span<const int16_t> records) {
  TSelectionTable table;
  for (const TTableColumn& c : columns) AddColumn(table, ColumnName(c), IsNumericColumn(c));
  table.rows.reserve(records.size());
  for (const int16_t r : records) {
    std::vector<std::string> row;
    row.reserve(columns.size());
    for (const TTableColumn& c : columns) row.push_back(ColumnCell(c, r));
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::span<const int16_t> CurrentRecords() {
  const TSelectionRing& ring = SelectionRing;
  return {ring.Slot[ring.Current], static_cast<std::size_t>(std::max<int16_t>(ring.SlotCount[ring.Current], 0))};
}

TSelectionTable CurrentSelectionTable() {
  const std::span<const int16_t> records = CurrentRecords();
  TSelectionTable table = SelectionTableOf(ExportTableColumns(), records);
  if (const TListKey* key = CurrentListKey()) {
    AddColumn(table, DecodeSjis(key->header), true);
    for (std::size_t k = 0; k < records.size(); ++k) table.rows[k].push_back(std::to_string(key->values[records[k]]));
  }
  return table;
}

std::optional<TableFormat> TableFormatNamed(std::string_view name) {
  for (const TTableFormat& f : kTableFormats) {
    if (f.name == name) return f.format;
  }
  return std::nullopt;
}

std::string TableText(const TSelectionTable& table, TableFormat format) {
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

std::string SelectionTable(TableFormat format) {
  return format == TableFormat::Xlsx ? std::string() : TableText(CurrentSelectionTable(), format);
}
