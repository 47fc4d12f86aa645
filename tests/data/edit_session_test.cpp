// One run's editing of a data file: changes checked as a whole file, the
// old file kept once, and saving under another name.
#include "data/edit_session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

class EditSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    original_ = DataFileBytes(PlausibleWeapons(4)) + "tail";
    path_ = WriteBytes(dir_.File("wepon.dat"), original_);
    const TFileRead read = ReadDiskCopy(path_);
    ASSERT_TRUE(read.Ok);
    session_.Start(path_, read.Copy);
  }

  RecordBytes WithPrice(std::size_t weapon, const char* price) {
    RecordBytes record = session_.File().Record(weapon);
    EXPECT_EQ(SetField(record, *EditFieldNamed("Price"), price), std::nullopt);
    return record;
  }

  TempDir dir_;
  std::string original_, path_;
  TEditSession session_;
};

TEST_F(EditSessionTest, SavesKeepTheOldFileOnceAndAnUndoBackToTheSaveIsNoChange) {
  EXPECT_FALSE(session_.Unsaved());
  ASSERT_EQ(session_.Change(1, session_.File().Record(1)), std::nullopt);
  EXPECT_FALSE(session_.CanUndo()) << "the record as it is makes no step";
  ASSERT_EQ(session_.Change(1, WithPrice(1, "5")), std::nullopt);
  EXPECT_TRUE(session_.Unsaved());
  const TSaveOutcome first = session_.Save(false, true);
  ASSERT_TRUE(first.Ok()) << first.Error;
  EXPECT_TRUE(first.Backup);
  EXPECT_FALSE(session_.Unsaved());
  const std::string saved = session_.File().Bytes();
  EXPECT_EQ(ReadBytes(path_), saved);
  EXPECT_TRUE(saved.ends_with("tail"));

  ASSERT_EQ(session_.Insert(4, NewWeaponRecord()), std::nullopt);
  const TSaveOutcome second = session_.Save(false, true);
  ASSERT_TRUE(second.Ok()) << second.Error;
  EXPECT_FALSE(second.Backup);
  EXPECT_EQ(ReadBytes(BackupPath(path_)), original_);

  ASSERT_NE(session_.Undo(), nullptr);
  EXPECT_TRUE(session_.Unsaved());
  ASSERT_NE(session_.Redo(), nullptr);
  EXPECT_FALSE(session_.Unsaved());
}

TEST_F(EditSessionTest, ARefusedChangeMakesNoStep) {
  RecordBytes bad = session_.File().Record(0);
  bad[56] = 9;  // a hand kind the reader refuses
  const auto refused = session_.Change(0, bad);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Kind, TEditError::TKind::HandKindNeeded);
  EXPECT_FALSE(session_.CanUndo());
  EXPECT_FALSE(session_.Unsaved());
  EXPECT_EQ(session_.File().Bytes(), original_);
}

TEST_F(EditSessionTest, TheFileChangedOnDiskIsOnlyReplacedWhenAskedAndIsKept) {
  ASSERT_EQ(session_.Change(0, WithPrice(0, "1")), std::nullopt);
  ASSERT_TRUE(session_.Save(false, true).Ok());
  ASSERT_EQ(session_.Change(0, WithPrice(0, "0")), std::nullopt);
  const std::string theirs = DataFileBytes(PlausibleWeapons(2));
  WriteBytes(path_, theirs);
  EXPECT_EQ(session_.Save(false, true).Status, TSaveOutcome::TStatus::ChangedOnDisk);
  EXPECT_EQ(ReadBytes(path_), theirs);
  EXPECT_TRUE(session_.Unsaved());
  ASSERT_TRUE(session_.Save(true, true).Ok());
  EXPECT_EQ(ReadBytes(BackupPath(path_)), theirs);
  // Saved once, the session knows the file it wrote: no question next time.
  ASSERT_EQ(session_.Change(0, WithPrice(0, "2")), std::nullopt);
  EXPECT_TRUE(session_.Save(false, true).Ok());
}

// Two viewers on one file: whichever saves second is asked, at once after
// the first and with a file of the same size, and when it goes ahead the
// first one's file is kept as NAME~: nothing is lost silently.
TEST_F(EditSessionTest, TwoSessionsOnOneFileTheSecondSaveIsAsked) {
  TEditSession other;
  other.Start(path_, ReadDiskCopy(path_).Copy);
  ASSERT_EQ(session_.Change(0, WithPrice(0, "11")), std::nullopt);
  RecordBytes theirs = other.File().Record(3);
  ASSERT_EQ(SetField(theirs, *EditFieldNamed("Price"), "33"), std::nullopt);
  ASSERT_EQ(other.Change(3, theirs), std::nullopt);

  ASSERT_TRUE(session_.Save(false, true).Ok());
  const std::string first = ReadBytes(path_);
  EXPECT_EQ(other.Save(false, true).Status, TSaveOutcome::TStatus::ChangedOnDisk);
  EXPECT_EQ(ReadBytes(path_), first);
  ASSERT_TRUE(other.Save(true, true).Ok());
  EXPECT_EQ(ReadBytes(BackupPath(path_)), first);
  EXPECT_EQ(ReadBytes(path_), other.File().Bytes());
  // And the first, in turn, is asked about the second's file.
  ASSERT_EQ(session_.Change(1, WithPrice(1, "22")), std::nullopt);
  EXPECT_EQ(session_.Save(false, true).Status, TSaveOutcome::TStatus::ChangedOnDisk);
}

TEST_F(EditSessionTest, SaveAsMakesTheOtherNameTheFileEdited) {
  ASSERT_EQ(session_.Change(2, WithPrice(2, "3")), std::nullopt);
  const std::string other = WriteBytes(dir_.File("other.dat"), "whatever it held");
  ASSERT_TRUE(session_.SaveAs(other).Ok());
  EXPECT_EQ(session_.Path(), other);
  EXPECT_EQ(ReadBytes(path_), original_);
  EXPECT_FALSE(session_.Unsaved());
  ASSERT_EQ(session_.Change(2, WithPrice(2, "4")), std::nullopt);
  const TSaveOutcome saved = session_.Save(false, true);
  ASSERT_TRUE(saved.Ok()) << saved.Error;
  EXPECT_FALSE(saved.Backup);
  EXPECT_EQ(ReadBytes(other), session_.File().Bytes());
  EXPECT_FALSE(fs::exists(BackupPath(other)));
  EXPECT_FALSE(fs::exists(BackupPath(path_)));
}

TEST_F(EditSessionTest, WithBackupsOffNoOldFileIsKept) {
  ASSERT_EQ(session_.Change(0, WithPrice(0, "9")), std::nullopt);
  ASSERT_TRUE(session_.Save(false, false).Ok());
  EXPECT_FALSE(fs::exists(BackupPath(path_)));
}

}  // namespace
