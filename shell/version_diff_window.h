// Another data file (760..779): loaded in place of the one shown
// (別のデータを開く), or opened beside it, read only, to see what changed
// between the two in the window 版の比較 (別のデータと比べる): the weapons
// added, removed and changed, filtered by kind; choosing a line chooses the
// weapon in the list. Its placement is kept in [Extras].
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/catalog_diff.h"
#include "data/reader.h"
#include "platform/box_window.h"
#include "platform/controls.h"
#include "shell/addition.h"
#include "text/catalog_diff_text.h"

class TVkChild;
class TVersionDiffWindow;

// The window's client: the two files with their counts, what changed in
// sum, a box per kind of change, and the lines.
class TVkDiffPane : public TBoxWindow {
 public:
  explicit TVkDiffPane(TVersionDiffWindow& owner);
  // The headings: the older file, the loaded one, the sum.
  TStatic& Heading(int row) const { return *headings_[row]; }
  TCheckBox& KindBox(TChangeKind kind) const { return *boxes_[static_cast<int>(kind)]; }
  TListBox& Lines() const { return *lines_; }
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;

 private:
  TVersionDiffWindow& owner_;
  TStatic* headings_[3];
  TCheckBox* boxes_[3];
  TListBox* lines_;
};

class TVersionDiffWindow : public TAddition {
 public:
  using TAddition::TAddition;
  static std::span<const TAdditionCommand> Commands();
  static TVersionDiffWindow& Of(const TVkClient& client);

  // Compares the loaded catalog (the newer) with `other` (the older), which
  // was read well, and shows the window.
  void Compare(TCatalog other);
  // Whether the lines of changes of that kind are shown (the filter boxes).
  bool Showing(TChangeKind kind) const { return shown_[static_cast<int>(kind)]; }
  void Show(TChangeKind kind, bool shown);
  // The line at `index` of those shown was chosen.
  void LineChosen(int index);

  // The window's frame and pane, or null until first used.
  TVkChild* Frame() const { return frame_; }
  TVkDiffPane* Pane() const { return pane_; }

  void CatalogReplaced(const std::vector<int16_t>& matched) override;
  void FontChanged(const TFont& font) override;
  void WriteSettings(TSettingsWrites& writes) const override;

 private:
  void Make();
  // The headings and the lines of the kinds shown, from the comparison.
  void Fill();

  TVkChild* frame_ = nullptr;
  TVkDiffPane* pane_ = nullptr;
  TCatalog other_;
  std::vector<TDiffLine> lines_;          // every line of the comparison
  std::vector<std::size_t> shown_lines_;  // the index in lines_ of each line listed
  bool shown_[3] = {true, true, true};    // by TChangeKind
};
