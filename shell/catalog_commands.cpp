// The commands that make a catalog step: the filters of 抽出, undo and
// back-to-all, the sorts of ｿｰﾄ, and the direction and damage formula of
// ｵﾌﾟｼｮﾝ. Each handler asks its dialogs, builds the step from what came
// back and has the client run it; a cancelled dialog ends the command with
// nothing changed, and so does a step the engine refuses.
#include "base/sjis.h"
#include "dialogs/attr_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/place_dlg.h"
#include "dialogs/range_dlg.h"
#include "resources/ids.h"
#include "selection/catalog_step.h"
#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/range_transfer.h"
#include "selection/typed_number.h"
#include "shell/command_families.h"
#include "shell/enable_rules.h"
#include "shell/key_commands.h"
#include "shell/vk_client.h"

namespace {

using Kind = CatalogStep::Kind;

const SjisText kContainsTitle("武装名の選択");
const SjisText kContainsPrompt("選択する文字を指定して下さい");
constexpr int kContainsBuffer = 60;

// The range dialog with the captions already in RangeTransfer; true on OK.
// One dialog serves every request, kept among the client's windows (which
// own them) and set up afresh at each opening.
bool AskRange(TVkClient& client) {
  TRangeDlg* dialog = nullptr;
  for (TWindow* w : client.GetChildren())
    if ((dialog = dynamic_cast<TRangeDlg*>(w))) break;
  if (!dialog) {
    dialog = new TRangeDlg(&client, IDD_RANGE);
    dialog->KeepWindowBetweenRuns();
  }
  return dialog->Execute() == IDOK;
}

// The distance range first, for the keys over distances. False when the
// command ends here: cancelled, or the distances make no range.
bool AskDistances(TVkClient& client, CatalogStep& step) {
  return !NeedsDistances(step) || AskDistanceRange(client, step.from, step.to);
}

}  // namespace

bool AskDistanceRange(TVkClient& client, int16_t& from, int16_t& to) {
  SetDistanceLabels();
  if (!AskRange(client)) return false;
  from = ReadTypedNumber(RangeTransfer.LowerText);
  to = ReadTypedNumber(RangeTransfer.UpperText);
  return DistancesMakeARange(from, to);
}

namespace {

// --- 抽出

void NameRange(TVkClient& client, unsigned) {
  SetNameRangeLabels();
  if (!AskRange(client)) return;
  CatalogStep step{.kind = Kind::NameRange};
  step.first = RangeTransfer.LowerText;
  step.last = RangeTransfer.UpperText;
  client.RunStep(step);
}

void NameContains(TVkClient& client, unsigned) {
  char text[kContainsBuffer] = "";
  TInputDlg dialog(&client, kContainsTitle.c_str(), kContainsPrompt.c_str(), text, sizeof text);
  if (dialog.Execute() != IDOK) return;
  CatalogStep step{.kind = Kind::NameContains};
  step.text = text;
  client.RunStep(step);
}

}  // namespace

// A numeric key's range, over a distance range asked first for the keys
// over distances.
void FilterByKeyCommand(TVkClient& client, unsigned id) {
  CatalogStep step{.kind = Kind::KeyRange, .key = FilterKeyOf(id)};
  if (!step.key || !AskDistances(client, step)) return;
  SetKeyRangeLabels(*step.key);
  if (!AskRange(client)) return;
  step.low = TypedBound(RangeTransfer.LowerText, step.key->wide);
  step.high = TypedBound(RangeTransfer.UpperText, step.key->wide);
  client.RunStep(step);
}

namespace {

void Places(TVkClient& client, unsigned) {
  TPlaceDlg dialog(&client, IDD_PLACE);
  if (dialog.Execute() != IDOK) return;
  CatalogStep step{.kind = Kind::Place};
  for (int code = 0; code < kPlaceCodes; ++code) step.places[code] = RangeTransfer.PlaceFlags[code] != 0;
  client.RunStep(step);
}

void Attributes(TVkClient& client, unsigned) {
  TAttrDlg dialog(&client, IDD_ATTR);
  if (dialog.Execute() != IDOK) return;
  CatalogStep step{.kind = Kind::Attribute};
  step.text = AttributeCharacters(RangeTransfer.AttrFlags);
  client.RunStep(step);
}

void Undo(TVkClient& client, unsigned) { client.RunStep({.kind = Kind::Undo}); }
void BackToAll(TVkClient& client, unsigned) { client.RunStep({.kind = Kind::Reset}); }

}  // namespace

// --- ｿｰﾄ

void SortByKeyCommand(TVkClient& client, unsigned id) {
  CatalogStep step{.kind = Kind::Sort, .sort = SortKeyOf(id)};
  if (!step.sort || !AskDistances(client, step)) return;
  client.RunStep(step);
}

namespace {

// --- ｵﾌﾟｼｮﾝ

void Direction(TVkClient& client, unsigned id) {
  client.RunStep({.kind = id == CM_SORT_ASCENDING ? Kind::Ascending : Kind::Descending});
}

void Formula(TVkClient& client, unsigned id) {
  client.RunStep({.kind = Kind::DamageMode, .mode = static_cast<int16_t>(id - CM_DAMAGE_POWER)});
}

constexpr TVkClientRow kStepRows[] = {
    {CM_FILTER_NAME_RANGE, CM_FILTER_NAME_RANGE, NameRange, WhileLoaded},
    {CM_FILTER_PRICE, CM_FILTER_WEIGHT, FilterByKeyCommand, WhileLoaded},
    {CM_FILTER_NAME_CONTAINS, CM_FILTER_NAME_CONTAINS, NameContains, WhileLoaded},
    {CM_FILTER_DESTRUCTION, CM_FILTER_HIT_RATE, FilterByKeyCommand, WhileLoaded},
    {CM_FILTER_PLACE, CM_FILTER_PLACE, Places, WhileLoaded},
    {CM_FILTER_ATTRIBUTE, CM_FILTER_ATTRIBUTE, Attributes, WhileLoaded},
    {CM_UNDO_FILTER, CM_UNDO_FILTER, Undo, WhileUndoable},
    {CM_BACK_TO_ALL, CM_BACK_TO_ALL, BackToAll, WhileUndoable},
    {CM_SORT_NAME, CM_SORT_HIT_RATE, SortByKeyCommand, WhileLoaded},
    {CM_SORT_ASCENDING, CM_SORT_DESCENDING, Direction, SortDirection},
    {CM_DAMAGE_POWER, CM_DAMAGE_AUTO_DESTRUCTION, Formula, DamageFormula},
};

}  // namespace

std::span<const TVkClientRow> CatalogStepRows() { return kStepRows; }
