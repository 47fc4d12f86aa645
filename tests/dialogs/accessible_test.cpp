// What a screen reader hears in the dialogs: every edit box is named by its
// caption, read through Qt's accessibility interface.
#include <gtest/gtest.h>

#include <cstring>

#include <QAccessible>

#include "dialog_harness.h"
#include "dialogs/input_dlg.h"
#include "dialogs/range_dlg.h"
#include "selection/range_transfer.h"
#include "tests/support/fixtures.h"
#include "text/program_state.h"

namespace {

struct Heard {
  QAccessible::Role Role = QAccessible::NoRole;
  std::string Name;
};

Heard HearControl(QWidget* dialog, int id) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Control(dialog, id));
  if (!face) return {};
  return {face->role(), face->text(QAccessible::Name).toStdString()};
}

void SetLabel(char* field, const char* utf8) {
  const std::string sjis = Sjis(utf8);
  std::memset(field, 0, kTransferText);
  std::memcpy(field, sjis.data(), sjis.size());
}

class AccessibleDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  ProgramModule program_;
};

// The captions are set after the controls exist, as the filter commands set
// them; each box must take its own line's caption, not the other's.
TEST_F(AccessibleDialogTest, TheRangeBoxesAreNamedByTheCaptionsBesideThem) {
  SetLabel(RangeTransfer.LowerLabel, "下限値を入力して下さい");
  SetLabel(RangeTransfer.UpperLabel, "上限値を入力して下さい");
  Heard lower, upper;
  TRangeDlg dialog(nullptr);
  RunDialog(dialog, [&](QWidget* open) {
    lower = HearControl(open, 504);
    upper = HearControl(open, 505);
    Click(open, IDCANCEL);
  });
  EXPECT_EQ(lower.Role, QAccessible::EditableText);
  EXPECT_EQ(lower.Name, "下限値を入力して下さい");
  EXPECT_EQ(upper.Role, QAccessible::EditableText);
  EXPECT_EQ(upper.Name, "上限値を入力して下さい");
}

TEST_F(AccessibleDialogTest, TheTextInputBoxIsNamedByThePromptAboveIt) {
  const std::string title = Sjis("武装名の選択");
  const std::string prompt = Sjis("選択する文字を指定して下さい");
  char buffer[60] = "";
  TInputDlg dialog(nullptr, title.c_str(), prompt.c_str(), buffer, sizeof buffer);
  Heard box;
  RunDialog(dialog, [&](QWidget* open) {
    box = HearControl(open, 4090);
    Click(open, IDCANCEL);
  });
  EXPECT_EQ(box.Role, QAccessible::EditableText);
  EXPECT_EQ(box.Name, "選択する文字を指定して下さい");
}

}  // namespace
