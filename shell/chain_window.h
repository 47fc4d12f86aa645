// The chain window 手順の一覧 (743..751): the steps from every weapon to the
// current list, one line each in the chain file's words with the number of
// weapons after it. The list window always shows the list after the chosen
// line, its caption saying so while that is not the last; Escape, Enter and
// any step from the menus go back to the last. Its lines are changed,
// deleted, moved and disabled, each edit replayed from every weapon, and
// Ctrl+Z and Ctrl+Y undo and redo edits and steps alike, without limit.
// 手順を保存 and 手順を実行 (740, 741) save and run its chain; its place,
// and whether it was open, are kept in [Extras].
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "selection/chain_editor.h"
#include "shell/addition.h"
#include "text/chain_text.h"

class TListBox;
class TVkChild;

class TChainWindow : public TAddition {
 public:
  using TAddition::TAddition;
  static std::span<const TAdditionCommand> Commands();
  // The rows of its own context menu (IDM_CHAIN_CONTEXT).
  static std::span<const TAdditionCommand> WindowCommands();
  static TChainWindow& Of(const TVkClient& client);

  // The window's frame and its lines, or null until first shown.
  TVkChild* Frame() const { return frame_; }
  TListBox* LineList() const { return lines_; }
  bool Shown() const;
  // Shown (made if need be) with the keyboard, or hidden when shown.
  void Toggle();
  const TChainEditor& Editor() const { return editor_; }
  // The step on the chosen line: none on the line of every weapon.
  std::optional<std::size_t> ChosenStep() const;

  // The user chose a line: the list after it.
  void LineChosen();
  // The list after the last step, its line chosen.
  void ToTheEnd();
  // The chosen step's dialogs asked again (then the last line), deleted,
  // moved by one, disabled or enabled again; undo and redo.
  void Change();
  void Remove();
  void Move(int by);
  void ToggleDisabled();
  void Undo();
  void Redo();
  // 手順を保存 and the window's 保存; 手順を実行, whose chain the window shows.
  void Save();
  void Run();

  void CatalogShown() override;
  void CatalogReplaced(const std::vector<int16_t>& matched) override;
  void ListFilled() override;
  void BeforeStep() override;
  void FontChanged(const TFont& font) override;
  void WriteSettings(TSettingsWrites& writes) const override;

 private:
  void Make();
  // The list after the first `count` steps (the last: the whole chain).
  void ShowAfter(std::size_t count);
  void ShowLines();
  TVkChild* frame_ = nullptr;
  TListBox* lines_ = nullptr;
  TChainEditor editor_;
  bool filling_ = false;  // lines set by the program, not chosen by the user
  // What the lines show: the editor's revision and the columns they stand in.
  std::optional<std::size_t> shown_revision_;
  TChainColumns columns_;
};
