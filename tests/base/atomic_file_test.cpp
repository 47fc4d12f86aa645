/*
 * Runs WriteFileAtomically against real files in temporary folders and checks what is left on
 * disk: the target's bytes, mode and owners, the links on the way to it, and the names in its
 * folder, where a forgotten temporary would show. The first fixture imitates a shared folder with
 * links of other users; the other two cover ordinary folders. Cases that need another user's files
 * run only as root, and those that give up rights or block a system call do so in a forked child,
 * which reports through its exit status.
 */
#include "base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

// Passed as plain numbers, so no account with these ids has to exist.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Names starting with a dot are included, so a hidden temporary left behind makes a comparison
// fail. The set makes the order of the directory irrelevant.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Looks at a link itself, not at its target. If the path is missing the result stays zero, so a
// check for a link or for mode bits then fails.
struct stat Lstat(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

// A folder like /tmp: sticky and writable by everyone.
class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    shared_ = work_.File("shared");
    ASSERT_EQ(mkdir(shared_.c_str(), 0700), 0);
    // mkdir's mode is cut by the umask, so the open and sticky bits are set separately. The
    // kernel's protected_symlinks rule applies only in folders that have both.
    ASSERT_EQ(chmod(shared_.c_str(), 01777), 0);
    victim_ = WriteBytes(work_.File("victim"), "victim's own");
  }

  // A link in the shared folder to the victim, owned by `owner`.
  std::string PlantLink(uid_t owner) {
    const std::string link = shared_ + "/list.txt";
    EXPECT_EQ(symlink(victim_.c_str(), link.c_str()), 0);
    // lchown changes the link and leaves the victim's owner alone; a group of -1 keeps the group.
    // EXPECT is used because ASSERT cannot return from a function that yields a value.
    EXPECT_EQ(lchown(link.c_str(), owner, static_cast<gid_t>(-1)), 0);
    return link;
  }

  TempDir work_;
  std::string shared_;
  std::string victim_;
};

TEST_F(SharedFolder, AnotherUsersLinkIsRefusedWhateverTheKernelSays) {
  if (geteuid() != 0) GTEST_SKIP() << "planting a link of another user needs root";
  const std::string link = PlantLink(kNobody);
  // The round with the setting off runs even if it could not be changed, so at least one write is
  // tried on every machine.
  for (bool on : {true, false}) {
    const ProtectedSymlinks setting(on);
    if (!setting.Set() && on) continue;  // the value the machine has is tried below
    const TWriteResult result = WriteFileAtomically(link, "planted");
    EXPECT_FALSE(result.Ok) << "protected_symlinks " << on;
    // The error must name the link: a plain "Permission denied" from the kernel would not do,
    // since the refusal has to come from the writer's own check.
    EXPECT_NE(result.Error.find("link"), std::string::npos) << result.Error;
    EXPECT_EQ(ReadBytes(victim_), "victim's own");
    EXPECT_TRUE(S_ISLNK(Lstat(link).st_mode));
    // Only the link may be here, so a temporary made before the refusal would be caught as well.
    EXPECT_EQ(Names(shared_), std::set<std::string>{"list.txt"});
  }
}

// A planted link to a folder, anywhere on the path, is refused as one to
// the file: the kernel's setting protects only the links it is told to.
TEST_F(SharedFolder, AnotherUsersLinkToAFolderIsRefusedAnywhereOnThePath) {
  if (geteuid() != 0) GTEST_SKIP() << "planting a link of another user needs root";
  const std::string victim_folder = work_.File("victims");
  ASSERT_EQ(mkdir(victim_folder.c_str(), 0700), 0);
  WriteBytes(victim_folder + "/victim.txt", "victim's own");
  ASSERT_EQ(mkdir((victim_folder + "/deeper").c_str(), 0700), 0);
  const std::string link = shared_ + "/d";
  ASSERT_EQ(symlink(victim_folder.c_str(), link.c_str()), 0);
  // Only the link belongs to the other user; the folder behind it is ours, so its own permissions
  // would not stop the write.
  ASSERT_EQ(lchown(link.c_str(), kNobody, static_cast<gid_t>(-1)), 0);
  // Reached through a link of our own in a private folder too.
  ASSERT_EQ(symlink(shared_.c_str(), work_.File("via").c_str()), 0);
  for (bool on : {true, false}) {
    const ProtectedSymlinks setting(on);
    if (!setting.Set() && on) continue;
    // An existing file, a new one, a new one a folder further down, and the first again by way of
    // "via". In the last, our own link leads to the shared folder and the foreign link "d" comes
    // second, so checking just the first link on a path would miss it.
    for (const std::string& path :
         {link + "/victim.txt", link + "/new.txt", link + "/deeper/new.txt", work_.File("via/d/victim.txt")}) {
      const TWriteResult result = WriteFileAtomically(path, "planted");
      EXPECT_FALSE(result.Ok) << path << " protected_symlinks " << on;
      EXPECT_NE(result.Error.find("link"), std::string::npos) << result.Error;
    }
    EXPECT_EQ(ReadBytes(victim_folder + "/victim.txt"), "victim's own");
    // "new.txt" would appear here, or in "deeper" below, had either new file been created through
    // the link.
    EXPECT_EQ(Names(victim_folder), (std::set<std::string>{"victim.txt", "deeper"}));
    EXPECT_TRUE(Names(victim_folder + "/deeper").empty());
  }
}

TEST_F(SharedFolder, OurOwnLinkWritesThroughToItsTarget) {
  const std::string link = PlantLink(geteuid());
  // With the setting on, the kernel still follows a link in a sticky folder if its owner is the
  // user following it. Whether the setting took effect is not checked, as the write must succeed
  // either way.
  const ProtectedSymlinks setting(true);
  ASSERT_TRUE(WriteFileAtomically(link, "new list").Ok);
  EXPECT_EQ(ReadBytes(victim_), "new list");
  EXPECT_TRUE(S_ISLNK(Lstat(link).st_mode));
  // So does one to a folder, with absolute and relative targets.
  ASSERT_EQ(symlink(work_.Path().c_str(), (shared_ + "/ours").c_str()), 0);
  // The target is relative to the folder holding "back": into shared, up again, into shared, then
  // "ours", which leads back to the work folder. "back/victim" is therefore the same file as
  // victim_.
  ASSERT_EQ(symlink("shared/../shared/ours", work_.File("back").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(shared_ + "/ours/victim", "through a folder").Ok);
  EXPECT_EQ(ReadBytes(victim_), "through a folder");
  ASSERT_TRUE(WriteFileAtomically(work_.File("back/victim"), "and back").Ok);
  EXPECT_EQ(ReadBytes(victim_), "and back");
}

class AtomicWrite : public ::testing::Test {
 protected:
  TempDir dir_;
};

// The chains of links a save may meet, and the file each one writes.
TEST_F(AtomicWrite, LinksAreFollowedToTheFileTheKernelFinds) {
  ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0700), 0);
  const std::string real = WriteBytes(dir_.File("sub/real"), "old");
  // "two" leads to "one", and "one" to "sub/real", so the write has to pass two links and end in
  // another folder than the one it was given.
  ASSERT_EQ(symlink("sub/real", dir_.File("one").c_str()), 0);
  ASSERT_EQ(symlink("one", dir_.File("two").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(dir_.File("two"), "through two links").Ok);
  EXPECT_EQ(ReadBytes(real), "through two links");
  // Renaming the new file over the given path, not over the final target, would turn a link into a
  // regular file.
  EXPECT_TRUE(S_ISLNK(Lstat(dir_.File("one")).st_mode));
  EXPECT_TRUE(S_ISLNK(Lstat(dir_.File("two")).st_mode));
  EXPECT_EQ(Names(dir_.File("sub")), std::set<std::string>{"real"});

  // A dangling link creates its target, relative to the link's own folder.
  ASSERT_EQ(symlink("created", dir_.File("sub/dangling").c_str()), 0);
  // "created" is looked up from sub, where the link lies, so the file is "sub/created" and not one
  // beside sub.
  ASSERT_TRUE(WriteFileAtomically(dir_.File("sub/dangling"), "made").Ok);
  EXPECT_EQ(ReadBytes(dir_.File("sub/created")), "made");
  EXPECT_TRUE(S_ISLNK(Lstat(dir_.File("sub/dangling")).st_mode));
}

TEST_F(AtomicWrite, LoopsFoldersAndDevicesAreRefusedAndLeftAlone) {
  // "a" and "b" point at each other, so following them never reaches a file.
  ASSERT_EQ(symlink("b", dir_.File("a").c_str()), 0);
  ASSERT_EQ(symlink("a", dir_.File("b").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", dir_.File("device").c_str()), 0);
  ASSERT_EQ(symlink(dir_.Path().c_str(), dir_.File("folder").c_str()), 0);
  // Opening a FIFO plainly for writing waits for a reader, so a writer that did not refuse it
  // first could hang the test here.
  ASSERT_EQ(mkfifo(dir_.File("fifo").c_str(), 0600), 0);
  const std::set<std::string> before = Names(dir_.Path());
  // "folder/" is tried beside "folder" because a trailing slash makes the system resolve the link
  // to its folder.
  for (const char* name : {"a", "device", "folder", "folder/", "fifo"}) {
    const TWriteResult result = WriteFileAtomically(dir_.File(name), "x");
    EXPECT_FALSE(result.Ok) << name;
    EXPECT_FALSE(result.Error.empty()) << name;
  }
  EXPECT_EQ(WriteFileAtomically(dir_.File("a"), "x").Error, std::strerror(ELOOP));
  EXPECT_EQ(Names(dir_.Path()), before);
  EXPECT_TRUE(S_ISLNK(Lstat(dir_.File("a")).st_mode));
}

TEST_F(AtomicWrite, TheNewFileKeepsModeWithoutSetIdBitsAndItsOwners) {
  const std::string path = WriteBytes(dir_.File("kept"), "old");
  // 06754 is set-user-id and set-group-id on top of 0754; the replacement must come out as 0754,
  // so new contents never inherit the right to run as the file's owner or group.
  ASSERT_EQ(chmod(path.c_str(), 06754), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(chmod(path.c_str(), 06754), 0);  // chown dropped the set-id bits
  }
  ASSERT_TRUE(WriteFileAtomically(path, "new").Ok);
  const struct stat st = Lstat(path);
  EXPECT_EQ(st.st_mode & 07777, 0754u);
  if (geteuid() == 0) {
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNogroup);
  }

  // A fixed umask makes the expected modes independent of whoever runs the tests. 022 takes
  // nothing from 0600, and a file written without a mode argument ends as 0644.
  const mode_t mask = umask(022);
  ASSERT_TRUE(WriteFileAtomically(dir_.File("private"), "p", 0600).Ok);
  ASSERT_TRUE(WriteFileAtomically(dir_.File("public"), "p").Ok);
  umask(mask);
  EXPECT_EQ(Lstat(dir_.File("private")).st_mode & 07777, 0600u);
  EXPECT_EQ(Lstat(dir_.File("public")).st_mode & 07777, 0644u);
}

TEST_F(AtomicWrite, OwnersThatCannotBeKeptFailTheSave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another group";
  const std::string path = WriteBytes(dir_.File("theirs"), "old");
  // The folder and the file are opened to everyone, so the child's save can fail only over the
  // owner, not over permissions.
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
  // The child gives up root for good, which the test process itself could not undo. The group goes
  // first, because after setuid it may no longer be changed. It leaves with _exit, so the
  // fixture's cleanup does not run twice: 0 for the expected refusal, 1 for another outcome, 3 if
  // the rights could not be dropped.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As nobody, who may write the file but not give a file to root.
    if (setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(3);
    const TWriteResult result = WriteFileAtomically(path, "new");
    _exit(!result.Ok && result.Error.find("owner") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"theirs"});
}

TEST_F(AtomicWrite, NamesUpToTheSystemLimitSave) {
  // Linux allows 255 bytes in a name. A temporary named as in the stale test below adds at least
  // 13 characters to its target's name, giving 262 and 268 here, so the full name cannot simply be
  // reused for it.
  for (std::size_t length : {249u, 255u}) {
    const std::string path = dir_.File(std::string(length, 'n'));
    WriteBytes(path, "old");
    ASSERT_TRUE(WriteFileAtomically(path, "new").Ok) << length;
    EXPECT_EQ(ReadBytes(path), "new");
  }
  // One file for each length and nothing besides.
  EXPECT_EQ(Names(dir_.Path()).size(), 2u);
}

// A save killed while its new file had a name leaves that file; the next
// save of the same target removes it, and only files of writers now gone.
TEST_F(AtomicWrite, StaleTemporariesOfTheTargetAreRemovedByTheNextSave) {
  // A child that has ended and been waited for supplies a process id no longer in use. Without the
  // wait it would stay a zombie and its id would still count as existing.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string path = WriteBytes(dir_.File("list.txt"), "old");
  // Three leftovers that differ in one point each: the first has this target and a dead writer,
  // the second a writer still running (the test's parent process), the third a different target.
  // Only the first may go.
  const std::string stale = ".list.txt.~vk" + std::to_string(gone) + "~abc123";
  const std::string running = ".list.txt.~vk" + std::to_string(getppid()) + "~abc123";
  const std::string other = ".other.txt.~vk" + std::to_string(gone) + "~abc123";
  for (const std::string& name : {stale, running, other}) WriteBytes(dir_.File(name), "partial");
  ASSERT_TRUE(WriteFileAtomically(path, "new").Ok);
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"list.txt", running, other}));
}

// Makes every open with O_TMPFILE fail as on a file system without it, for
// the rest of this process's life.
bool RefuseUnnamedFiles() {
  // O_TMPFILE contains the O_DIRECTORY bit, so the filter compares the whole mask; testing for any
  // shared bit would also refuse the ordinary opening of a folder.
  constexpr unsigned kTmpfile = O_TMPFILE;
  // The jumps count the instructions to skip. A call other than openat skips three and lands on
  // ALLOW. For openat the flags are loaded and masked: a full match skips one, past ALLOW to the
  // EOPNOTSUPP return, and anything else falls into ALLOW.
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kTmpfile),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kTmpfile, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
  };
  const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  // The kernel takes a filter from an unprivileged process only once it has given up gaining
  // privileges, so this order matters. Neither step can be undone, hence the call belongs in a
  // forked child.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Where unnamed files cannot be made, the named fallback replaces and
// creates files whole and leaves no temporary behind.
TEST_F(AtomicWrite, WithoutUnnamedFilesTheNamedFallbackLeavesNothing) {
  const std::string old = WriteBytes(dir_.File("old.txt"), "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit status 2 means the filter could not be installed, which the parent turns into a skip
    // and not a failure.
    if (!RefuseUnnamedFiles()) _exit(2);
    // Proves that the filter works before anything is saved; otherwise the saves could take the
    // unnamed way and the test would pass without touching the fallback.
    if (openat(AT_FDCWD, dir_.Path().c_str(), O_TMPFILE | O_WRONLY, 0600) >= 0 || errno != EOPNOTSUPP) _exit(3);
    const bool ok = WriteFileAtomically(old, "replaced").Ok && WriteFileAtomically(dir_.File("new.txt"), "made").Ok;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "seccomp filters are not allowed here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadBytes(old), "replaced");
  EXPECT_EQ(ReadBytes(dir_.File("new.txt")), "made");
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"new.txt", "old.txt"}));
}

class AtomicFileTest : public ::testing::Test {
 protected:
  std::string File(const char* name) const { return dir_.File(name); }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // when Put returns.
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so the comparisons use contents that
    // are not empty.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Nothing but the named files: no temporary left behind.
  std::size_t Entries() const {
    // Counts hidden files too, but does not look into subfolders.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_.Path()), {}));
  }

  TempDir dir_;
};

TEST_F(AtomicFileTest, ReplacesTheBytesAndKeepsTheModeOfAnExistingFile) {
  const std::string path = File("list.txt");
  // Longer than the new bytes, so writing over the file without shortening it would leave a tail
  // and fail the comparison.
  Put(path, "old contents, longer than the new ones");
  chmod(path.c_str(), 0640);
  // The length is given because the zero byte would otherwise end the string after "new". The
  // bytes above 0x7F and the line ending show that the contents are written without conversion.
  const std::string bytes("new\0\x82\xA0\r\n", 8);
  const TWriteResult result = WriteFileAtomically(path, bytes);
  ASSERT_TRUE(result.Ok) << result.Error;
  EXPECT_EQ(Contents(path), bytes);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, ANewFileGetsTheUsualModeAndAnEmptyWriteMakesAnEmptyFile) {
  const mode_t old_mask = umask(022);
  const TWriteResult result = WriteFileAtomically(File("new.txt"), "");
  // Put back before the first check that can leave the test, since the mask belongs to the whole
  // process.
  umask(old_mask);
  ASSERT_TRUE(result.Ok) << result.Error;
  EXPECT_EQ(fs::file_size(File("new.txt")), 0u);
  EXPECT_EQ(fs::status(File("new.txt")).permissions(), fs::perms(0644));
}

TEST_F(AtomicFileTest, WritesThroughASymbolicLinkAndKeepsTheLink) {
  Put(File("target"), "old");
  // The link holds an absolute path, unlike the relative ones in the chain test above.
  fs::create_symlink(File("target"), File("link"));
  ASSERT_TRUE(WriteFileAtomically(File("link"), "new").Ok);
  EXPECT_TRUE(fs::is_symlink(File("link")));
  EXPECT_EQ(Contents(File("target")), "new");
}

TEST_F(AtomicFileTest, FailuresSayWhyAndLeaveEverythingAsItWas) {
  fs::create_directory(File("folder"));
  // Something inside the folder shows that it was neither emptied nor replaced.
  Put(File("folder/inside"), "kept");
  const TWriteResult folder = WriteFileAtomically(File("folder"), "x");
  EXPECT_FALSE(folder.Ok);
  EXPECT_EQ(folder.Error, "not a regular file");
  EXPECT_EQ(Contents(File("folder/inside")), "kept");

  // The folder "no" does not exist: the writer reports that with the system's own text.
  const TWriteResult missing = WriteFileAtomically(File("no/such/folder.txt"), "x");
  EXPECT_FALSE(missing.Ok);
  EXPECT_EQ(missing.Error, std::strerror(ENOENT));
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenKeepsTheOldFileAndNoTemporary) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  Put(File("saved.txt"), "old");
  // 0500 still lets the owner list the folder and open its files, but not create, rename or remove
  // anything in it.
  chmod(dir_.Path().c_str(), 0500);
  const TWriteResult locked = WriteFileAtomically(File("saved.txt"), "new");
  // Restored before the checks, so that a failing one does not leave a folder whose contents
  // cannot be removed.
  chmod(dir_.Path().c_str(), 0700);
  EXPECT_FALSE(locked.Ok);
  // The message has to carry both parts: which step failed, and the system's reason for it.
  EXPECT_NE(locked.Error.find("folder cannot be written"), std::string::npos) << locked.Error;
  EXPECT_NE(locked.Error.find(std::strerror(EACCES)), std::string::npos) << locked.Error;
  EXPECT_EQ(Contents(File("saved.txt")), "old");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
