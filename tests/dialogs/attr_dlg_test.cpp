/*
 * Loads a Shift-JIS alphabet into the global AttrAlphabet, runs TAttrDlg on it and checks the 64
 * check boxes and the flags that OK leaves in RangeTransfer.AttrFlags. Each test sets the alphabet
 * before it constructs the dialog and works the boxes inside the action given to RunDialog. The
 * flags are compared once the dialog has closed.
 */
#include "dialogs/attr_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "base/sjis.h"
#include "data/catalog.h"
#include "dialog_harness.h"
#include "resources/ids.h"
#include "selection/range_transfer.h"
#include "tests/support/fixtures.h"
#include "text/program_state.h"

namespace {

// n distinct two-byte characters: ア, イ, ... from the katakana block.
std::string Alphabet(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    // Lead byte 0x83, then a trail byte counting up from 0x41: Alphabet(3) is 83 41 83 42 83 43.
    s += static_cast<char>(0x83);
    s += static_cast<char>(0x41 + i);
  }
  return s;
}

class AttrDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // 9 is neither ticked nor unticked, so a flag that OK fails to write shows up in the
    // comparison.
    std::memset(RangeTransfer.AttrFlags, 9, sizeof RangeTransfer.AttrFlags);
  }
  void SetAlphabet(const std::string& bytes) {
    // Cleared first because the cases share the array: three characters set after 64 would
    // otherwise keep the old tail.
    std::memset(AttrAlphabet, 0, sizeof AttrAlphabet);
    std::memcpy(AttrAlphabet, bytes.data(), bytes.size());
  }
  ProgramModule program_;
};

struct AlphabetCase {
  std::string Bytes;
  int Captioned;  // boxes that carry a character
};

TEST_F(AttrDlgTest, OneEnabledBoxPerCharacterAndOkWritesAll64Flags) {
  // The last case ends in a lone lead byte, which must not caption a fourth box.
  const AlphabetCase cases[] = {{"", 0}, {Alphabet(3), 3}, {Alphabet(64), 64}, {Alphabet(3) + "\x8F", 3}};
  for (const AlphabetCase& c : cases) {
    SetAlphabet(c.Bytes);
    TAttrDlg dialog(nullptr);
    const int result = RunDialog(dialog, [&](QWidget* open) {
      for (int i = 0; i < 64; ++i) {
        auto* box = Control<QCheckBox>(open, IDC_ATTR_FIRST + i);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(box->isEnabled(), i < c.Captioned) << i;
        // Character i is bytes 2i and 2i + 1. The test on i comes first because substr throws when
        // it starts past the end.
        const std::string expected = i < c.Captioned ? DecodeSjis(c.Bytes.substr(2 * i, 2)) : "";
        EXPECT_EQ(box->text().toStdString(), expected) << i;
      }
      // Grayed boxes cannot be ticked; the first one can.
      for (int i : std::set<int>{0, std::min(c.Captioned, 63), 63}) Click(open, IDC_ATTR_FIRST + i);
      Click(open, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    for (int i = 0; i < 64; ++i) {
      // The clicked boxes were 0, min(Captioned, 63) and 63, in a set so that none is clicked
      // twice and unticked again. With 3 characters only box 0 takes its click; with 64, boxes 0
      // and 63 do.
      const int expected = (i == 0 || i == 63) && i < c.Captioned ? 1 : 0;
      EXPECT_EQ(RangeTransfer.AttrFlags[i], expected) << c.Captioned << " characters, flag " << i;
    }
  }
}

TEST_F(AttrDlgTest, TheGridIsFilledRowByRow) {
  SetAlphabet(Alphabet(64));
  TAttrDlg dialog(nullptr);
  RunDialog(dialog, [](QWidget* open) {
    // Eight boxes to a row: 1 lies right of 0, 8 starts the second row, and 56 to 63 share the
    // last.
    const QRect first = Control(open, IDC_ATTR_FIRST)->geometry();
    EXPECT_EQ(Control(open, IDC_ATTR_FIRST + 1)->geometry().top(), first.top());
    EXPECT_GT(Control(open, IDC_ATTR_FIRST + 1)->geometry().left(), first.left());
    EXPECT_EQ(Control(open, IDC_ATTR_FIRST + 8)->geometry().left(), first.left());
    EXPECT_GT(Control(open, IDC_ATTR_FIRST + 8)->geometry().top(), first.top());
    EXPECT_GT(Control(open, IDC_ATTR_FIRST + 63)->geometry().left(),
              Control(open, IDC_ATTR_FIRST + 56)->geometry().left());
    Click(open, IDCANCEL);
  });
}

TEST_F(AttrDlgTest, OnlyTheTickedBoxIsSetAndTheNextRunOpensUnticked) {
  SetAlphabet(Alphabet(5));
  TAttrDlg first(nullptr);
  RunDialog(first, [](QWidget* open) {
    Click(open, IDC_ATTR_FIRST + 1);
    Click(open, IDOK);
  });
  std::vector<uint8_t> expected(64, 0);
  expected[1] = 1;
  EXPECT_EQ(std::vector<uint8_t>(RangeTransfer.AttrFlags, RangeTransfer.AttrFlags + 64), expected);

  TAttrDlg second(nullptr);
  EXPECT_EQ(RunDialog(second,
                      [](QWidget* open) {
                        // AttrFlags[1] is still 1 from the first run, so the boxes do not open
                        // from the flags.
                        EXPECT_FALSE(Control<QCheckBox>(open, IDC_ATTR_FIRST + 1)->isChecked());
                        Click(open, IDC_ATTR_FIRST);
                        Click(open, IDCANCEL);
                      }),
            IDCANCEL);
  EXPECT_EQ(std::vector<uint8_t>(RangeTransfer.AttrFlags, RangeTransfer.AttrFlags + 64), expected);
}

}  // namespace
