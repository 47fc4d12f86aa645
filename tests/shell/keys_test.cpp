// Keys the frame itself answers: the status bar's indicators, Alt+F4.
#include <QTest>
#include <QWindow>

#include "base/sjis.h"
#include "platform/message_box.h"
#include "tests/shell/shell_fixture.h"

namespace {
// The bar holds Shift-JIS bytes; decoding them lets the tests compare with the UTF-8 literals of
// this source.
std::string IndicatorText(TDecoratedMDIFrame& f, TStatusBar::TModeIndicator m) {
  return DecodeSjis(f.GetStatusBar()->GetIndicatorText(m));
}
}  // namespace

TEST_F(ShellTest, StatusBarShowsFourIndicatorsBlankWhileOff) {
  Start();
  // An indicator that is off is as wide as its label: four blanks for CAPS and SCRL, three for
  // NUM, and four for 上書, whose two characters take two bytes each in Shift-JIS. An indicator the
  // bar does not have gives an empty string instead.
  EXPECT_EQ(IndicatorText(Frame(), TStatusBar::CapsLock), "    ");
  EXPECT_EQ(IndicatorText(Frame(), TStatusBar::NumLock), "   ");
  EXPECT_EQ(IndicatorText(Frame(), TStatusBar::ScrollLock), "    ");
  EXPECT_EQ(IndicatorText(Frame(), TStatusBar::Overtype), "    ");
  EXPECT_EQ(IndicatorText(Frame(), TStatusBar::ExtendSelection), "");  // not on this bar
  EXPECT_EQ(IndicatorText(Frame(), TStatusBar::RecordingMacro), "");
}

TEST_F(ShellTest, LockKeysAndInsertSwitchTheirIndicators) {
  Start();
  QWindow* w = Frame().GetHandle()->windowHandle();
  const struct {
    Qt::Key Key;
    TStatusBar::TModeIndicator Mode;
    const char* Label;
  } cases[] = {{Qt::Key_CapsLock, TStatusBar::CapsLock, "CAPS"},
               {Qt::Key_NumLock, TStatusBar::NumLock, "NUM"},
               {Qt::Key_ScrollLock, TStatusBar::ScrollLock, "SCRL"},
               {Qt::Key_Insert, TStatusBar::Overtype, "上書"}};
  for (const auto& c : cases) {
    // Each key is struck twice and has to bring back this text, so every case leaves the bar as it
    // found it for the next.
    const std::string off = IndicatorText(Frame(), c.Mode);
    QTest::keyClick(w, c.Key);
    EXPECT_EQ(IndicatorText(Frame(), c.Mode), c.Label) << c.Label;
    QTest::keyClick(w, c.Key);
    EXPECT_EQ(IndicatorText(Frame(), c.Mode), off) << c.Label;
  }
  // Ctrl+Insert is the copy key, not the overtype switch.
  QTest::keyClick(w, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(IndicatorText(Frame(), TStatusBar::Overtype), "    ");
}

TEST_F(ShellTest, AltF4ClosesTheFrameThroughTheCloseQuery) {
  Start();
  QTest::keyClick(Frame().GetHandle()->windowHandle(), Qt::Key_F4, Qt::AltModifier);
  // Delivers events still queued by the key before the visibility is read.
  QApplication::processEvents();
  EXPECT_FALSE(Frame().GetHandle()->isVisible());
  // The saved setting shows that the close query ran and the window was not merely hidden.
  EXPECT_EQ(Setting("Option", "Select"), "1 0");
}

TEST_F(ShellTest, AltF4ClosesAModalBoxToo) {
  Start();
  // Starts at a value other than IDCANCEL, so the comparison below can succeed only through the
  // box's own result.
  int answer = 0;
  const std::string title =
      AnswerModal([&] { answer = MessageBox(Frame().GetHandle(), "x", app_->GetName(), MB_OKCANCEL); },
                  [](QWidget* w) { QTest::keyClick(w->windowHandle(), Qt::Key_F4, Qt::AltModifier); });
  EXPECT_FALSE(title.empty());
  // Closing the box without a button counts as Cancel, which MB_OKCANCEL offers.
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_TRUE(Frame().GetHandle()->isVisible());  // only the box closed
}
