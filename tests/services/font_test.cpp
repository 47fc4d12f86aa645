/*
 * Checks how LOGFONT records become Qt fonts and back, which families count as Japanese
 * fixed-pitch, and how the font dialog starts and hands back a choice. The conversion tests build
 * a record with a shared helper, pass it through TFont, and compare the Qt font or the record read
 * back. The dialog tests work the real widgets from a callback while the dialog runs modally, then
 * look at the return code and the caller's data. Expected families are named outright, so the IPA
 * fonts must be installed where these tests run.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "platform/choose_font_dialog.h"
#include "platform/window.h"

namespace {

LOGFONT MakeLogFont(const char* face, int height, int weight, int italic) {
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  // The field has 16 bits; the largest height used here, -32000, still fits.
  lf.lfHeight = static_cast<int16_t>(height);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfItalic = static_cast<uint8_t>(italic);
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  // Copying at most LF_FACESIZE - 1 bytes leaves the last byte as memset zeroed it, so a long face
  // still ends in a terminator.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

TEST(FontTest, JapaneseFixedPitchTestMeasuresGlyphs) {
  EXPECT_TRUE(IsJapaneseFixedPitch(QStringLiteral("IPAGothic")));
  // Proportional Japanese, and fixed-pitch Latin without Japanese glyphs.
  EXPECT_FALSE(IsJapaneseFixedPitch(QStringLiteral("IPAPGothic")));
  EXPECT_FALSE(IsJapaneseFixedPitch(QStringLiteral("DejaVu Sans")));
  EXPECT_FALSE(IsJapaneseFixedPitch(QStringLiteral("DejaVu Sans Mono")));
  // Qt substitutes another font for a family it lacks, so a missing name must not pass on the
  // strength of its substitute's glyphs.
  EXPECT_FALSE(IsJapaneseFixedPitch(QStringLiteral("No Such Family")));
  const QStringList families = JapaneseFixedPitchFamilies();
  EXPECT_TRUE(families.contains(QStringLiteral("IPAGothic")));
  EXPECT_FALSE(families.contains(QStringLiteral("IPAPGothic")));
  EXPECT_EQ(DefaultJapaneseFixedFamily(), QStringLiteral("IPAGothic"));
}

TEST(FontTest, EmptyOrUnknownFacePicksTheJapaneseFixedFont) {
  // The display font as the settings' defaults ("0 0 1", no face) make it.
  const TFont display("", 0, 0, 0, 0, FW_NORMAL, 1, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, PROOF_QUALITY);
  // QFontInfo tells which font was really matched, while QFont::family() just repeats the name
  // asked for.
  EXPECT_EQ(QFontInfo(display.Font()).family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(display.Font().pixelSize(), kDefaultFontPixels);
  const QFontMetrics metrics(display.Font());
  // A kanji takes two Latin columns, which is what keeps mixed text aligned.
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("漢")), 2 * metrics.horizontalAdvance(QStringLiteral("M")));

  const TFont unknown(MakeLogFont("Gone Font", -14, FW_NORMAL, 0));
  EXPECT_EQ(QFontInfo(unknown.Font()).family(), QStringLiteral("IPAGothic"));
  // The substitute is used for drawing alone: the record keeps the face it was given.
  EXPECT_STREQ(unknown.GetObject().lfFaceName, "Gone Font");
}

TEST(FontTest, LogFontFieldsMapToTheQtFont) {
  const TFont font(MakeLogFont("IPAMincho", -20, FW_BOLD, 1));
  EXPECT_EQ(font.Font().family(), QStringLiteral("IPAMincho"));
  // A negative height gives the character size directly, so -20 becomes 20 pixels.
  EXPECT_EQ(font.Font().pixelSize(), 20);
  EXPECT_EQ(font.Font().weight(), QFont::Bold);
  EXPECT_TRUE(font.Font().italic());

  // A positive height is the cell height, ascent plus descent.
  const TFont cell(MakeLogFont("IPAGothic", 24, FW_NORMAL, 0));
  EXPECT_NEAR(QFontMetrics(cell.Font()).height(), 24, 1);
  // Those 24 pixels must hold ascent and descent together, so the pixel size has to come out
  // smaller.
  EXPECT_LT(cell.Font().pixelSize(), 24);

  // A damaged settings file cannot ask for a font the size of a house.
  const TFont huge(MakeLogFont("IPAGothic", -32000, FW_NORMAL, 0));
  EXPECT_LE(huge.Font().pixelSize(), 512);
  // The limit applies to the Qt font and leaves the stored height as it was.
  EXPECT_EQ(huge.GetObject().lfHeight, -32000);
}

TEST(FontTest, LogFontRoundTripsThroughQFont) {
  const LOGFONT cases[] = {
      MakeLogFont("IPAGothic", -16, FW_NORMAL, 0),
      MakeLogFont("IPAGothic", -24, FW_BOLD, 1),
      MakeLogFont("IPAMincho", -11, FW_NORMAL, 1),
  };
  for (const LOGFONT& in : cases) {
    const LOGFONT out = LogFontFromQFont(TFont(in).Font());
    EXPECT_STREQ(out.lfFaceName, in.lfFaceName);
    EXPECT_EQ(out.lfHeight, in.lfHeight);
    EXPECT_EQ(out.lfWeight, in.lfWeight);
    EXPECT_EQ(out.lfItalic, in.lfItalic);
    EXPECT_EQ(out.lfCharSet, SHIFTJIS_CHARSET);
    // The low two bits hold the pitch; the mask leaves the family bits out of the comparison.
    EXPECT_EQ(out.lfPitchAndFamily & 0x3, FIXED_PITCH);
  }
}

TEST(FontTest, FaceNamesComeBackInShiftJisAndFitTheField) {
  // IPAゴシック in Shift-JIS, as a settings file may hold it.
  const LOGFONT japanese = MakeLogFont("IPA\x83\x53\x83\x56\x83\x62\x83\x4e", -16, FW_NORMAL, 0);
  EXPECT_EQ(QFontInfo(TFont(japanese).Font()).family(), QStringLiteral("IPAGothic"));

  QFont long_name(QStringLiteral("あいうえおかきくけこさしすせそたち"));  // 34 bytes in Shift-JIS
  const LOGFONT cut = LogFontFromQFont(long_name);
  // Each kana takes two bytes, so 15 whole characters fill 30 of the 31 bytes available before the
  // terminator.
  EXPECT_EQ(std::strlen(cut.lfFaceName), 30u);  // 31 would split a character
  EXPECT_EQ(std::string(cut.lfFaceName, 4), "\x82\xa0\x82\xa2");

  const LOGFONT unencodable = LogFontFromQFont(QFont(QStringLiteral("Font \u00e9\u20ac")));
  // One character that Shift-JIS lacks empties the whole name, rather than leaving a shortened
  // "Font ".
  EXPECT_STREQ(unencodable.lfFaceName, "");
}

// Runs the dialog and lets `answer` work its widgets once it shows.
int RunDialog(TChooseFontDialog::TData& data, const std::function<void(QDialog*)>& answer) {
  TChooseFontDialog dialog(nullptr, data);
  // Execute blocks, so the callback is queued first and runs from the dialog's own event loop. It
  // has to close the dialog, or Execute does not return.
  QTimer::singleShot(0, [&] {
    QDialog* shown = dialog.Dialog();
    ASSERT_NE(shown, nullptr);
    answer(shown);
  });
  return dialog.Execute();
}

QListWidget* List(QDialog* dialog, const char* name) {
  return dialog->findChild<QListWidget*>(QString::fromLatin1(name));
}

QString Current(QDialog* dialog, const char* name) {
  QListWidget* list = List(dialog, name);
  // A missing list or one without a current item gives an empty string, so the caller's comparison
  // fails instead of dereferencing null.
  return list && list->currentItem() ? list->currentItem()->text() : QString();
}

TEST(ChooseFontDialogTest, OffersOnlyJapaneseFixedPitchFonts) {
  TChooseFontDialog::TData data;
  data.Flags = CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_FORCEFONTEXIST;
  QStringList offered;
  EXPECT_EQ(RunDialog(data,
                      [&](QDialog* d) {
                        QListWidget* faces = List(d, "faceList");
                        // The texts are copied out now because the dialog is gone once RunDialog
                        // returns.
                        for (int i = 0; i < faces->count(); ++i) offered << faces->item(i)->text();
                        d->reject();
                      }),
            IDCANCEL);
  EXPECT_TRUE(offered.contains(QStringLiteral("IPAGothic")));
  EXPECT_FALSE(offered.contains(QStringLiteral("IPAPGothic")));
  EXPECT_FALSE(offered.contains(QStringLiteral("DejaVu Sans")));
  for (const QString& family : offered) EXPECT_TRUE(IsJapaneseFixedPitch(family)) << family.toStdString();
}

TEST(ChooseFontDialogTest, StartsAtItsDefaultOrAtTheGivenFont) {
  TChooseFontDialog::TData data;
  data.Flags = CF_SCREENFONTS | CF_FIXEDPITCHONLY;
  data.LogFont = MakeLogFont("IPAMincho", -24, FW_BOLD, 1);
  RunDialog(data, [](QDialog* d) {
    // Without CF_INITTOLOGFONTSTRUCT the bold italic IPAMincho in the data is ignored, and the
    // dialog opens at its own defaults.
    EXPECT_EQ(Current(d, "faceList"), QStringLiteral("IPAGothic"));
    EXPECT_EQ(Current(d, "sizeList"), QString::number(kDefaultFontPixels));
    EXPECT_EQ(Current(d, "styleList"), QStringLiteral("標準"));
    d->reject();
  });

  data.Flags |= CF_INITTOLOGFONTSTRUCT;
  data.LogFont = MakeLogFont("IPAMincho", -17, FW_BOLD, 1);  // 17 is not in the size list
  RunDialog(data, [](QDialog* d) {
    EXPECT_EQ(Current(d, "faceList"), QStringLiteral("IPAMincho"));
    // A size outside the standard list still shows up as the current entry.
    EXPECT_EQ(Current(d, "sizeList"), QStringLiteral("17"));
    EXPECT_EQ(Current(d, "styleList"), QStringLiteral("太字 斜体"));
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("preview"))->font().pixelSize(), 17);
    d->reject();
  });
}

TEST(ChooseFontDialogTest, OkReturnsTheChosenLogFontAndCancelChangesNothing) {
  TChooseFontDialog::TData data;
  data.Flags = CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_FORCEFONTEXIST;
  data.LogFont = MakeLogFont("", 0, FW_NORMAL, 0);
  auto choose = [](QDialog* d) {
    QListWidget* faces = List(d, "faceList");
    faces->setCurrentItem(faces->findItems(QStringLiteral("IPAMincho"), Qt::MatchExactly).value(0));
    // Rows count from zero; this style is bold without italic, hence FW_BOLD and italic 0 below.
    List(d, "styleList")->setCurrentRow(2);  // 太字
    QListWidget* sizes = List(d, "sizeList");
    sizes->setCurrentItem(sizes->findItems(QStringLiteral("20"), Qt::MatchExactly).value(0));
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("preview"))->font().family(), QStringLiteral("IPAMincho"));
  };
  EXPECT_EQ(RunDialog(data,
                      [&](QDialog* d) {
                        choose(d);
                        d->reject();
                      }),
            IDCANCEL);
  // The callback had already changed face, style and size, so unchanged data shows that selections
  // are not written through before OK.
  EXPECT_STREQ(data.LogFont.lfFaceName, "");
  EXPECT_EQ(data.LogFont.lfHeight, 0);

  EXPECT_EQ(RunDialog(data,
                      [&](QDialog* d) {
                        choose(d);
                        // Press OK as a user would.
                        for (QPushButton* button : d->findChildren<QPushButton*>())
                          if (button->text() == QStringLiteral("OK")) button->click();
                      }),
            IDOK);
  EXPECT_STREQ(data.LogFont.lfFaceName, "IPAMincho");
  // The chosen 20 pixels come back as a negative height, the same form the conversion tests use.
  EXPECT_EQ(data.LogFont.lfHeight, -20);
  EXPECT_EQ(data.LogFont.lfWeight, FW_BOLD);
  EXPECT_EQ(data.LogFont.lfItalic, 0);
  EXPECT_EQ(data.LogFont.lfCharSet, SHIFTJIS_CHARSET);
}

}  // namespace
