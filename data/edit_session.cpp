/*
 * Keeps one data file under edit with its undo history and the disk copy it was last read from or
 * saved as. Insertions and changed records are checked first, then enter the file through the
 * history. Start comes before the rest, since it sets the path and contents they work on.
 */
#include "data/edit_session.h"

#include <utility>

void TEditSession::Start(std::string path, TDiskCopy read) {
  started_ = true;
  path_ = std::move(path);
  // Built before `read` is moved into disk_, which would take the bytes away.
  file_ = TWeaponFile(read.Bytes);
  disk_ = std::move(read);
  history_.Clear();
  backup_kept_ = false;
}

std::optional<TEditError> TEditSession::Checked(const TFileEdit& edit) {
  // The edit is tried on a copy, so a refused one leaves both file and history untouched.
  TWeaponFile after = file_;
  ApplyEdit(after, edit);
  if (auto error = CheckFile(file_, after)) return error;
  history_.Do(file_, edit);
  return std::nullopt;
}

std::optional<TEditError> TEditSession::Change(std::size_t index, const RecordBytes& after) {
  // An unchanged record adds no undo step.
  if (file_.Record(index) == after) return std::nullopt;
  if (auto error = CheckRecord(after)) return error;
  return Checked(TFileEdit::Change(index, file_.Record(index), after));
}

std::optional<TEditError> TEditSession::Insert(std::size_t index, const RecordBytes& record) {
  if (auto error = CheckRecord(record)) return error;
  return Checked(TFileEdit::Insert(index, record));
}

void TEditSession::Remove(std::size_t index) { history_.Do(file_, TFileEdit::Remove(index, file_.Record(index))); }

TSaveOutcome TEditSession::Saved(TSaveOutcome outcome) {
  // A failed save keeps the old disk copy and saved mark.
  if (!outcome.Ok()) return outcome;
  disk_ = outcome.Now;
  history_.MarkSaved();
  return outcome;
}

TSaveOutcome TEditSession::Save(bool overwrite_changed, bool backups) {
  // What another writer put there is kept rather than the session's own
  // earlier backup.
  const bool keep = backups && (!backup_kept_ || overwrite_changed);
  TSaveOutcome outcome = Saved(SaveWeaponFile({path_, file_.Bytes(), &disk_, overwrite_changed, keep}));
  // Set only once a backup was made, so until then each save with backups on asks for one.
  if (outcome.Backup) backup_kept_ = true;
  return outcome;
}

TSaveOutcome TEditSession::SaveAs(const std::string& path) {
  TSaveOutcome outcome = Saved(SaveWeaponFile({path, file_.Bytes(), nullptr, false, false}));
  // The session moves to the new path only after success; a failed attempt stays with the old
  // file.
  if (outcome.Ok()) {
    path_ = path;
    // Its old contents were given up when the user chose the name.
    backup_kept_ = true;
  }
  return outcome;
}
