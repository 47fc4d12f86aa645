/*
 * Turns weapon TSV text into TWeaponFields, and 180-byte records back into TSV rows, both
 * directions driven by the table WeaponColumns() returns. Reading goes line by line: the header
 * must match the table in count and names, then each cell is read by the kind of its column
 * straight into the fields. The first refusal stops the reading and leaves no weapons. Writing
 * does not stop at odd values: they are shown as well as they can be and told in the notes.
 */
#include "cli/tsv.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/sjis.h"
#include "base/whole_number.h"
#include "data/weapon_columns.h"

namespace {

using Kind = TWeaponColumnKind;
using Column = TWeaponColumn;

const std::vector<Column>& Columns() { return WeaponColumns(); }

// For columns of kind Number. Such a column points either at a member array, with Index picking
// the element, or at a plain member; without a Series the Number pointer is followed, so it must
// be set.
int16_t& NumberField(const Column& column, TWeaponFields& fields) {
  return column.Series ? (fields.*column.Series)[column.Index] : fields.*column.Number;
}

// Keeps empty cells, so n tabs give n + 1 cells and the column counts checked later are exact. The
// cells are views into `line` and last only as long as its text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

std::string Quoted(std::string_view cell) { return "\"" + std::string(cell) + "\""; }

// A whole number in lo..hi, written as an optional sign and digits only.
std::optional<std::string> ReadNumber(std::string_view cell, long lo, long hi, int16_t& value) {
  const std::string range = "a whole number in " + std::to_string(lo) + ".." + std::to_string(hi);
  const auto number = ReadWholeNumber(cell, lo, hi);
  if (!number) {
    // Tell a number that is too large from one that is no number at all.
    std::string_view unsigned_part = cell;
    if (!unsigned_part.empty() && (unsigned_part.front() == '+' || unsigned_part.front() == '-')) {
      unsigned_part.remove_prefix(1);
    }
    // 40000 in a 16-bit column is "outside the range"; 12a, a lone minus and an empty cell are
    // "not a number".
    const bool digits =
        !unsigned_part.empty() && unsigned_part.find_first_not_of("0123456789") == std::string_view::npos;
    return Quoted(cell) + (digits ? " is outside the range" : " is not a number") + "; expected " + range;
  }
  // The bounds passed in are INT16_MIN..INT16_MAX or 0..255, so the narrowing loses nothing. After
  // a refusal `value` is as it was.
  value = static_cast<int16_t>(*number);
  return std::nullopt;
}

// Names the character at a byte offset of UTF-8 text, or says the text is
// not UTF-8 there.
std::string CharacterAt(std::string_view text, std::size_t offset) {
  const TUtf8Character character = Utf8CharacterAt(text, offset);
  if (character.Text.empty()) return "bytes that are not valid UTF-8";
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(character.Code));
  return Quoted(character.Text) + " (" + hex + "), which Shift-JIS (CP932) cannot hold";
}

std::optional<std::string> ReadText(std::string_view cell, std::size_t width, std::string& value) {
  // The cast comes first, or bytes of UTF-8 text would arrive as negative numbers where char is
  // signed.
  for (const char ch : cell) {
    if (IsControl(static_cast<unsigned char>(ch))) return Quoted(cell) + " holds a control character";
  }
  TSjisEncoding encoded = EncodeSjis(cell);
  if (!encoded.Ok) return Quoted(cell) + " holds " + CharacterAt(cell, encoded.BadOffset);
  // The width counts Shift-JIS bytes: 手 is three bytes in the TSV and two in the record, so this
  // test has to follow the encoding.
  if (encoded.Bytes.size() > width) {
    return Quoted(cell) + " is " + std::to_string(encoded.Bytes.size()) + " bytes in Shift-JIS; the field holds " +
           std::to_string(width);
  }
  value = std::move(encoded.Bytes);
  return std::nullopt;
}

// Returns the reason for a refusal, or nothing once the value is in `fields`. The caller adds the
// line and column, which are not known here.
std::optional<std::string> ReadCell(const Column& column, std::string_view cell, TWeaponFields& fields) {
  switch (column.Kind) {
    case Kind::Number:
      return ReadNumber(cell, INT16_MIN, INT16_MAX, NumberField(column, fields));
    case Kind::HandKind: {
      int16_t kind = 0;
      if (auto error = ReadNumber(cell, 0, 255, kind)) return error;
      fields.HandKind = static_cast<unsigned char>(kind);
      return std::nullopt;
    }
    case Kind::Text:
      return ReadText(cell, column.Width, fields.*column.Text);
    case Kind::Place:
      for (const TPlaceName& p : kTsvPlaces) {
        // Compared as exact UTF-8 bytes, so a blank beside the word refuses the cell.
        if (cell == p.Utf8) {
          fields.Place = p.Place;
          return std::nullopt;
        }
      }
      return "place " + Quoted(cell) + " is not 手, 腕 or 肩";
  }
  return std::nullopt;
}

std::optional<TTsvError> CheckHeader(const std::vector<std::string_view>& cells, std::size_t line) {
  const auto& names = WeaponTsvColumns();
  // The count goes first because the loop below indexes `cells` by positions in `names`.
  if (cells.size() != names.size()) {
    return TTsvError{
        line, 0,
        "the header row has " + std::to_string(cells.size()) + " columns, expected " + std::to_string(names.size())};
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (cells[i] != names[i]) {
      return TTsvError{line, i + 1, "the header names " + Quoted(cells[i]) + ", expected " + Quoted(names[i])};
    }
  }
  return std::nullopt;
}

}  // namespace

const std::vector<std::string>& WeaponTsvColumns() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> n;
    for (const Column& c : Columns()) n.push_back(c.Name);
    return n;
  }();
  return kNames;
}

std::string DescribeTsvError(const TTsvError& error) {
  std::string where = "line " + std::to_string(error.Line);
  if (error.Column > 0 && error.Column <= Columns().size()) {
    where += ", column " + std::to_string(error.Column) + " (" + Columns()[error.Column - 1].Name + ")";
  }
  return where + ": " + error.Message;
}

TTsvParseResult ParseWeaponTsv(std::string_view text) {
  TTsvParseResult result;
  // Left in place, the mark would stick to the first header name and the header would be refused.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const auto& columns = Columns();
  bool header_seen = false;
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line feed runs to the end of the text; `start` then lands one past the
    // size and the loop ends.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before empty lines are skipped, so a message gives the line's number in the file.
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;

    const std::vector<std::string_view> cells = SplitTabs(line);
    if (!header_seen) {
      if (auto error = CheckHeader(cells, line_number)) {
        result.Error = error;
        return result;
      }
      header_seen = true;
      continue;
    }
    // Guards the indexing of `cells` below. A line one tab short or one tab long is refused, not
    // padded or cut.
    if (cells.size() != columns.size()) {
      result.Error = TTsvError{
          line_number, 0,
          "the line has " + std::to_string(cells.size()) + " columns, expected " + std::to_string(columns.size())};
      result.Weapons.clear();
      return result;
    }
    TWeaponFields fields;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (auto message = ReadCell(columns[i], cells[i], fields)) {
        result.Error = TTsvError{line_number, i + 1, *message};
        result.Weapons.clear();
        return result;
      }
    }
    result.Weapons.push_back(std::move(fields));
  }
  // Reached when the text is empty or holds empty lines only. A header with no weapons after it is
  // no error.
  if (!header_seen) result.Error = TTsvError{1, 0, "the header row is missing"};
  return result;
}

std::string DumpHeader() {
  std::string header;
  const auto& names = WeaponTsvColumns();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) header += '\t';
    header += names[i];
  }
  header += '\n';
  return header;
}

// Appends to `tsv` and `notes` and clears neither, so the caller decides how much gathers before
// it is written. `record` must be whole, since bytes are read from it by offset.
void DumpRecord(std::string_view record, std::size_t number, std::string& tsv, std::vector<std::string>& notes) {
  const auto& columns = Columns();
  const std::string which = "record " + std::to_string(number);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (i > 0) tsv += '\t';
    const TFileCell cell = FileCellOf(c, record);
    switch (c.Kind) {
      case Kind::Number:
        break;
      case Kind::HandKind:
        // The TSV value is a single byte, 0..255, so anything in the second byte would be lost on
        // the way back and is told instead.
        if (record[c.Offset + 1] != '\0') {
          notes.push_back(which + ": byte 57 is " + std::to_string(static_cast<unsigned char>(record[c.Offset + 1])) +
                          "; build writes 0 there");
        }
        break;
      case Kind::Text:
        if (!cell.Exact) {
          notes.push_back(which + ", " + c.Name +
                          ": not plain Shift-JIS text (shown with U+FFFD or as a different code); "
                          "build will not give back the same bytes");
        }
        break;
      case Kind::Place:
        if (!cell.Exact) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "%02X %02X", static_cast<unsigned char>(record[c.Offset]),
                        static_cast<unsigned char>(record[c.Offset + 1]));
          notes.push_back(which + ": place " + Quoted(cell.Text) + " (bytes " + hex +
                          ") is not 手, 腕 or 肩; the program refuses this file and build refuses the line");
        }
        break;
    }
    tsv += cell.Text;
  }
  tsv += '\n';
}

std::string TrailingPieceNote(std::size_t rest, std::size_t count) {
  return "the last " + std::to_string(rest) + " bytes after record " + std::to_string(count) +
         " are shorter than a record (180 bytes) and not shown";
}

TDumpResult DumpWeaponFile(std::string_view file_bytes) {
  TDumpResult result;
  result.Tsv = DumpHeader();
  // 400 bytes give records 1 and 2 and leave 40 bytes for the note.
  const std::size_t count = file_bytes.size() / kRecordSize;
  for (std::size_t r = 0; r < count; ++r)
    DumpRecord(file_bytes.substr(r * kRecordSize, kRecordSize), r + 1, result.Tsv, result.Notes);
  if (const std::size_t rest = file_bytes.size() % kRecordSize; rest > 0)
    result.Notes.push_back(TrailingPieceNote(rest, count));
  return result;
}
