/*
 * Keeps a text window that sets the weapons of the shared Comparison side by side. The commands
 * change that set and bring the frame up, while the text itself is written in CommandDone, which
 * compares the newly built text with what stands there. The set is restored from the settings when
 * a catalog is shown, translated when the catalog is replaced and written back with the window's
 * place. The set lives apart from the window, so it can hold weapons while no frame exists.
 */
#include "shell/comparison_window.h"

#include <string>
#include <vector>

#include "base/sjis.h"
#include "platform/controls.h"
#include "resources/ids.h"
#include "selection/comparison.h"
#include "selection/damage.h"
#include "shell/addition_windows.h"
#include "shell/settings.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "text/comparison_text.h"

namespace {

const TSjisText kCaption("武装比較");

// The array is sized by the larger limit, so the keys cover eight weapons even while four is the
// limit.
constexpr const char* kComparedKeys[kMaxComparedAsked] = {"Compare1", "Compare2", "Compare3", "Compare4",
                                                          "Compare5", "Compare6", "Compare7", "Compare8"};

void WhileChoiceNotCompared(TVkClient& c, TCommandEnabler& ce) {
  // A negative number means that no weapon is chosen.
  const int16_t r = c.ChosenWeapon();
  ce.Enable(c.Loaded && r >= 0 && !Comparison.Contains(r));
}
void WhileChoiceCompared(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded && Comparison.Contains(c.ChosenWeapon()));
}
void WhileComparing(TVkClient& c, TCommandEnabler& ce) { ce.Enable(c.Loaded && !Comparison.Empty()); }

// Adding or taking away shows the comparison.
void Add(TVkClient& c, unsigned) {
  Comparison.Add(c.ChosenWeapon());
  TComparisonWindow::Of(c).Show();
}
void Remove(TVkClient& c, unsigned) {
  Comparison.Remove(c.ChosenWeapon());
  TComparisonWindow::Of(c).Show();
}
void Clear(TVkClient& c, unsigned) {
  Comparison.Clear();
  TComparisonWindow::Of(c).Show();
}
// Eight side by side, or back to four (the oldest let go).
void ToggleEight(TVkClient&, unsigned) {
  Comparison.SetLimit(Comparison.Limit() == kMaxCompared ? kMaxComparedAsked : kMaxCompared);
}
void EightCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  // The check mark is read from the limit itself, so no separate flag can fall out of step with
  // it.
  ce.SetCheck(Comparison.Limit() == kMaxComparedAsked ? BF_CHECKED : BF_UNCHECKED);
}

constexpr TAdditionCommand kCommands[] = {
    {CM_COMPARE_ADD, "comparison", "比較に追加(&C)\tIns",
     "選択している武装を武装比較ウィンドウに加える（4件か8件まで、あふれると最も古いものと入れ替わる）", Add,
     WhileChoiceNotCompared},
    {CM_COMPARE_REMOVE, "comparison", "比較から外す(&R)", "選択している武装を武装比較ウィンドウから外す", Remove,
     WhileChoiceCompared},
    {CM_COMPARE_CLEAR, "comparison", "比較を空にする(&Z)", "武装比較ウィンドウの武装をすべて外す", Clear,
     WhileComparing},
    {CM_COMPARE_EIGHT, "comparison", "比較を8件まで(&8)",
     "武装比較ウィンドウと射程グラフに8件まで並べる／4件に戻す（多い分は古いものから外れる）", ToggleEight, EightCheck},
};

}  // namespace

std::span<const TAdditionCommand> TComparisonWindow::Commands() { return kCommands; }

TComparisonWindow& TComparisonWindow::Of(const TVkClient& client) {
  return client.Additions().Get<TComparisonWindow>();
}

void TComparisonWindow::Make() {
  // Makes the window once; later calls return here. text_ and frame_ are set together at the end,
  // so a test of either one tells whether the window exists.
  if (frame_) return;
  auto* text = new TEdit(nullptr, 0, "", 0, 0, 0, 0, 0, true);
  text->Attr.Style |= WS_VSCROLL | WS_HSCROLL;
  auto* frame = new TVkChild(Client(), kCaption.c_str(), text, false);
  CreateAdditionFrame(Client(), *frame, "CompareRect", "Compareflags", 0);
  text->SetReadOnly(true);
  text->SetWindowFont(*Client().DisplayFont, false);
  text_ = text;
  frame_ = frame;
}

void TComparisonWindow::Show() {
  // Both making and restoring can move the keyboard focus, hence the wrapper round the two. A
  // frame that is neither new nor an icon is left as it stands.
  KeepingTheKeyboard(Client(), [&] {
    Make();
    if (frame_->IsIconic()) frame_->Show(SW_RESTORE);
  });
}

void TComparisonWindow::CatalogShown() {
  // The limit comes before the weapons: with eight saved and the limit still four, adding them
  // would push the older four out.
  Comparison.SetLimit(ReadExtraFlag("CompareEight", false) ? kMaxComparedAsked : kMaxCompared);
  for (const char* key : kComparedKeys)
    if (const auto record = ComparedFromSetting(ReadSetting(kExtrasSection, key, "", 60))) Comparison.Add(*record);
  // The weapons are restored even if the window was not open, so the set is there when it is first
  // shown.
  if (!ReadExtraFlag("Compare", false)) return;
  Make();
  // Make leaves the text empty, so it is filled here.
  CommandDone();
  // The list stays the active window, as the catalog windows leave it.
  if (Client().ListChild) Client().ListChild->Activate();
}

void TComparisonWindow::CatalogReplaced(const std::vector<int16_t>& matched) {
  // A copy, since the set is emptied before the loop reads the old numbers. matched is indexed by
  // old number and gives the new one, negative if the weapon is gone: with 5 and 2 compared,
  // matched[5] = 3 and matched[2] = -1, only 3 is added.
  const std::vector<int16_t> before = Comparison.Weapons();
  Comparison.Clear();
  for (const int16_t r : before)
    if (static_cast<std::size_t>(r) < matched.size() && matched[static_cast<std::size_t>(r)] >= 0)
      Comparison.Add(matched[static_cast<std::size_t>(r)]);
  CommandDone();
}

void TComparisonWindow::CommandDone() {
  // Nothing to write before the window is made; Make and the next call bring the text up to date.
  if (!text_) return;
  const std::string text = ComparisonText(BuildComparison(Comparison.Weapons(), LastDistanceRange()));
  // Unchanged text keeps the reader's scroll position.
  if (text_->GetWindowTextString() != text) text_->SetWindowText(text.c_str());
}

void TComparisonWindow::FontChanged(const TFont& font) {
  if (!text_) return;
  text_->SetWindowFont(font, false);
  text_->Invalidate(true);
}

void TComparisonWindow::WriteSettings(TSettingsWrites& writes) const {
  const std::vector<int16_t>& weapons = Comparison.Weapons();
  // All eight keys are written, blank beyond the set: with three weapons Compare4 to Compare8 are
  // cleared, or earlier ones would come back at the next load.
  for (std::size_t i = 0; i < kMaxComparedAsked; ++i)
    writes.Write(kExtrasSection, kComparedKeys[i], i < weapons.size() ? ComparedSetting(weapons[i]) : "");
  writes.Write(kExtrasSection, "CompareEight", Comparison.Limit() == kMaxComparedAsked ? "1" : "0");
  writes.Write(kExtrasSection, "Compare", frame_ ? "1" : "0");
  // Without a frame there is no place to record, so the two placement keys are not written.
  if (frame_) WritePlacement(writes, *frame_, "CompareRect", "Compareflags", kExtrasSection);
}
