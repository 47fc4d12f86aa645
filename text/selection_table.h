// The listed weapons as a table, in list order: every column of the weapon
// TSV with the file's own values, then what the program derives from them
// (the record number as listed, the defence rate, the hit-taken rate, the
// induction as loaded) and the current slot's key when a numeric filter or
// sort made it. UTF-8, as TSV, CSV (RFC 4180), CSV as Excel reads it, or a
// JSON array of objects; the spreadsheet writer makes a workbook of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/table_columns.h"

enum class TableFormat { Tsv, Csv, CsvExcel, Json, Xlsx };

struct TTableFormat {
  std::string_view name;       // as vkcat's --format spells it
  std::string_view extension;  // of a file in this format
  TableFormat format;
};
// In the order of the export dialog's file types.
inline constexpr TTableFormat kTableFormats[] = {
    {"tsv", "tsv", TableFormat::Tsv},
    {"csv", "csv", TableFormat::Csv},
    {"csv-excel", "csv", TableFormat::CsvExcel},
    {"json", "json", TableFormat::Json},
    {"xlsx", "xlsx", TableFormat::Xlsx},
};

std::optional<TableFormat> TableFormatNamed(std::string_view name);

struct TSelectionTable {
  std::vector<std::string> header;
  std::vector<bool> numeric;  // by column: its cells are whole numbers
  std::vector<std::vector<std::string>> rows;
};

// The current selection of the loaded catalog, in the export's columns.
TSelectionTable CurrentSelectionTable();
// These records in these columns, in the order given.
TSelectionTable SelectionTableOf(const std::vector<TTableColumn>& columns, std::span<const int16_t> records);
// The current selection's records, in list order.
std::span<const int16_t> CurrentRecords();

// A table as text; empty for Xlsx, which is no text.
std::string TableText(const TSelectionTable& table, TableFormat format);
// The current selection as text.
std::string SelectionTable(TableFormat format);
