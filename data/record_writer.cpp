/*
 * Turns field values into file bytes: WriteRecord places each field at its TWeaponRecord offset,
 * and WeaponFileBytes joins the records. Only text lengths are checked; numbers go out as given.
 */
#include "data/record_writer.h"

#include <cstring>
#include <string_view>

namespace {

// The unsigned cast makes the shift well defined for negatives: -2 is written as FE FF.
void PutInt(RecordBytes& out, std::size_t offset, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  out[offset] = static_cast<unsigned char>(u & 0xFF);
  out[offset + 1] = static_cast<unsigned char>(u >> 8);
}

// Refuses a long text rather than cutting it, which could split a two-byte character. A text of
// full width gets no blank or terminator after it.
bool PutText(RecordBytes& out, std::size_t offset, std::size_t width, std::string_view text) {
  if (text.size() > width) return false;
  std::memset(out.data() + offset, ' ', width);
  std::memcpy(out.data() + offset, text.data(), text.size());
  return true;
}

}  // namespace

std::array<unsigned char, 2> PlaceBytes(TEquipPlace place) {
  switch (place) {
    case TEquipPlace::Arm:
      return {0x98, 0x72};  // 腕
    case TEquipPlace::Shoulder:
      return {0x8C, 0xA8};  // 肩
    case TEquipPlace::Hand:
      // Leaves the switch so that the final return also covers a value outside the enum.
      break;
  }
  return {0x8E, 0xE8};  // 手
}

std::optional<RecordBytes> WriteRecord(const TWeaponFields& f) {
  RecordBytes out{};
  PutInt(out, offsetof(TWeaponRecord, Number), f.Number);
  if (!PutText(out, offsetof(TWeaponRecord, Name), kNameWidth, f.Name)) return std::nullopt;
  const auto place = PlaceBytes(f.Place);
  out[offsetof(TWeaponRecord, Place)] = place[0];
  out[offsetof(TWeaponRecord, Place) + 1] = place[1];
  if (!PutText(out, offsetof(TWeaponRecord, Attribute), kAttributeWidth, f.Attribute)) return std::nullopt;
  PutInt(out, offsetof(TWeaponRecord, Price), f.Price);
  PutInt(out, offsetof(TWeaponRecord, Weight), f.Weight);
  // Byte 57 stays 0 from the initializer. For a hand-held weapon the reader accepts only 0 to 2
  // here.
  out[offsetof(TWeaponRecord, HandKind)] = f.HandKind;
  PutInt(out, offsetof(TWeaponRecord, Rounds), f.Rounds);
  PutInt(out, offsetof(TWeaponRecord, Attacks), f.Attacks);
  PutInt(out, offsetof(TWeaponRecord, AutoRounds), f.AutoRounds);
  for (int i = 0; i < kDistances; ++i) {
    PutInt(out, offsetof(TWeaponRecord, HitRate) + 2 * i, f.HitRate[i]);
    PutInt(out, offsetof(TWeaponRecord, Power) + 2 * i, f.Power[i]);
  }
  PutInt(out, offsetof(TWeaponRecord, Destruction), f.Destruction);
  PutInt(out, offsetof(TWeaponRecord, AttackDown), f.AttackDown);
  PutInt(out, offsetof(TWeaponRecord, EvasionDown), f.EvasionDown);
  PutInt(out, offsetof(TWeaponRecord, MoveDown), f.MoveDown);
  PutInt(out, offsetof(TWeaponRecord, ComputerDown), f.ComputerDown);
  PutInt(out, offsetof(TWeaponRecord, SensorDown), f.SensorDown);
  PutInt(out, offsetof(TWeaponRecord, BeamCoating), f.BeamCoating);
  PutInt(out, offsetof(TWeaponRecord, HitTaken), f.HitTaken);
  PutInt(out, offsetof(TWeaponRecord, Armour), f.Armour);
  // Must be the value before the load fix-up, which multiplies it by Rounds for some attributes: 5
  // with 10 rounds loads as 50, and writing 50 back would load as 500.
  PutInt(out, offsetof(TWeaponRecord, Induction), f.Induction);
  if (!PutText(out, offsetof(TWeaponRecord, Comment), kCommentWidth, f.Comment)) return std::nullopt;
  return out;
}

// An empty list gives an empty string, not nullopt. Number is not derived from the position, and
// the count is not capped.
std::optional<std::string> WeaponFileBytes(const std::vector<TWeaponFields>& weapons) {
  std::string file;
  file.reserve(weapons.size() * kRecordSize);
  for (const TWeaponFields& w : weapons) {
    const auto record = WriteRecord(w);
    if (!record) return std::nullopt;
    file.append(reinterpret_cast<const char*>(record->data()), record->size());
  }
  return file;
}
