/*
 * Clicks the boxes of TPlaceDlg and checks the five values that OK writes to
 * RangeTransfer.PlaceFlags. The three hand-kind boxes are enabled only while the hand box is
 * ticked, and they keep their ticks while grayed, so the tests look at box state and flags
 * separately. SetUp fills the flags with 7 before each test, which lets the cancel test see that
 * nothing was written.
 */
#include "dialogs/place_dlg.h"

#include <gtest/gtest.h>

#include <array>

#include "dialog_harness.h"
#include "resources/ids.h"
#include "selection/range_transfer.h"
#include "text/program_state.h"

namespace {

struct PlaceCase {
  const char* Name;
  std::vector<int> Clicks;       // boxes clicked in order, then OK
  // The first three belong to the hand kinds in order of their ids, the last two to arm and
  // shoulder. The hand box has no flag of its own.
  std::array<int16_t, 5> Flags;  // PlaceFlags after OK
  bool KindsEnabled;             // the hand-kind boxes when OK is pressed
  std::array<bool, 3> KindsTicked;
};

class PlaceDlgTest : public ::testing::TestWithParam<PlaceCase> {
 protected:
  void SetUp() override {
    ResetProgramState();
    // Something a previous run left, which every case overwrites.
    for (int16_t& f : RangeTransfer.PlaceFlags) f = 7;
  }
  ProgramModule program_;
};

TEST_P(PlaceDlgTest, OkWritesTheFlagsOfTheTickedPlaces) {
  const PlaceCase& c = GetParam();
  TPlaceDlg dialog(nullptr);
  const int result = RunDialog(dialog, [&](QWidget* open) {
    // Order counts: the hand box must come before the kinds, which are grayed until it is ticked,
    // and a second click on a box undoes the first.
    for (int id : c.Clicks) Click(open, id);
    for (int i = 0; i < 3; ++i) {
      // Relies on the three hand-kind ids being consecutive.
      auto* kind = Control<QCheckBox>(open, IDC_PLACE_ONE_HAND + i);
      EXPECT_EQ(kind->isEnabled(), c.KindsEnabled) << IDC_PLACE_ONE_HAND + i;
      EXPECT_EQ(kind->isChecked(), c.KindsTicked[i]) << IDC_PLACE_ONE_HAND + i;
    }
    Click(open, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(std::to_array(RangeTransfer.PlaceFlags), c.Flags);
}

// In HandUntickedAgain the kinds end as ticked, ticked, unticked, yet all the flags are 0 because
// the hand box is off. HandWithNoKind gives the same zeros with the hand box on, so the flags
// cannot tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceDlgTest,
    ::testing::Values(
        PlaceCase{"Untouched", {}, {0, 0, 0, 0, 0}, false, {true, true, true}},
        PlaceCase{"HandOnly", {IDC_PLACE_HAND}, {1, 1, 1, 0, 0}, true, {true, true, true}},
        PlaceCase{
            "HandWithoutEither", {IDC_PLACE_HAND, IDC_PLACE_ONE_OR_BOTH}, {1, 0, 1, 0, 0}, true, {true, false, true}},
        PlaceCase{"HandWithNoKind",
                  {IDC_PLACE_HAND, IDC_PLACE_ONE_HAND, IDC_PLACE_ONE_OR_BOTH, IDC_PLACE_BOTH_HANDS},
                  {0, 0, 0, 0, 0},
                  true,
                  {false, false, false}},
        PlaceCase{"HandUntickedAgain",
                  {IDC_PLACE_HAND, IDC_PLACE_BOTH_HANDS, IDC_PLACE_HAND},
                  {0, 0, 0, 0, 0},
                  false,
                  {true, true, false}},
        PlaceCase{"ArmAndShoulder", {IDC_PLACE_ARM, IDC_PLACE_SHOULDER}, {0, 0, 0, 1, 1}, false, {true, true, true}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A plain TEST_F on a parameterised fixture has no parameter, so GetParam must not be called here.
TEST_F(PlaceDlgTest, CancelKeepsTheFlagsAndTheNextRunOpensAsTheFirst) {
  TPlaceDlg first(nullptr);
  EXPECT_EQ(RunDialog(first,
                      [](QWidget* open) {
                        for (int id : {IDC_PLACE_HAND, IDC_PLACE_ONE_HAND, IDC_PLACE_ARM}) Click(open, id);
                        Click(open, IDCANCEL);
                      }),
            IDCANCEL);
  EXPECT_EQ(std::to_array(RangeTransfer.PlaceFlags), (std::array<int16_t, 5>{7, 7, 7, 7, 7}));

  TPlaceDlg second(nullptr);
  RunDialog(second, [](QWidget* open) {
    EXPECT_EQ(open->windowTitle().toStdString(), "装備個所の選択");
    for (int id : {IDC_PLACE_HAND, IDC_PLACE_ARM, IDC_PLACE_SHOULDER})
      EXPECT_FALSE(Control<QCheckBox>(open, id)->isChecked()) << id;
    // The first run unticked the one-hand box and was cancelled; finding it ticked shows that box
    // state does not pass from one dialog to the next.
    for (int id : {IDC_PLACE_ONE_HAND, IDC_PLACE_ONE_OR_BOTH, IDC_PLACE_BOTH_HANDS}) {
      EXPECT_TRUE(Control<QCheckBox>(open, id)->isChecked()) << id;
      EXPECT_FALSE(Control<QCheckBox>(open, id)->isEnabled()) << id;
    }
    EXPECT_EQ(Control<QCheckBox>(open, IDC_PLACE_ONE_OR_BOTH)->text().toStdString(), "片手／両手兼用");
    EXPECT_EQ(Control<QGroupBox>(open, IDC_PLACE_HAND_KIND_GROUP)->title().toStdString(), "手の装備種別");
    Click(open, IDCANCEL);
  });
}

TEST_F(PlaceDlgTest, TheSpaceBarTicksHandAsAClickDoes) {
  TPlaceDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    QWidget* hand = Control(open, IDC_PLACE_HAND);
    // The key press must reach the same handling as a click: it enables the kinds, and OK then
    // gives the flags of the HandOnly case.
    hand->setFocus();
    QTest::keyClick(hand, Qt::Key_Space);
    EXPECT_TRUE(Control(open, IDC_PLACE_ONE_HAND)->isEnabled());
    Click(open, IDOK);
  });
  EXPECT_EQ(std::to_array(RangeTransfer.PlaceFlags), (std::array<int16_t, 5>{1, 1, 1, 0, 0}));
}

}  // namespace
