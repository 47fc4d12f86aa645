// The listed weapons as a table, in list order: every column of the weapon
// TSV with the file's own values, then what the program derives from them
// (the record number as listed, the defence rate, the hit-taken rate, the
// induction as loaded) and the current slot's key when a numeric filter or
// sort made it. UTF-8, as TSV, CSV (RFC 4180) or a JSON array of objects.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class TableFormat { Tsv, Csv, Json };

struct TTableFormat {
  std::string_view name;  // as vkcat's --format spells it; also the file extension
  TableFormat format;
};
inline constexpr TTableFormat kTableFormats[] = {
    {"tsv", TableFormat::Tsv},
    {"csv", TableFormat::Csv},
    {"json", TableFormat::Json},
};

std::optional<TableFormat> TableFormatNamed(std::string_view name);

// The current selection of the loaded catalog.
std::string SelectionTable(TableFormat format);
