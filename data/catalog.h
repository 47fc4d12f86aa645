// The loaded catalog: program-wide tables, replaced by each successful load.
#pragma once

#include <cstdint>

#include "data/record.h"

constexpr int kMaxWeapons = 400;
constexpr int kNameSlot = 32;
constexpr int kMaxAttrChars = 64;

// Entry i points to the record at position i of the file (record index i).
extern TWeaponRecord* WeaponTable[kMaxWeapons];
extern int16_t WeaponCount;
// 400 slots of 32 bytes carved from the record pool: slot i holds the name of
// record index i, NUL-terminated, at most 30 bytes. Null before any load.
extern char (*NameTable)[kNameSlot];
// Entry i holds record index i as the file held it, before the load's
// fix-ups: what exports show as the file's own values. Null before any load.
extern const char (*FileRecords)[kRecordSize];
// The distinct two-byte attribute characters of the file, in order of first
// appearance, NUL-terminated.
extern char AttrAlphabet[kMaxAttrChars * 2 + 1];
