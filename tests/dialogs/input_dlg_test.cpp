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
    const std::string title = Sjis("武装名の選択");
    const std::string prompt = Sjis("選択する文字を指定して下さい");
    TInputDlg dialog(nullptr, title.c_str(), prompt.c_str(), buffer, sizeof buffer);
    return RunDialog(dialog, [&](QWidget* open) {
      caption = open->windowTitle().toStdString();
      shown_prompt = LabelUtf8(open, IDC_INPUT_PROMPT);
      cancel_text = Control<QPushButton>(open, IDCANCEL)->text().toStdString();
      focus_in_box = open->focusWidget() == Control(open, IDC_INPUT_EDIT);
      Type(Control(open, IDC_INPUT_EDIT), typed);
      Click(open, button);
    });
  }

  ProgramModule program;
  char buffer[60] = "";
  std::string caption, shown_prompt, cancel_text;
  bool focus_in_box = false;
};

TEST_F(InputDlgTest, ShowsTitlePromptAndTakesTheText) {
  EXPECT_EQ(Run(QString::fromUtf8("ライフル"), IDOK), IDOK);
  EXPECT_EQ(std::string(buffer), Sjis("ライフル"));
  EXPECT_EQ(caption, "武装名の選択");
  EXPECT_EQ(shown_prompt, "選択する文字を指定して下さい");
  EXPECT_EQ(cancel_text, "ｷｬﾝｾﾙ");
  EXPECT_TRUE(focus_in_box);
}

TEST_F(InputDlgTest, OkWithTheBoxEmptyGivesTheEmptyText) {
  EXPECT_EQ(Run("", IDOK), IDOK);
  EXPECT_STREQ(buffer, "");
}

TEST_F(InputDlgTest, CancelLeavesTheBufferAsItWas) {
  EXPECT_EQ(Run("abc", IDCANCEL), IDCANCEL);
  EXPECT_STREQ(buffer, "");
}

TEST_F(InputDlgTest, AtMost59BytesAreTakenAndNoCharacterIsSplit) {
  // The box scrolls, so only the byte count limits it.
  Run(QString(70, 'x'), IDOK);
  EXPECT_EQ(std::string(buffer), std::string(59, 'x'));
  Run("x" + QString(40, QChar(0x3042)), IDOK);
  std::string expected = "x";
  for (int i = 0; i < 29; ++i) expected += Sjis("あ");
  EXPECT_EQ(std::string(buffer), expected);  // 59 bytes: x and 29 characters
}

struct PasteCase {
  const char* what;
  QString start;
  int caret;
  QString pasted;
  QString kept;  // the box's text afterwards
  int caretAfter;
};

class InputDlgPasteTest : public InputDlgTest, public ::testing::WithParamInterface<PasteCase> {};

// A paste takes as much as fits within the 59 bytes, never half a
// character, where the rest of the text stays.
TEST_P(InputDlgPasteTest, TakesWhatFitsOfAPaste) {
  const PasteCase& c = GetParam();
  const std::string title = Sjis("武装名の選択");
  TInputDlg dialog(nullptr, title.c_str(), "", buffer, sizeof buffer);
  RunDialog(dialog, [&](QWidget* open) {
    auto* box = Control<QLineEdit>(open, 4090);
    Type(box, c.start);
    box->setCursorPosition(c.caret);
    QApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box->text().toStdString(), c.kept.toStdString()) << c.what;
    EXPECT_EQ(box->cursorPosition(), c.caretAfter) << c.what;
    Click(open, IDOK);
  });
  EXPECT_EQ(std::string(buffer), Sjis(c.kept.toStdString())) << c.what;
}

const QString kA(QChar(0x3042));  // あ, two bytes

INSTANTIATE_TEST_SUITE_P(
    Cases, InputDlgPasteTest,
    ::testing::Values(PasteCase{"70 bytes into an empty box", "", 0, QString(70, 'x'), QString(59, 'x'), 59},
                      PasteCase{"never half a character", "x", 1, kA.repeated(40), "x" + kA.repeated(29), 30},
                      PasteCase{"between kept text", "abcd", 2, QString(60, 'y'), "ab" + QString(55, 'y') + "cd", 57},
                      PasteCase{"what fits whole", "ab", 1, "xyz", "axyzb", 4},
                      PasteCase{"a full box takes none", QString(59, 'x'), 3, "y", QString(59, 'x'), 3}));

}  // namespace
