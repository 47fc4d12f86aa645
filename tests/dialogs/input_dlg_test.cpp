/*
 * Runs TInputDlg over a 60-byte buffer and checks what it shows, what OK and Cancel leave in the
 * buffer, and how text is cut to the 59 bytes that fit before the NUL. InputDlgTest::Run types
 * into the box, presses a button and keeps what it saw in members for the tests to compare. The
 * paste cases drive the box themselves, through the clipboard.
 */
#include "dialogs/input_dlg.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QClipboard>
#include <QLineEdit>

#include "dialog_harness.h"
#include "platform/input_dialog.h"
#include "resources/ids.h"
#include "tests/support/fixtures.h"

namespace {

class InputDlgTest : public ::testing::Test {
 protected:
  // Runs the dialog of the name-contains filter, typing `typed`.
  int Run(const QString& typed, int button) {
    // The dialog is given pointers into these strings, so they are declared before it and outlive
    // it.
    const std::string title = Sjis("武装名の選択");
    const std::string prompt = Sjis("選択する文字を指定して下さい");
    TInputDlg dialog(nullptr, title.c_str(), prompt.c_str(), buffer_, sizeof buffer_);
    return RunDialog(dialog, [&](QWidget* open) {
      caption_ = open->windowTitle().toStdString();
      shown_prompt_ = LabelUtf8(open, IDC_INPUT_PROMPT);
      cancel_text_ = Control<QPushButton>(open, IDCANCEL)->text().toStdString();
      // Noted before anything is typed, so it shows where the dialog itself put the focus.
      focus_in_box_ = open->focusWidget() == Control(open, IDC_INPUT_EDIT);
      Type(Control(open, IDC_INPUT_EDIT), typed);
      Click(open, button);
    });
  }

  ProgramModule program_;
  char buffer_[60] = "";
  std::string caption_, shown_prompt_, cancel_text_;
  bool focus_in_box_ = false;
};

TEST_F(InputDlgTest, ShowsTitlePromptAndTakesTheText) {
  EXPECT_EQ(Run(QString::fromUtf8("ライフル"), IDOK), IDOK);
  EXPECT_EQ(std::string(buffer_), Sjis("ライフル"));
  EXPECT_EQ(caption_, "武装名の選択");
  EXPECT_EQ(shown_prompt_, "選択する文字を指定して下さい");
  EXPECT_EQ(cancel_text_, "ｷｬﾝｾﾙ");
  EXPECT_TRUE(focus_in_box_);
}

TEST_F(InputDlgTest, OkWithTheBoxEmptyGivesTheEmptyText) {
  EXPECT_EQ(Run("", IDOK), IDOK);
  EXPECT_STREQ(buffer_, "");
}

TEST_F(InputDlgTest, CancelLeavesTheBufferAsItWas) {
  EXPECT_EQ(Run("abc", IDCANCEL), IDCANCEL);
  // The buffer began empty, so any of the typed "abc" would show here.
  EXPECT_STREQ(buffer_, "");
}

TEST_F(InputDlgTest, AtMost59BytesAreTakenAndNoCharacterIsSplit) {
  // The box scrolls, so only the byte count limits it.
  Run(QString(70, 'x'), IDOK);
  EXPECT_EQ(std::string(buffer_), std::string(59, 'x'));
  // One byte for x and 58 for 29 characters make 59; a thirtieth character would need 61.
  Run("x" + QString(40, QChar(0x3042)), IDOK);
  std::string expected = "x";
  for (int i = 0; i < 29; ++i) expected += Sjis("あ");
  EXPECT_EQ(std::string(buffer_), expected);  // 59 bytes: x and 29 characters
}

// Caret positions count characters while the limit counts Shift-JIS bytes: x and 29 two-byte
// characters fill 59 bytes, but the caret stands at 30.
struct PasteCase {
  const char* What;
  QString Start;
  int Caret;
  QString Pasted;
  QString Kept;  // the box's text afterwards
  int CaretAfter;
};

class InputDlgPasteTest : public InputDlgTest, public ::testing::WithParamInterface<PasteCase> {};

// A paste takes as much as fits within the 59 bytes, never half a
// character, where the rest of the text stays.
TEST_P(InputDlgPasteTest, TakesWhatFitsOfAPaste) {
  const PasteCase& c = GetParam();
  const std::string title = Sjis("武装名の選択");
  TInputDlg dialog(nullptr, title.c_str(), "", buffer_, sizeof buffer_);
  RunDialog(dialog, [&](QWidget* open) {
    auto* box = Control<QLineEdit>(open, 4090);
    Type(box, c.Start);
    // Typing moves the caret, so it is placed afterwards. The clipboard must be filled before
    // Shift+Insert, which pastes it.
    box->setCursorPosition(c.Caret);
    QApplication::clipboard()->setText(c.Pasted);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box->text().toStdString(), c.Kept.toStdString()) << c.What;
    EXPECT_EQ(box->cursorPosition(), c.CaretAfter) << c.What;
    Click(open, IDOK);
  });
  EXPECT_EQ(std::string(buffer_), Sjis(c.Kept.toStdString())) << c.What;
}

const QString kA(QChar(0x3042));  // あ, two bytes

// In "between kept text", abcd takes 4 bytes and leaves 55 for the paste. These go in at caret 2,
// which moves to 57, and cd stays behind them. A full box has 0 bytes left, so neither its text
// nor its caret changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputDlgPasteTest,
    ::testing::Values(PasteCase{"70 bytes into an empty box", "", 0, QString(70, 'x'), QString(59, 'x'), 59},
                      PasteCase{"never half a character", "x", 1, kA.repeated(40), "x" + kA.repeated(29), 30},
                      PasteCase{"between kept text", "abcd", 2, QString(60, 'y'), "ab" + QString(55, 'y') + "cd", 57},
                      PasteCase{"what fits whole", "ab", 1, "xyz", "axyzb", 4},
                      PasteCase{"a full box takes none", QString(59, 'x'), 3, "y", QString(59, 'x'), 3}));

}  // namespace
