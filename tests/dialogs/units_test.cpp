#include <gtest/gtest.h>

#include "platform/dialog_units.h"

namespace {

struct CentreCase {
  int screen, size, origin;
};

class CentredOriginTest : public ::testing::TestWithParam<CentreCase> {};

TEST_P(CentredOriginTest, HalvesTheSpareRoomInSigned16Bits) {
  EXPECT_EQ(CentredOrigin(GetParam().screen, GetParam().size), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(Cases, CentredOriginTest,
                         ::testing::Values(CentreCase{1280, 300, 490}, CentreCase{1280, 301, 489},
                                           CentreCase{640, 640, 0},
                                           // Larger than the screen: truncated toward zero.
                                           CentreCase{640, 645, -2}, CentreCase{640, 643, -1},
                                           CentreCase{100, 1100, -500},
                                           // The difference wraps as a 16-bit value.
                                           CentreCase{40000, 0, (40000 - 65536) / 2},
                                           CentreCase{-32768, 1, 16383}));

TEST(DialogUnits, ScaleByAQuarterOfTheWidthAndAnEighthOfTheHeight) {
  const TDialogBaseUnits base{7, 15};
  EXPECT_EQ(DialogXToPixels(155, base), 271);  // 271.25
  EXPECT_EQ(DialogYToPixels(63, base), 118);   // 118.125
  EXPECT_EQ(DialogXToPixels(4, base), 7);
  EXPECT_EQ(DialogYToPixels(8, base), 15);
  EXPECT_EQ(DialogXToPixels(3, {8, 16}), 6);
  EXPECT_EQ(DialogYToPixels(1, {8, 16}), 2);
}

}  // namespace
