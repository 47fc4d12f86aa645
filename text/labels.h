// Constant label texts of the record's codes, as Shift-JIS.
#pragma once

#include <cstdint>
#include <string>

#include "base/sjis.h"

// Indexed by the place code 0..4.
extern const TSjisText PlaceLabel[5];
// Indexed by BeamCoating 0..1.
extern const TSjisText CoatingLabel[2];

// The label of a place code or a coating as the detail text shows it; codes
// the tables do not cover show as "?" or the number instead of reading past
// the labels.
std::string PlaceText(unsigned char code);
std::string CoatingText(int16_t coating);
