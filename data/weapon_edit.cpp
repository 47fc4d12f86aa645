/*
 * Changes weapon records field by field and keeps the edits of a file so that they can be undone.
 * The field table is derived from WeaponColumns, and a field's Kind decides how a typed value is
 * parsed, limited and stored. ApplyAssignments parses all its words first, sets the fields on a
 * copy through SetField, and passes the copy to CheckRecord before the caller's record changes.
 * Failures travel as TEditError values, and EnglishText and JapaneseText add the wording
 * afterwards. TEditHistory applies edits without running CheckRecord or CheckFile, so those belong
 * before it.
 */
#include "data/weapon_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "base/printf_text.h"
#include "base/sjis.h"
#include "base/whole_number.h"
#include "data/catalog.h"
#include "data/reader.h"
#include "data/weapon_columns.h"

namespace {

using TKind = TEditError::TKind;

struct TLabel {
  std::string_view Name, Label;
};

// A series' label takes its distance after it.
constexpr TLabel kLabels[] = {
    {"Number", "番号"},
    {"Name", "武器名"},
    {"Place", "装備個所"},
    {"HandKind", "持ち方"},
    {"Attribute", "武器タイプ"},
    {"Price", "値段"},
    {"Weight", "重量"},
    {"Rounds", "総弾数"},
    {"Attacks", "通常攻撃可能回数"},
    {"AutoRounds", "オート射撃時使用弾数"},
    {"HitRate", "命中率"},
    {"Power", "威力"},
    {"Destruction", "破壊力"},
    {"AttackDown", "敵攻撃能力低下率"},
    {"EvasionDown", "敵回避能力低下率"},
    {"MoveDown", "敵移動能力低下率"},
    {"ComputerDown", "敵ｺﾝﾋﾟｭｰﾀｰ能力低下率"},
    {"SensorDown", "敵センサー能力低下率"},
    {"BeamCoating", "対ビームコーティング"},
    {"HitTaken", "被弾率"},
    {"Armour", "装甲値"},
    {"Induction", "誘爆率"},
    {"Comment", "コメント"},
};

// An unknown name comes back as its own label, so a new column without an entry above still shows
// something. The result may point into the argument, which must then outlive it.
std::string_view LabelOf(std::string_view name) {
  for (const TLabel& l : kLabels)
    if (l.Name == name) return l.Label;
  return name;
}

TEditField FieldOf(const TWeaponColumn& column, std::deque<std::string>& series_labels) {
  TEditField field{column.Name, LabelOf(column.Name), TFieldKind::Integer, column.Offset, 2, INT16_MIN, INT16_MAX};
  switch (column.Kind) {
    case TWeaponColumnKind::Number:
      if (column.Series) {
        // Drops the last character to find the shared label, so distances must stay one digit
        // long: HitRate3 becomes HitRate, whose label 命中率 then gets the 3.
        const std::string base = column.Name.substr(0, column.Name.size() - 1);
        // The label is just a view, so the joined text needs an owner. A deque leaves its elements
        // where they are as it grows at the end; a vector could move them and leave earlier labels
        // dangling.
        series_labels.push_back(std::string(LabelOf(base)) + std::to_string(column.Index + 1));
        field.Label = series_labels.back();
      }
      if (column.Name == "BeamCoating") field.Kind = TFieldKind::Coating, field.Lo = 0, field.Hi = 1;
      break;
    case TWeaponColumnKind::HandKind:
      field.Kind = TFieldKind::HandKind, field.Width = 1, field.Lo = 0, field.Hi = 2;
      break;
    case TWeaponColumnKind::Text:
      field.Kind = column.Name == "Attribute" ? TFieldKind::Attribute : TFieldKind::Text;
      field.Width = column.Width;
      break;
    case TWeaponColumnKind::Place:
      field.Kind = TFieldKind::Place;
      break;
  }
  return field;
}

TEditError Error(TKind kind, const TEditField* field, std::string value = {}, std::string other = {}) {
  return {kind, field ? std::string(field->Name) : std::string(), std::move(value), std::move(other)};
}

int16_t ReadInt(const RecordBytes& record, std::size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(record[offset] | record[offset + 1] << 8));
}

// Stores the low byte first, as ReadInt expects: -2 becomes 0xFFFE and is written FE FF. The
// caller has already limited the value to 16 bits.
void PutInt(RecordBytes& record, std::size_t offset, long value) {
  const auto u = static_cast<uint16_t>(static_cast<int16_t>(value));
  record[offset] = static_cast<unsigned char>(u & 0xFF);
  record[offset + 1] = static_cast<unsigned char>(u >> 8);
}

// Where the text the viewer shows ends: its first blank, a NUL, or the width.
std::size_t ShownEnd(const RecordBytes& record, const TEditField& field) {
  // Looking at single bytes works because the second byte of a Shift-JIS character is 0x40 or
  // above, so it cannot pass for a blank or a NUL.
  std::size_t n = 0;
  while (n < field.Width && record[field.Offset + n] != ' ' && record[field.Offset + n] != '\0') ++n;
  return n;
}

std::string_view Bytes(const RecordBytes& record, std::size_t offset, std::size_t size) {
  return {reinterpret_cast<const char*>(record.data()) + offset, size};
}

// The typed text in Shift-JIS, or why the field cannot hold it.
std::optional<TEditError> EncodeText(const TEditField& field, std::string_view utf8, std::string& sjis) {
  // A blank is refused because ShownEnd would stop at it. The full-width blank is a different
  // character without a 0x20 byte, and passes.
  for (const char ch : utf8) {
    if (ch == ' ') return Error(TKind::HalfWidthBlank, &field, std::string(utf8));
    if (IsControl(static_cast<unsigned char>(ch))) return Error(TKind::ControlCharacter, &field, std::string(utf8));
  }
  const TSjisEncoding encoded = EncodeSjis(utf8);
  if (!encoded.Ok) {
    const TUtf8Character bad = Utf8CharacterAt(utf8, encoded.BadOffset);
    if (bad.Text.empty()) return Error(TKind::NotUtf8, &field);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad.Code));
    return Error(TKind::NotShiftJis, &field, std::string(bad.Text), code);
  }
  // The limit counts encoded bytes, not characters: five two-byte characters need a width of 10.
  // PutText relies on this check to stay inside the field.
  if (encoded.Bytes.size() > field.Width)
    return Error(TKind::TooLong, &field, std::to_string(encoded.Bytes.size()), std::to_string(field.Width));
  if (field.Kind == TFieldKind::Attribute) {
    // Steps by two, so each byte tested must begin a two-byte character. The first one-byte
    // character ends the loop, so the steps cannot get out of line before it is found.
    for (std::size_t i = 0; i < encoded.Bytes.size(); i += 2) {
      if (!IsSjisLeadByte(static_cast<unsigned char>(encoded.Bytes[i])))
        return Error(TKind::OneByteAttribute, &field, DecodeSjis(encoded.Bytes.substr(i, 1)));
    }
  }
  sjis = encoded.Bytes;
  return std::nullopt;
}

std::optional<TEditError> ReadNumber(const TEditField& field, std::string_view utf8, long& value) {
  if (const auto number = ReadWholeNumber(utf8, field.Lo, field.Hi)) {
    value = *number;
    return std::nullopt;
  }
  // The number was refused, and the rest finds out why. For Price, "40000" is all digits and so
  // out of range, while "12a" or a lone "-" is not a number.
  std::string_view digits = utf8;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  const bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  return Error(whole ? TKind::OutOfRange : TKind::NotANumber, &field, std::string(utf8),
               std::to_string(field.Lo) + ".." + std::to_string(field.Hi));
}

const TPlaceName* PlaceNamed(std::string_view utf8) {
  for (const TPlaceName& p : kTsvPlaces)
    if (utf8 == p.Utf8) return &p;
  return nullptr;
}

// Writes a text over the one shown, keeping the hidden text after its blank
// wherever the new one leaves room.
void PutText(RecordBytes& record, const TEditField& field, std::string_view sjis) {
  unsigned char* bytes = record.data() + field.Offset;
  const std::size_t shown = ShownEnd(record, field);
  const std::size_t n = sjis.size();
  // Blanks fill up to the old end and no further: "ABCD" replaced by "AB" blanks two bytes, and
  // the byte that ended the old text stays.
  if (n <= shown) {
    std::memcpy(bytes, sjis.data(), n);
    std::memset(bytes + n, ' ', shown - n);
    return;
  }
  // Longer: the hidden characters from just after the old blank on, each
  // either kept whole or blanked whole.
  const std::size_t taken = n < field.Width ? n + 1 : n;
  // Walks by whole characters to find one that straddles the end of the taken bytes, which are the
  // new text and its closing blank. With 3 shown bytes and 5 new ones, bytes 0 to 5 are taken. A
  // hidden character at bytes 5 and 6 loses its first half, so byte 6 is blanked too; left alone,
  // it could be read as another character.
  for (std::size_t at = shown + 1; at < field.Width;) {
    const std::size_t size = IsSjisLeadByte(bytes[at]) && at + 1 < field.Width ? 2 : 1;
    if (at < taken && at + size > taken) std::memset(bytes + taken, ' ', at + size - taken);
    at += size;
  }
  // Has to follow the walk, which reads the old bytes to tell where characters begin.
  std::memcpy(bytes, sjis.data(), n);
  if (n < field.Width) bytes[n] = ' ';
}

struct TWording {
  TKind Kind;
  std::string_view English, Japanese;
};

// {v} stands for the value at fault, {o} for the second value.
constexpr TWording kWordings[] = {
    {TKind::NotFieldValue, "\"{v}\" is not FIELD=VALUE", "「{v}」が「項目=値」の形ではありません"},
    {TKind::UnknownField, "unknown field \"{v}\"; the fields are the columns of vkcat dump", "知らない項目です（{v}）"},
    {TKind::FieldTwice, "given twice", "二度指定されています"},
    {TKind::NotANumber, "\"{v}\" is not a whole number in {o}", "「{v}」は {o} の整数ではありません"},
    {TKind::OutOfRange, "\"{v}\" is outside {o}", "「{v}」は {o} に収まっていません"},
    {TKind::ControlCharacter, "\"{v}\" holds a control character", "制御文字は入れられません"},
    {TKind::NotUtf8, "the text is not UTF-8", "UTF-8 の文字列ではありません"},
    {TKind::NotShiftJis, "\"{v}\" ({o}) is a character that Shift-JIS (CP932) cannot hold",
     "「{v}」（{o}）は Shift-JIS で表せない文字です"},
    {TKind::TooLong, "the text is {v} bytes in Shift-JIS; the field holds {o}",
     "Shift-JIS で {v} バイトになります（入るのは {o} バイトまで）"},
    {TKind::HalfWidthBlank, "a half-width blank would end the text there; a full-width blank is kept",
     "半角の空白はそこで文字列を終わらせます（全角の空白は使えます）"},
    {TKind::OneByteAttribute, "\"{v}\" is a one-byte character; attributes are two-byte characters",
     "「{v}」は1バイトの文字です（属性は全角の文字です）"},
    {TKind::UnknownPlace, "\"{v}\" is not 手, 腕 or 肩", "「{v}」は 手、腕、肩 のどれでもありません"},
    {TKind::PlaceMalformed, "the record's place is not 手, 腕 or 肩, so the file would not load",
     "装備個所が 手、腕、肩 のどれでもないため、このファイルは読み込めなくなります"},
    {TKind::HandKindNeeded, "a hand-held weapon needs HandKind 0, 1 or 2 (the record holds {v})",
     "手に持つ武装の持ち方は 0、1、2 のどれかです（今は {v}）"},
    {TKind::AlphabetFull, "the file would hold more than 64 attribute characters",
     "属性の文字がファイル全体で64種類を超えます"},
    {TKind::CatalogFull, "the file already holds 400 weapons, as many as the catalog holds",
     "武装はすでに400件あります（カタログに入るのは400件までです）"},
};

std::string Filled(std::string_view pattern, const TEditError& error) {
  return FillWording(pattern, error.Value, error.Other);
}

const TWording& WordingOf(TKind kind) {
  for (const TWording& w : kWordings)
    if (w.Kind == kind) return w;
  return kWordings[0];
}

// The distinct attribute characters of the weapons the viewer loads.
std::size_t AttributeCharacters(const TWeaponFile& file) {
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < file.Count() && i < kMaxWeapons; ++i) {
    TWeaponRecord record;
    std::memcpy(&record, file.Record(i).data(), kRecordSize);
    if (!FixUpRecord(record, static_cast<int16_t>(i))) continue;
    const std::string_view attribute = FieldText(record.Attribute);
    for (std::size_t j = 0; j + 1 < attribute.size(); j += 2) {
      const std::string character(attribute.substr(j, 2));
      if (std::find(seen.begin(), seen.end(), character) == seen.end()) seen.push_back(character);
    }
  }
  return seen.size();
}

}  // namespace

const std::vector<TEditField>& EditFields() {
  static std::deque<std::string> series_labels;  // the fields point into it
  static const std::vector<TEditField> kFields = [] {
    std::vector<TEditField> f;
    for (const TWeaponColumn& column : WeaponColumns()) f.push_back(FieldOf(column, series_labels));
    return f;
  }();
  return kFields;
}

// Returns a pointer into the one static table, or null for an unknown name. The same name gives
// the same pointer each time, which lets ApplyAssignments spot a repeated field by comparing
// addresses.
const TEditField* EditFieldNamed(std::string_view name) {
  for (const TEditField& field : EditFields())
    if (field.Name == name) return &field;
  return nullptr;
}

std::string EnglishText(const TEditError& error) {
  const std::string text = Filled(WordingOf(error.Kind).English, error);
  return error.Field.empty() ? text : error.Field + ": " + text;
}

std::string JapaneseText(const TEditError& error) {
  const std::string text = Filled(WordingOf(error.Kind).Japanese, error);
  const TEditField* field = EditFieldNamed(error.Field);
  return field ? std::string(field->Label) + ": " + text : text;
}

std::string FieldValue(const RecordBytes& record, const TEditField& field) {
  switch (field.Kind) {
    case TFieldKind::Integer:
    case TFieldKind::Coating:
      return std::to_string(ReadInt(record, field.Offset));
    case TFieldKind::HandKind:
      return std::to_string(record[field.Offset]);
    case TFieldKind::Place:
      for (const TPlaceName& p : kTsvPlaces) {
        if (PlaceBytes(p.Place) == std::array{record[field.Offset], record[field.Offset + 1]}) return p.Utf8;
      }
      return DecodeSjis(Bytes(record, field.Offset, 2));
    case TFieldKind::Text:
    case TFieldKind::Attribute:
      return DecodeSjis(ShownBytes(record, field));
  }
  return {};
}

std::string_view ShownBytes(const RecordBytes& record, const TEditField& field) {
  return Bytes(record, field.Offset, ShownEnd(record, field));
}

// Runs the real setter on a throwaway record, so checking and setting cannot disagree. Rules that
// span fields are left to CheckRecord.
std::optional<TEditError> CheckFieldValue(const TEditField& field, std::string_view utf8) {
  RecordBytes scratch = NewWeaponRecord();
  return SetField(scratch, field, utf8);
}

std::optional<TEditError> SetField(RecordBytes& record, const TEditField& field, std::string_view utf8) {
  switch (field.Kind) {
    case TFieldKind::Integer:
    case TFieldKind::Coating:
    case TFieldKind::HandKind: {
      long value = 0;
      // The value is parsed in full before anything is written, which is what leaves the record
      // alone on error; the other cases keep the same order.
      if (auto error = ReadNumber(field, utf8, value)) return error;
      if (field.Kind == TFieldKind::HandKind)
        record[field.Offset] = static_cast<unsigned char>(value);
      else
        PutInt(record, field.Offset, value);
      return std::nullopt;
    }
    case TFieldKind::Place: {
      const TPlaceName* place = PlaceNamed(utf8);
      if (!place) return Error(TKind::UnknownPlace, &field, std::string(utf8));
      const auto bytes = PlaceBytes(place->Place);
      record[field.Offset] = bytes[0];
      record[field.Offset + 1] = bytes[1];
      return std::nullopt;
    }
    case TFieldKind::Text:
    case TFieldKind::Attribute: {
      std::string sjis;
      if (auto error = EncodeText(field, utf8, sjis)) return error;
      PutText(record, field, sjis);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<TEditError> ParseAssignment(std::string_view word, TFieldAssignment& assignment) {
  // Splits at the first equals sign, so Comment=a=b gives the value a=b. An empty value is let
  // through, which is how a text is cleared.
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos || equals == 0) return Error(TKind::NotFieldValue, nullptr, std::string(word));
  const std::string_view name = word.substr(0, equals);
  assignment.Field = EditFieldNamed(name);
  if (!assignment.Field) return Error(TKind::UnknownField, nullptr, std::string(name));
  assignment.Value = std::string(word.substr(equals + 1));
  return std::nullopt;
}

std::optional<TEditError> ApplyAssignments(RecordBytes& record, const std::vector<std::string>& words) {
  std::vector<TFieldAssignment> assignments;
  for (const std::string& word : words) {
    TFieldAssignment assignment;
    if (auto error = ParseAssignment(word, assignment)) return error;
    for (const TFieldAssignment& earlier : assignments)
      if (earlier.Field == assignment.Field) return Error(TKind::FieldTwice, assignment.Field);
    assignments.push_back(std::move(assignment));
  }
  RecordBytes changed = record;
  for (const TFieldAssignment& assignment : assignments) {
    if (auto error = SetField(changed, *assignment.Field, assignment.Value)) return error;
  }
  // Checked once all fields are set, since a state on the way may be invalid. For a record at 腕
  // with HandKind 9, Place=手 alone fails, but together with HandKind=1 it passes in either order.
  if (auto error = CheckRecord(changed)) return error;
  record = changed;
  return std::nullopt;
}

// The dereference relies on WriteRecord accepting default-valued fields.
RecordBytes NewWeaponRecord() { return *WriteRecord(TWeaponFields{}); }

std::optional<TEditError> CheckRecord(const RecordBytes& record) {
  TWeaponRecord loaded;
  std::memcpy(&loaded, record.data(), kRecordSize);
  // FixUpRecord answers just yes or no, so the lines below work out the cause. If the place reads
  // as 手, the hand kind is blamed, otherwise the place. This needs 手 to stay first in kTsvPlaces.
  if (FixUpRecord(loaded, 0)) return std::nullopt;
  const TEditField& place = *EditFieldNamed("Place");
  if (FieldValue(record, place) == kTsvPlaces[0].Utf8) {
    const TEditField& hand = *EditFieldNamed("HandKind");
    return Error(TKind::HandKindNeeded, &hand, FieldValue(record, hand));
  }
  return Error(TKind::PlaceMalformed, &place);
}

std::optional<TEditError> CheckFile(const TWeaponFile& before, const TWeaponFile& after) {
  // Growth is what is refused: a file of 405 weapons can still be edited or cut to 404, while
  // going from 400 to 401 fails.
  if (after.Count() > before.Count() && after.Count() > kMaxWeapons) return Error(TKind::CatalogFull, nullptr);
  const std::size_t characters = AttributeCharacters(after);
  // The old file is scanned only when the new one is over the limit. A file already over it passes
  // as long as its number of characters does not rise.
  if (characters > kMaxAttrChars && characters > AttributeCharacters(before))
    return Error(TKind::AlphabetFull, EditFieldNamed("Attribute"));
  return std::nullopt;
}

TFileEdit TFileEdit::Change(std::size_t index, const RecordBytes& before, const RecordBytes& after) {
  return {TKind::Change, index, before, after};
}

TFileEdit TFileEdit::Insert(std::size_t index, const RecordBytes& record) { return {TKind::Insert, index, {}, record}; }

TFileEdit TFileEdit::Remove(std::size_t index, const RecordBytes& record) { return {TKind::Remove, index, record, {}}; }

void ApplyEdit(TWeaponFile& file, const TFileEdit& edit) {
  switch (edit.Kind) {
    case TFileEdit::TKind::Change:
      file.Replace(edit.Index, edit.After);
      break;
    case TFileEdit::TKind::Insert:
      file.Insert(edit.Index, edit.After);
      break;
    case TFileEdit::TKind::Remove:
      file.Remove(edit.Index);
      break;
  }
}

// Restores the file only if it is in the state the edit left, because the index is the one used
// then. Reverting out of order could hit a different record.
void RevertEdit(TWeaponFile& file, const TFileEdit& edit) {
  switch (edit.Kind) {
    case TFileEdit::TKind::Change:
      file.Replace(edit.Index, edit.Before);
      break;
    case TFileEdit::TKind::Insert:
      file.Remove(edit.Index);
      break;
    case TFileEdit::TKind::Remove:
      file.Insert(edit.Index, edit.Before);
      break;
  }
}

void TEditHistory::Do(TWeaponFile& file, const TFileEdit& edit) {
  ApplyEdit(file, edit);
  // Say the file was saved after 3 edits, undone to 1, and now gets a new one. Left at 3, saved_
  // would match done_ again one edit later and hide unsaved changes. The test must come before
  // done_ goes up.
  if (saved_ > done_) saved_ = SIZE_MAX;  // the saved state was among the edits dropped
  edits_.resize(done_);
  edits_.push_back(edit);
  ++done_;
}

const TFileEdit* TEditHistory::Undo(TWeaponFile& file) {
  if (!CanUndo()) return nullptr;
  // The edit stays in the list for Redo. The pointer returned lasts until the next Do or Clear.
  const TFileEdit& edit = edits_[--done_];
  RevertEdit(file, edit);
  return &edit;
}

const TFileEdit* TEditHistory::Redo(TWeaponFile& file) {
  if (!CanRedo()) return nullptr;
  const TFileEdit& edit = edits_[done_++];
  ApplyEdit(file, edit);
  return &edit;
}

// With both counters at 0, the file as it stands counts as saved.
void TEditHistory::Clear() {
  edits_.clear();
  done_ = 0;
  saved_ = 0;
}
