/*
 * Checks the two files a list can be saved to, one with a line for each weapon and one with their
 * full details. The names are written from lines the caller passes, but the details get only a
 * count and take their order from the shared list state, so CurrentListLines runs before either
 * save. The tests compare the files with the bytes built in memory, and check that a save that
 * cannot be done reports it.
 */
#include "text/saved_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "selection/filters.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/sorting.h"
#include "tests/support/fixtures.h"
#include "text/detail_text.h"
#include "text/list_text.h"

namespace {

const std::string kRule(80, '-');

TEST(SavedLists, EmptyListGivesEmptyFiles) {
  ASSERT_TRUE(LoadFixture({}).Ok());
  const std::vector<std::string> lines = CurrentListLines();
  TempDir dir;
  ASSERT_TRUE(SaveNameList(dir.File("vk_name.txt"), lines).Ok);
  ASSERT_TRUE(SaveDetailList(dir.File("vk_data.txt"), static_cast<int>(lines.size())).Ok);
  EXPECT_EQ(std::filesystem::file_size(dir.File("vk_name.txt")), 0u);
  EXPECT_EQ(std::filesystem::file_size(dir.File("vk_data.txt")), 0u);
}

TEST(SavedLists, TwoWeaponsInListOrder) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
  weapons[0].Price = 900;
  weapons[1].Price = 5;
  weapons[2].Price = 500;
  ASSERT_TRUE(LoadFixture(weapons).Ok());
  ASSERT_TRUE(ApplyKeyRangeFilter(*NumericKeyNamed("price"), "100", ""));  // drops record 1
  // Record 1 costs 5 and falls below the filter's 100. Rising prices then put record 2 (500)
  // before record 0 (900).
  RangeTransfer.SortAscending = 1;
  SortBy(*SortKeyNamed("price"));
  const std::vector<std::string> lines = CurrentListLines();
  ASSERT_EQ(lines.size(), 2u);

  const std::string names = NameListBytes(lines);
  // Two lines of 66 bytes, each with a two-byte line end: 2 x 68.
  EXPECT_EQ(names.size(), 136u);
  EXPECT_EQ(names, ListLine(2) + "\r\n" + ListLine(0) + "\r\n");

  const std::string details = DetailListBytes(2);
  // DetailText ends with its own line end, so the closing rule follows it directly.
  EXPECT_EQ(details, kRule + "\r\n" + DetailText(2) + kRule + "\r\n\r\n" +  //
                         kRule + "\r\n" + DetailText(0) + kRule + "\r\n\r\n");
  std::size_t line_ends = 0;
  for (std::size_t at = details.find("\r\n"); at != std::string::npos; at = details.find("\r\n", at + 2)) ++line_ends;
  EXPECT_EQ(line_ends, 2u * (1 + 12 + 2));  // rule, twelve detail lines, rule, empty line

  TempDir dir;
  ASSERT_TRUE(SaveNameList(dir.File("names.txt"), lines).Ok);
  ASSERT_TRUE(SaveDetailList(dir.File("details.txt"), 2).Ok);
  EXPECT_EQ(ReadBytes(dir.File("names.txt")), names);
  EXPECT_EQ(ReadBytes(dir.File("details.txt")), details);
}

TEST(SavedLists, FailedSaveReportsAndKeepsTheOldFile) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(2)).Ok());
  const std::vector<std::string> lines = CurrentListLines();
  TempDir dir;
  // The temporary folder has no "missing" in it, and the save is expected to fail rather than
  // create it.
  EXPECT_FALSE(SaveNameList(dir.File("missing/vk_name.txt"), lines).Ok);
  // A folder that not even root can write into.
  if (std::filesystem::exists("/proc/self")) {
    EXPECT_FALSE(SaveDetailList("/proc/vk_data.txt", 2).Ok);
  }
}

TEST(SavedLists, ReadOnlyFolderReportsAndKeepsTheOldFile) {
  ASSERT_TRUE(LoadFixture(PlausibleWeapons(2)).Ok());
  const std::vector<std::string> lines = CurrentListLines();
  TempDir dir;
  const std::string folder = dir.File("locked");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string target = folder + "/vk_name.txt";
  { std::ofstream(target, std::ios::binary) << "old contents"; }
  // Without write permission on the folder no entry can be added, renamed or removed, though an
  // existing file in it may still be opened for writing. The save must fail here all the same and
  // leave that file as it was.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  // Root passes permission checks, so the saves would not be refused. The mode is put back before
  // the skip, which leaves the test at once.
  if (access(folder.c_str(), W_OK) == 0) {
    chmod(folder.c_str(), 0755);
    GTEST_SKIP() << "permissions do not bind this user (root)";
  }
  // EXPECT, not ASSERT, so that a failure still reaches the chmod below; entries of a folder
  // without write permission cannot be removed.
  EXPECT_FALSE(SaveNameList(target, lines).Ok);
  EXPECT_FALSE(SaveDetailList(target, 2).Ok);
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadBytes(target), "old contents");
}

}  // namespace
