// Changing weapons field by field: every field of the record with its type
// and limits, one parser of typed values for the editor and `vkcat set`,
// the checks that keep a changed file loadable, and the history of edits.
//
// A field is changed in the record as the file holds it, so every byte the
// value does not take keeps what it was: the text after a field's first
// blank, byte 57, the bytes of other fields. A text shorter than the one it
// replaces leaves the blank and the hidden text after it where they were; a
// longer one takes the room it needs and blanks any character of the hidden
// text it cuts in two.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/weapon_file.h"

enum class TFieldKind {
  Integer,    // -32768..32767
  Text,       // Shift-JIS within its width, no half-width blank
  Attribute,  // two-byte characters only
  Place,      // 手, 腕 or 肩
  HandKind,   // 0 one hand only, 1 two hands or one, 2 two hands only
  Coating,    // 0 none, 1 present
};

struct TEditField {
  std::string_view Name;   // as `vkcat dump` heads its column
  std::string_view Label;  // UTF-8, as the editor shows it
  TFieldKind Kind;
  std::size_t Offset;
  std::size_t Width;    // bytes in the record
  long Lo = 0, Hi = 0;  // a number's limits
};

// In record order, the names of dump's header.
const std::vector<TEditField>& EditFields();
const TEditField* EditFieldNamed(std::string_view name);

struct TEditError {
  enum class TKind {
    NotFieldValue,
    UnknownField,
    FieldTwice,
    NotANumber,
    OutOfRange,
    ControlCharacter,
    NotUtf8,
    NotShiftJis,
    TooLong,
    HalfWidthBlank,
    OneByteAttribute,
    UnknownPlace,
    PlaceMalformed,
    HandKindNeeded,
    AlphabetFull,
    CatalogFull,
  };
  TKind Kind = TKind::NotFieldValue;
  std::string Field{};           // the field's name, when one is at fault
  std::string Value{}, Other{};  // UTF-8: the value at fault, and a second one

  bool operator==(const TEditError&) const = default;
};

// "Price: \"40000\" is outside -32768..32767"
std::string EnglishText(const TEditError& error);
// 「値段: 「40000」は -32768..32767 に収まっていません」, fields by their labels
std::string JapaneseText(const TEditError& error);

// The field's value as the editor shows it and `vkcat set` takes it: a
// number in decimal, a text up to its first blank in UTF-8, a place as 手, 腕
// or 肩 (a byte pair that is none of them as decoded).
std::string FieldValue(const RecordBytes& record, const TEditField& field);

// A text field's bytes as the viewer shows them: up to its first blank or
// NUL, or its whole width.
std::string_view ShownBytes(const RecordBytes& record, const TEditField& field);

// Whether `utf8` is a value the field can take, as it is being typed.
std::optional<TEditError> CheckFieldValue(const TEditField& field, std::string_view utf8);
// Sets the field from its typed value; on error the record is unchanged.
std::optional<TEditError> SetField(RecordBytes& record, const TEditField& field, std::string_view utf8);

// A `FIELD=VALUE` word of `vkcat set` and `vkcat add`.
struct TFieldAssignment {
  const TEditField* Field = nullptr;
  std::string Value;  // UTF-8
};
std::optional<TEditError> ParseAssignment(std::string_view word, TFieldAssignment& assignment);
// Parses every word, then sets each field in turn and checks the record as
// a whole; on error the record is unchanged.
std::optional<TEditError> ApplyAssignments(RecordBytes& record, const std::vector<std::string>& words);

// A weapon as new: place 手, one hand only, every number zero, every text empty.
RecordBytes NewWeaponRecord();

// The record loads: its place is 手, 腕 or 肩, and a hand-held weapon's
// hand kind is 0..2.
std::optional<TEditError> CheckRecord(const RecordBytes& record);
// The file after an edit can hold what the catalog holds: at most 400
// weapons, and no attribute character beyond the 64th unless the file
// before already had more.
std::optional<TEditError> CheckFile(const TWeaponFile& before, const TWeaponFile& after);

// One edit of a file: a record changed, a record put in, a record taken out.
struct TFileEdit {
  enum class TKind { Change, Insert, Remove };
  TKind Kind = TKind::Change;
  std::size_t Index = 0;
  RecordBytes Before{}, After{};  // Insert has only `after`, Remove only `before`

  static TFileEdit Change(std::size_t index, const RecordBytes& before, const RecordBytes& after);
  static TFileEdit Insert(std::size_t index, const RecordBytes& record);
  static TFileEdit Remove(std::size_t index, const RecordBytes& record);
};

void ApplyEdit(TWeaponFile& file, const TFileEdit& edit);
void RevertEdit(TWeaponFile& file, const TFileEdit& edit);

// The edits of a session, undone and redone without limit, and whether the
// file differs from what was last saved (an undo back to it is no change).
class TEditHistory {
 public:
  void Do(TWeaponFile& file, const TFileEdit& edit);
  // The edit undone or redone, for the caller to show its weapon.
  const TFileEdit* Undo(TWeaponFile& file);
  const TFileEdit* Redo(TWeaponFile& file);
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < edits_.size(); }
  void MarkSaved() { saved_ = done_; }
  bool Unsaved() const { return saved_ != done_; }
  void Clear();

 private:
  std::vector<TFileEdit> edits_;
  std::size_t done_ = 0;
  std::size_t saved_ = 0;  // `done_` when last saved; beyond any reach once lost
};
