// A weapon data file as the editor and `vkcat set/add/remove` change it: the
// file's own bytes, record by record, so that every byte nobody asked to
// change goes back to the disk as it was read. Saving checks that the file
// on disk is still the one that was read, keeps the old one as NAME~ when
// asked, and replaces the file through the atomic writer.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_writer.h"

// Larger files are refused: the whole file is held to be written back.
constexpr std::size_t kMaxEditedFileBytes = 64u << 20;

class TWeaponFile {
 public:
  TWeaponFile() = default;
  explicit TWeaponFile(std::string_view bytes);

  std::string Bytes() const;
  // Whole records; the viewer loads the first 400 of them.
  std::size_t Count() const { return records_.size(); }
  const RecordBytes& Record(std::size_t i) const { return records_[i]; }
  void Replace(std::size_t i, const RecordBytes& record) { records_[i] = record; }
  void Insert(std::size_t i, const RecordBytes& record);
  void Remove(std::size_t i);
  // A last piece shorter than a record: no weapon, but kept after the last one.
  const std::string& Trailer() const { return trailer_; }

  bool operator==(const TWeaponFile&) const = default;

 private:
  std::vector<RecordBytes> records_;
  std::string trailer_;
};

// What a file on disk was when it was read or written: the same name may
// since hold another file, or this one changed.
struct TFileStamp {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};

  bool operator==(const TFileStamp& o) const {
    return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
           Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec;
  }
};

// A file as this program last read or wrote it.
struct TDiskCopy {
  TFileStamp Stamp;
  std::string Bytes;
};

struct TFileRead {
  bool Ok = false;
  std::string Error;  // a system error text or one of ours, when not ok
  TDiskCopy Copy;     // a missing file reads as not existing, without error
};

// Reads a regular file whole (at most kMaxEditedFileBytes); a name that
// does not exist is no error.
TFileRead ReadDiskCopy(const std::string& path);

struct TSaveRequest {
  std::string Path;
  std::string Bytes;
  // The file as it was read or last saved; null for a name never read (a
  // save under another name), which is then replaced whatever it holds.
  const TDiskCopy* Expected = nullptr;
  // Write even when the file changed on disk since `expected`.
  bool OverwriteChanged = false;
  // Keep the file being replaced as NAME~ first.
  bool KeepBackup = false;
};

struct TSaveOutcome {
  enum class TStatus { Saved, ChangedOnDisk, Failed };
  TStatus Status = TStatus::Failed;
  std::string Error;    // when Failed: why, in the writer's words
  bool Backup = false;  // NAME~ was written, even when the save then failed
  TDiskCopy Now;        // when Saved: the file as written, for the next save
  bool Ok() const { return Status == TStatus::Saved; }
};

// The name a file's backup is kept under.
std::string BackupPath(const std::string& path);

// Nothing is written unless the whole save can go ahead: a changed file is
// told, not replaced; a backup that cannot be written stops the save.
TSaveOutcome SaveWeaponFile(const TSaveRequest& request);
