// The listed weapons as the export writes them, in each of its formats:
// the text formats as the engine makes them, and a workbook of one sheet.
#pragma once

#include <string>

#include "text/selection_table.h"

struct TTableFile {
  bool Ok = false;
  std::string Bytes;
  std::string Error;  // why it could not be made, when not ok
};

// A table in one of the formats.
TTableFile TableFile(const TSelectionTable& table, TTableFormat format);
// The current selection of the loaded catalog, in the export's columns.
TTableFile SelectionTableFile(TTableFormat format);

// One sheet: the header row, then a row per weapon; the numeric columns as
// numbers, every other cell as the text it holds (never a formula).
TTableFile XlsxWorkbook(const TSelectionTable& table);
