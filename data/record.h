// The weapon record: 180 bytes, exactly as the data file holds it, with
// little-endian signed 16-bit integers and blank-padded Shift-JIS texts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

static_assert(std::endian::native == std::endian::little,
              "the record layout is the file layout: little-endian hosts only");

constexpr std::size_t kRecordSize = 180;
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kAttributeWidth = 18;
constexpr std::size_t kCommentWidth = 60;
constexpr int kDistances = 9;

#pragma pack(push, 1)
struct TWeaponRecord {
  int16_t Number;
  char Name[kNameWidth];
  unsigned char Place[2];  // in memory: Place[0] is the place code 0..4
  char Attribute[kAttributeWidth];
  int16_t Price;
  int16_t Weight;
  unsigned char HandKind[2];  // byte 56 used, byte 57 not read
  int16_t Rounds;
  int16_t Attacks;
  int16_t AutoRounds;
  int16_t HitRate[kDistances];
  int16_t Power[kDistances];
  int16_t Destruction;
  int16_t AttackDown;
  int16_t EvasionDown;
  int16_t MoveDown;
  int16_t ComputerDown;
  int16_t SensorDown;
  int16_t BeamCoating;
  int16_t HitTaken;
  int16_t Armour;
  int16_t Induction;
  char Comment[kCommentWidth];
};
#pragma pack(pop)

static_assert(sizeof(TWeaponRecord) == kRecordSize);
static_assert(offsetof(TWeaponRecord, Place) == 32);
static_assert(offsetof(TWeaponRecord, Attribute) == 34);
static_assert(offsetof(TWeaponRecord, HandKind) == 56);
static_assert(offsetof(TWeaponRecord, HitRate) == 64);
static_assert(offsetof(TWeaponRecord, Power) == 82);
static_assert(offsetof(TWeaponRecord, Destruction) == 100);
static_assert(offsetof(TWeaponRecord, Induction) == 118);
static_assert(offsetof(TWeaponRecord, Comment) == 120);

// Place codes after the load fix-up.
enum TPlaceCode : unsigned char {
  kPlaceOneHand = 0,
  kPlaceOneOrBoth = 1,
  kPlaceBothHands = 2,
  kPlaceArm = 3,
  kPlaceShoulder = 4,
};
constexpr int kPlaceCodes = 5;

inline unsigned char PlaceCodeOf(const TWeaponRecord& w) { return w.Place[0]; }

// A text field of a loaded record: it ends at its first NUL, or fills its
// whole width when it has none. Never reads past the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string_view(field, n);
}
