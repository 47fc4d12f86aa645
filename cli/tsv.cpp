#include "cli/tsv.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/sjis.h"
#include "selection/whole_number.h"

namespace {

enum class Kind { Number, HandKind, Text, Place };

// One column of the TSV: where its value lives in the record (for dump) and
// in WeaponFields (for build).
struct Column {
  std::string name;
  Kind kind;
  std::size_t offset;
  std::size_t width = 0;                                 // texts
  int16_t WeaponFields::*number = nullptr;               // scalar numbers
  std::array<int16_t, kDistances> WeaponFields::*series = nullptr;  // by distance
  int index = 0;
  std::string WeaponFields::*text = nullptr;
};

Column Number(const char* name, std::size_t offset, int16_t WeaponFields::*field) {
  Column c{name, Kind::Number, offset};
  c.number = field;
  return c;
}

Column Text(const char* name, std::size_t offset, std::size_t width, std::string WeaponFields::*field) {
  Column c{name, Kind::Text, offset, width};
  c.text = field;
  return c;
}

void AddSeries(std::vector<Column>& columns, const char* name, std::size_t offset,
               std::array<int16_t, kDistances> WeaponFields::*field) {
  for (int i = 0; i < kDistances; ++i) {
    Column c{name + std::to_string(i + 1), Kind::Number, offset + 2 * static_cast<std::size_t>(i)};
    c.series = field;
    c.index = i;
    columns.push_back(c);
  }
}

const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = [] {
    using W = TWeaponRecord;
    using F = WeaponFields;
    std::vector<Column> c;
    c.push_back(Number("Number", offsetof(W, Number), &F::Number));
    c.push_back(Text("Name", offsetof(W, Name), kNameWidth, &F::Name));
    c.push_back(Column{"Place", Kind::Place, offsetof(W, Place)});
    c.push_back(Column{"HandKind", Kind::HandKind, offsetof(W, HandKind)});
    c.push_back(Text("Attribute", offsetof(W, Attribute), kAttributeWidth, &F::Attribute));
    c.push_back(Number("Price", offsetof(W, Price), &F::Price));
    c.push_back(Number("Weight", offsetof(W, Weight), &F::Weight));
    c.push_back(Number("Rounds", offsetof(W, Rounds), &F::Rounds));
    c.push_back(Number("Attacks", offsetof(W, Attacks), &F::Attacks));
    c.push_back(Number("AutoRounds", offsetof(W, AutoRounds), &F::AutoRounds));
    AddSeries(c, "HitRate", offsetof(W, HitRate), &F::HitRate);
    AddSeries(c, "Power", offsetof(W, Power), &F::Power);
    c.push_back(Number("Destruction", offsetof(W, Destruction), &F::Destruction));
    c.push_back(Number("AttackDown", offsetof(W, AttackDown), &F::AttackDown));
    c.push_back(Number("EvasionDown", offsetof(W, EvasionDown), &F::EvasionDown));
    c.push_back(Number("MoveDown", offsetof(W, MoveDown), &F::MoveDown));
    c.push_back(Number("ComputerDown", offsetof(W, ComputerDown), &F::ComputerDown));
    c.push_back(Number("SensorDown", offsetof(W, SensorDown), &F::SensorDown));
    c.push_back(Number("BeamCoating", offsetof(W, BeamCoating), &F::BeamCoating));
    c.push_back(Number("HitTaken", offsetof(W, HitTaken), &F::HitTaken));
    c.push_back(Number("Armour", offsetof(W, Armour), &F::Armour));
    c.push_back(Number("Induction", offsetof(W, Induction), &F::Induction));
    c.push_back(Text("Comment", offsetof(W, Comment), kCommentWidth, &F::Comment));
    return c;
  }();
  return columns;
}

int16_t& NumberField(const Column& column, WeaponFields& fields) {
  return column.series ? (fields.*column.series)[column.index] : fields.*column.number;
}

struct PlaceName {
  const char* utf8;
  EquipPlace place;
};
constexpr PlaceName kPlaces[] = {
    {"手", EquipPlace::Hand}, {"腕", EquipPlace::Arm}, {"肩", EquipPlace::Shoulder}};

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

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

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
    const bool digits = !unsigned_part.empty() && unsigned_part.find_first_not_of("0123456789") == std::string_view::npos;
    return Quoted(cell) + (digits ? " is outside the range" : " is not a number") + "; expected " + range;
  }
  value = static_cast<int16_t>(*number);
  return std::nullopt;
}

// Names the character at a byte offset of UTF-8 text, or says the text is
// not UTF-8 there.
std::string CharacterAt(std::string_view text, std::size_t offset) {
  const auto lead = static_cast<unsigned char>(text[offset]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || offset + length > text.size()) return "bytes that are not valid UTF-8";
  uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[offset + i]);
    if ((next & 0xC0) != 0x80) return "bytes that are not valid UTF-8";
    code = (code << 6) | (next & 0x3F);
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
  return Quoted(text.substr(offset, length)) + " (" + hex + "), which Shift-JIS (CP932) cannot hold";
}

std::optional<std::string> ReadText(std::string_view cell, std::size_t width, std::string& value) {
  for (const char ch : cell) {
    if (IsControl(static_cast<unsigned char>(ch))) return Quoted(cell) + " holds a control character";
  }
  SjisEncoding encoded = EncodeSjis(cell);
  if (!encoded.ok) return Quoted(cell) + " holds " + CharacterAt(cell, encoded.bad_offset);
  if (encoded.bytes.size() > width) {
    return Quoted(cell) + " is " + std::to_string(encoded.bytes.size()) + " bytes in Shift-JIS; the field holds " +
           std::to_string(width);
  }
  value = std::move(encoded.bytes);
  return std::nullopt;
}

std::optional<std::string> ReadCell(const Column& column, std::string_view cell, WeaponFields& fields) {
  switch (column.kind) {
    case Kind::Number:
      return ReadNumber(cell, INT16_MIN, INT16_MAX, NumberField(column, fields));
    case Kind::HandKind: {
      int16_t kind = 0;
      if (auto error = ReadNumber(cell, 0, 255, kind)) return error;
      fields.HandKind = static_cast<unsigned char>(kind);
      return std::nullopt;
    }
    case Kind::Text:
      return ReadText(cell, column.width, fields.*column.text);
    case Kind::Place:
      for (const PlaceName& p : kPlaces) {
        if (cell == p.utf8) {
          fields.Place = p.place;
          return std::nullopt;
        }
      }
      return "place " + Quoted(cell) + " is not 手, 腕 or 肩";
  }
  return std::nullopt;
}

std::optional<TsvError> CheckHeader(const std::vector<std::string_view>& cells, std::size_t line) {
  const auto& names = WeaponTsvColumns();
  if (cells.size() != names.size()) {
    return TsvError{line, 0,
                    "the header row has " + std::to_string(cells.size()) + " columns, expected " +
                        std::to_string(names.size())};
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (cells[i] != names[i]) {
      return TsvError{line, i + 1, "the header names " + Quoted(cells[i]) + ", expected " + Quoted(names[i])};
    }
  }
  return std::nullopt;
}

int16_t ReadInt16(std::string_view record, std::size_t offset) {
  const auto lo = static_cast<unsigned char>(record[offset]);
  const auto hi = static_cast<unsigned char>(record[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

// Decodes stored bytes for the TSV. Control characters would break the
// line structure and become U+FFFD. Answers whether build gives the same
// bytes back.
bool DecodeForTsv(std::string_view bytes, std::string& cell) {
  std::string decoded = DecodeSjis(bytes);
  bool clean = true;
  cell.clear();
  for (const char ch : decoded) {
    if (IsControl(static_cast<unsigned char>(ch))) {
      cell += "\xEF\xBF\xBD";
      clean = false;
    } else {
      cell += ch;
    }
  }
  if (!clean) return false;
  const SjisEncoding back = EncodeSjis(cell);
  return back.ok && back.bytes == bytes;
}

std::string_view TrimBlankPadding(std::string_view field) {
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  return field.substr(0, n);
}

}  // namespace

const std::vector<std::string>& WeaponTsvColumns() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Column& c : Columns()) n.push_back(c.name);
    return n;
  }();
  return names;
}

std::string DescribeTsvError(const TsvError& error) {
  std::string where = "line " + std::to_string(error.line);
  if (error.column > 0 && error.column <= Columns().size()) {
    where += ", column " + std::to_string(error.column) + " (" + Columns()[error.column - 1].name + ")";
  }
  return where + ": " + error.message;
}

TsvParseResult ParseWeaponTsv(std::string_view text) {
  TsvParseResult result;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const auto& columns = Columns();
  bool header_seen = false;
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;

    const std::vector<std::string_view> cells = SplitTabs(line);
    if (!header_seen) {
      if (auto error = CheckHeader(cells, line_number)) {
        result.error = error;
        return result;
      }
      header_seen = true;
      continue;
    }
    if (cells.size() != columns.size()) {
      result.error = TsvError{line_number, 0,
                              "the line has " + std::to_string(cells.size()) + " columns, expected " +
                                  std::to_string(columns.size())};
      result.weapons.clear();
      return result;
    }
    WeaponFields fields;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (auto message = ReadCell(columns[i], cells[i], fields)) {
        result.error = TsvError{line_number, i + 1, *message};
        result.weapons.clear();
        return result;
      }
    }
    result.weapons.push_back(std::move(fields));
  }
  if (!header_seen) result.error = TsvError{1, 0, "the header row is missing"};
  return result;
}

DumpResult DumpWeaponFile(std::string_view file_bytes) {
  DumpResult result;
  const auto& columns = Columns();
  const auto& names = WeaponTsvColumns();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) result.tsv += '\t';
    result.tsv += names[i];
  }
  result.tsv += '\n';

  const std::size_t count = file_bytes.size() / kRecordSize;
  for (std::size_t r = 0; r < count; ++r) {
    const std::string_view record = file_bytes.substr(r * kRecordSize, kRecordSize);
    const std::string which = "record " + std::to_string(r + 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Column& c = columns[i];
      if (i > 0) result.tsv += '\t';
      std::string cell;
      switch (c.kind) {
        case Kind::Number:
          cell = std::to_string(ReadInt16(record, c.offset));
          break;
        case Kind::HandKind:
          cell = std::to_string(static_cast<unsigned char>(record[c.offset]));
          if (record[c.offset + 1] != '\0') {
            result.notes.push_back(which + ": byte 57 is " +
                                   std::to_string(static_cast<unsigned char>(record[c.offset + 1])) +
                                   "; build writes 0 there");
          }
          break;
        case Kind::Text:
          if (!DecodeForTsv(TrimBlankPadding(record.substr(c.offset, c.width)), cell)) {
            result.notes.push_back(which + ", " + c.name +
                                   ": not plain Shift-JIS text (shown with U+FFFD or as a different code); "
                                   "build will not give back the same bytes");
          }
          break;
        case Kind::Place: {
          const std::string_view bytes = record.substr(c.offset, 2);
          bool known = false;
          for (const PlaceName& p : kPlaces) {
            const auto code = PlaceBytes(p.place);
            if (static_cast<unsigned char>(bytes[0]) == code[0] && static_cast<unsigned char>(bytes[1]) == code[1]) {
              cell = p.utf8;
              known = true;
            }
          }
          if (!known) {
            DecodeForTsv(bytes, cell);
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X %02X", static_cast<unsigned char>(bytes[0]),
                          static_cast<unsigned char>(bytes[1]));
            result.notes.push_back(which + ": place " + Quoted(cell) + " (bytes " + hex +
                                   ") is not 手, 腕 or 肩; the program refuses this file and build refuses "
                                   "the line");
          }
          break;
        }
      }
      result.tsv += cell;
    }
    result.tsv += '\n';
  }
  const std::size_t rest = file_bytes.size() % kRecordSize;
  if (rest > 0) {
    result.notes.push_back("the last " + std::to_string(rest) + " bytes after record " + std::to_string(count) +
                           " are shorter than a record (180 bytes) and not shown");
  }
  return result;
}
