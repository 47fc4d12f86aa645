/*
 * Holds a weapon file in memory as fixed-size records plus leftover bytes, and reads and saves it
 * on disk. SaveWeaponFile compares the disk with the copy the caller expects, writes the backup,
 * and then replaces the file, in that order. On success it returns the new stamp and bytes, in the
 * same form as the expected copy.
 */
#include "data/weapon_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/atomic_file.h"
#include "base/small_file.h"

TWeaponFile::TWeaponFile(std::string_view bytes) {
  // Rounds down, and the rest goes to trailer_, so Bytes gives an unedited file back unchanged.
  // With 180-byte records, 400 bytes make 2 records and a trailer of 40.
  const std::size_t count = bytes.size() / kRecordSize;
  records_.resize(count);
  for (std::size_t i = 0; i < count; ++i) std::memcpy(records_[i].data(), bytes.data() + i * kRecordSize, kRecordSize);
  trailer_ = bytes.substr(count * kRecordSize);
}

std::string TWeaponFile::Bytes() const {
  std::string bytes;
  bytes.reserve(records_.size() * kRecordSize + trailer_.size());
  for (const RecordBytes& record : records_) bytes.append(reinterpret_cast<const char*>(record.data()), kRecordSize);
  return bytes + trailer_;
}

// An i equal to the count appends; a larger one is undefined behaviour.
void TWeaponFile::Insert(std::size_t i, const RecordBytes& record) {
  records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(i), record);
}

void TWeaponFile::Remove(std::size_t i) { records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i)); }

namespace {

TFileStamp StampOf(const struct stat& st) { return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

TSaveOutcome Failed(std::string error) {
  TSaveOutcome outcome;
  outcome.Error = std::move(error);
  return outcome;
}

}  // namespace

TFileRead ReadDiskCopy(const std::string& path) {
  const TSmallFile file = ReadSmallFile(path, kMaxEditedFileBytes);
  TFileRead read;
  if (!file.Ok) {
    // A missing file is a good read with an empty copy, so saving to a new path is not stopped
    // here.
    read.Ok = file.ErrorNumber == ENOENT;
    if (!read.Ok) read.Error = file.Error;
    return read;
  }
  read.Ok = true;
  read.Copy = {StampOf(file.Info), file.Bytes};
  return read;
}

std::string BackupPath(const std::string& path) { return path + "~"; }

TSaveOutcome SaveWeaponFile(const TSaveRequest& request) {
  TFileRead current;
  if (request.Expected || request.KeepBackup) {
    current = ReadDiskCopy(request.Path);
    if (!current.Ok) return Failed(current.Error);
  }
  // Either difference counts: the bytes catch a rewrite that left the stamp alike, and the stamp
  // catches a replacement with equal bytes.
  if (request.Expected && !request.OverwriteChanged &&
      (current.Copy.Stamp != request.Expected->Stamp || current.Copy.Bytes != request.Expected->Bytes)) {
    TSaveOutcome changed;
    changed.Status = TSaveOutcome::TStatus::ChangedOnDisk;
    return changed;
  }
  TSaveOutcome outcome;
  if (request.KeepBackup && current.Copy.Stamp.Exists) {
    // The backup is no wider open than the file it keeps.
    struct stat st;
    // The mask drops execute and special bits, so 0755 gives 0644.
    const mode_t mode = ::stat(request.Path.c_str(), &st) == 0 ? st.st_mode & 0666 : 0600;
    const std::string backup = BackupPath(request.Path);
    const TWriteResult kept = WriteFileAtomically(backup, current.Copy.Bytes, mode);
    // Returns before the real file is touched, so a failed backup leaves it as it was.
    if (!kept.Ok) return Failed("the old file cannot be kept as " + backup + ": " + kept.Error);
    outcome.Backup = true;
  }
  const TWriteResult written = WriteFileAtomically(request.Path, request.Bytes);
  if (!written.Ok) {
    outcome.Error = written.Error;
    return outcome;
  }
  outcome.Status = TSaveOutcome::TStatus::Saved;
  struct stat st;
  if (::stat(request.Path.c_str(), &st) == 0) outcome.Now.Stamp = StampOf(st);
  outcome.Now.Bytes = request.Bytes;
  return outcome;
}
