/*
 * Checks the integer arithmetic that places and sizes dialogs: the origin that centres a window,
 * and dialog units turned into pixels. The base units are passed in, so no window or font is
 * needed. Each parameterised test runs once for every row of its table, and the last test covers
 * division by zero.
 */
#include <gtest/gtest.h>

#include "platform/dialog_units.h"

namespace {

struct CentreCase {
  int Screen, Size, Origin;
};

class CentredOriginTest : public ::testing::TestWithParam<CentreCase> {};

// An odd remainder loses its half: 1280 - 301 = 979 gives 489. The wrap comes before the halving:
// -32768 - 1 = -32769 becomes 32767, and half of that is 16383.
TEST_P(CentredOriginTest, HalvesTheSpareRoomInSigned16Bits) {
  EXPECT_EQ(CentredOrigin(GetParam().Screen, GetParam().Size), GetParam().Origin);
}

INSTANTIATE_TEST_SUITE_P(Cases, CentredOriginTest,
                         ::testing::Values(CentreCase{1280, 300, 490}, CentreCase{1280, 301, 489},
                                           CentreCase{640, 640, 0},
                                           // Larger than the screen: truncated toward zero.
                                           CentreCase{640, 645, -2}, CentreCase{640, 643, -1},
                                           CentreCase{100, 1100, -500},
                                           // The difference wraps as a 16-bit value.
                                           CentreCase{40000, 0, (40000 - 65536) / 2}, CentreCase{-32768, 1, 16383}));

// A horizontal unit is a quarter of the first number in Base, a vertical one an eighth of the
// second: 126 * 7 / 4 = 220.5 and 63 * 15 / 8 = 118.125. What names the row in a failure message.
struct UnitsCase {
  const char* What;
  int Units;
  bool Horizontal;
  TDialogBaseUnits Base;
  int Pixels;
};

class DialogUnitsTest : public ::testing::TestWithParam<UnitsCase> {};

// Multiplied, then divided rounding to the nearest pixel (halves away from
// zero), where truncation would lose a pixel.
TEST_P(DialogUnitsTest, RoundToTheNearestPixel) {
  const UnitsCase& c = GetParam();
  EXPECT_EQ(c.Horizontal ? DialogXToPixels(c.Units, c.Base) : DialogYToPixels(c.Units, c.Base), c.Pixels) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogUnitsTest,
    ::testing::Values(UnitsCase{"place dialog width, 220.5", 126, true, {7, 14}, 221},
                      UnitsCase{"attribute dialog width, 374.5", 214, true, {7, 14}, 375},
                      UnitsCase{"attribute dialog height, 260.75", 149, false, {7, 14}, 261},
                      UnitsCase{"About box height, 113.75", 65, false, {7, 14}, 114},
                      UnitsCase{"range dialog width, 271.25", 155, true, {7, 15}, 271},
                      UnitsCase{"range dialog height, 118.125", 63, false, {7, 15}, 118},
                      UnitsCase{"exact", 4, true, {7, 15}, 7}, UnitsCase{"exact", 8, false, {7, 15}, 15},
                      UnitsCase{"the system font's cell", 155, true, {8, 16}, 310},
                      UnitsCase{"a quarter rounds down", 1, true, {1, 16}, 0},
                      UnitsCase{"a half rounds up", 2, true, {1, 16}, 1},
                      UnitsCase{"negative, away from zero", -126, true, {7, 14}, -221},
                      UnitsCase{"no overflow in the product", 30000, false, {8, 30000}, 112500000}));

// -1 can also be a true quotient, so the result alone does not tell a caller that the divisor was
// zero.
TEST(DialogUnits, MulDivOfADivisionByZeroIsMinusOne) { EXPECT_EQ(MulDiv(5, 3, 0), -1); }

}  // namespace
