// Editing weapons over the file's own bytes: what changes and what is kept,
// the limits of every kind of field, the checks that keep a file loadable,
// and the history of edits.
#include "data/weapon_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "data/catalog.h"
#include "data/reader.h"
#include "tests/support/fixtures.h"

namespace {

// A wrong name is recorded as a failure, yet the caller still gets a valid reference, to the first
// field, so the test runs on instead of following a null pointer.
const TEditField& Field(std::string_view name) {
  const TEditField* field = EditFieldNamed(name);
  if (!field) ADD_FAILURE() << "no field " << name;
  return field ? *field : EditFields().front();
}

RecordBytes RecordOf(const TWeaponFields& fields) {
  const auto record = WriteRecord(fields);
  if (!record) ADD_FAILURE() << "a text does not fit";
  return record.value_or(RecordBytes{});
}

std::string Pick(std::mt19937& rng, const std::vector<std::string>& choices) {
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
}

// A value the field takes, in UTF-8.
std::string AnyValue(std::mt19937& rng, const TEditField& field) {
  switch (field.Kind) {
    case TFieldKind::Integer:
    case TFieldKind::Coating:
    case TFieldKind::HandKind:
      return std::to_string(std::uniform_int_distribution<long>(field.Lo, field.Hi)(rng));
    case TFieldKind::Place:
      return Pick(rng, {"手", "腕", "肩"});
    case TFieldKind::Text:
    case TFieldKind::Attribute: {
      // An attribute takes two-byte characters only, so its list holds no one-byte letter or
      // katakana, while the other texts mix both sizes. Neither list holds the half-width blank,
      // which SetField refuses.
      const std::vector<std::string> characters =
          field.Kind == TFieldKind::Attribute ? std::vector<std::string>{"盾", "Ｍ", "光", "実", "　"}
                                              : std::vector<std::string>{"A", "z", "7", "ｶ", "銃", "Ｒ", "　", "改"};
      std::string text;
      // The target runs from 0 bytes to the full width, counted in Shift-JIS, where 銃 takes two
      // bytes against three in UTF-8. Characters are added until the next would pass the target,
      // so 5 with two-byte characters gives 4.
      const std::size_t bytes = rng() % (field.Width + 1);
      while (true) {
        const std::string next = Pick(rng, characters);
        if (Sjis(text + next).size() > bytes) break;
        text += next;
      }
      return text;
    }
  }
  return {};
}

// Copies the raw bytes over the struct and runs FixUpRecord on it, so a test sees the record as
// loading leaves it. A record that does not load is reported here.
TWeaponRecord Loaded(const RecordBytes& bytes) {
  TWeaponRecord record;
  std::memcpy(&record, bytes.data(), kRecordSize);
  EXPECT_TRUE(FixUpRecord(record, 0));
  return record;
}

// Any field of any weapon of a file full of hidden bytes: only that field's
// bytes change, the viewer shows exactly the value typed, and the file with
// no edit comes back byte for byte.
TEST(WeaponEdit, AnEditChangesOnlyItsFieldsBytes) {
  std::mt19937 rng(25);
  for (int round = 0; round < 40; ++round) {
    // At least one weapon is asked for, because rng() % file.Count() below would divide by zero on
    // a file without any.
    const std::string bytes = HiddenBytesDataFile(rng, 1 + static_cast<int>(rng() % 30), rng() % 4 ? 0 : rng() % 180);
    TWeaponFile file(bytes);
    ASSERT_EQ(file.Bytes(), bytes);
    for (int edit = 0; edit < 10; ++edit) {
      const std::size_t weapon = rng() % file.Count();
      const TEditField& field = EditFields()[rng() % EditFields().size()];
      const std::string value = AnyValue(rng, field);
      RecordBytes record = file.Record(weapon);
      ASSERT_EQ(SetField(record, field, value), std::nullopt) << field.Name << "=" << value;
      const std::string before = file.Bytes();
      file.Replace(weapon, record);
      const std::string after = file.Bytes();
      // Turns the field's place in its record into a place in the file. For weapon 2 and a
      // two-byte field at offset 52, the bytes free to differ are 2 * kRecordSize + 52 and the one
      // after it.
      const std::size_t first = weapon * kRecordSize + field.Offset;
      for (std::size_t at = 0; at < before.size(); ++at) {
        if (at < first || at >= first + field.Width) {
          ASSERT_EQ(before[at], after[at]) << "byte " << at << " of " << field.Name << "=" << value;
        }
      }
      EXPECT_EQ(FieldValue(record, field), value) << field.Name;
      // A mistake shared by SetField and FieldValue would cancel out in the check above. Loading
      // the record shows the three texts a second way, in the Shift-JIS the struct holds, hence
      // Sjis(value).
      const TWeaponRecord loaded = Loaded(record);
      if (field.Name == "Name") {
        EXPECT_EQ(FieldText(loaded.Name), Sjis(value));
      }
      if (field.Name == "Attribute") {
        EXPECT_EQ(FieldText(loaded.Attribute), Sjis(value));
      }
      if (field.Name == "Comment") {
        EXPECT_EQ(FieldText(loaded.Comment), Sjis(value));
      }
    }
  }
}

// Setting the value a field already shows changes no byte at all, hidden
// text and a half-width katakana name included.
TEST(WeaponEdit, TheValueAFieldShowsWritesTheSameBytes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    const RecordBytes original = HiddenBytesWeapon(rng);
    for (const TEditField& field : EditFields()) {
      RecordBytes record = original;
      ASSERT_EQ(SetField(record, field, FieldValue(record, field)), std::nullopt) << field.Name;
      EXPECT_EQ(record, original) << field.Name;
    }
  }
}

// Field and Written are in Shift-JIS and are std::string instead of pointers, since one row has a
// NUL in the middle. Typed is UTF-8.
struct TextCase {
  const char* Name;
  std::string Field;  // the 30 bytes of Name as the file holds them, before padding
  const char* Typed;
  std::string Written;  // the 30 bytes after, before padding
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.Name; }

std::string Padded(std::string bytes) {
  bytes.resize(kNameWidth, ' ');
  return bytes;
}

class TextEdit : public testing::TestWithParam<TextCase> {};

TEST_P(TextEdit, KeepsTheHiddenTextWhereTheNewTextLeavesRoom) {
  const TextCase& c = GetParam();
  RecordBytes record = NewWeaponRecord();
  const std::string field = Padded(c.Field);
  // The old bytes are copied in directly because SetField could not produce them: it refuses a
  // half-width blank, and several rows have one with hidden text behind it.
  std::memcpy(record.data() + Field("Name").Offset, field.data(), kNameWidth);
  ASSERT_EQ(SetField(record, Field("Name"), c.Typed), std::nullopt);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data()) + Field("Name").Offset, kNameWidth),
            Padded(c.Written));
  EXPECT_EQ(FieldValue(record, Field("Name")), c.Typed);
}

// The shown text ends at the first half-width blank or NUL, and what lies behind stays at its own
// offset. Typing XY over "ABC DEF" writes bytes 0 and 1, blanks the old C at 2 and leaves the
// rest. Typing ABCDE writes bytes 0 to 4 and blanks the E at 5, so that the new text has an end,
// and F stays. Over "AB 漢字" that blank falls on the first half of 字, so its second half is blanked
// too. A text of 30 bytes needs no closing blank.
const TextCase kTextCases[] = {
    {"Shorter", "ABC DEF", "XY", "XY  DEF"},
    {"Longer", "ABC DEF", "ABCDE", "ABCDE F"},
    {"LongerOverAWholeCharacter", Sjis("AB 漢字"), "ABCD", Sjis("ABCD 字")},
    {"LongerCuttingACharacterBlanksItsOtherHalf", Sjis("AB 漢字"), "ABCDE", "ABCDE"},
    {"AFilledFieldShortened", Sjis("超長距離用狙撃ビームライフル改"), "X", "X"},
    {"EndingAtANul", std::string("ABC\0XYZ", 7), "Q", std::string("Q  \0XYZ", 7)},
    {"FillingTheWidthLeavesNoBlank", "AB CD", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
    {"Emptied", "ABC DEF", "", "    DEF"},
    {"FullWidthBlankIsText", "A", "Ａ　Ｂ", Sjis("Ａ　Ｂ")},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextEdit, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct ValueCase {
  const char* Name;
  const char* Field;
  std::string Typed;
  std::optional<TEditError::TKind> Refused;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.Name; }

class FieldValues : public testing::TestWithParam<ValueCase> {};

// A refused value leaves the record as it was; a taken one reads back.
TEST_P(FieldValues, TakeWhatTheFieldHoldsAndRefuseTheRest) {
  const ValueCase& c = GetParam();
  const TEditField& field = Field(c.Field);
  const RecordBytes original = RecordOf(PlausibleWeapon(3));
  RecordBytes record = original;
  const std::optional<TEditError> error = SetField(record, field, c.Typed);
  // CheckFieldValue judges a value without a record. It has to give the same answer as SetField,
  // down to the whole error, or a value checked beforehand could still be refused.
  EXPECT_EQ(CheckFieldValue(field, c.Typed), error);
  if (c.Refused) {
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind, *c.Refused) << EnglishText(*error);
    EXPECT_EQ(error->Field, c.Field);
    EXPECT_EQ(record, original);
    EXPECT_FALSE(EnglishText(*error).empty());
    EXPECT_FALSE(JapaneseText(*error).empty());
  } else {
    ASSERT_FALSE(error) << EnglishText(*error);
    // A leading plus is accepted but not kept: +5 reads back as 5.
    const std::string shown = c.Typed.starts_with('+') ? c.Typed.substr(1) : c.Typed;
    EXPECT_EQ(FieldValue(record, field), shown);
  }
}

using K = TEditError::TKind;
// Fifteen two-byte characters fill the 30 bytes of Name exactly. The string stands above the table
// because objects in one source file are initialised in order and some rows copy it.
const std::string k15Kanji = "超長距離用狙撃ビームライフル改";

// Price is tried at both limits and one step beyond each. Putting "a" before the fifteen
// characters leaves the first half of the last one in byte 30 and its second half in byte 31, and
// the value is refused whole instead of being cut. A half-width blank is refused because it would
// end the shown name; a full-width one is text.
const ValueCase kValueCases[] = {
    {"PriceLowest", "Price", "-32768", std::nullopt},
    {"PriceHighest", "Price", "32767", std::nullopt},
    {"PriceWithPlus", "Price", "+5", std::nullopt},
    {"PriceTooHigh", "Price", "32768", K::OutOfRange},
    {"PriceTooLow", "Price", "-32769", K::OutOfRange},
    {"PriceNotANumber", "Price", "12a", K::NotANumber},
    {"PriceEmpty", "Price", "", K::NotANumber},
    {"PriceBlankAround", "Price", " 12", K::NotANumber},
    {"HitRateAtDistance9", "HitRate9", "-1", std::nullopt},
    {"Induction", "Induction", "-32768", std::nullopt},
    {"HandKindTwoHandsOnly", "HandKind", "2", std::nullopt},
    {"HandKindBeyond", "HandKind", "3", K::OutOfRange},
    {"CoatingPresent", "BeamCoating", "1", std::nullopt},
    {"CoatingNeither", "BeamCoating", "2", K::OutOfRange},
    {"PlaceArm", "Place", "腕", std::nullopt},
    {"PlaceFoot", "Place", "足", K::UnknownPlace},
    {"NameOf30Bytes", "Name", k15Kanji, std::nullopt},
    {"NameWith31stByte", "Name", k15Kanji + "a", K::TooLong},
    {"NameWithHalfOfATwoByteCharacterOver", "Name", "a" + k15Kanji, K::TooLong},
    {"NameOfHalfWidthKatakana", "Name", "ﾋﾞｰﾑｻｰﾍﾞﾙ", std::nullopt},
    {"NameWithAFullWidthBlank", "Name", "ビーム　ライフル", std::nullopt},
    {"NameWithAHalfWidthBlank", "Name", "ビーム ライフル", K::HalfWidthBlank},
    {"NameWithATab", "Name", "a\tb", K::ControlCharacter},
    {"NameWithAnEmoji", "Name", "銃😀", K::NotShiftJis},
    {"NameWithHangul", "Name", "한", K::NotShiftJis},
    {"NameNotUtf8", "Name", "\xff", K::NotUtf8},
    {"EmptyName", "Name", "", std::nullopt},
    {"AttributeOfNineCharacters", "Attribute", "盾ＭＧＲ光実弾剣砲", std::nullopt},
    {"AttributeOfTenCharacters", "Attribute", "盾ＭＧＲ光実弾剣砲槍", K::TooLong},
    {"AttributeHalfWidthKatakana", "Attribute", "盾ｱ", K::OneByteAttribute},
    {"AttributeAscii", "Attribute", "M", K::OneByteAttribute},
    {"CommentOf60Bytes", "Comment", std::string(60, 'c'), std::nullopt},
    {"CommentOf61Bytes", "Comment", std::string(61, 'c'), K::TooLong},
};

INSTANTIATE_TEST_SUITE_P(Cases, FieldValues, testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WeaponEdit, FieldsAreTheColumnsOfDumpWithTheirWidths) {
  std::vector<std::string> names;
  for (const TEditField& field : EditFields()) names.push_back(std::string(field.Name));
  ASSERT_EQ(names.size(), 39u);
  EXPECT_EQ(names.front(), "Number");
  EXPECT_EQ(names.back(), "Comment");
  EXPECT_EQ(Field("Name").Width, kNameWidth);
  EXPECT_EQ(Field("Attribute").Width, kAttributeWidth);
  EXPECT_EQ(Field("HandKind").Width, 1u);
  // Power holds two-byte values, so the fifth starts 4 * 2 = 8 bytes after the first.
  EXPECT_EQ(Field("Power5").Offset, offsetof(TWeaponRecord, Power) + 8);
  EXPECT_EQ(Field("Power5").Label, "威力5");
  // Each byte of the record belongs to at most one field; only byte 57 to none.
  std::vector<int> owners(kRecordSize, 0);
  for (const TEditField& field : EditFields())
    for (std::size_t at = field.Offset; at < field.Offset + field.Width; ++at) ++owners[at];
  for (std::size_t at = 0; at < kRecordSize; ++at) EXPECT_EQ(owners[at], at == 57 ? 0 : 1) << at;
}

TEST(WeaponEdit, AssignmentsAreAllOrNothing) {
  const RecordBytes original = RecordOf(PlausibleWeapon(1));
  struct Case {
    std::vector<std::string> Words;
    std::optional<TEditError> Refused;
  };
  // The whole error is compared, not just its kind. A word that cannot be split, or an unknown
  // field name, comes back in Value with Field empty. Names are case-sensitive, and the first =
  // splits the word, so Name=a=b sets "a=b" and Comment= empties the comment.
  const Case cases[] = {
      {{"Price=5", "Weight=x"}, TEditError{K::NotANumber, "Weight", "x", "-32768..32767"}},
      {{"Price=5", "Price=6"}, TEditError{K::FieldTwice, "Price"}},
      {{"Price"}, TEditError{K::NotFieldValue, "", "Price"}},
      {{"=5"}, TEditError{K::NotFieldValue, "", "=5"}},
      {{"price=5"}, TEditError{K::UnknownField, "", "price"}},
      {{"Name=a=b", "Comment="}, std::nullopt},
  };
  for (const Case& c : cases) {
    RecordBytes record = original;
    EXPECT_EQ(ApplyAssignments(record, c.Words), c.Refused) << c.Words.front();
    if (c.Refused) {
      EXPECT_EQ(record, original) << c.Words.front();
    }
  }
  RecordBytes record = original;
  ASSERT_EQ(ApplyAssignments(record, {"Name=a=b", "Comment="}), std::nullopt);
  EXPECT_EQ(FieldValue(record, Field("Name")), "a=b");
  EXPECT_EQ(FieldValue(record, Field("Comment")), "");
}

// A hand-held weapon needs a hand kind the reader takes, whichever field
// was set last; an arm keeps whatever byte 56 holds.
TEST(WeaponEdit, ARecordIsCheckedAsAWholeAfterItsFieldsAreSet) {
  TWeaponFields arm = PlausibleWeapon(1);
  arm.Place = TEquipPlace::Arm;
  // 7 is beyond what the HandKind field accepts, but WriteRecord stores it and an arm may carry
  // it. It matters once the place becomes 手, so the error gives the value 7 although the
  // assignment names Place alone.
  arm.HandKind = 7;
  const RecordBytes original = RecordOf(arm);
  RecordBytes record = original;
  const std::optional<TEditError> refused = ApplyAssignments(record, {"Place=手"});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Kind, K::HandKindNeeded);
  EXPECT_EQ(refused->Value, "7");
  EXPECT_EQ(record, original);
  // Both words are set before the record is checked, so the hand kind may come after the place
  // that needs it. Checked word by word, Place=手 would be refused with the 7 still there.
  ASSERT_EQ(ApplyAssignments(record, {"Place=手", "HandKind=1"}), std::nullopt);
  EXPECT_EQ(PlaceCodeOf(Loaded(record)), kPlaceOneOrBoth);
  ASSERT_EQ(ApplyAssignments(record, {"Place=肩"}), std::nullopt);
  EXPECT_EQ(record[56], 1);

  RecordBytes malformed = original;
  malformed[32] = ' ';
  ASSERT_TRUE(CheckRecord(malformed));
  EXPECT_EQ(CheckRecord(malformed)->Kind, K::PlaceMalformed);
}

TEST(WeaponEdit, ANewWeaponIsAOneHandedWeaponOfZerosThatLoads) {
  const RecordBytes record = NewWeaponRecord();
  for (const TEditField& field : EditFields()) {
    const std::string value = FieldValue(record, field);
    if (field.Name == "Place")
      EXPECT_EQ(value, "手");
    else if (field.Kind == TFieldKind::Text || field.Kind == TFieldKind::Attribute)
      EXPECT_EQ(value, "") << field.Name;
    else
      EXPECT_EQ(value, "0") << field.Name;
  }
  EXPECT_EQ(CheckRecord(record), std::nullopt);
  // Place 手 with hand kind 0 gives the one-hand place; in the test above, hand kind 1 gives
  // kPlaceOneOrBoth.
  EXPECT_EQ(PlaceCodeOf(Loaded(record)), kPlaceOneHand);
}

TEST(WeaponEdit, TheFileHoldsAtMost400WeaponsAnd64AttributeCharacters) {
  std::string bytes = DataFileBytes(PlausibleWeapons(kMaxWeapons));
  const TWeaponFile full(bytes);
  TWeaponFile more = full;
  more.Insert(more.Count(), NewWeaponRecord());
  ASSERT_TRUE(CheckFile(full, more));
  EXPECT_EQ(CheckFile(full, more)->Kind, K::CatalogFull);
  TWeaponFile fewer = full;
  fewer.Remove(0);
  EXPECT_EQ(CheckFile(full, fewer), std::nullopt);

  // 64 characters, one weapon each; 楽 in place of the first is still 64.
  std::vector<TWeaponFields> weapons = PlausibleWeapons(kMaxAttrChars);
  for (int i = 0; i < kMaxAttrChars; ++i) {
    // The second byte runs from 0x9F to 0x9F + 63 = 0xDE, so the 64 characters share one lead byte
    // and are distinct. The closing 0 ends the string.
    const char character[] = {static_cast<char>(0x88), static_cast<char>(0x9F + i), 0};  // 亜 and on
    weapons[i].Attribute = character;
  }
  const TWeaponFile at_limit(DataFileBytes(weapons));
  struct Case {
    const char* Attribute;
    bool Refused;
  };
  const std::string first = DecodeSjis(std::string("\x88\x9F", 2));
  const std::string known = first + DecodeSjis(std::string("\x88\xA0", 2));
  const std::string one_more = first + "楽";
  // The first weapon gets 亜 and 楽, making 65 characters in the file; or 亜 and the second weapon's
  // character, still 64; or 楽 alone, where 亜 drops out and 63 + 1 is 64 again.
  for (const Case& c : {Case{one_more.c_str(), true}, Case{known.c_str(), false}, Case{"楽", false}}) {
    TWeaponFile edited = at_limit;
    RecordBytes record = edited.Record(0);
    ASSERT_EQ(SetField(record, Field("Attribute"), c.Attribute), std::nullopt);
    edited.Replace(0, record);
    const auto error = CheckFile(at_limit, edited);
    EXPECT_EQ(error.has_value(), c.Refused) << c.Attribute;
    if (error) {
      EXPECT_EQ(error->Kind, K::AlphabetFull);
    }
    // A file that already had more is not held to it.
    if (c.Refused) {
      EXPECT_EQ(CheckFile(edited, edited), std::nullopt);
    }
  }
}

TEST(EditHistory, UndoesAndRedoesEveryEditAndKnowsTheSavedState) {
  const std::string bytes = DataFileBytes(PlausibleWeapons(3));
  TWeaponFile file(bytes);
  TEditHistory history;
  EXPECT_FALSE(history.Unsaved());
  RecordBytes changed = file.Record(1);
  ASSERT_EQ(SetField(changed, Field("Price"), "9"), std::nullopt);
  // The edits are built before the file is touched, yet fit when applied in turn: changing weapon
  // 1 and appending at index 3 do not move weapon 0, so Remove still carries the right record.
  const TFileEdit edits[] = {TFileEdit::Change(1, file.Record(1), changed), TFileEdit::Insert(3, NewWeaponRecord()),
                             TFileEdit::Remove(0, file.Record(0))};
  // states[i] holds the bytes after i edits, so undoing edits[i] must lead back to states[i], and
  // the i-th redo must lead forward to it.
  std::vector<std::string> states = {file.Bytes()};
  for (const TFileEdit& edit : edits) {
    history.Do(file, edit);
    states.push_back(file.Bytes());
  }
  EXPECT_EQ(file.Count(), 3u);
  EXPECT_TRUE(history.Unsaved());
  history.MarkSaved();
  EXPECT_FALSE(history.Unsaved());
  for (int i = 2; i >= 0; --i) {
    const TFileEdit* undone = history.Undo(file);
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->Kind, edits[i].Kind);
    EXPECT_EQ(file.Bytes(), states[i]);
    EXPECT_TRUE(history.Unsaved());
  }
  EXPECT_EQ(history.Undo(file), nullptr);
  EXPECT_EQ(file.Bytes(), bytes);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(history.Redo(file), nullptr);
    EXPECT_EQ(file.Bytes(), states[i]);
  }
  EXPECT_EQ(history.Redo(file), nullptr);
  EXPECT_FALSE(history.Unsaved());

  // An edit made after undoing past the save drops the saved state for good.
  history.Undo(file);
  history.Do(file, TFileEdit::Insert(0, NewWeaponRecord()));
  history.Undo(file);
  EXPECT_TRUE(history.Unsaved());
  history.Redo(file);
  // Three edits are applied again, as many as at MarkSaved, but the third is another one. A
  // history that compared counts alone would take this for the saved state.
  EXPECT_TRUE(history.Unsaved());
  EXPECT_FALSE(history.CanRedo());
}

}  // namespace
