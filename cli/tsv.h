// The weapon TSV: one header row, one weapon per line, UTF-8. `vkcat build`
// reads it into data-file records and `vkcat dump` writes a data file back
// as it. Standard library only, so a fuzzer can drive the reader directly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_writer.h"

// The column names of the header row, in order.
const std::vector<std::string>& WeaponTsvColumns();

// Where and why a TSV was refused. Lines and columns count from 1; column 0
// means the line as a whole.
struct TTsvError {
  std::size_t Line = 0;
  std::size_t Column = 0;
  std::string Message;
};

// "line 12, column 5 (Attribute): ..." — what the user reads.
std::string DescribeTsvError(const TTsvError& error);

struct TTsvParseResult {
  std::vector<TWeaponFields> Weapons;  // empty when there is an error
  std::optional<TTsvError> Error;
};

// Reads a whole TSV. Accepts LF or CR LF line ends and a leading UTF-8 byte
// order mark; empty lines are skipped. The first bad value stops it.
TTsvParseResult ParseWeaponTsv(std::string_view text);

struct TDumpResult {
  std::string Tsv;                 // header and one line per record, LF ends
  std::vector<std::string> Notes;  // what build would not give back, the
                                   // trailing piece, an unknown place
};

// The raw values of a data file: no load fix-ups, texts cut at their blank
// padding and decoded to UTF-8.
TDumpResult DumpWeaponFile(std::string_view file_bytes);

// The same a piece at a time, for a dump that streams: the header row; the
// line of one 180-byte record (`number` counts from 1), with what build
// would not give back added to `notes`; the note on a trailing piece of
// `rest` bytes after `count` records.
std::string DumpHeader();
void DumpRecord(std::string_view record, std::size_t number, std::string& tsv, std::vector<std::string>& notes);
std::string TrailingPieceNote(std::size_t rest, std::size_t count);
