// The comparison window 武装比較 (720..739): up to four weapons side by side
// (eight when asked), added from the list (its command, or Insert) and taken
// out again; made on first use, restored at load with the compared weapons,
// kept in [Extras].
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/addition.h"

class TEdit;
class TVkChild;

class TComparisonWindow : public TAddition {
 public:
  using TAddition::TAddition;
  static std::span<const TAdditionCommand> Commands();
  static TComparisonWindow& Of(const TVkClient& client);

  // The window's frame and its text, or null until first used.
  TVkChild* Frame() const { return frame_; }
  TEdit* Text() const { return text_; }
  // Made if need be and restored from an icon, the keyboard left where it was.
  void Show();

  void CatalogShown() override;
  // The compared weapons the new catalog has again stay, in their order.
  void CatalogReplaced(const std::vector<int16_t>& matched) override;
  void CommandDone() override;
  void FontChanged(const TFont& font) override;
  void WriteSettings(TSettingsWrites& writes) const override;

 private:
  void Make();
  TVkChild* frame_ = nullptr;
  TEdit* text_ = nullptr;
};
