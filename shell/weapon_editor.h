// The weapon editor 武装の編集 (780..799): every field of one weapon of the
// loaded data file as its type allows, weapons added, copied and removed,
// each change undone and redone without limit, and the file saved without
// losing a byte the editor does not show. Made on first use, it follows the
// list's chosen weapon while nothing typed waits to be applied; each change
// reloads the catalog from the edited bytes, as if that file had been loaded.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/edit_session.h"
#include "shell/addition.h"
#include "shell/editor_form.h"
class TVkChild;

class TWeaponEditor : public TAddition {
 public:
  using TAddition::TAddition;
  static std::span<const TAdditionCommand> Commands();
  static TWeaponEditor& Of(const TVkClient& client);

  TVkChild* Frame() const { return frame_; }
  TEditorForm* Form() const { return form_; }
  const TEditSession& Session() const { return session_; }
  // The record index the editor shows, -1 for none.
  int Weapon() const { return weapon_; }
  // Typed values wait to be applied.
  bool Pending() const;
  // Applied edits wait to be saved.
  bool Unsaved() const { return session_.Started() && session_.Unsaved(); }

  // 武装を編集: the list's chosen weapon in the editor.
  void Open();
  // What the editor's buttons and keys do.
  void Apply();
  void Revert();
  void NewWeapon();
  void Copy();
  void Delete();
  void Undo();
  void Redo();
  // False when nothing was saved (refused, failed or cancelled).
  bool Save();
  bool SaveAs();
  void Run(TEditorCommand command);

  void CatalogShown() override;
  // Asks 保存 / 保存しない / キャンセル while anything is not saved, before
  // another file is loaded or the program closes; キャンセル keeps both.
  bool CanReplaceCatalog() override;
  void CatalogReplaced(const std::vector<int16_t>& matched) override;
  void ChoiceChanged() override;
  void ListFilled() override;
  bool CanClose() override;
  void WriteSettings(TSettingsWrites& writes) const override;

 private:
  bool StartSession();
  void Make();
  void Show(int weapon);
  // The catalog as if the edited file had been loaded, the list's choice on
  // `weapon` and the editor showing it; false when the catalog could not
  // take it (told already).
  bool Reload(int weapon);
  // After an edit of the session: reloaded, or the edit undone.
  void Changed(int weapon);
  bool KeepsNothingUnsaved();
  // An end by a signal or the session: what is not saved goes to the
  // recovery file, never to the data file.
  void KeepForRecovery();
  // Edits a signal's end kept for the file just loaded: offered back, and
  // taken into the editor unsaved or given up as the user answers.
  void OfferRecovery();
  void MarkCaption() const;
  void Tell(const std::string& sjis) const;

  TVkChild* frame_ = nullptr;
  TEditorForm* form_ = nullptr;
  TEditSession session_;
  int weapon_ = -1;
  bool reloading_ = false;
};
