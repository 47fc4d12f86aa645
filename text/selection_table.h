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

enum class TTableFormat { Tsv, Csv, CsvExcel, Json, Xlsx };

struct TTableFileType {
  std::string_view Name;       // as vkcat's --format spells it
  std::string_view Extension;  // of a file in this format
  TTableFormat Format;
};
// In the order of the export dialog's file types.
inline constexpr TTableFileType kTableFormats[] = {
    {"tsv", "tsv", TTableFormat::Tsv},
    {"csv", "csv", TTableFormat::Csv},
    {"csv-excel", "csv", TTableFormat::CsvExcel},
    {"json", "json", TTableFormat::Json},
    {"xlsx", "xlsx", TTableFormat::Xlsx},
};

std::optional<TTableFormat> TableFormatNamed(std::string_view name);

struct TSelectionTable {
  std::vector<std::string> Header;
  std::vector<bool> Numeric;  // by column: its cells are whole numbers
  std::vector<std::vector<std::string>> Rows;
};

// The current selection of the loaded catalog, in the export's columns.
TSelectionTable CurrentSelectionTable();
// These records in these columns, in the order given.
TSelectionTable SelectionTableOf(const std::vector<TTableColumn>& columns, std::span<const int16_t> records);
// The current selection's records, in list order.
std::span<const int16_t> CurrentRecords();

// A table as text; empty for Xlsx, which is no text.
std::string TableText(const TSelectionTable& table, TTableFormat format);
// The current selection as text.
std::string SelectionTable(TTableFormat format);
