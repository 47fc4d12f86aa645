/*
 * Turns records and columns into a table of UTF-8 cells, and that table into TSV, CSV or JSON
 * text. SelectionTableOf fills header, numeric flags and rows from the column functions;
 * CurrentSelectionTable feeds it the selection ring's current slot and may append the list key as
 * a last column. TableText then picks the writer. Header, flags and rows are matched by column
 * position, so a column must be added to all three.
 */
#include "text/selection_table.h"

#include <algorithm>
#include <vector>

#include "base/sjis.h"
#include "data/catalog.h"
#include "selection/list_key.h"
#include "selection/selection_ring.h"
#include "text/json_text.h"

namespace {

// Extends the header and its flag together but leaves the rows alone: whoever calls this must give
// every row its cell, since Json reads a cell for each header entry.
void AddColumn(TSelectionTable& table, std::string name, bool numeric) {
  table.Header.push_back(std::move(name));
  table.Numeric.push_back(numeric);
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
  line(table.Header);
  for (const auto& row : table.Rows) line(row);
  return out;
}

// Whole or decimal, as a spreadsheet reads a number.
bool IsNumber(std::string_view cell) {
  // One sign is dropped, then both sides of the point need digits: "-12.5" passes as "12" and "5",
  // while "5.", ".5" and "1e5" do not.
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
  // The number test spares "-5" from the apostrophe, while "-5+A1" becomes "'-5+A1". It goes on
  // before the quoting below, so it lands inside the quotes.
  const std::string text = formula_like && !IsNumber(cell) ? "'" + cell : cell;
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char ch : text) {
    // A quote inside a quoted field is doubled, or it would end the field early: 5" is written as
    // "5""".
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
  line(table.Header);
  for (const auto& row : table.Rows) line(row);
  return out;
}

std::string Json(const TSelectionTable& table) {
  if (table.Rows.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    out += "  {";
    for (std::size_t i = 0; i < table.Header.size(); ++i) {
      if (i > 0) out += ", ";
      out += JsonString(table.Header[i]) + ": ";
      // A numeric column's cells go in bare, so they must already read as JSON numbers.
      out += table.Numeric[i] ? table.Rows[r][i] : JsonString(table.Rows[r][i]);
    }
    out += r + 1 < table.Rows.size() ? "},\n" : "}\n";
  }
  return out + "]\n";
}

}  // namespace

TSelectionTable SelectionTableOf(const std::vector<TTableColumn>& columns, std::span<const int16_t> records) {
  TSelectionTable table;
  for (const TTableColumn& c : columns) AddColumn(table, ColumnName(c), IsNumericColumn(c));
  table.Rows.reserve(records.size());
  for (const int16_t r : records) {
    std::vector<std::string> row;
    row.reserve(columns.size());
    for (const TTableColumn& c : columns) row.push_back(ColumnCell(c, r));
    table.Rows.push_back(std::move(row));
  }
  return table;
}

std::span<const int16_t> CurrentRecords() {
  const TSelectionRing& ring = SelectionRing;
  // The span points into the ring's slot and copies nothing, so use it before the selection
  // changes. A negative count becomes 0; cast unsigned, it would be a huge length.
  return {ring.Slot[ring.Current], static_cast<std::size_t>(std::max<int16_t>(ring.SlotCount[ring.Current], 0))};
}

TSelectionTable CurrentSelectionTable() {
  const std::span<const int16_t> records = CurrentRecords();
  TSelectionTable table = SelectionTableOf(ExportTableColumns(), records);
  if (const TListKey* key = CurrentListKey()) {
    AddColumn(table, DecodeSjis(key->Header), true);
    // Values is indexed by record, not by list position: with records 7 and 2 listed, row 0 takes
    // Values[7] and row 1 takes Values[2].
    for (std::size_t k = 0; k < records.size(); ++k) table.Rows[k].push_back(std::to_string(key->Values[records[k]]));
  }
  return table;
}

std::optional<TTableFormat> TableFormatNamed(std::string_view name) {
  for (const TTableFileType& f : kTableFormats) {
    if (f.Name == name) return f.Format;
  }
  return std::nullopt;
}

std::string TableText(const TSelectionTable& table, TTableFormat format) {
  switch (format) {
    case TTableFormat::Tsv:
      return Tsv(table);
    case TTableFormat::Csv:
      return Csv(table);
    case TTableFormat::CsvExcel:
      // Excel takes a CSV without the mark for the system's code page.
      return "\xEF\xBB\xBF" + Csv(table);
    case TTableFormat::Json:
      return Json(table);
    case TTableFormat::Xlsx:
      break;
  }
  return {};
}

std::string SelectionTable(TTableFormat format) {
  // Xlsx is answered here, before any table is built for it.
  return format == TTableFormat::Xlsx ? std::string() : TableText(CurrentSelectionTable(), format);
}
