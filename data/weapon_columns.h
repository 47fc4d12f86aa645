// The columns of the weapon TSV, in order: where each value lives in a
// record as the file holds it and in WeaponFields, and how a file's record
// reads in each. `vkcat dump` and `vkcat build` use them, and so does every
// export of the listed weapons, so the three share their header names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_writer.h"

enum class TWeaponColumnKind { Number, HandKind, Text, Place };

struct TWeaponColumn {
  std::string Name;
  TWeaponColumnKind Kind;
  std::size_t Offset;
  std::size_t Width = 0;                                             // texts
  int16_t TWeaponFields::*Number = nullptr;                          // scalar numbers
  std::array<int16_t, kDistances> TWeaponFields::*Series = nullptr;  // by distance
  int Index = 0;
  std::string TWeaponFields::*Text = nullptr;
};

const std::vector<TWeaponColumn>& WeaponColumns();

// The place names a TSV spells, in place order.
struct TPlaceName {
  const char* Utf8;
  TEquipPlace Place;
};
inline constexpr TPlaceName kTsvPlaces[] = {
    {"手", TEquipPlace::Hand}, {"腕", TEquipPlace::Arm}, {"肩", TEquipPlace::Shoulder}};

// A column's value in a record as the file holds it (180 bytes): a number
// in decimal, or a text cut at its blank padding and decoded to UTF-8.
// `exact` is false where build would not give back the same bytes: control
// characters (shown as U+FFFD, which would break a line), bytes that are
// not plain Shift-JIS, and a place that is not 手, 腕 or 肩.
struct TFileCell {
  std::string Text;
  bool Exact = true;
};
TFileCell FileCellOf(const TWeaponColumn& column, std::string_view record);

// Shift-JIS bytes as a cell shows them: UTF-8, control characters (which
// would break a line) as U+FFFD.
std::string CellText(std::string_view sjis);

// A little-endian 16-bit integer of a record.
int16_t ReadInt16(std::string_view record, std::size_t offset);
bool IsControl(unsigned char byte);
