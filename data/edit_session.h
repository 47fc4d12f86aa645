// One run's editing of a data file: the file as read, the edits made to it
// and undone, and its saves. The editor window shows it; the catalog is
// reloaded from `File().Bytes()` after every change.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "data/weapon_edit.h"
#include "data/weapon_file.h"

class TEditSession {
 public:
  // Begins again from a file as read from `path`: no edits, nothing saved.
  void Start(std::string path, TDiskCopy read);
  bool Started() const { return started_; }
  const std::string& Path() const { return path_; }
  const TWeaponFile& File() const { return file_; }

  // Each change is checked as a whole file (the record loads, at most 400
  // weapons and 64 attribute characters) and is one step of the history.
  // A change to the record as it is makes no step.
  std::optional<TEditError> Change(std::size_t index, const RecordBytes& after);
  std::optional<TEditError> Insert(std::size_t index, const RecordBytes& record);
  void Remove(std::size_t index);

  const TFileEdit* Undo() { return history_.Undo(file_); }
  const TFileEdit* Redo() { return history_.Redo(file_); }
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  // The file differs from what was last read or saved.
  bool Unsaved() const { return history_.Unsaved(); }

  // Writes the file where it was read. The first save that replaces it in
  // this session keeps the old one as NAME~ when `backups` is on; a file
  // changed on disk since it was read or saved is only replaced with
  // `overwrite_changed`, and then what it holds is kept as NAME~ too.
  TSaveOutcome Save(bool overwrite_changed, bool backups);
  // Writes it under another name, whatever that holds, which is then the
  // file edited.
  TSaveOutcome SaveAs(const std::string& path);

 private:
  std::optional<TEditError> Checked(const TFileEdit& edit);
  TSaveOutcome Saved(TSaveOutcome outcome);

  bool started_ = false;
  std::string path_;
  TDiskCopy disk_;  // the file as last read or written here
  TWeaponFile file_;
  TEditHistory history_;
  bool backup_kept_ = false;
};
