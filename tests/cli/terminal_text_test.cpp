// What vkcat shows a person: control characters as escapes, the --sjis
// bytes untouched, and a dump that reads streams as they come.
#include "base/terminal_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "cli/tsv.h"
#include "data/record_writer.h"
#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"

namespace {

struct VisibleCase {
  std::string In;
  std::string Out;
};

TEST(VisibleText, ShowsControlsAndBrokenBytesAsEscapes) {
  const VisibleCase cases[] = {
      {"plain\ttab\nline", "plain\ttab\nline"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"bell\a back\b cr\r", "bell\\x07 back\\x08 cr\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b"
       "2J nel\xc2\x85",
       "csi\\x9b2J nel\\x85"},
      {"ライフル ¥ é", "ライフル ¥ é"},
      {"lone\x9b and \xff\xfe", "lone\\x9b and \\xff\\xfe"},
      {"cut\xe3\x83", "cut\\xe3\\x83"},
      {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
  };
  for (const VisibleCase& c : cases) EXPECT_EQ(VisibleText(c.In), c.Out) << c.In;
}

TEST(VisibleText, TheStreamHoldsACharacterCutBetweenWrites) {
  std::ostringstream target;
  {
    TVisibleStreamBuf buffer(target);
    std::ostream visible(&buffer);
    visible << "ラ" << std::string("\xe3\x82", 2);
    visible << "\xa4\x1b" << 'x';
    visible << "\xe3";
  }
  EXPECT_EQ(target.str(), "ライ\\x1bx\\xe3");
}

// A weapon named with an ESC and a CSI, as a hostile data file may hold.
std::string HostileFile(const TempDir& dir) {
  TWeaponFields w = PlausibleWeapon(1);
  w.Name = "\x1b[2J\x83\x89";
  return WriteBytes(dir.File("hostile.dat"), DataFileBytes({w}));
}

TEST(VkcatTerminal, ListsAndMessagesShowEscapesAndSjisStaysExact) {
  TempDir dir;
  const std::string file = HostileFile(dir);
  const Outcome list = Vkcat({"list", file});
  ASSERT_EQ(list.Status, 0) << list.Err;
  EXPECT_EQ(list.Out.find('\x1b'), std::string::npos);
  EXPECT_NE(list.Out.find("\\x1b[2Jラ"), std::string::npos) << list.Out;
  const Outcome details = Vkcat({"details", file});
  EXPECT_NE(details.Out.find("\\x1b[2Jラ"), std::string::npos);
  const Outcome sjis = Vkcat({"list", "--sjis", file});
  EXPECT_NE(sjis.Out.find("\x1b[2J\x83\x89"), std::string::npos);
  // The key column's line goes the same way as every other text.
  const Outcome keyed = Vkcat({"list", "--show-key", file, "--sort", "price"});
  ASSERT_EQ(keyed.Status, 0) << keyed.Err;
  EXPECT_EQ(keyed.Out.find('\x1b'), std::string::npos) << keyed.Out;
  EXPECT_NE(keyed.Out.find("\\x1b[2Jラ"), std::string::npos) << keyed.Out;
  EXPECT_NE(keyed.Out.find('\t'), std::string::npos) << keyed.Out;

  // Messages quote file names and TSV cells.
  const std::string tsv = WriteBytes(dir.File("bad\x1b]0;t\a.tsv"), "Number\x1b[5m\n");
  const Outcome build = Vkcat({"build", tsv, dir.File("out.dat")});
  EXPECT_EQ(build.Status, 1);
  EXPECT_EQ(build.Err.find('\x1b'), std::string::npos) << build.Err;
  EXPECT_EQ(build.Err.find('\a'), std::string::npos) << build.Err;
  EXPECT_NE(build.Err.find("bad\\x1b]0;t\\x07.tsv"), std::string::npos) << build.Err;
  const Outcome missing = Vkcat({"list", dir.File("no\x1bsuch")});
  EXPECT_NE(missing.Err.find("no\\x1bsuch"), std::string::npos) << missing.Err;
}

// Runs the built vkcat through the shell; its status and standard error.
Outcome VkcatShell(const std::string& command) {
  TempDir dir;
  const std::string err_file = dir.File("err");
  const int status = std::system((std::string(VKCAT_PATH) + " " + command + " 2>" + err_file).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ReadBytes(err_file)};
}

// Output that cannot be written is told and ends with status 1, whatever
// the command had to say; an endless dump stops at the first failed write.
TEST(VkcatOutput, AWriteErrorIsToldAndEndsWithStatusOne) {
  TempDir dir;
  const std::string file = WriteDataFile(dir.File("wepon.dat"), PlausibleWeapons(3));
  for (const std::string& command :
       std::vector<std::string>{"table " + file + " --format csv", "list " + file + " --sort price",
                                "details --sjis " + file, "--help", "dump /dev/zero"}) {
    const Outcome full = VkcatShell(command + " >/dev/full");
    EXPECT_EQ(full.Status, 1) << command;
    EXPECT_NE(full.Err.find("vkcat: write error: No space left on device\n"), std::string::npos)
        << command << ": " << full.Err.substr(0, 300);
  }
  const Outcome closed = VkcatShell("list " + file + " >&-");
  EXPECT_EQ(closed.Status, 1);
  EXPECT_NE(closed.Err.find("vkcat: write error: "), std::string::npos) << closed.Err;
  EXPECT_EQ(VkcatShell("list " + file + " >/dev/null").Status, 0);
}

// A FIFO is read as it comes, records cut anywhere between writes.
TEST(VkcatDumpStream, AFifoDumpsAsTheSameFileWould) {
  TempDir dir;
  const std::string bytes = DataFileBytes(PlausibleWeapons(3)) + "tail";
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    for (std::size_t at = 0; at < bytes.size(); at += 77) {
      const std::size_t n = std::min<std::size_t>(77, bytes.size() - at);
      if (write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
      usleep(1000);
    }
    close(fd);
  });
  const Outcome streamed = Vkcat({"dump", fifo});
  writer.join();
  const TDumpResult whole = DumpWeaponFile(bytes);
  EXPECT_EQ(streamed.Status, 0);
  EXPECT_EQ(streamed.Out, whole.Tsv);
  EXPECT_NE(streamed.Err.find("the last 4 bytes after record 3"), std::string::npos) << streamed.Err;

  const Outcome folder = Vkcat({"dump", dir.Path()});
  EXPECT_EQ(folder.Status, 1);
  EXPECT_NE(folder.Err.find("cannot read"), std::string::npos);
}

}  // namespace
