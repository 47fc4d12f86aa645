/*
 * Checks the texts that the about box takes from the version resource of a program file. A test
 * builds a resource, FileWith or WriteBytes puts it in a temporary file, and SetModuleFileName
 * points the module at that file. This has to happen before TAbout is run or ProjectRCVersion is
 * constructed, as they look the resource up through the module. The parameterised cases read the
 * labels of the open dialog, and the last two tests question ProjectRCVersion directly.
 */
#include "dialogs/about.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_version_info.h"
#include "dialog_harness.h"
#include "dialogs/project_rc_version.h"
#include "resources/ids.h"
#include "tests/support/fixtures.h"

namespace {

std::string FileWith(const TempDir& dir, const TVersionResource* resource) {
  std::string bytes(4000, 'z');  // stands for the program's code
  if (resource) {
    // The block needs a buffer of the size FramedVersionSize gives. It lies between 4000 other
    // bytes and a tail, so a reader has to find it inside the file. A null resource leaves it out.
    std::string block(FramedVersionSize(*resource), '\0');
    WriteFramedVersion(*resource, reinterpret_cast<uint8_t*>(block.data()));
    bytes += block;
  }
  return WriteBytes(dir.File("program"), bytes + "tail");
}

class AboutTest : public ::testing::Test {
 protected:
  // Clears the file name a test has set. The File::Own case sets none and relies on none being
  // left.
  void TearDown() override { SetModuleFileName(&program_.Module, nullptr); }

  struct Shown {
    std::string Title, Version, Copyright, Special;
  };
  Shown Run() {
    Shown shown;
    TAbout about(nullptr);
    RunDialog(about, [&](QWidget* open) {
      EXPECT_EQ(open->windowTitle().toStdString(), "このプログラムについて");
      // The title label has no control id of its own, so it is found as the label with id -1 that
      // holds text. If several matched, the last would win.
      for (QLabel* label : open->findChildren<QLabel*>())
        if (TWindow::GetControlId(label) == -1 && !label->text().isEmpty()) shown.Title = label->text().toStdString();
      shown.Version = LabelUtf8(open, IDC_ABOUT_VERSION);
      shown.Copyright = LabelUtf8(open, IDC_ABOUT_COPYRIGHT);
      shown.Special = LabelUtf8(open, IDC_ABOUT_SPECIAL_BUILD);
      // The click comes last because it closes the dialog; the texts have been copied into shown
      // by then.
      Click(open, IDOK);
    });
    return shown;
  }

  ProgramModule program_;
  TempDir dir_;
};

// Which program file the box reads, and the four texts it then shows.
struct ShownCase {
  const char* What;
  enum class File { Own, WithoutBlock, WithStrings } File;
  std::vector<TVersionString> Strings;  // for WithStrings, in a Japanese table
  const char* Version;
  const char* Copyright;
  const char* Special;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.What; }

class AboutShows : public AboutTest, public testing::WithParamInterface<ShownCase> {};

TEST_P(AboutShows, TheTitleAndWhatTheVersionResourceSays) {
  const ShownCase& c = GetParam();
  const TVersionResource resource{{1, 0, 0, 0}, {1, 0, 0, 0}, VOS__WINDOWS16, VFT_APP, 0x0411, 0x03A4, c.Strings};
  if (c.File == ShownCase::File::WithoutBlock) SetModuleFileName(&program_.Module, FileWith(dir_, nullptr).c_str());
  if (c.File == ShownCase::File::WithStrings) SetModuleFileName(&program_.Module, FileWith(dir_, &resource).c_str());
  const Shown shown = Run();
  EXPECT_EQ(shown.Title, "ＫＲ武装カタログ");
  EXPECT_EQ(shown.Version, c.Version);
  EXPECT_EQ(shown.Copyright, c.Copyright);
  EXPECT_EQ(shown.Special, c.Special);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AboutShows,
    testing::Values(
        ShownCase{"the program's own resource",
                  ShownCase::File::Own,
                  {},
                  "velko Version 1.0",
                  "Copyright (C) 2026 KR Catalog Team",
                  ""},
        ShownCase{"no resource: the template's texts only", ShownCase::File::WithoutBlock, {}, "Version", "", ""},
        ShownCase{"no ProductVersion: the version line stays as it is",
                  ShownCase::File::WithStrings,
                  {{"ProductName", "velko"}, {"LegalCopyright", "(C) someone"}, {"SpecialBuild", "for testers"}},
                  "Version",
                  "(C) someone",
                  "for testers"}),
    [](const testing::TestParamInfo<ShownCase>& info) {
      // What holds blanks and punctuation, which GoogleTest does not take in a test name, so the
      // names are spelled out here.
      switch (info.param.File) {
        case ShownCase::File::Own:
          return std::string("OwnResource");
        case ShownCase::File::WithoutBlock:
          return std::string("NoResource");
        case ShownCase::File::WithStrings:
          return std::string("NoProductVersion");
      }
      return std::string("Unknown");
    });

TEST_F(AboutTest, TheTranslationEntrySelectsItsStringTable) {
  const TVersionString strings[] = {{"ProductName", "other"}, {"ProductVersion", "2.5"}};
  const TVersionResource resource{{2, 5, 0, 0}, {2, 5, 0, 0}, VOS__WINDOWS16, VFT_APP, 0x0409, 0x04E4, strings};
  SetModuleFileName(&program_.Module, FileWith(dir_, &resource).c_str());
  ProjectRCVersion version(&program_.Module);
  ASSERT_NE(version.VersionData, nullptr);
  // The language goes in the high half and the code page in the low half: 0x0409 and 0x04E4 give
  // 0x040904E4.
  EXPECT_EQ(*version.TranslationValue, 0x040904E4u);
  const char* text = nullptr;
  ASSERT_TRUE(version.QueryProductVersion(text));
  EXPECT_STREQ(text, "2.5");
  EXPECT_FALSE(version.QueryLegalCopyright(text));
}

TEST_F(AboutTest, ATextWithoutItsEndIsNotRead) {
  const TVersionString strings[] = {{"ProductName", "velko"}, {"ProductVersion", "2.5"}, {"SpecialBuild", "cut"}};
  const TVersionResource resource{{2, 5, 0, 0}, {2, 5, 0, 0}, VOS__WINDOWS16, VFT_APP, 0x0411, 0x03A4, strings};
  std::string bytes(FramedVersionSize(resource), '\0');
  WriteFramedVersion(resource, reinterpret_cast<uint8_t*>(bytes.data()));
  // The value "cut" with its NUL turned into a letter, as a damaged file
  // could hold it: nothing inside the value ends the text.
  const std::size_t at = bytes.find(std::string("cut\0", 4));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] = 'X';
  SetModuleFileName(&program_.Module, WriteBytes(dir_.File("program"), bytes).c_str());
  ProjectRCVersion version(&program_.Module);
  const char* text = nullptr;
  EXPECT_FALSE(version.QuerySpecialBuild(text));
  ASSERT_TRUE(version.QueryProductVersion(text));
  EXPECT_STREQ(text, "2.5");
}

}  // namespace
