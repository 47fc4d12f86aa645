// Constant label texts of the record's codes, as Shift-JIS.
#pragma once

#include "base/sjis.h"

// Indexed by the place code 0..4.
extern const SjisText PlaceLabel[5];
// Indexed by BeamCoating 0..1.
extern const SjisText CoatingLabel[2];
