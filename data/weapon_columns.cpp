/*
 * Builds the one ordered table of weapon columns and uses it to turn stored records into
 * displayable cells. An entry ties a column name to a byte offset in TWeaponRecord and, for
 * numbers and texts, to the matching member of TWeaponFields. FileCellOf chooses its decoding by
 * the entry's Kind and reads the raw bytes at its Offset. Texts are decoded and then encoded
 * again, so that a cell can say whether it still stands for the exact bytes stored.
 */
#include "data/weapon_columns.h"

#include "base/sjis.h"

namespace {

using Kind = TWeaponColumnKind;

TWeaponColumn Number(const char* name, std::size_t offset, int16_t TWeaponFields::*field) {
  TWeaponColumn c{name, Kind::Number, offset};
  c.Number = field;
  return c;
}

TWeaponColumn Text(const char* name, std::size_t offset, std::size_t width, std::string TWeaponFields::*field) {
  TWeaponColumn c{name, Kind::Text, offset, width};
  c.Text = field;
  return c;
}

// Adds one column per distance. Names count from 1 while Index counts from 0, and a value takes
// two bytes: i = 2 under HitRate gives HitRate3 at offset + 4 with Index 2. Number stays null, so
// a set Series marks such a column.
void AddSeries(std::vector<TWeaponColumn>& columns, const char* name, std::size_t offset,
               std::array<int16_t, kDistances> TWeaponFields::*field) {
  for (int i = 0; i < kDistances; ++i) {
    TWeaponColumn c{name + std::to_string(i + 1), Kind::Number, offset + 2 * static_cast<std::size_t>(i)};
    c.Series = field;
    c.Index = i;
    columns.push_back(c);
  }
}

// Decodes stored bytes for a cell; answers whether build gives the same
// bytes back (a control character shown as U+FFFD does not).
bool DecodeForCell(std::string_view bytes, std::string& cell) {
  cell = CellText(bytes);
  const TSjisEncoding back = EncodeSjis(cell);
  return back.Ok && back.Bytes == bytes;
}

// Cuts blanks at the end only, so "AB CD  " becomes "AB CD". A NUL is not padding and stays.
std::string_view TrimBlankPadding(std::string_view field) {
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  return field.substr(0, n);
}

}  // namespace

const std::vector<TWeaponColumn>& WeaponColumns() {
  // Built on the first call and kept for the whole run, so views of the column names stay valid;
  // the edit fields rely on that.
  static const std::vector<TWeaponColumn> kColumns = [] {
    using W = TWeaponRecord;
    using F = TWeaponFields;
    std::vector<TWeaponColumn> c;
    c.push_back(Number("Number", offsetof(W, Number), &F::Number));
    c.push_back(Text("Name", offsetof(W, Name), kNameWidth, &F::Name));
    c.push_back(TWeaponColumn{"Place", Kind::Place, offsetof(W, Place)});
    c.push_back(TWeaponColumn{"HandKind", Kind::HandKind, offsetof(W, HandKind)});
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
  return kColumns;
}

int16_t ReadInt16(std::string_view record, std::size_t offset) {
  // Without the unsigned casts a byte such as 0xFE could widen to a negative number and spoil the
  // high half. FE FF gives 0xFFFE, which is -2. Nothing checks the offset here, so offset + 1 must
  // lie within the record.
  const auto lo = static_cast<unsigned char>(record[offset]);
  const auto hi = static_cast<unsigned char>(record[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string CellText(std::string_view sjis) {
  const std::string decoded = DecodeSjis(sjis);
  std::string cell;
  cell.reserve(decoded.size());
  // Going byte by byte is enough in UTF-8: the bytes of a longer character are 0x80 or above, so
  // none is taken for a control.
  for (const char ch : decoded) {
    if (IsControl(static_cast<unsigned char>(ch)))
      cell += "\xEF\xBF\xBD";
    else
      cell += ch;
  }
  return cell;
}

TFileCell FileCellOf(const TWeaponColumn& column, std::string_view record) {
  TFileCell cell;
  switch (column.Kind) {
    case Kind::Number:
      cell.Text = std::to_string(ReadInt16(record, column.Offset));
      break;
    case Kind::HandKind:
      cell.Text = std::to_string(static_cast<unsigned char>(record[column.Offset]));
      break;
    case Kind::Text:
      cell.Exact = DecodeForCell(TrimBlankPadding(record.substr(column.Offset, column.Width)), cell.Text);
      break;
    case Kind::Place: {
      const std::string_view bytes = record.substr(column.Offset, 2);
      for (const TPlaceName& p : kTsvPlaces) {
        const auto code = PlaceBytes(p.Place);
        if (static_cast<unsigned char>(bytes[0]) == code[0] && static_cast<unsigned char>(bytes[1]) == code[1]) {
          cell.Text = p.Utf8;
          return cell;
        }
      }
      // The answer is ignored: bytes that survive the round trip are still none of the known
      // places, so the cell is inexact either way.
      DecodeForCell(bytes, cell.Text);
      cell.Exact = false;
      break;
    }
  }
  return cell;
}
