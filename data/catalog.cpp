/*
 * Storage for the program-wide catalog tables, zero or null until a load fills them.
 */
#include "data/catalog.h"

TWeaponRecord* WeaponTable[kMaxWeapons] = {};
int16_t WeaponCount = 0;
char (*NameTable)[kNameSlot] = nullptr;
char AttrAlphabet[kMaxAttrChars * 2 + 1] = {};
const char (*FileRecords)[kRecordSize] = nullptr;
