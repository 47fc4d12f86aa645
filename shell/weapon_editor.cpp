/*
 * Edits a data file held in memory by a session, and shows each edit by loading the whole catalog
 * again from the session's bytes. A command of the form goes through Run to a method that changes
 * the session, then to Reload, the client's ReloadCatalog and back to Show. While reloading_ is
 * set, the hooks the client calls on the way neither ask about unsaved edits nor start the session
 * again. Work can be at risk in two forms: typed but not applied (Pending), and applied but not
 * saved (Unsaved). Closing, or loading other data, must settle both.
 */
#include "shell/weapon_editor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "base/atomic_file.h"
#include "base/printf_text.h"
#include "base/profile.h"
#include "base/sjis.h"
#include "data/catalog.h"
#include "data/edit_recovery.h"
#include "data/reader.h"
#include "platform/file_name.h"
#include "platform/message_box.h"
#include "resources/ids.h"
#include "shell/command_families.h"
#include "shell/enable_rules.h"
#include "shell/file_choice.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"

namespace {

const TSjisText kCaption("武装の編集");
const TSjisText kUnsavedMark(" *");
const TSjisText kNoWeapon("（武装がありません。「新しい武装」で加えられます）");
const TSjisText kNoName("（名前なし）");
const TSjisText kAskDelete("No.%03d %s を削除しますか？");
const TSjisText kAskUnsaved("武装データの変更が保存されていません。保存しますか？");
const TSjisText kSaveButton("保存");
const TSjisText kDiscardButton("保存しない");
const TSjisText kCancelButton("キャンセル");
const TSjisText kAskOverwrite(
    "ファイル %s は読み込んだ後に変更されています。\n上書きしますか？（いまの内容は %s~ として残ります）");
const TSjisText kAskOverwriteNoBackup("ファイル %s は読み込んだ後に変更されています。\n上書きしますか？");
const TSjisText kChangedSinceLoad(
    "ファイル %s は読み込んだ後に変更されています。\nディスク上のファイルを読み込み直して編集しますか？");
const TSjisText kCannotEdit("ファイル %s を編集のために読むことができません。\n%s");
const TSjisText kSaveAsTitle("名前を付けて武装データを保存");
const TSjisText kDataFilter("武装ﾃﾞｰﾀ (*.dat)|*.dat|すべてのﾌｧｲﾙ (*.*)|*.*||");
const TSjisText kApplied("No.%03d に適用しました。");
const TSjisText kSaved("保存しました: %s");
const TSjisText kBackupKept("保存しました: %s（前のファイルは %s~）");
const TSjisText kAskRecover(
    "前回の終了時に保存されなかった %s の変更が残っています。\n編集に戻しますか？（いいえで破棄します）");
const TSjisText kRecovered("前回保存されなかった変更を戻しました（まだ保存していません）。");
const TSjisText kUndone("取り消しました。");
const TSjisText kRedone("やり直しました。");

// [Extras] keys.
constexpr const char* kOpenKey = "Editor";
constexpr const char* kRectKey = "EditorRect";
constexpr const char* kFlagsKey = "Editorflags";
constexpr const char* kBackupKey = "EditBackup";

// The pattern's directives filled; texts are passed as C strings.
template <class... Args>
std::string Formatted(const TSjisText& pattern, Args... args) {
  std::string text;
  AppendFormatted(text, pattern.c_str(), args...);
  return text;
}

const char* ProgramName() {
  const TApplication* app = TApplication::Current();
  return app ? app->GetName() : "";
}

std::string DataFilePath() {
  const TProgram* program = TProgram::Current();
  return program && program->OpenFileData.FileName ? program->OpenFileData.FileName : "";
}

void OpenEditor(TVkClient& client, unsigned) { TWeaponEditor::Of(client).Open(); }

constexpr TAdditionCommand kCommands[] = {
    {CM_EDIT_WEAPONS, "editing", "武装を編集(&M)...",
     "選択している武装の値を変更する。武装の追加・複製・削除とデータファイルへの保存もできる", OpenEditor, WhileLoaded},
};

}  // namespace

// --- the editor

std::span<const TAdditionCommand> TWeaponEditor::Commands() { return kCommands; }

TWeaponEditor& TWeaponEditor::Of(const TVkClient& client) { return client.Additions().Get<TWeaponEditor>(); }

// With no weapon shown the form has no record to apply to, so what it holds does not count.
bool TWeaponEditor::Pending() const { return form_ && weapon_ >= 0 && form_->Pending(); }

void TWeaponEditor::Tell(const std::string& sjis) const { ::Tell(Client().GetHandle(), sjis); }

bool TWeaponEditor::StartSession() {
  const std::string path = DataFilePath();
  const std::string shown = FileNameToSjis(path.c_str());
  TFileRead read = ReadDiskCopy(path);
  // A missing file can come back as a good read whose stamp says it does not exist; it is made an
  // error here, so that no session starts on it.
  if (read.Ok && !read.Copy.Stamp.Exists) read = {false, std::strerror(ENOENT), {}};
  if (!read.Ok) {
    Tell(Formatted(kCannotEdit, shown.c_str(), EncodeSjisReplacing(read.Error).c_str()));
    return false;
  }
  // The editor starts from the bytes the catalog was loaded from; a file
  // that holds others now is loaded again first, if the user agrees.
  const TWeaponFile file(read.Copy.Bytes);
  // The file may hold more records than were loaded: with 405 in the file and 400 in the catalog,
  // the first 400 are compared. Fewer than WeaponCount cannot match, and the loop then does not
  // run, which keeps Record within range.
  bool same = file.Count() >= static_cast<std::size_t>(WeaponCount);
  for (int16_t i = 0; same && i < WeaponCount; ++i)
    same = std::memcmp(file.Record(static_cast<std::size_t>(i)).data(), FileRecords[i], kRecordSize) == 0;
  if (!same && MessageBox(Client().GetHandle(), Formatted(kChangedSinceLoad, shown.c_str()).c_str(), ProgramName(),
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // The session starts before the reload, which takes its bytes from there. If the catalog cannot
  // be replaced the session is dropped again, as its file would not be the one shown.
  session_.Start(path, std::move(read.Copy));
  if (!same && !Reload(Client().ChosenWeapon())) {
    session_ = TEditSession();
    return false;
  }
  return true;
}

void TWeaponEditor::Make() {
  if (frame_) return;
  form_ = new TEditorForm([this](TEditorCommand command) { Run(command); });
  auto* frame = new TVkChild(Client(), kCaption.c_str(), form_, false);
  frame->SetIcon(Client().GetModule(), IDI_CATALOG);
  // Until the user places it: its whole form, at the right of the client
  // area, clear of the catalog's windows where the area is wide enough.
  const int w = form_->NeededWidth() + 12, h = form_->NeededHeight() + 32;
  // In a client area 1000 wide, a form needing 400 gets w = 412 and starts at 588; in one 300 wide
  // the difference is negative and the form starts at 0.
  const int x = std::max(0, Client().GetWindowRect().Width() - w);
  if (ReadPlacement(*frame, kRectKey, kFlagsKey, Numbers({x, 0, w, h}).c_str(), kExtrasSection))
    frame->Attr.Style |= WS_MINIMIZE;
  frame->Create();
  form_->SetContentSize(form_->NeededWidth(), form_->NeededHeight());
  frame_ = frame;
}

void TWeaponEditor::Open() {
  // A session is needed before the window is made, so a refused start leaves no empty editor
  // behind.
  if (!session_.Started() && !StartSession()) return;
  Make();
  // Values typed and not applied survive a second Open. With no line chosen the first weapon is
  // shown, and Show turns that 0 into "none" when the catalog is empty.
  if (!Pending()) Show(Client().ChosenWeapon() >= 0 ? Client().ChosenWeapon() : 0);
  if (frame_->IsIconic()) frame_->Show(SW_RESTORE);
  frame_->Activate();
  form_->ControlOf("Name")->SetFocus();
}

void TWeaponEditor::Show(int weapon) {
  if (!form_) return;
  // Any index out of range, and any index without a session, becomes -1, which the other methods
  // test before they touch a record.
  weapon_ = session_.Started() && weapon >= 0 && weapon < WeaponCount ? weapon : -1;
  if (weapon_ < 0) {
    form_->Fill(nullptr, kNoWeapon.str());
  } else {
    // The name comes from the loaded tables and the fields from the session's file, so both must
    // hold the same weapons: after an edit, Show has to follow the reload.
    const std::string_view name = FieldText(WeaponTable[weapon_]->Name);
    char number[24];  // room for any int, though weapons number at most 400
    std::snprintf(number, sizeof number, "No.%03d  ", weapon_ + 1);
    form_->Fill(&session_.File().Record(static_cast<std::size_t>(weapon_)),
                number + (name.empty() ? kNoName.str() : std::string(name)));
  }
  // Set again at each Show, since an edit, an undo or a redo changes what can be undone and
  // redone.
  form_->EnableCommands(session_.Started(), weapon_ >= 0, session_.CanUndo(), session_.CanRedo());
}

bool TWeaponEditor::Reload(int weapon) {
  TCatalog catalog = ReadCatalogBytes(session_.File().Bytes(), session_.Path());
  // Records past the 400th were told of at the load; each edit keeps them.
  catalog.Outcome.Notice.clear();
  // Covers the choosing of the weapon as well as the reload: ChoiceChanged would otherwise refill
  // the form midway. It must be cleared on every way out.
  reloading_ = true;
  const bool replaced = Client().ReloadCatalog(std::move(catalog));
  // WeaponCount is the new one here. After the last of 10 weapons is deleted, index 9 becomes 8;
  // in an empty catalog it becomes -1, and nothing is chosen.
  weapon = std::min(weapon, WeaponCount - 1);
  if (replaced && weapon >= 0) Client().ChooseWeapon(static_cast<int16_t>(weapon));
  reloading_ = false;
  Show(weapon);
  MarkCaption();
  return replaced;
}

// Called after the session has taken an edit. If the reload fails, Undo brings the session back to
// the bytes the catalog still holds, and the second Reload shows them.
void TWeaponEditor::Changed(int weapon) {
  // A catalog that could not take the edit keeps the file as it was.
  if (!Reload(weapon) && session_.Undo()) Reload(weapon_);
}

void TWeaponEditor::Apply() {
  if (weapon_ < 0) return;
  // A copy, so that a value the form refuses leaves the session's record untouched. After a
  // refusal the form is not refilled and Pending stays true, by which KeepsNothingUnsaved knows
  // that Apply failed.
  RecordBytes record = session_.File().Record(static_cast<std::size_t>(weapon_));
  if (auto error = form_->Collect(record)) return Tell(EncodeSjisReplacing(JapaneseText(*error)));
  // Typed back to what it was: nothing to apply.
  if (record == session_.File().Record(static_cast<std::size_t>(weapon_))) return Show(weapon_);
  if (auto error = session_.Change(static_cast<std::size_t>(weapon_), record))
    return Tell(EncodeSjisReplacing(JapaneseText(*error)));
  // Kept aside because the reload sets weapon_ anew, while the status names the weapon that was
  // applied.
  const int weapon = weapon_;
  Changed(weapon);
  form_->SetStatus(Formatted(kApplied, weapon + 1));
}

// Fills the form again from the session's record, which drops the typed values and leaves applied
// edits alone.
void TWeaponEditor::Revert() { Show(weapon_); }

void TWeaponEditor::NewWeapon() {
  // The count is the index after the last record: in a file of 10 the new weapon gets index 10 and
  // is shown as No.011.
  const std::size_t at = session_.File().Count();
  if (auto error = session_.Insert(at, NewWeaponRecord())) return Tell(EncodeSjisReplacing(JapaneseText(*error)));
  Changed(static_cast<int>(at));
}

void TWeaponEditor::Copy() {
  if (weapon_ < 0) return;
  // The copy goes right behind its original: weapon 4 is copied to index 5, the later ones move up
  // by one, and the copy is shown.
  const auto at = static_cast<std::size_t>(weapon_) + 1;
  if (auto error = session_.Insert(at, session_.File().Record(at - 1)))
    return Tell(EncodeSjisReplacing(JapaneseText(*error)));
  Changed(static_cast<int>(at));
}

void TWeaponEditor::Delete() {
  if (weapon_ < 0) return;
  const std::string name(FieldText(WeaponTable[weapon_]->Name));
  if (MessageBox(Client().GetHandle(), Formatted(kAskDelete, weapon_ + 1, name.c_str()).c_str(), ProgramName(),
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The index now belongs to the weapon that followed, so that one is shown next; when the last
  // was deleted, Reload steps back to the new last.
  const int weapon = weapon_;
  session_.Remove(static_cast<std::size_t>(weapon));
  Changed(weapon);
}

namespace {

// The weapon an undone or redone edit leaves to show: the one changed or
// put back, or the one before the place a weapon left.
int WeaponOf(const TFileEdit& edit, bool undone) {
  const int index = static_cast<int>(edit.Index);
  // A weapon leaves the file when an insertion is undone or a removal redone. Undoing an insertion
  // at 5 shows 4, redoing it shows 5; at 0 there is none before it, so 0 stays.
  const bool left = edit.Kind == (undone ? TFileEdit::TKind::Insert : TFileEdit::TKind::Remove);
  return left ? std::max(index - 1, 0) : index;
}

}  // namespace

void TWeaponEditor::Undo() {
  const TFileEdit* edit = session_.Undo();
  if (!edit) return;
  // Worked out from the edit at once, before a further call on the session.
  const int weapon = WeaponOf(*edit, true);
  // If the catalog cannot take the result, the opposite step puts the session back in agreement
  // with it, and no success is reported.
  if (!Reload(weapon) && session_.Redo()) return (void)Reload(weapon);
  if (form_) form_->SetStatus(kUndone.str());
}

// The mirror of Undo, with Undo as the way back when the reload fails.
void TWeaponEditor::Redo() {
  const TFileEdit* edit = session_.Redo();
  if (!edit) return;
  const int weapon = WeaponOf(*edit, false);
  if (!Reload(weapon) && session_.Undo()) return (void)Reload(weapon);
  if (form_) form_->SetStatus(kRedone.str());
}

bool TWeaponEditor::Save() {
  if (!session_.Started()) return false;
  const bool backups = ReadExtraFlag(kBackupKey, true);
  const std::string shown = FileNameToSjis(session_.Path().c_str());
  // The first try does not overwrite a file that was changed on disk since it was read; only the
  // user's yes leads to the second, which does.
  TSaveOutcome saved = session_.Save(false, backups);
  if (saved.Status == TSaveOutcome::TStatus::ChangedOnDisk) {
    const std::string question = backups ? Formatted(kAskOverwrite, shown.c_str(), shown.c_str())
                                         : Formatted(kAskOverwriteNoBackup, shown.c_str());
    if (MessageBox(Client().GetHandle(), question.c_str(), ProgramName(), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    saved = session_.Save(true, backups);
  }
  if (!saved.Ok()) {
    TellSaveFailed(Client(), session_.Path(), TWriteResult{false, saved.Error});
    return false;
  }
  MarkCaption();
  if (form_) {
    // Goes by whether a backup was made, not by whether one was wanted.
    form_->SetStatus(saved.Backup ? Formatted(kBackupKept, shown.c_str(), shown.c_str())
                                  : Formatted(kSaved, shown.c_str()));
  }
  return true;
}

bool TWeaponEditor::SaveAs() {
  if (!session_.Started()) return false;
  // In the folder another data file was last chosen from, as the other
  // data file's commands open, the file's own name proposed.
  const std::string& edited = session_.Path();
  // "dir/a.dat" gives "a.dat". Without a slash rfind returns npos, and npos + 1 wraps to 0, so the
  // whole path is proposed. The string must outlive kind, which keeps a pointer into it.
  const std::string proposed = edited.substr(edited.rfind('/') + 1);
  const TFileKind kind{kSaveAsTitle.c_str(), kDataFilter.c_str(), proposed.c_str(), "DataFolder", false};
  const std::optional<TChosenFile> chosen = AskSaveFile(Client(), kind);
  if (!chosen) return false;
  const std::string& path = chosen->Path;
  const TSaveOutcome saved = session_.SaveAs(path);
  if (!saved.Ok()) {
    TellSaveFailed(Client(), path, TWriteResult{false, saved.Error});
    return false;
  }
  // The file saved is the one loaded from now on.
  if (TProgram* program = TProgram::Current()) program->OpenFileData.SetFileName(path.c_str());
  MarkCaption();
  if (form_) form_->SetStatus(Formatted(kSaved, FileNameToSjis(path.c_str()).c_str()));
  return true;
}

// The results of Save and SaveAs are dropped, as both have told the user already;
// KeepsNothingUnsaved is the one that needs Save's.
void TWeaponEditor::Run(TEditorCommand command) {
  switch (command) {
    case TEditorCommand::Apply:
      return Apply();
    case TEditorCommand::Revert:
      return Revert();
    case TEditorCommand::New:
      return NewWeapon();
    case TEditorCommand::Copy:
      return Copy();
    case TEditorCommand::Delete:
      return Delete();
    case TEditorCommand::Undo:
      return Undo();
    case TEditorCommand::Redo:
      return Redo();
    case TEditorCommand::Save:
      Save();
      return;
    case TEditorCommand::SaveAs:
      SaveAs();
      return;
  }
}

void TWeaponEditor::MarkCaption() const {
  TVkChild* list = Client().ListChild;
  if (!list) return;
  std::string caption = list->GetWindowTextString();
  // The old mark is taken off before one is added, so repeated calls leave a single mark and a
  // saved file none.
  if (caption.ends_with(kUnsavedMark.str())) caption.resize(caption.size() - kUnsavedMark.size());
  if (Unsaved()) caption += kUnsavedMark.str();
  list->SetWindowText(caption.c_str());
}

// True lets the close or the replacement go on, false stops it. On an ending program the edits are
// kept for the next start instead of being asked about.
bool TWeaponEditor::KeepsNothingUnsaved() {
  // Ended by a signal or the session, nobody is there to answer.
  const TApplication* app = TApplication::Current();
  if (app && app->IsEnding()) {
    KeepForRecovery();
    return true;
  }
  if (!Pending() && !Unsaved()) return true;
  const int answer = AskChoice(Client().GetHandle(), kAskUnsaved.c_str(), ProgramName(), MB_ICONQUESTION,
                               {kSaveButton.c_str(), kDiscardButton.c_str(), kCancelButton.c_str()});
  // Answers count the buttons from 0: 1 gives the edits up, 0 saves, and any other is taken as
  // cancel.
  if (answer == 1) return true;
  if (answer != 0) return false;
  if (Pending()) {
    // Typed values must enter the session first, since Save writes only what the session holds.
    Apply();
    if (Pending()) return false;  // refused, and told why
  }
  return Save();
}

namespace {

// Compares device and inode, so a relative path, an absolute one and a link to the same file all
// match. A file that cannot be found matches nothing, and its kept edits wait.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat one {};
  struct stat other {};
  return stat(a.c_str(), &one) == 0 && stat(b.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

}  // namespace

void TWeaponEditor::KeepForRecovery() {
  if (!session_.Started() || (!Pending() && !Unsaved())) return;
  // A copy, so adding the typed values leaves the session and its undo steps as they are.
  TWeaponFile file = session_.File();
  // Values typed and not applied are kept too, where the record takes them.
  if (Pending()) {
    RecordBytes record = file.Record(static_cast<std::size_t>(weapon_));
    // Both calls return an error when they refuse. Then the typed values are left out, and the
    // edits applied earlier are still kept.
    if (!form_->Collect(record) && !CheckRecord(record)) file.Replace(static_cast<std::size_t>(weapon_), record);
  }
  // The next start may run in another folder.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(session_.Path(), error);
  // Where no absolute path can be formed, the session's own path is written.
  WriteRecovery(ProfilePath(kRecoveryFile), {error ? session_.Path() : absolute.string(), file.Bytes()});
}

void TWeaponEditor::OfferRecovery() {
  const std::string kept = ProfilePath(kRecoveryFile);
  const std::optional<TRecovery> recovery = ReadRecovery(kept);
  // Edits of another file wait for a start on that one.
  if (!recovery || !SameFile(recovery->Path, DataFilePath())) return;
  const std::string shown = FileNameToSjis(recovery->Path.c_str());
  const bool wanted = MessageBox(Client().GetHandle(), Formatted(kAskRecover, shown.c_str()).c_str(), ProgramName(),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (!wanted) {
    // Removed when declined, so the same edits are not offered at the next load.
    unlink(kept.c_str());
    return;
  }
  // A file that cannot be edited now keeps them for a later start.
  if (!session_.Started() && !StartSession()) return;
  // The kept file as edits of the one on disk, each undoable, none saved.
  const TWeaponFile recovered(recovery->Bytes);
  // Both counts are taken before the edits, which change the session's own. With 10 on disk and 12
  // kept, record 3 differing, this makes one change at 3 and insertions at 10 and 11, and first is
  // 3.
  const std::size_t had = session_.File().Count(), has = recovered.Count();
  std::size_t first = std::min(had, has);  // the first weapon changed, shown
  std::optional<TEditError> refused;
  for (std::size_t i = 0; !refused && i < std::min(had, has); ++i) {
    if (recovered.Record(i) == session_.File().Record(i)) continue;
    first = std::min(first, i);
    refused = session_.Change(i, recovered.Record(i));
  }
  for (std::size_t i = had; !refused && i < has; ++i) refused = session_.Insert(i, recovered.Record(i));
  // From the end backwards, so no removal shifts a record still to go: with 12 on disk and 10
  // kept, 11 goes and then 10.
  for (std::size_t i = had; !refused && i > has; --i) session_.Remove(i - 1);
  if (refused) Tell(EncodeSjisReplacing(JapaneseText(*refused)));
  // Makes the form, which the status below needs; the reload then brings the recovered records
  // into the catalog.
  Open();
  // The cap keeps the index within what the catalog can hold; Reload lowers it further to the last
  // weapon there is.
  Reload(static_cast<int>(std::min<std::size_t>(first, kMaxWeapons - 1)));
  form_->SetStatus(kRecovered.str());
  unlink(kept.c_str());
}

void TWeaponEditor::CatalogShown() {
  // Offered whether or not the editor was open at the last close.
  OfferRecovery();
  if (!ReadExtraFlag(kOpenKey, false)) return;
  Open();
  // The list stays the active window, as the catalog windows leave it.
  if (Client().ListChild) Client().ListChild->Activate();
}

// The editor's own reload passes unasked: it carries the very edits that are unsaved, so each
// Apply would otherwise raise the question.
bool TWeaponEditor::CanReplaceCatalog() { return reloading_ || KeepsNothingUnsaved(); }

void TWeaponEditor::CatalogReplaced(const std::vector<int16_t>&) {
  if (reloading_) return;
  // Another file took the edited one's place: its edits were saved or given
  // up, and the editor goes on with the new file.
  session_ = TEditSession();
  // Without a window no session is started; Open does it when the editor is wanted. If the start
  // is refused here, Show finds no session and empties the form.
  if (frame_) StartSession();
  Show(Client().ChosenWeapon());
  MarkCaption();
  // The kept edits may belong to the file that has just been loaded.
  OfferRecovery();
}

void TWeaponEditor::ChoiceChanged() {
  // While typed values wait, the form stays on its weapon though the list has moved on, so weapon_
  // can differ from the chosen one.
  if (reloading_ || !form_ || Pending()) return;
  Show(Client().ChosenWeapon());
}

// FillList has just written a fresh caption without the unsaved mark.
void TWeaponEditor::ListFilled() { MarkCaption(); }

bool TWeaponEditor::CanClose() { return KeepsNothingUnsaved(); }

void TWeaponEditor::WriteSettings(TSettingsWrites& writes) const {
  // An editor that was opened counts as open even when minimised, since closing its frame only
  // minimises it.
  writes.Write(kExtrasSection, kOpenKey, frame_ ? "1" : "0");
  // Written back as read, so the key stands in the settings with its default 1 even if it was
  // never set.
  writes.Write(kExtrasSection, kBackupKey, ReadExtraFlag(kBackupKey, true) ? "1" : "0");
  if (frame_) WritePlacement(writes, *frame_, kRectKey, kFlagsKey, kExtrasSection);
}
