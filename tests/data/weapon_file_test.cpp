// Saving the data file: the old one kept as NAME~ once, a file changed on
// disk told instead of replaced, and every fault leaving the old file whole.
#include "data/weapon_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Keeps the permission, set-id and sticky bits and drops the file type. stat follows links, and if
// it fails the result is 0, because st starts zeroed.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TDiskCopy Read(const std::string& path) {
  const TFileRead read = ReadDiskCopy(path);
  EXPECT_TRUE(read.Ok) << read.Error;
  return read.Copy;
}

// GoogleTest builds a new fixture for each test, so the saves of one test do not reach the next.
// The old file has five weapons and the edited one six, so the two differ in length as well.
class SaveTest : public testing::Test {
 protected:
  void SetUp() override {
    old_ = DataFileBytes(PlausibleWeapons(5));
    edited_ = DataFileBytes(PlausibleWeapons(6));
    path_ = WriteBytes(dir_.File("wepon.dat"), old_);
  }

  TempDir dir_;
  std::string path_, old_, edited_;
};

TEST(TWeaponFile, SplitsRecordsFromATrailingPieceAndJoinsThemBack) {
  const std::string bytes = DataFileBytes(PlausibleWeapons(3)) + "tail";
  TWeaponFile file(bytes);
  EXPECT_EQ(file.Count(), 3u);
  EXPECT_EQ(file.Trailer(), "tail");
  EXPECT_EQ(file.Bytes(), bytes);
  // The first record is appended before it is removed, since afterwards Record(0) would be another
  // weapon. The order becomes 1, 2, 0, so the old first record begins at 2 * kRecordSize with the
  // tail behind it.
  file.Insert(3, file.Record(0));
  file.Remove(0);
  EXPECT_EQ(file.Bytes().substr(2 * kRecordSize), bytes.substr(0, kRecordSize) + "tail");
  EXPECT_EQ(TWeaponFile("").Bytes(), "");
  EXPECT_EQ(TWeaponFile("abc").Count(), 0u);
}

TEST_F(SaveTest, TheFirstSaveKeepsTheOldFileAndLaterOnesDoNot) {
  chmod(path_.c_str(), 0640);
  const TDiskCopy read = Read(path_);
  // The last two values say whether to save over a file that changed on disk and whether to keep
  // the old file as NAME~. The copy read beforehand is what the disk is compared with.
  const TSaveOutcome first = SaveWeaponFile({path_, edited_, &read, false, true});
  ASSERT_TRUE(first.Ok()) << first.Error;
  EXPECT_TRUE(first.Backup);
  EXPECT_EQ(ReadBytes(path_), edited_);
  EXPECT_EQ(ReadBytes(BackupPath(path_)), old_);
  EXPECT_EQ(ModeOf(BackupPath(path_)), 0640u);
  EXPECT_EQ(ModeOf(path_), 0640u);
  EXPECT_EQ(first.Now.Stamp, Read(path_).Stamp);

  const std::string again = edited_ + edited_.substr(0, kRecordSize);
  // first.Now describes the file just written; the copy read before the first save would no longer
  // match the disk. No backup is asked for this time, so NAME~ keeps the bytes from before both
  // saves.
  const TSaveOutcome second = SaveWeaponFile({path_, again, &first.Now, false, false});
  ASSERT_TRUE(second.Ok()) << second.Error;
  EXPECT_FALSE(second.Backup);
  EXPECT_EQ(ReadBytes(path_), again);
  EXPECT_EQ(ReadBytes(BackupPath(path_)), old_);
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"wepon.dat", "wepon.dat~"}));
}

TEST_F(SaveTest, ThroughALinkTheTargetIsWrittenAndTheBackupLiesBesideTheLink) {
  fs::create_directory(dir_.File("real"));
  const std::string target = WriteBytes(dir_.File("real/data.dat"), old_);
  const std::string link = dir_.File("link.dat");
  fs::create_symlink(target, link);
  const TDiskCopy read = Read(link);
  ASSERT_TRUE(SaveWeaponFile({link, edited_, &read, false, true}).Ok());
  // Renaming a new file over the given path would turn the link into a regular file and leave the
  // target with its old bytes.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), edited_);
  EXPECT_EQ(ReadBytes(dir_.File("link.dat~")), old_);
}

// In a folder like /tmp, the data file ours, a NAME~ or the data file
// itself another user's planted link: the save is refused before anything
// is written, and what the link leads to is left alone.
TEST_F(SaveTest, AnotherUsersLinkInASharedFolderIsNeverWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "planting a link of another user needs root";
  const std::string shared = dir_.File("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  // The mode is set again with chmod because the umask cuts what mkdir is given. 01777 is writable
  // by everyone with the sticky bit, as /tmp has it.
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string victim = WriteBytes(dir_.File("victim"), "victim's own");
  for (const std::string planted : {"wepon.dat~", "wepon.dat"}) {
    fs::remove_all(shared + "/wepon.dat");
    fs::remove_all(shared + "/wepon.dat~");
    const std::string data = shared + "/wepon.dat";
    const bool data_ours = planted != "wepon.dat";
    if (data_ours) WriteBytes(data, old_);
    const std::string link = shared + "/" + planted;
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    // lchown changes the owner of the link itself, not of the file it leads to. The id has to
    // differ from root's 0.
    ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    const TFileRead read = ReadDiskCopy(data);
    // If the data file cannot be read, the save gets no disk copy and must still be refused. The
    // word "link" in the error shows that the link is the reason, not some other fault.
    const TSaveOutcome saved = SaveWeaponFile({data, edited_, read.Ok ? &read.Copy : nullptr, false, true});
    EXPECT_FALSE(saved.Ok()) << planted;
    EXPECT_NE(saved.Error.find("link"), std::string::npos) << planted << ": " << saved.Error;
    EXPECT_EQ(ReadBytes(victim), "victim's own") << planted;
    if (data_ours) {
      EXPECT_EQ(ReadBytes(data), old_);
    }
  }
}

struct ChangeCase {
  const char* Name;
  std::function<void(const std::string& path)> Change;
  std::string After;  // what the other writer left; empty when the file is gone
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.Name; }

// The same bytes under the old time: only the bytes tell.
void KeepTime(const std::string& path, const std::function<void()>& write) {
  struct stat st {};
  stat(path.c_str(), &st);
  write();
  // The old times are put back after the write, because writing moves the modification time. The
  // whole timespec is copied, nanoseconds included, so a comparison by time finds no difference.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::string Other() {
  std::string other = DataFileBytes(PlausibleWeapons(5));
  // Flipping one bit keeps the length, so the size does not give the change away either.
  other[kRecordSize + 52] ^= 1;  // the second weapon's price
  return other;
}

// The rows separate the signs a change can leave: other bytes under the old time and size, a new
// time over the old bytes, a larger file, another file with equal bytes and time, and no file at
// all.
const ChangeCase kChanges[] = {
    {"BytesUnderTheOldTime", [](const std::string& p) { KeepTime(p, [&] { WriteBytes(p, Other()); }); }, Other()},
    {"TimeOnly",
     [](const std::string& p) {
       const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
       utimensat(AT_FDCWD, p.c_str(), later, 0);
     },
     DataFileBytes(PlausibleWeapons(5))},
    {"Grown", [](const std::string& p) { WriteBytes(p, DataFileBytes(PlausibleWeapons(7))); },
     DataFileBytes(PlausibleWeapons(7))},
    {"ReplacedByAnotherFile",
     [](const std::string& p) {
       // The rename puts a different file under the old path. KeepTime works by path, so the old
       // time lands on the new file, and bytes, size and modification time all match what was
       // read.
       KeepTime(p, [&] {
         WriteBytes(p + ".new", DataFileBytes(PlausibleWeapons(5)));
         fs::rename(p + ".new", p);
       });
     },
     DataFileBytes(PlausibleWeapons(5))},
    {"Removed", [](const std::string& p) { fs::remove(p); }, ""},
};

class ChangedOnDisk : public SaveTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedOnDisk, IsToldAndNotReplacedUnlessTheUserSaysSo) {
  const TDiskCopy read = Read(path_);
  GetParam().Change(path_);
  const TSaveOutcome refused = SaveWeaponFile({path_, edited_, &read, false, true});
  EXPECT_EQ(refused.Status, TSaveOutcome::TStatus::ChangedOnDisk);
  EXPECT_EQ(ReadBytes(path_), GetParam().After);
  EXPECT_FALSE(fs::exists(BackupPath(path_)));

  // The same outdated copy is passed again; the fourth value alone turns the refusal into a save.
  const TSaveOutcome forced = SaveWeaponFile({path_, edited_, &read, true, true});
  ASSERT_TRUE(forced.Ok()) << forced.Error;
  EXPECT_EQ(ReadBytes(path_), edited_);
  // What the other writer left is what the backup keeps.
  EXPECT_EQ(fs::exists(BackupPath(path_)), !GetParam().After.empty());
  if (!GetParam().After.empty()) {
    EXPECT_EQ(ReadBytes(BackupPath(path_)), GetParam().After);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedOnDisk, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SaveTest, AReadOnlyFileSystemLeavesTheOldFileWhole) {
  const std::string where = dir_.File("ro");
  const TmpfsMount ro(where, "size=256k");
  if (!ro.Mounted()) GTEST_SKIP() << "this process cannot mount a file system";
  const std::string path = WriteBytes(where + "/wepon.dat", old_);
  // The data file has to be written before this, while the mount still takes writes.
  ASSERT_TRUE(ro.RemountReadOnly());
  const TDiskCopy read = Read(path);
  for (bool backup : {true, false}) {
    const TSaveOutcome saved = SaveWeaponFile({path, edited_, &read, false, backup});
    EXPECT_EQ(saved.Status, TSaveOutcome::TStatus::Failed);
    EXPECT_NE(saved.Error.find("folder cannot be written"), std::string::npos) << saved.Error;
    EXPECT_EQ(ReadBytes(path), old_);
    EXPECT_EQ(Names(where), std::set<std::string>{"wepon.dat"});
  }
}

// Whatever the full disk lets through, the file is the old one or the new
// one, NAME~ is the old one whole, and no temporary is left.
TEST_F(SaveTest, AFullDiskLeavesTheOldFileWhole) {
  const std::string where = dir_.File("full");
  const TmpfsMount small(where, "size=64k");
  if (!small.Mounted()) GTEST_SKIP() << "this process cannot mount a file system";
  const std::string path = WriteBytes(where + "/wepon.dat", old_);
  small.Fill(where + "/fill");
  const TDiskCopy read = Read(path);
  for (bool backup : {true, false}) {
    const TSaveOutcome saved = SaveWeaponFile({path, edited_, &read, false, backup});
    EXPECT_EQ(saved.Status, TSaveOutcome::TStatus::Failed);
    EXPECT_FALSE(saved.Error.empty());
    EXPECT_EQ(ReadBytes(path), old_);
    EXPECT_EQ(Names(where), (std::set<std::string>{"wepon.dat", "fill"}));
  }
  // Room for the backup but not for the new file as well.
  fs::resize_file(where + "/fill", fs::file_size(where + "/fill") - 4096);
  const TSaveOutcome saved = SaveWeaponFile({path, edited_, &read, false, true});
  EXPECT_EQ(saved.Status, TSaveOutcome::TStatus::Failed);
  EXPECT_EQ(ReadBytes(path), old_);
  // Whether the failed save leaves a backup behind is left open here. If there is one it must be
  // complete, since a cut NAME~ would pass for the old file.
  if (fs::exists(BackupPath(path))) {
    EXPECT_EQ(ReadBytes(BackupPath(path)), old_);
  }
  for (const std::string& name : Names(where))
    EXPECT_TRUE(name == "wepon.dat" || name == "wepon.dat~" || name == "fill") << name;
}

TEST(ReadDiskCopy, ReadsRegularFilesAndTellsWhatItCannot) {
  TempDir dir;
  // A missing file is not an error: the read succeeds and the stamp says that nothing exists.
  const TFileRead missing = ReadDiskCopy(dir.File("none.dat"));
  EXPECT_TRUE(missing.Ok);
  EXPECT_FALSE(missing.Copy.Stamp.Exists);
  fs::create_directory(dir.File("folder"));
  const TFileRead folder = ReadDiskCopy(dir.File("folder"));
  EXPECT_FALSE(folder.Ok);
  EXPECT_EQ(folder.Error, "not a regular file");
  // Opening a FIFO for reading normally waits until something opens it for writing. Nothing does
  // here, so a plain blocking open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadDiskCopy(dir.File("fifo")).Ok);
  const std::string big = dir.File("big.dat");
  WriteBytes(big, "x");
  // Growing the file pads it with zero bytes to one byte past the limit. Shrunk to 360 bytes
  // below, the same file is accepted.
  fs::resize_file(big, kMaxEditedFileBytes + 1);
  EXPECT_FALSE(ReadDiskCopy(big).Ok);
  fs::resize_file(big, 360);
  const TFileRead read = ReadDiskCopy(big);
  ASSERT_TRUE(read.Ok);
  EXPECT_EQ(read.Copy.Bytes.size(), 360u);
  EXPECT_EQ(read.Copy.Stamp.Size, 360);
}

}  // namespace
