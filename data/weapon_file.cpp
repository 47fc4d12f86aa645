#include "data/weapon_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/atomic_file.h"
#include "base/small_file.h"

TWeaponFile::TWeaponFile(std::string_view bytes) {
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

void TWeaponFile::Insert(std::size_t i, const RecordBytes& record) {
  records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(i), record);
}

void TWeaponFile::Remove(std::size_t i) { records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i)); }

namespace {

TFileStamp StampOf(const struct stat& st) { return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

TSaveOutcome Failed(std::string error) {
  TSaveOutcome outcome;
  outcome.error = std::move(error);
  return outcome;
}

}  // namespace

TFileRead ReadDiskCopy(const std::string& path) {
  const SmallFile file = ReadSmallFile(path, kMaxEditedFileBytes);
  TFileRead read;
  if (!file.ok) {
    read.ok = file.error_number == ENOENT;
    if (!read.ok) read.error = file.error;
    return read;
  }
  read.ok = true;
  read.copy = {StampOf(file.info), file.bytes};
  return read;
}

std::string BackupPath(const std::string& path) { return path + "~"; }

TSaveOutcome SaveWeaponFile(const TSaveRequest& request) {
  TFileRead current;
  if (request.expected || request.keep_backup) {
    current = ReadDiskCopy(request.path);
    if (!current.ok) return Failed(current.error);
  }
  if (request.expected && !request.overwrite_changed &&
      (current.copy.stamp != request.expected->stamp || current.copy.bytes != request.expected->bytes)) {
    TSaveOutcome changed;
    changed.status = TSaveOutcome::Status::ChangedOnDisk;
    return changed;
  }
  TSaveOutcome outcome;
  if (request.keep_backup && current.copy.stamp.exists) {
    // The backup is no wider open than the file it keeps.
    struct stat st;
    const mode_t mode = ::stat(request.path.c_str(), &st) == 0 ? st.st_mode & 0666 : 0600;
    const std::string backup = BackupPath(request.path);
    const WriteResult kept = WriteFileAtomically(backup, current.copy.bytes, mode);
    if (!kept.ok) return Failed("the old file cannot be kept as " + backup + ": " + kept.error);
    outcome.backup = true;
  }
  const WriteResult written = WriteFileAtomically(request.path, request.bytes);
  if (!written.ok) {
    outcome.error = written.error;
    return outcome;
  }
  outcome.status = TSaveOutcome::Status::Saved;
  struct stat st;
  if (::stat(request.path.c_str(), &st) == 0) outcome.now.stamp = StampOf(st);
  outcome.now.bytes = request.bytes;
  return outcome;
}
