// Numbers typed into the range dialog.
#pragma once

#include <cstdint>

// Read as atoi does: leading blanks, an optional sign, digits up to the first
// other character; no digits gives 0. A number beyond the 16-bit range is
// clamped to it rather than wrapped, so a typed 40000 stays a large bound
// instead of turning into a negative one. A null text reads as 0.
int16_t ReadTypedNumber(const char* text);
// The same held to the 32-bit range instead: the bounds of the program's own
// wide keys, where a typed 50000 means 50000.
int32_t ReadTypedWideNumber(const char* text);
