/*
 * Drives the range dialog through its own controls and checks what reaches RangeTransfer, the
 * record it shares with its callers: the texts after OK and after Cancel, their encoding and their
 * length. That record outlives a dialog, so the state is reset before each test. Run opens a new
 * dialog, notes what the boxes held, types and presses a button; tests that need captions, text
 * set by program or the window's position call RunDialog themselves.
 */
#include "dialogs/range_dlg.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QGuiApplication>
#include <QScreen>

#include "dialog_harness.h"
#include "resources/ids.h"
#include "selection/range_transfer.h"
#include "tests/support/fixtures.h"
#include "text/program_state.h"

namespace {

class RangeDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }

  // Runs the dialog as a caller does, typing `top` and `bottom` (UTF-8) and
  // ending with `button`.
  int Run(const QString& top, const QString& bottom, int button) {
    TRangeDlg dialog(nullptr);
    return RunDialog(dialog, [&](QWidget* open) {
      // Read before typing, so that a test can tell what the dialog put in its boxes from what was
      // typed.
      opened_top_ = Control<QLineEdit>(open, IDC_RANGE_LOWER)->text();
      opened_bottom_ = Control<QLineEdit>(open, IDC_RANGE_UPPER)->text();
      Type(Control(open, IDC_RANGE_LOWER), top);
      Type(Control(open, IDC_RANGE_UPPER), bottom);
      Click(open, button);
    });
  }

  // Constructed with the fixture, so it exists before SetUp runs and outlives the dialogs a test
  // opens.
  ProgramModule program_;
  QString opened_top_, opened_bottom_;
};

TEST_F(RangeDlgTest, OkTakesTheBoxesAndTheNextOpeningIsEmpty) {
  EXPECT_EQ(Run("10", "20", IDOK), IDOK);
  EXPECT_STREQ(RangeTransfer.LowerText, "10");
  EXPECT_STREQ(RangeTransfer.UpperText, "20");

  // The stored 10 and 20 neither prefill the next dialog nor give way to the 7 and 8 typed before
  // Cancel.
  EXPECT_EQ(Run("7", "8", IDCANCEL), IDCANCEL);
  EXPECT_TRUE(opened_top_.isEmpty());
  EXPECT_TRUE(opened_bottom_.isEmpty());
  EXPECT_STREQ(RangeTransfer.LowerText, "10");
  EXPECT_STREQ(RangeTransfer.UpperText, "20");

  // Empty boxes count as input: OK overwrites the stored texts instead of keeping them.
  EXPECT_EQ(Run("", "", IDOK), IDOK);
  EXPECT_STREQ(RangeTransfer.LowerText, "");
  EXPECT_STREQ(RangeTransfer.UpperText, "");
}

TEST_F(RangeDlgTest, CancelBeforeAnyOkLeavesTheTextsEmpty) {
  EXPECT_EQ(Run("5", "6", IDCANCEL), IDCANCEL);
  EXPECT_STREQ(RangeTransfer.LowerText, "");
  EXPECT_STREQ(RangeTransfer.UpperText, "");
}

TEST_F(RangeDlgTest, AFullWidthDigitArrivesAsItsTwoShiftJisBytes) {
  Run(QString::fromUtf8("３"), "", IDOK);
  // Shift-JIS has the full-width digits in order from 82 4F for zero, so three is 82 52.
  EXPECT_STREQ(RangeTransfer.LowerText, "\x82\x52");
}

TEST_F(RangeDlgTest, CaptionsShowWhatTheCallerWrote) {
  std::strcpy(RangeTransfer.LowerLabel, Sjis("下限の価格").c_str());
  std::strcpy(RangeTransfer.UpperLabel, Sjis("上限の価格").c_str());
  TRangeDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    EXPECT_EQ(LabelUtf8(open, IDC_RANGE_LOWER_LABEL), "下限の価格");
    EXPECT_EQ(LabelUtf8(open, IDC_RANGE_UPPER_LABEL), "上限の価格");
    Click(open, IDCANCEL);
  });
  // A caption filled to the last byte of its field is read no further.
  std::memset(RangeTransfer.LowerLabel, 'x', sizeof RangeTransfer.LowerLabel);
  TRangeDlg again(nullptr);
  RunDialog(again, [](QWidget* open) {
    // The memset left no terminating zero, so the reading has to stop by length.
    EXPECT_EQ(LabelUtf8(open, IDC_RANGE_LOWER_LABEL), std::string(126, 'x'));
    Click(open, IDCANCEL);
  });
}

TEST_F(RangeDlgTest, ABoxTakesNoMoreThanItShows) {
  const QString typed = "12345678901234567890123456789";
  Run(typed, "", IDOK);
  const std::string kept = RangeTransfer.LowerText;
  // The exact limit is left open: between 5 and 28 of the 29 characters, and they must be the
  // first ones typed.
  EXPECT_GE(kept.size(), 5u);  // a five-digit bound always fits
  EXPECT_LT(kept.size(), static_cast<std::size_t>(typed.size()));
  EXPECT_EQ(typed.toStdString().substr(0, kept.size()), kept);
}

TEST_F(RangeDlgTest, TextsAreCutTo126BytesNeverInsideACharacter) {
  TRangeDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    // Set as the program would, past what the box lets one type.
    Control<QLineEdit>(open, IDC_RANGE_LOWER)->setText(QString(130, 'a'));
    // The one-byte "a" puts the 63rd character at offsets 125 and 126, across the cut. Without it
    // 63 characters would fill 126 bytes exactly and no character would be split.
    Control<QLineEdit>(open, IDC_RANGE_UPPER)->setText("a" + QString(64, QChar(0x3042)));
    Click(open, IDOK);
  });
  EXPECT_EQ(std::strlen(RangeTransfer.LowerText), 126u);
  // "a" and 62 two-byte characters: 125 bytes, as the 63rd would not fit whole.
  std::string expected = "a";
  for (int i = 0; i < 62; ++i) expected += Sjis("あ");
  EXPECT_EQ(std::string(RangeTransfer.UpperText), expected);
}

TEST_F(RangeDlgTest, TheDialogIsCentredOnTheFullScreenArea) {
  TRangeDlg dialog(nullptr);
  RunDialog(dialog, [&](QWidget* open) {
    const TRect r = dialog.GetWindowRect();
    // The full-screen client: the available area less one caption's height.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // With a caption height of zero the height check below would pass without showing that it is
    // subtracted.
    ASSERT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), available.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), available.height() - GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXFULLSCREEN) - r.Width()) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYFULLSCREEN) - r.Height()) / 2);
    Click(open, IDCANCEL);
  });
}

}  // namespace
