/*
 * Exercises the INI-style profile functions against real files in a temporary folder. Most tests
 * first put exact bytes on disk, then call the read, write, batch or snapshot function, and
 * compare either the value read back or the whole file, so a change to a byte that should have
 * stayed shows up as well. Tables hold the plain read and write cases, and the write table also
 * supplies the starting texts for the batch test. Others fork child processes to kill a writer
 * midway or to race two of them. The last part checks ScanNumbers, which needs no file.
 */
#include "base/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own new folder, so files and locks left by one test cannot reach another.
// path_ is just a name at first: no file exists there until a test calls one of the Put overloads.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vk_profile_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/velko.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces the whole file with exactly these bytes; binary mode keeps \r\n as written. The
  // temporary stream closes at the end of the statement, so the text is on disk before the caller
  // goes on. A plain literal is cut at its first NUL on its way to std::string, so text with a NUL
  // needs the s suffix.
  void Put(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Reads through the real function and hands back the text before the terminator. The buffer
  // starts full of 0x7f, so finding a NUL at index n proves that the call put it there and that
  // the returned length leaves it out. size must be at least 1, since buffer[n] is looked at even
  // for an empty result.
  std::string Get(const char* section, const char* key, const char* def = "dflt", int size = 256) {
    std::string buffer(static_cast<std::size_t>(size), '\x7f');
    const int n = GetPrivateProfileString(section, key, def, buffer.data(), size, path_.c_str());
    EXPECT_EQ(buffer[static_cast<std::size_t>(n)], '\0');
    return buffer.substr(0, static_cast<std::size_t>(n));
  }
  // Passes nulls straight on: a null value removes the key, and a null key together with a null
  // value removes the whole section.
  bool Put(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, path_.c_str());
  }

  std::string dir_;
  std::string path_;
};

// Expected is "dflt", the default that Get passes, where the key must not be found; "" means that
// the key was found with an empty value.
struct ReadCase {
  const char* File;
  const char* Section;
  const char* Key;
  const char* Expected;
};

// The first match wins at both levels. With two Rect lines in a section the answer is "first", and
// with two [Window] sections the second is not searched, so a Rect found just there gives "dflt".
// A line splits at its first '=', which makes "Rect=a=b" give "a=b". Lines with no '=' or with
// nothing before it are passed over, as "Rect" and "=7" are before " Rect\t= 8".
const ReadCase kReadCases[] = {
    {"[Window]\nRect=1 2 3 4\n", "Window", "Rect", "1 2 3 4"},
    {"[window]\nRECT=1 2 3 4\n", "WINDOW", "rect", "1 2 3 4"},
    {"  [ Window ]  \n  Rect  =   1 2 3 4   \n", "Window", "Rect", "1 2 3 4"},
    {"[Window]\r\nRect=5 6 7 8\r\nflags=1\r\n", "Window", "Rect", "5 6 7 8"},
    {"[Window]\r\nRect=5 6 7 8\r\nflags=1\r\n", "Window", "flags", "1"},
    {"[Window]\nRect=\n", "Window", "Rect", ""},
    {"[Window]\nRect=1\n", "Option", "Rect", "dflt"},
    {"[Window]\nflags=1\n", "Window", "Rect", "dflt"},
    {"Rect=9\n[Window]\n", "Window", "Rect", "dflt"},
    {"[Window]\n;Rect=9\nRect=2\n", "Window", "Rect", "2"},
    {"[Option]\nRect=9\n[Window]\nRect=3\n", "Window", "Rect", "3"},
    {"[Window]\nRect=first\nRect=second\n", "Window", "Rect", "first"},
    {"[Window]\nRect=a=b\n", "Window", "Rect", "a=b"},
    {"[Window]\nRect=no newline at end", "Window", "Rect", "no newline at end"},
    {"[Window]\ngarbage line\nRect=4\n", "Window", "Rect", "4"},
    {"[Font]\nFaceName=\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e\n", "Font", "FaceName",
     "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"},
    // Trail bytes 0x61 and 0x41 are 'a' and 'A': they must not be folded.
    {"[\x82\x61]\nk=1\n", "\x82\x41", "k", "dflt"},
    {"[\x82\x61]\nk=1\n", "\x82\x61", "K", "1"},
    {"", "Window", "Rect", "dflt"},
    // Only a '[' that starts a line (after blanks) starts a section, and
    // only one closed by ']'.
    {"x [Window]\nRect=1\n", "Window", "Rect", "dflt"},
    {" \t[Window] trailing\nRect=1\n", "Window", "Rect", "1"},
    {"[Other]\n[Window\nRect=1\n", "Window", "Rect", "dflt"},
    {"[Window]\n[Window\nRect=2\n", "Window", "Rect", "2"},
    {"[Window]=x\nRect=3\n", "Window", "Rect", "3"},
    {"[Window]\nRect\n=7\n Rect\t= 8\n", "Window", "Rect", "8"},
    {"[Window]\nflags=1\n[Window]\nRect=4\n", "Window", "Rect", "dflt"},
    {"[Window]\n  ;Rect=9\nRect=5\n", "Window", "Rect", "5"},
    // A last line without a line end, of every kind the scan tells apart.
    {"[Window]\nRect=6\n[Wind", "Window", "Rect", "6"},
    {"[Window]\nRect=6\n;x", "Window", "Rect", "6"},
    {"[Other]\nRect=6\nx[", "Window", "Rect", "dflt"},
    {"[Window]\nflags=1\nRect", "Window", "Rect", "dflt"},
};

TEST_F(ProfileTest, ReadsValuesFromTable) {
  for (const ReadCase& c : kReadCases) {
    Put(c.File);
    EXPECT_EQ(Get(c.Section, c.Key), c.Expected) << "file: " << c.File << " key " << c.Key;
  }
}

TEST_F(ProfileTest, MissingOrUnreadableFileGivesTheDefault) {
  // No file exists yet at this point, so this is the missing-file case.
  EXPECT_EQ(Get("Window", "Rect", "0 0 600 400"), "0 0 600 400");
  // The default loses its outer blanks just as a stored value does, and a null default reads as
  // empty text.
  EXPECT_EQ(Get("Window", "Rect", "  padded  "), "padded");
  EXPECT_EQ(Get("Window", "Rect", nullptr), "");
  fs::create_directory(path_);  // a folder where the file should be
  EXPECT_EQ(Get("Window", "Rect", "d"), "d");
  EXPECT_FALSE(Put("Window", "Rect", "1"));
  EXPECT_TRUE(fs::is_directory(path_));
}

TEST_F(ProfileTest, CutsToTheBufferWithoutSplittingACharacter) {
  Put("[Font]\nFaceName=ab\x82\xa0\x82\xa2\n");  // ab + two double-byte characters
  // Five bytes hold four of text and the NUL: "ab" and one whole character. With four, the third
  // text byte would be the lead byte 0x82 without its trail, so it is dropped and "ab" is left.
  // With one, there is room for the NUL alone.
  EXPECT_EQ(Get("Font", "FaceName", "", 5), "ab\x82\xa0");
  EXPECT_EQ(Get("Font", "FaceName", "", 4), "ab");
  EXPECT_EQ(Get("Font", "FaceName", "", 1), "");
  char untouched = 'x';
  // A size of 0 leaves no room even for the terminator, so the buffer must not be touched.
  EXPECT_EQ(GetPrivateProfileString("Font", "FaceName", "", &untouched, 0, path_.c_str()), 0);
  EXPECT_EQ(untouched, 'x');
}

TEST_F(ProfileTest, SurvivesGarbageAndHugeLines) {
  std::string garbage(1 << 16, '\0');
  // Computed from the index and not random, so a failure comes back the same on the next run.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u) >> 3);
  Put(garbage);
  // The result does not matter here; the call has to return, and Get still checks the terminator.
  Get("Window", "Rect");
  EXPECT_TRUE(Put("Window", "Rect", "1 2 3 4"));
  EXPECT_EQ(Get("Window", "Rect"), "1 2 3 4");
  // The new section is added behind the garbage, which must survive byte for byte as the start of
  // the file.
  EXPECT_EQ(Contents().substr(0, garbage.size()), garbage);

  const std::string huge(10u << 20, 'x');
  Put("[Window]\nRect=" + huge + "\n[Option]\nSelect=1 3\n");
  // A 10 MB value is cut to the 59 characters that fit before the NUL.
  EXPECT_EQ(Get("Window", "Rect", "", 60), std::string(59, 'x'));
  EXPECT_EQ(Get("Option", "Select"), "1 3");
  // Writing a key that lies after the huge line must carry that line over; the last read below
  // checks that it is still there.
  EXPECT_TRUE(Put("Option", "Select", "0 2"));
  EXPECT_EQ(Get("Option", "Select"), "0 2");
  EXPECT_EQ(Get("Window", "Rect", "", 60), std::string(59, 'x'));

  Put("[Window]\nRect=ab\0cd\n");
  EXPECT_EQ(Get("Window", "Rect"), "ab");

  // A last line that ends in a NUL still gets its line end before a key
  // added after it, or the key is glued to it and never read back.
  using namespace std::string_literals;
  // The s suffix keeps the final NUL, which a plain literal would lose.
  Put("[Extras]\n=\x01\0"s);
  EXPECT_TRUE(Put("Extras", "Chart", "1"));
  EXPECT_EQ(Contents(), "[Extras]\n=\x01\0\nChart=1\n"s);
  EXPECT_EQ(Get("Extras", "Chart"), "1");
}

// File text before and after one write. A null Value removes Key, and a null Key with it removes
// Section.
struct WriteCase {
  const char* Before;
  const char* Section;
  const char* Key;
  const char* Value;
  const char* After;
};

// A replaced value keeps its line up to and including the '=', so "  rect = 0  " becomes "  rect
// =9 9" with the file's own spelling and indent. A new key goes after the section's keys but
// before the blank lines that close it. A new section gets a blank line before it unless the file
// was empty. Added lines take the file's line end, \r\n or \n, and a last line without one is
// given it first.
const WriteCase kWriteCases[] = {
    {"", "Window", "Rect", "1 2 3 4", "[Window]\nRect=1 2 3 4\n"},
    {"[Window]\nRect=0\n", "Window", "Rect", "7", "[Window]\nRect=7\n"},
    {"; my settings\n[WINDOW]\n  rect = 0  \nflags=1\n\n[Option]\nSelect=1 0\n", "window", "RECT", "9 9",
     "; my settings\n[WINDOW]\n  rect =9 9\nflags=1\n\n[Option]\nSelect=1 0\n"},
    {"[Window]\nRect=0\n\n[Option]\nSelect=1 0\n", "Window", "flags", "1",
     "[Window]\nRect=0\nflags=1\n\n[Option]\nSelect=1 0\n"},
    {"[Window]\r\nRect=0\r\n", "Option", "Select", "0 3", "[Window]\r\nRect=0\r\n\r\n[Option]\r\nSelect=0 3\r\n"},
    {"[Window]\r\nRect=0\r\n", "Window", "Rect", "5", "[Window]\r\nRect=5\r\n"},
    {"[Window]\nRect=0", "Window", "flags", "0", "[Window]\nRect=0\nflags=0\n"},
    {"[Window]\nRect=0", "Font", "Size", "0 0 1", "[Window]\nRect=0\n\n[Font]\nSize=0 0 1\n"},
    {"[Window]\nRect=0\nflags=1\n", "Window", "Rect", nullptr, "[Window]\nflags=1\n"},
    {"[Window]\nRect=0\n[Font]\nSize=1\n", "Window", nullptr, nullptr, "[Font]\nSize=1\n"},
    {"[Font]\nFaceName=x\n", "Font", "FaceName", "\x82\x6c\x82\x72", "[Font]\nFaceName=\x82\x6c\x82\x72\n"},
    // The first section of a name is the one written; a later one stays.
    {"[Window]\nflags=1\n[Window]\nRect=2\n", "Window", "Rect", "3", "[Window]\nflags=1\nRect=3\n[Window]\nRect=2\n"},
    {"[Window]\nflags=1\n\n; kept\n[Font]\nSize=1\n", "Window", "Rect", "3",
     "[Window]\nflags=1\nRect=3\n\n; kept\n[Font]\nSize=1\n"},
};

TEST_F(ProfileTest, WritesChangeOneLineAndKeepTheRest) {
  for (const WriteCase& c : kWriteCases) {
    Put(c.Before);
    EXPECT_TRUE(Put(c.Section, c.Key, c.Value)) << c.Before;
    EXPECT_EQ(Contents(), c.After) << "before: " << c.Before;
  }
}

TEST_F(ProfileTest, RefusesNamesAndValuesThatWouldBreakLines) {
  const std::string before = "[Window]\nRect=0\n";
  Put(before);
  // A newline in the value would start a line of its own, here a new section. In the names, ']'
  // would end the header early, '=' would split the key too soon, and a leading ';' would turn the
  // line into a comment.
  EXPECT_FALSE(Put("Window", "Rect", "1\n[Evil]"));
  EXPECT_FALSE(Put("Win]dow", "Rect", "1"));
  EXPECT_FALSE(Put("Window", "Re=ct", "1"));
  EXPECT_FALSE(Put("Window", ";Rect", "1"));
  EXPECT_FALSE(Put("Window", "", "1"));
  EXPECT_FALSE(Put(nullptr, "Rect", "1"));
  // Compared once after all the refusals, so none of them may have touched the file.
  EXPECT_EQ(Contents(), before);
}

TEST_F(ProfileTest, BareNameGoesToTheConfigFolderWhichIsCreated) {
  const std::string config = dir_ + "/deep/config";
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(ProfilePath("velko.ini"), config + "/velko.ini");
  EXPECT_TRUE(WritePrivateProfileString("Option", "Select", "0 3", "velko.ini"));
  char buffer[81];
  // Returns 3, the length of "0 3"; the names also match in another letter case.
  EXPECT_EQ(GetPrivateProfileString("option", "select", "1 0", buffer, sizeof buffer, "velko.ini"), 3);
  EXPECT_STREQ(buffer, "0 3");
  EXPECT_TRUE(fs::exists(config + "/velko.ini"));

  // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", dir_.c_str(), 1);
  EXPECT_EQ(ProfilePath("velko.ini"), dir_ + "/.config/velko.ini");

  // A config folder that cannot be made (a file is in its way) fails quietly.
  std::ofstream(dir_ + "/blocker") << "x";
  setenv("XDG_CONFIG_HOME", (dir_ + "/blocker/sub").c_str(), 1);
  EXPECT_FALSE(WritePrivateProfileString("Option", "Select", "0 3", "velko.ini"));
  // The read returns the length of the default, 3 for "1 0", since no file can exist under a
  // regular file.
  EXPECT_EQ(GetPrivateProfileString("Option", "Select", "1 0", buffer, sizeof buffer, "velko.ini"), 3);
  EXPECT_STREQ(buffer, "1 0");
  // Unset and empty are different states, so a variable that was not set is removed again. The
  // environment belongs to the whole process and would otherwise carry over into later tests.
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", saved_home.c_str(), 1);
}

// A writer killed at any moment leaves either the old file or the new one,
// never a mixture or a truncated file.
TEST_F(ProfileTest, KilledWriterLeavesAWholeFile) {
  // Four megabytes make a write last long enough for the kill to have a good chance of landing
  // inside it.
  const std::string big(4u << 20, 'n');
  const std::string old_text = "[Window]\nRect=old\n";
  for (int round = 0; round < 12; ++round) {
    Put(old_text);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child loops until it is killed, so it never returns into the test framework.
      for (;;) {
        WritePrivateProfileString("Window", "Rect", big.c_str(), path_.c_str());
        WritePrivateProfileString("Window", "Rect", "old", path_.c_str());
      }
    }
    // The delay grows from 2 ms to 18.5 ms over the twelve rounds, to hit different moments of the
    // write.
    usleep(static_cast<useconds_t>(2000 + round * 1500));
    kill(child, SIGKILL);
    // Once the child has been reaped it can write no more, so the file read next is in its final
    // state.
    waitpid(child, nullptr, 0);
    const std::string now = Contents();
    EXPECT_TRUE(now == old_text || now == "[Window]\nRect=" + big + "\n")
        << "round " << round << ": " << now.size() << " bytes";
  }
}

// A batch makes its writes in order, as that many single writes would, and
// a refused write anywhere in it leaves the file as it was.
TEST_F(ProfileTest, ABatchIsItsWritesInOrderOrNothing) {
  // The order matters: Rect is set twice and the later value must win, and Font is removed after
  // Size was written into it. An empty Key removes the section and an empty Value the key;
  // removing Gone, which is not there, still succeeds.
  const std::vector<TProfileWrite> batch = {
      {"Window", "Rect", "1 2 3 4"}, {"Window", "flags", "0"},
      {"Option", "Select", "0 3"},   {"Window", "Rect", "5 6 7 8"},
      {"Font", "Size", "9"},         {"Font", std::nullopt, std::nullopt},
      {"Extras", "Key", "v"},        {"Option", "Gone", std::nullopt},
  };
  // The starting texts of the write table are used again, so the batch meets CRLF files, missing
  // line ends and doubled sections too.
  for (const WriteCase& c : kWriteCases) {
    Put(c.Before);
    for (const TProfileWrite& w : batch)
      ASSERT_TRUE(Put(w.Section.c_str(), w.Key ? w.Key->c_str() : nullptr, w.Value ? w.Value->c_str() : nullptr));
    const std::string one_at_a_time = Contents();
    Put(c.Before);
    EXPECT_TRUE(WritePrivateProfileStrings(batch, path_.c_str()));
    EXPECT_EQ(Contents(), one_at_a_time) << "before: " << c.Before;

    Put(c.Before);
    std::vector<TProfileWrite> refused = batch;
    // The bad write comes last, after eight good ones, so none of those may have reached the file
    // before it was refused.
    refused.push_back({"Window", "Rect", "1\n[Evil]"});
    EXPECT_FALSE(WritePrivateProfileStrings(refused, path_.c_str()));
    EXPECT_EQ(Contents(), c.Before);
  }
}

TEST_F(ProfileTest, ANewFileIsPrivateAndAFileOverTheLimitIsNeitherReadNorWritten) {
  // With no mask in force, the 0600 checked below has to come from the mode the code asks for; a
  // strict mask in the caller's shell could otherwise hide a wider one. The mask is process-wide,
  // so it is put back right after the write.
  const mode_t mask = umask(0);
  EXPECT_TRUE(Put("Window", "Rect", "1 2 3 4"));
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Just over 64 MB, most of it a hole: a key at its start is not read and
  // the file is left alone.
  Put("[Window]\nRect=9 9 9 9\n");
  // Extending by truncate fills with zero bytes that take no disk space. The size is one byte over
  // the limit.
  ASSERT_EQ(truncate(path_.c_str(), (64 << 20) + 1), 0);
  EXPECT_EQ(Get("Window", "Rect"), "dflt");
  EXPECT_FALSE(Put("Window", "Rect", "1 2 3 4"));
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, (64 << 20) + 1);
  // The two lines put above are 9 and 13 bytes long, 22 together.
  EXPECT_EQ(Contents().substr(0, 22), "[Window]\nRect=9 9 9 9\n");
}

// Gives an all-zero struct if the stat call fails. The word struct is needed in the type, because
// the function stat hides the type of the same name.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

// A write that leaves every byte as it was makes no new file: the same
// inode, the same time, nothing beside it but the lock. One that changes a
// byte replaces the file once.
TEST_F(ProfileTest, WritesThatChangeNothingWriteNothing) {
  Put("[Window]\nRect=1 2 3 4\nflags=0\n[Option]\nSelect=1 0\n");
  // The last entry differs from the file in letter case alone; names match regardless of case and
  // the file keeps its own spelling, so this is no change either.
  const std::vector<TProfileWrite> same = {
      {"Window", "Rect", "1 2 3 4"}, {"Window", "flags", "0"}, {"option", "SELECT", "1 0"}};
  const struct stat before = StatOf(path_);
  // Lets the clock move on, so that a rewrite would show up as a different time.
  usleep(20000);
  EXPECT_TRUE(WritePrivateProfileStrings(same, path_.c_str()));
  EXPECT_TRUE(Put("Window", "Rect", "1 2 3 4"));
  const struct stat after = StatOf(path_);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(Contents(), "[Window]\nRect=1 2 3 4\nflags=0\n[Option]\nSelect=1 0\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // The lock file stays behind after a write, while a leftover temporary file would appear here as
  // a third name.
  EXPECT_EQ(names, (std::vector<std::string>{"velko.ini", "velko.ini.lock"}));

  // Blanks around the value are not the value's: rewritten as the program writes it.
  Put("[Window]\nRect= 1 2 3 4 \n");
  const ino_t padded = StatOf(path_).st_ino;
  EXPECT_TRUE(Put("Window", "Rect", "1 2 3 4"));
  EXPECT_EQ(Contents(), "[Window]\nRect=1 2 3 4\n");
  // A new inode shows that the change came as a new file put in place of the old one, not as an
  // edit within it.
  EXPECT_NE(StatOf(path_).st_ino, padded);
  const ino_t written = StatOf(path_).st_ino;
  EXPECT_TRUE(Put("Window", "Rect", "1 2 3 4"));
  EXPECT_EQ(StatOf(path_).st_ino, written);
  // Removing what is not there is no change either.
  EXPECT_TRUE(Put("Window", "Missing", nullptr));
  EXPECT_TRUE(Put("Missing", nullptr, nullptr));
  EXPECT_EQ(StatOf(path_).st_ino, written);
}

// A FIFO (or anything but a regular file) named velko.ini or its lock is
// neither waited for nor written: the defaults, and the thing left alone.
TEST_F(ProfileTest, AFifoOfEitherNameIsNeverWaitedForNorWritten) {
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  // SIGALRM ends the process unless handled, so a hang becomes a failure after 20 seconds.
  alarm(20);  // a blocked open would otherwise hang the test
  EXPECT_EQ(Get("Window", "Rect"), "dflt");
  char buffer[8];
  EXPECT_EQ(TProfileSnapshot(path_.c_str()).GetString("Window", "Rect", "d", buffer, sizeof buffer), 1);
  EXPECT_FALSE(Put("Window", "Rect", "1 2 3 4"));
  EXPECT_TRUE(S_ISFIFO(StatOf(path_).st_mode));

  ASSERT_EQ(unlink(path_.c_str()), 0);
  // The refused write above may have left a lock file, and mkfifo fails on a name that exists. The
  // result is ignored because the file may just as well not be there.
  unlink((path_ + ".lock").c_str());
  Put("[Window]\nRect=0\n");
  ASSERT_EQ(mkfifo((path_ + ".lock").c_str(), 0600), 0);
  EXPECT_FALSE(Put("Window", "Rect", "1 2 3 4"));
  // Cancels the alarm, which would otherwise go off in a later test.
  alarm(0);
  EXPECT_EQ(Contents(), "[Window]\nRect=0\n");
  EXPECT_TRUE(S_ISFIFO(StatOf(path_ + ".lock").st_mode));
}

// The shapes that once cost memory or time per line read and write as a
// small file does: every key found where a plain reader finds it.
TEST_F(ProfileTest, FilesOfManyLikeLinesReadAndWriteAsSmallOnesDo) {
  auto repeated = [](const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
  };
  std::string apart_sections, apart_keys;
  // Builds 50000 sections that each hold their own Rect, and as many distinct keys, so neither
  // names nor lines repeat.
  for (int i = 0; i < 50000; ++i) {
    apart_sections += "[s" + std::to_string(i) + "]\nRect=" + std::to_string(i) + "\n";
    apart_keys += "k" + std::to_string(i) + "=1\n";
  }
  struct Shape {
    std::string Before;  // then [Window] with Rect=1 2 3 4, flags=1 after
    std::string Inside;  // lines inside [Window] before its keys
  };
  // Each shape puts its bulk before [Window] or inside it. The last one is made of decoys: "x
  // [Window]" is no header and "; Rect=0" is no key, so the real ones must be found behind 50000
  // of each.
  const Shape shapes[] = {
      {repeated("\n", 200000), ""},
      {repeated("[a]\n", 100000), ""},
      {apart_sections, ""},
      {"", repeated("=\n", 100000)},
      {"", apart_keys},
      {repeated("x [Window]\n", 50000), repeated("; Rect=0\n", 50000)},
  };
  for (const Shape& shape : shapes) {
    const std::string tail = "Rect=1 2 3 4\nflags=1\n";
    Put(shape.Before + "[Window]\n" + shape.Inside + tail + "[Option]\nSelect=0 3\n");
    EXPECT_EQ(Get("Window", "Rect"), "1 2 3 4");
    EXPECT_EQ(Get("Window", "flags"), "1");
    EXPECT_EQ(Get("Option", "Select"), "0 3");
    // Section s49999 exists in one shape alone, as its very last one; in the others the default
    // must come back.
    EXPECT_EQ(Get("s49999", "Rect"), shape.Before == apart_sections ? "49999" : "dflt");
    const std::vector<TProfileWrite> batch = {
        {"Window", "Rect", "5 6 7 8"}, {"Window", "EdRect", "0 0 9 9"}, {"Extras", "KeyColumn", "0"}};
    ASSERT_TRUE(WritePrivateProfileStrings(batch, path_.c_str()));
    // Rect changes in its place, EdRect follows the last key of [Window], and the new [Extras]
    // section goes to the end after a blank line.
    EXPECT_EQ(Contents(), shape.Before + "[Window]\n" + shape.Inside +
                              "Rect=5 6 7 8\nflags=1\nEdRect=0 0 9 9\n[Option]\nSelect=0 3\n\n[Extras]\nKeyColumn=0\n");
  }
}

// A snapshot answers from its one reading, whatever happens to the file.
TEST_F(ProfileTest, ASnapshotAnswersAsTheFileWasWhenRead) {
  Put("[Window]\nRect=1 2 3 4\n[Option]\nSelect=0 5\n");
  const TProfileSnapshot snapshot(path_.c_str());
  Put("[Window]\nRect=changed\n");
  char buffer[81];
  // The names still match in any letter case, and 7 is the length of "1 2 3 4", the value from
  // before the second Put.
  EXPECT_EQ(snapshot.GetString("window", "rect", "d", buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "1 2 3 4");
  snapshot.GetString("Option", "Select", "d", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "0 5");
  snapshot.GetString("Option", "Missing", "  d  ", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "d");
  // A snapshot made without a file answers with the default.
  TProfileSnapshot().GetString("Window", "Rect", "none", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "none");
}

// Two programs closing at the same moment, each with its own keys: each
// round starts from an empty file and must end with all of them.
TEST_F(ProfileTest, TwoClosesAtOnceLoseNoKey) {
  const std::vector<TProfileWrite> first = {
      {"Window", "Rect", "1 1 1 1"}, {"Window", "flags", "0"}, {"Option", "Select", "1 0"}};
  const std::vector<TProfileWrite> second = {
      {"Window", "LsRect", "2 2 2 2"}, {"Font", "Size", "0 0 1"}, {"Extras", "Second", "yes"}};
  int lost = 0;
  // The clash depends on timing, so it is tried many times; losses are added up and checked once
  // at the end.
  for (int round = 0; round < 1000; ++round) {
    Put("");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = fork();
      ASSERT_GE(children[i], 0);
      if (children[i] == 0) {
        // Each child drops its own copy of the write end, as an open copy would keep the pipe from
        // reaching its end. Nothing is written to it: both reads return 0 when the parent closes
        // the last write end, which releases the two children together.
        close(go[1]);
        char byte;
        if (read(go[0], &byte, 1) < 0) _exit(2);  // both start on the same byte
        // _exit skips the test's teardown, which would delete the folder the parent is still
        // using. The exit status carries the result of the write.
        _exit(WritePrivateProfileStrings(i == 0 ? first : second, path_.c_str()) ? 0 : 1);
      }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const auto* batch : {&first, &second})
      for (const TProfileWrite& w : *batch)
        if (Get(w.Section.c_str(), w.Key->c_str()) != *w.Value) ++lost;
  }
  EXPECT_EQ(lost, 0);
}

// Expected holds 99 for targets that must stay unwritten, the value the test fills them with.
struct ScanCase {
  const char* Text;
  int ExpectedCount;
  int16_t Expected[4];
};

// Scanning stops at the first item that is no number or does not fit 16 bits, and the targets from
// there on stay as they were. "1 32768 3 4" stores 1 and stops, though 3 and 4 would fit. "12abc
// 5" stores 12, then fails on the 'a' and does not reach 5.
const ScanCase kScanCases[] = {
    {"1 2 3 4", 4, {1, 2, 3, 4}},
    {"  -5\t+6  7   8  ", 4, {-5, 6, 7, 8}},
    {"0 0 600 400", 4, {0, 0, 600, 400}},
    {"12abc 5", 1, {12, 99, 99, 99}},
    {"", 0, {99, 99, 99, 99}},
    {"   ", 0, {99, 99, 99, 99}},
    {"x 1", 0, {99, 99, 99, 99}},
    {"1 - 2", 1, {1, 99, 99, 99}},
    {"32767 -32768 1 2", 4, {32767, -32768, 1, 2}},
    {"1 32768 3 4", 1, {1, 99, 99, 99}},
    {"1 -32769 3 4", 1, {1, 99, 99, 99}},
    {"7 99999999999999999999999 3 4", 1, {7, 99, 99, 99}},
    {"1,2", 1, {1, 99, 99, 99}},
    {"0 3 extra", 2, {0, 3, 99, 99}},
};

TEST(ScanNumbersTest, ReadsLikeScanfWithSixteenBitItems) {
  for (const ScanCase& c : kScanCases) {
    int16_t v[4] = {99, 99, 99, 99};
    int16_t* targets[4] = {&v[0], &v[1], &v[2], &v[3]};
    EXPECT_EQ(ScanNumbers(c.Text, targets, 4), c.ExpectedCount) << c.Text;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.Expected[i]) << c.Text << " item " << i;
  }
}

TEST(ScanNumbersTest, StopsAtCountAndSkipsNullTargets) {
  int16_t a = 0, b = 0;
  // A null target still uses up a number and counts: 4 goes to a, 5 is read and dropped, 6 goes to
  // b, and the result is 3. The 7 is beyond the count and stays unread.
  int16_t* targets[3] = {&a, nullptr, &b};
  EXPECT_EQ(ScanNumbers("4 5 6 7", targets, 3), 3);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 6);
  // Null text counts as having no numbers.
  EXPECT_EQ(ScanNumbers(nullptr, targets, 3), 0);
}

}  // namespace
