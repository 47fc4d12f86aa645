// The dialog class itself: controls from the template, keys, focus,
// centring and colours.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>

#include "dialog_harness.h"
#include "dialogs/place_dlg.h"
#include "dialogs/range_dlg.h"
#include "platform/dialog_units.h"
#include "resources/ids.h"

namespace {

// A dialog far larger than any screen, centred as the program's are.
constexpr TControlTemplate kHugeControls[] = {
    {1, TControlKind::Button, dlgstyle::kDefPushButton | dlgstyle::kTabStop, "OK", 10, 10, 50, 14},
};
// At a base cell of 8 by 16 pixels this is 6000 by 4000 pixels: a horizontal unit is a quarter of
// the cell's width, a vertical one an eighth of its height. The id must match the one given to the
// resource entry and to the dialog's constructor.
constexpr TDialogTemplate kHuge{9000, dlgstyle::kPopup | dlgstyle::kCaption, "huge", 0, 0, 3000, 2000, kHugeControls};

// Centres itself as the last step of its setup, after the base class has done its own, so that the
// placement test can run kHuge through the same call.
class CentredDialog : public TDialog {
 public:
  using TDialog::TDialog;

 protected:
  void SetupWindow() override {
    TDialog::SetupWindow();
    CentreOnScreen();
  }
};

// The module is a member, so it is installed before the test body and removed after it; dialogs
// local to a test are gone by then.
class DialogTest : public ::testing::Test {
 protected:
  ProgramModule program_;
};

TEST_F(DialogTest, ControlsComeFromTheTemplateInDialogUnitsAndTemplateOrder) {
  TRangeDlg dialog(nullptr);
  RunDialog(dialog, [&](QWidget* open) {
    const TDialogBaseUnits base = dialog.GetBaseUnits();
    EXPECT_GT(base.CharWidth, 0);
    // The cell height is measured from the font the open dialog really uses, so a dialog font that
    // differs from the base units fails here.
    EXPECT_EQ(base.CharHeight, QFontMetrics(open->font()).height());
    EXPECT_EQ(open->windowTitle().toStdString(), "範囲入力ダイアログ");
    // One Japanese face for Latin and Japanese text alike, with the system
    // font's 8 by 16 cell, and it has the program's characters.
    EXPECT_EQ(QFontInfo(open->font()).family().toStdString(), "IPAGothic");
    EXPECT_EQ(base.CharWidth, 8);
    EXPECT_EQ(base.CharHeight, 16);
    for (const QChar ch : QString::fromUtf8("範囲入力ダイアログ片手／両手兼用ｷｬﾝｾﾙ"))
      EXPECT_TRUE(QFontMetrics(open->font()).inFont(ch)) << QString(ch).toStdString();
    // 155 by 63 units at the 8 by 16 cell come to 310 by 126 pixels.
    EXPECT_EQ(open->size(), QSize(DialogXToPixels(155, base), DialogYToPixels(63, base)));
    const TDialogTemplate* t = program_.Module.FindDialog(IDD_RANGE);
    for (const TControlTemplate& c : t->Controls) {
      QWidget* w = Control(open, c.Id);
      // ASSERT leaves only this lambda, with the dialog still open; RunDialog then cancels it and
      // reports that too.
      ASSERT_NE(w, nullptr) << c.Id;
      EXPECT_EQ(TWindow::GetControlId(w), c.Id);
      EXPECT_EQ(w->geometry(), QRect(DialogXToPixels(c.X, base), DialogYToPixels(c.Y, base), DialogXToPixels(c.W, base),
                                     DialogYToPixels(c.H, base)))
          << c.Id;
    }
    // Tab goes OK, Cancel, top box, bottom box and round again.
    std::vector<int> order;
    QWidget* w = Control(open, 1);
    for (int i = 0; i < 5; ++i) {
      order.push_back(TWindow::GetControlId(w));
      // The focus chain also holds widgets that Tab does not stop at, so the walk steps on until
      // it meets one that takes Tab focus. It is a ring: five steps over four stops end on OK
      // again.
      do w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus));
    }
    EXPECT_EQ(order, (std::vector<int>{IDOK, IDCANCEL, IDC_RANGE_LOWER, IDC_RANGE_UPPER, IDOK}));
    EXPECT_TRUE(Control<QPushButton>(open, 1)->isDefault());
    EXPECT_FALSE(Control<QPushButton>(open, 2)->isDefault());
    Click(open, 2);
  });
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  {
    TRangeDlg dialog(nullptr);
    // The key goes to the edit box, not to a button, so the dialog itself must turn Enter into OK.
    EXPECT_EQ(RunDialog(dialog, [](QWidget* open) { QTest::keyClick(Control(open, IDC_RANGE_LOWER), Qt::Key_Return); }),
              IDOK);
  }
  {
    TRangeDlg dialog(nullptr);
    EXPECT_EQ(RunDialog(dialog, [](QWidget* open) { QTest::keyClick(Control(open, IDC_RANGE_UPPER), Qt::Key_Escape); }),
              IDCANCEL);
  }
  {
    TPlaceDlg dialog(nullptr);
    // Closing the window by its frame must give the same result as the Cancel button.
    EXPECT_EQ(RunDialog(dialog, [](QWidget* open) { static_cast<QDialog*>(open)->close(); }), IDCANCEL);
  }
}

TEST_F(DialogTest, FocusStartsInTheFirstBoxOrOnTheFirstTabStop) {
  {
    TRangeDlg dialog(nullptr);
    RunDialog(dialog, [](QWidget* open) {
      // The lower box has the focus although OK comes before it in tab order.
      EXPECT_EQ(open->focusWidget(), Control(open, IDC_RANGE_LOWER));
      Click(open, 2);
    });
  }
  TPlaceDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    EXPECT_EQ(open->focusWidget(), Control(open, 1));
    // The arrow keys walk the group, passing over what is grayed.
    QTest::keyClick(Control(open, 1), Qt::Key_Down);
    EXPECT_EQ(open->focusWidget(), Control(open, 2));
    QTest::keyClick(Control(open, 2), Qt::Key_Down);
    EXPECT_EQ(open->focusWidget(), Control(open, IDC_PLACE_HAND));
    // Up retraces the way from the hand box to Cancel and then OK, and the third press wraps round
    // from OK to the shoulder box. Only the end of the walk is checked.
    QTest::keyClick(Control(open, IDC_PLACE_HAND), Qt::Key_Up);
    QTest::keyClick(Control(open, 2), Qt::Key_Up);
    QTest::keyClick(Control(open, 1), Qt::Key_Up);
    EXPECT_EQ(open->focusWidget(), Control(open, IDC_PLACE_SHOULDER));
    Click(open, 2);
  });
}

// The first row of a widget's picture that holds ink, in the dialog's
// coordinates: where its text starts on screen.
int FirstInkRow(QWidget* w) {
  // grab() draws the widget into a picture of its own, so y counts from the widget's top; adding
  // w->y() makes a caption and a box comparable. Gray runs from 0 for black to 255 for white, and
  // below 96 counts as ink.
  const QImage image = w->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 96) return w->y() + y;
  // No ink at all. The caller asserts that both rows are at least 0, or two blank controls would
  // pass as aligned.
  return -1;
}

TEST_F(DialogTest, ACaptionReadsOnTheLineOfTheBoxBesideIt) {
  TRangeDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    // Each caption is paired with the edit box on its own line: 502 with 504, 503 with 505.
    for (auto [caption, box] : {std::pair{502, 504}, std::pair{503, 505}}) {
      Control<QLabel>(open, caption)->setText(QStringLiteral("下限の価格8"));
      auto* edit = Control<QLineEdit>(open, box);
      edit->setText(QStringLiteral("8"));
      edit->setFrame(false);  // leave only the text to find
      const int caption_top = FirstInkRow(Control(open, caption));
      const int box_top = FirstInkRow(edit);
      ASSERT_GE(caption_top, 0);
      ASSERT_GE(box_top, 0);
      EXPECT_NEAR(caption_top, box_top, 1) << caption;
    }
    Click(open, 2);
  });
}

TEST_F(DialogTest, GroupBoxesLieUnderTheBoxesTheyFrame) {
  TPlaceDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    QWidget* box = Control(open, IDC_PLACE_ARM);
    // childAt returns the topmost child at the point. A group box stacked above the check box
    // would be returned instead, and would take its mouse clicks.
    EXPECT_EQ(open->childAt(box->geometry().center()), box);
    Click(open, 2);
  });
}

TEST_F(DialogTest, ADialogLargerThanTheScreenIsPlacedAtANegativeOrigin) {
  // The module holds only a span over this entry, and the entry a pointer to kHuge, so the entry
  // is declared before the module and the module before the dialog.
  const TDialogResource huge{9000, &kHuge};
  TModule module;
  module.Dialogs = std::span(&huge, 1);
  CentredDialog dialog(nullptr, 9000, &module);
  RunDialog(dialog, [&](QWidget* open) {
    const TRect r = dialog.GetWindowRect();
    const int cx = GetSystemMetrics(SM_CXFULLSCREEN);
    const int cy = GetSystemMetrics(SM_CYFULLSCREEN);
    // The negative origin can be tested only if the dialog really exceeds the screen, so this is
    // asserted before the position is compared.
    ASSERT_GT(r.Width(), cx);
    ASSERT_GT(r.Height(), cy);
    // Centring must not clamp at 0: a window 6000 wide on a screen 1024 wide starts at (1024 -
    // 6000) / 2 = -2488.
    EXPECT_EQ(r.left, (cx - r.Width()) / 2);
    EXPECT_EQ(r.top, (cy - r.Height()) / 2);
    EXPECT_LT(r.left, 0);
    Click(open, 1);
  });
}

TEST_F(DialogTest, AMissingTemplateRunsNothing) {
  TModule empty;
  TRangeDlg dialog(nullptr, IDD_RANGE, &empty);
  // Execute is called directly because RunDialog reports a failure when no dialog shows.
  EXPECT_EQ(dialog.Execute(), -1);
}

// The button face made distinct from the window colour, so that painting
// in it shows.
class ButtonFaceTest : public DialogTest {
 protected:
  // The palette belongs to the whole application, so it is changed before a dialog is constructed
  // and put back in TearDown; otherwise later tests would run with the green face.
  void SetUp() override {
    saved_ = QApplication::palette();
    QPalette palette = saved_;
    palette.setColor(QPalette::Button, QColor(10, 200, 30));
    QApplication::setPalette(palette);
  }
  void TearDown() override { QApplication::setPalette(saved_); }

  // Both halves are needed: Qt fills a child widget with its Window colour only when
  // autoFillBackground is on. The colour must be the one SetUp installs.
  static bool PaintedInFace(QWidget* w) {
    return w->autoFillBackground() && w->palette().color(QPalette::Window) == QColor(10, 200, 30);
  }

  QPalette saved_;
};

TEST_F(ButtonFaceTest, RangeDialogPaintsItselfAndItsCaptionsButNotItsBoxes) {
  TRangeDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    EXPECT_TRUE(PaintedInFace(open));
    EXPECT_TRUE(PaintedInFace(Control(open, IDC_RANGE_LOWER_LABEL)));
    EXPECT_TRUE(PaintedInFace(Control(open, IDC_RANGE_UPPER_LABEL)));
    EXPECT_FALSE(PaintedInFace(Control(open, IDC_RANGE_LOWER)));
    EXPECT_FALSE(PaintedInFace(Control(open, 1)));
    Click(open, 2);
  });
}

TEST_F(ButtonFaceTest, PlaceDialogPaintsItsBoxesToo) {
  TPlaceDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    EXPECT_TRUE(PaintedInFace(open));
    EXPECT_TRUE(PaintedInFace(Control(open, IDC_PLACE_HAND)));
    // Button 1 is painted in the face here, while the range dialog leaves its button 1 alone.
    EXPECT_TRUE(PaintedInFace(Control(open, 1)));
    Click(open, 2);
  });
}

}  // namespace
