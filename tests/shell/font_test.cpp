// The font command: the dialog on FontData, the new display font, and
// which runs save it.
#include <QDialog>
#include <QListWidget>

#include "platform/choose_font_dialog.h"
#include "resources/ids.h"
#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"

namespace {
// Runs the font command and answers its dialog; returns whether it opened.
bool ChooseFont(TVelko& app, bool ok) {
  // The dialog blocks inside RouteCommand until it is closed, so the answer has to come from the
  // callback that AnswerModal runs meanwhile.
  const std::string title = ShellTest::AnswerModal([&] { app.RouteCommand(CM_FONT); },
                                                   [ok](QWidget* w) {
                                                     auto* dialog = qobject_cast<QDialog*>(w);
                                                     // ASSERT_NE leaves only this lambda, not the test;
                                                     // the caller still sees the title that AnswerModal
                                                     // returns.
                                                     ASSERT_NE(dialog, nullptr);
                                                     if (ok)
                                                       dialog->accept();
                                                     else
                                                       dialog->reject();
                                                   });
  return !title.empty();
}
}  // namespace

TEST_F(ShellTest, TheDisplayFontStartsFixedPitchShiftJisAtDefaultSize) {
  Start();
  const LOGFONT lf = Client().DisplayFont->GetObject();
  EXPECT_EQ(lf.lfHeight, 0);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH);
  EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
  EXPECT_STREQ(lf.lfFaceName, "");
  EXPECT_EQ(Client().FontData.Flags, 0x14001u);
}

TEST_F(ShellTest, AFontChosenBeforeALoadIsUsedByTheWindowsButNotSaved) {
  Start();
  // Only the address is compared later: a choice has to put a new TFont in place, not alter the
  // old one.
  TFont* before = Client().DisplayFont;
  ASSERT_TRUE(ChooseFont(*app_, true));
  EXPECT_NE(Client().DisplayFont, before);
  EXPECT_STRNE(Client().FontData.LogFont.lfFaceName, "");
  ASSERT_TRUE(app_->CanClose());
  EXPECT_EQ(Setting("Font", "FaceName"), "<none>");

  // The load follows the choice here, the reverse of the last test, so both windows have to pick
  // up a font that is already set.
  WriteDataFile(work_.File("other.dat"), PlausibleWeapons(2));
  Client().LoadWeaponData("other.dat");
  ASSERT_EQ(Client().Loaded, 1);
  EXPECT_EQ(Client().ListWnd->GetHandle()->font(), Client().DisplayFont->Font());
  EXPECT_EQ(Client().DetailWnd->GetHandle()->font(), Client().DisplayFont->Font());
}

TEST_F(ShellTest, TheFontDialogStartsOnTheCurrentFontOnceItHasAFace) {
  Start();
  // True means that the dialog opened, not that it was accepted, so a cancelled run still passes
  // this assertion.
  ASSERT_TRUE(ChooseFont(*app_, false));  // cancelled: nothing changes
  EXPECT_EQ(Client().FontData.Flags & CF_INITTOLOGFONTSTRUCT, 0u);
  EXPECT_STREQ(Client().FontData.LogFont.lfFaceName, "");
  // Accepting fills in the face name. The flags are read only after one more opening, so the test
  // leaves open which of the two steps adds the bit.
  ASSERT_TRUE(ChooseFont(*app_, true));
  ASSERT_TRUE(ChooseFont(*app_, false));
  EXPECT_EQ(Client().FontData.Flags, 0x14001u | CF_INITTOLOGFONTSTRUCT);
}

TEST_F(ShellTest, AFontChosenAfterALoadReachesBothWindowsAndIsSaved) {
  // The file has to exist before Start(), which loads it by itself; Loaded is already 1 on the
  // next check.
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(2));
  Start();
  ASSERT_EQ(Client().Loaded, 1);
  ASSERT_TRUE(ChooseFont(*app_, true));
  EXPECT_EQ(Client().ListWnd->GetHandle()->font(), Client().DisplayFont->Font());
  EXPECT_EQ(Client().DetailWnd->GetHandle()->font(), Client().DisplayFont->Font());
  ASSERT_TRUE(app_->CanClose());
  const LOGFONT& lf = Client().FontData.LogFont;
  EXPECT_EQ(Setting("Font", "FaceName"), lf.lfFaceName);
  // Height, width and pitch share one entry, parted by single spaces: -16, 0 and 1 would be stored
  // as "-16 0 1".
  EXPECT_EQ(Setting("Font", "Size"),
            std::to_string(lf.lfHeight) + " " + std::to_string(lf.lfWidth) + " " + std::to_string(lf.lfPitchAndFamily));
}
