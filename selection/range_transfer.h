// The one program-wide record through which the dialogs and the filter and
// sort commands exchange texts, captions, bounds and options. Zero at start.
#pragma once

#include <cstdint>

constexpr int kTransferText = 127;

struct TRangeTransfer {
  char UpperText[kTransferText];
  char LowerText[kTransferText];
  char UpperLabel[kTransferText];
  char LowerLabel[kTransferText];
  int16_t UpperBound;
  int16_t LowerBound;
  int16_t FromDistance;
  int16_t ToDistance;
  int16_t SortAscending;
  int16_t DamageMultiplier;
  int16_t DamageByDestructive;
  int16_t DamageMode;
  int16_t PlaceFlags[5];
  uint8_t AttrFlags[64];
};

extern TRangeTransfer RangeTransfer;
