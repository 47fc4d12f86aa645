#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  std::string File(const char* name) const { return dir_.File(name); }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Nothing but the named files: no temporary left behind.
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_.path()), {}));
  }

  TempDir dir_;
};

TEST_F(AtomicFileTest, ReplacesTheBytesAndKeepsTheModeOfAnExistingFile) {
  const std::string path = File("list.txt");
  Put(path, "old contents, longer than the new ones");
  chmod(path.c_str(), 0640);
  const std::string bytes("new\0\x82\xA0\r\n", 8);
  const WriteResult result = WriteFileAtomically(path, bytes);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(Contents(path), bytes);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, ANewFileGetsTheUsualModeAndAnEmptyWriteMakesAnEmptyFile) {
  const mode_t old_mask = umask(022);
  const WriteResult result = WriteFileAtomically(File("new.txt"), "");
  umask(old_mask);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(fs::file_size(File("new.txt")), 0u);
  EXPECT_EQ(fs::status(File("new.txt")).permissions(), fs::perms(0644));
}

TEST_F(AtomicFileTest, WritesThroughASymbolicLinkAndKeepsTheLink) {
  Put(File("target"), "old");
  fs::create_symlink(File("target"), File("link"));
  ASSERT_TRUE(WriteFileAtomically(File("link"), "new").ok);
  EXPECT_TRUE(fs::is_symlink(File("link")));
  EXPECT_EQ(Contents(File("target")), "new");
}

TEST_F(AtomicFileTest, FailuresSayWhyAndLeaveEverythingAsItWas) {
  fs::create_directory(File("folder"));
  Put(File("folder/inside"), "kept");
  const WriteResult folder = WriteFileAtomically(File("folder"), "x");
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(folder.error, "not a regular file");
  EXPECT_EQ(Contents(File("folder/inside")), "kept");

  const WriteResult missing = WriteFileAtomically(File("no/such/folder.txt"), "x");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, std::strerror(ENOENT));
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenKeepsTheOldFileAndNoTemporary) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  Put(File("saved.txt"), "old");
  chmod(dir_.path().c_str(), 0500);
  const WriteResult locked = WriteFileAtomically(File("saved.txt"), "new");
  chmod(dir_.path().c_str(), 0700);
  EXPECT_FALSE(locked.ok);
  EXPECT_EQ(locked.error, std::strerror(EACCES));
  EXPECT_EQ(Contents(File("saved.txt")), "old");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
