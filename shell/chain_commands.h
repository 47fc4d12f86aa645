// The chain of steps and the export (740..742): the chain so far shown in
// the list caption's tooltip and, while the list has the focus, in the
// status bar; saved as a chain file and run again from every weapon through
// the chain window (chain_window.h), which keeps the chain; and the listed
// weapons written as TSV, CSV, JSON or a workbook. Writes go through the
// atomic writer and tell a failure as the saves of 編集 do.
#pragma once

#include <span>

#include "shell/addition.h"

class TChainCommands : public TAddition {
 public:
  using TAddition::TAddition;
  static std::span<const TAdditionCommand> Commands();

  void CatalogShown() override;
  void ListFilled() override;
  void ListFocusChanged() override;

 private:
  // The status bar's text while the list has the focus; made only then.
  void ShowInStatusBar() const;
};
