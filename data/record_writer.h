// Builds the 180 bytes of one record from field values: the inverse of the
// file format, without the reader's load fix-ups. Tests and `vkcat build`
// make data files with it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/record.h"

enum class TEquipPlace { Hand, Arm, Shoulder };

struct TWeaponFields {
  int16_t Number = 0;
  std::string Name;  // Shift-JIS bytes, at most 30
  TEquipPlace Place = TEquipPlace::Hand;
  unsigned char HandKind = 0;
  std::string Attribute;  // Shift-JIS bytes, at most 18
  int16_t Price = 0;
  int16_t Weight = 0;
  int16_t Rounds = 0;
  int16_t Attacks = 0;
  int16_t AutoRounds = 0;
  std::array<int16_t, kDistances> HitRate{};
  std::array<int16_t, kDistances> Power{};
  int16_t Destruction = 0;
  int16_t AttackDown = 0;
  int16_t EvasionDown = 0;
  int16_t MoveDown = 0;
  int16_t ComputerDown = 0;
  int16_t SensorDown = 0;
  int16_t BeamCoating = 0;
  int16_t HitTaken = 0;
  int16_t Armour = 0;
  int16_t Induction = 0;
  std::string Comment;  // Shift-JIS bytes, at most 60
};

using RecordBytes = std::array<unsigned char, kRecordSize>;

// The two Shift-JIS bytes of 手, 腕 or 肩.
std::array<unsigned char, 2> PlaceBytes(TEquipPlace place);

// Texts are blank-padded to their width; integers little-endian. Returns
// nothing when a text is longer than its field.
std::optional<RecordBytes> WriteRecord(const TWeaponFields& fields);

// The data file of the given weapons, 180 bytes each, in order; nothing when
// a record does not fit.
std::optional<std::string> WeaponFileBytes(const std::vector<TWeaponFields>& weapons);
