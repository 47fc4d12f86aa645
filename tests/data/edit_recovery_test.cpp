// The recovery file of unsaved edits: read back exactly, or not at all.
#include "data/edit_recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const TRecovery kRecoveries[] = {
    {"/home/u/wepon.dat", std::string(180, 'x')},
    // Names and bytes of any kind: a line break, NULs, what looks like a header.
    {"odd\nname \x82\xa0.dat", "\0\0path 3\nabc\n"s},
    {"w.dat", ""},
};

TEST(RecoveryText, ReadsBackExactlyAndACutOrPaddedFileNever) {
  for (const TRecovery& r : kRecoveries) {
    const std::string text = RecoveryText(r);
    EXPECT_EQ(ReadRecoveryText(text), r) << r.Path;
    // A kill can only leave the old file or the new one, but a copy cut short
    // or grown must not pass for either.
    for (std::size_t cut = 0; cut < text.size(); ++cut)
      EXPECT_FALSE(ReadRecoveryText(text.substr(0, cut))) << r.Path << " cut at " << cut;
    EXPECT_FALSE(ReadRecoveryText(text + "x")) << r.Path;
  }
}

TEST(RecoveryText, RefusesWhatNoWriteMakes) {
  const char* const refused[] = {
      "",
      "velko recovery 2\npath 1\nadata 0\n",
      "velko recovery 1\npath 0\ndata 0\n",  // no name
      "velko recovery 1\npath 1\nadata -1\n",
      "velko recovery 1\npath 1\nadata 99999999999999999999999\n",
      "velko recovery 1\npath 1\nadata 1x\nb",
      "velko recovery 1\ndata 0\npath 1\na",
      "velko recovery 1\npath1\nadata 0\n",
  };
  for (const char* text : refused) EXPECT_FALSE(ReadRecoveryText(text)) << text;
}

TEST(RecoveryFile, IsTheOwnersOnlyAndAMissingOrForeignFileIsNone) {
  char pattern[] = "/tmp/vk_recovery_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string file = dir / kRecoveryFile;
  EXPECT_FALSE(ReadRecovery(file));

  const mode_t old_mask = umask(0);
  const TWriteResult written = WriteRecovery(file, kRecoveries[1]);
  umask(old_mask);
  ASSERT_TRUE(written.Ok) << written.Error;
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadRecovery(file), kRecoveries[1]);

  fs::remove(file);
  fs::create_directory(file);
  EXPECT_FALSE(ReadRecovery(file));
  fs::remove_all(dir);
}

}  // namespace
