// The list window's own additions (700..719): the key column beside its
// lines, shown or hidden and kept in velko.ini's [Extras] as KeyColumn, and
// the expected-damage filter and sort, which are catalog steps.
#pragma once

#include <span>

#include "shell/addition.h"

class TListExtras : public TAddition {
 public:
  explicit TListExtras(TVkClient& client);
  static std::span<const TAdditionCommand> Commands();
  static TListExtras& Of(const TVkClient& client);

  // Whether the key column is shown.
  bool KeyColumnShown() const { return key_column_shown_; }
  void ShowKeyColumn(bool shown);

  void ListFilled() override;

 private:
  // The current slot's key beside the lines, or none.
  void PaintKeyColumn() const;
  bool key_column_shown_;
};
