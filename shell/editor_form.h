// The form of the weapon editor: one control a field of the record, laid
// out from the field table in two columns, a row a series of nine and the
// comment, with the editor's buttons below. It knows which fields the user
// changed: a control left alone never writes its field back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/weapon_edit.h"
#include "platform/controls.h"
#include "platform/panel.h"

// What the form's buttons and keys ask of the editor.
enum class TEditorCommand { Apply, Revert, New, Copy, Delete, Undo, Redo, Save, SaveAs };

// One field of the record and the control that shows it.
struct TFieldControl {
  const TEditField* Field;
  TWindow* Control;
  TStatic* Caption;   // null for a distance of a row
  std::string Shown;  // the value the control held when filled: untouched while equal
};

class TEditorForm : public TPanel {
 public:
  using TRun = std::function<void(TEditorCommand)>;
  explicit TEditorForm(TRun run);
  // The size it needs, in pixels.
  int NeededWidth() const;
  int NeededHeight() const;

  // Shows a record, or nothing: every control holds its value untouched.
  void Fill(const RecordBytes* record, const std::string& header);
  bool Pending() const;
  // Sets each field the user changed; on a refused value the field keeps
  // the keyboard and the record is as it was.
  std::optional<TEditError> Collect(RecordBytes& record) const;
  void SetStatus(const std::string& sjis);
  void EnableCommands(bool editing, bool weapon, bool undo, bool redo);

  // The control of a field by its dump name.
  TWindow* ControlOf(std::string_view field) const;

  void SetupWindow() override;
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;
  // Enter, Ctrl+Z, Ctrl+Y and Ctrl+S from any of its controls.
  bool EditorKey(unsigned vk, bool shift, bool ctrl, bool alt);

 private:
  void Build();
  std::string ValueOf(const TFieldControl& c) const;
  void SetValue(TFieldControl& c, const RecordBytes& record);
  void ShowLoadedInduction();
  void EnableHandKind();
  const TFieldControl* Find(std::string_view field) const;

  TRun run_;
  std::vector<TFieldControl> fields_;
  std::vector<TButton*> buttons_;
  TStatic* header_ = nullptr;
  TStatic* status_ = nullptr;
  TStatic* induction_ = nullptr;
  bool filling_ = false;
};
