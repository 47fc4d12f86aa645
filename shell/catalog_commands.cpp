// The commands that make a catalog step: the filters of 抽出, undo and
// back-to-all, the sorts of ｿｰﾄ, and the direction and damage formula of
// ｵﾌﾟｼｮﾝ. Each handler asks its dialogs, builds the step from what came
// back and has the client run it; a cancelled dialog ends the command with
// nothing changed, and so does a step the engine refuses.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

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

using Kind = TCatalogStep::TKind;

const TSjisText kContainsTitle("武装名の選択");
const TSjisText kContainsPrompt("選択する文字を指定して下さい");
constexpr int kContainsBuffer = 60;

using TOpening = std::optional<std::pair<std::string, std::string>>;

// The range dialog with the captions already in RangeTransfer, on `opening`'s
// texts when given; true on OK. One dialog serves every request, kept among
// the client's windows (which own them) and set up afresh at each opening.
bool AskRange(TVkClient& client, const TOpening& opening = std::nullopt) {
  TRangeDlg* dialog = nullptr;
  for (TWindow* w : client.GetChildren())
    if ((dialog = dynamic_cast<TRangeDlg*>(w))) break;
  if (!dialog) {
    dialog = new TRangeDlg(&client, IDD_RANGE);
    dialog->KeepWindowBetweenRuns();
  }
  dialog->OpenOn(opening);
  return dialog->Execute() == IDOK;
}

// A bound as its box shows it: an empty box for none.
std::string BoundText(const std::optional<int32_t>& bound) { return bound ? std::to_string(*bound) : std::string(); }

// The distance range first, for the keys over distances. False when the
// command ends here: cancelled, or the distances make no range.
// `again`: opened on the distances given.
bool AskDistances(TVkClient& client, int16_t& from, int16_t& to, bool again) {
  SetDistanceLabels();
  if (!AskRange(client, again ? TOpening({std::to_string(from), std::to_string(to)}) : std::nullopt)) return false;
  from = ReadTypedNumber(RangeTransfer.LowerText);
  to = ReadTypedNumber(RangeTransfer.UpperText);
  return DistancesMakeARange(from, to);
}

bool AskDistances(TVkClient& client, TCatalogStep& step, bool again) {
  return !NeedsDistances(step) || AskDistances(client, step.From, step.To, again);
}

}  // namespace

bool AskDistanceRange(TVkClient& client, int16_t& from, int16_t& to) { return AskDistances(client, from, to, false); }

bool HasDialogs(const TCatalogStep& step) {
  switch (step.Kind) {
    case Kind::KeyRange:
    case Kind::NameRange:
    case Kind::NameContains:
    case Kind::Place:
    case Kind::Attribute:
      return true;
    case Kind::Sort:
      return NeedsDistances(step);
    default:
      return false;
  }
}

bool AskStep(TVkClient& client, TCatalogStep& step, bool again) {
  switch (step.Kind) {
    case Kind::KeyRange:
      if (!step.Key || !AskDistances(client, step, again)) return false;
      SetKeyRangeLabels(*step.Key);
      if (!AskRange(client, again ? TOpening({BoundText(step.Low), BoundText(step.High)}) : std::nullopt)) return false;
      step.Low = TypedBound(RangeTransfer.LowerText, step.Key->Wide);
      step.High = TypedBound(RangeTransfer.UpperText, step.Key->Wide);
      return true;
    case Kind::NameRange:
      SetNameRangeLabels();
      if (!AskRange(client, again ? TOpening({step.First, step.Last}) : std::nullopt)) return false;
      step.First = RangeTransfer.LowerText;
      step.Last = RangeTransfer.UpperText;
      return true;
    case Kind::NameContains: {
      char text[kContainsBuffer] = "";
      if (again) {
        const std::string_view kept = SjisPrefix(step.Text, sizeof text - 1);
        std::copy(kept.begin(), kept.end(), text);
      }
      TInputDlg dialog(&client, kContainsTitle.c_str(), kContainsPrompt.c_str(), text, sizeof text);
      if (dialog.Execute() != IDOK) return false;
      step.Text = text;
      return true;
    }
    case Kind::Place: {
      TPlaceDlg dialog(&client, IDD_PLACE);
      if (again) dialog.OpenWith(step.Places);
      if (dialog.Execute() != IDOK) return false;
      for (int code = 0; code < kPlaceCodes; ++code) step.Places[code] = RangeTransfer.PlaceFlags[code] != 0;
      return true;
    }
    case Kind::Attribute: {
      TAttrDlg dialog(&client, IDD_ATTR);
      if (again) {
        uint8_t flags[kMaxAttrChars] = {};
        AttributeFlags(step.Text, flags);
        dialog.OpenWith(flags);
      }
      if (dialog.Execute() != IDOK) return false;
      step.Text = AttributeCharacters(RangeTransfer.AttrFlags);
      return true;
    }
    case Kind::Sort:
      return step.Sort && AskDistances(client, step, again);
    default:
      return true;
  }
}

namespace {

// --- 抽出

// A filter or sort of the menus: its dialogs, then the step.
void AskAndRun(TVkClient& client, TCatalogStep step) {
  if (AskStep(client, step, false)) client.RunStep(step);
}

void NameRange(TVkClient& client, unsigned) { AskAndRun(client, {.Kind = Kind::NameRange}); }
void NameContains(TVkClient& client, unsigned) { AskAndRun(client, {.Kind = Kind::NameContains}); }
void Places(TVkClient& client, unsigned) { AskAndRun(client, {.Kind = Kind::Place}); }
void Attributes(TVkClient& client, unsigned) { AskAndRun(client, {.Kind = Kind::Attribute}); }
void Undo(TVkClient& client, unsigned) { client.RunStep({.Kind = Kind::Undo}); }
void BackToAll(TVkClient& client, unsigned) { client.RunStep({.Kind = Kind::Reset}); }

}  // namespace

// A numeric key's range, over a distance range asked first for the keys
// over distances.
void FilterByKeyCommand(TVkClient& client, unsigned id) {
  if (const TNumericKey* key = FilterKeyOf(id)) AskAndRun(client, {.Kind = Kind::KeyRange, .Key = key});
}

// --- ｿｰﾄ

void SortByKeyCommand(TVkClient& client, unsigned id) {
  if (const TSortKey* sort = SortKeyOf(id)) AskAndRun(client, {.Kind = Kind::Sort, .Sort = sort});
}

namespace {

// --- ｵﾌﾟｼｮﾝ

void Direction(TVkClient& client, unsigned id) {
  client.RunStep({.Kind = id == CM_SORT_ASCENDING ? Kind::Ascending : Kind::Descending});
}

void Formula(TVkClient& client, unsigned id) {
  client.RunStep({.Kind = Kind::DamageMode, .Mode = static_cast<int16_t>(id - CM_DAMAGE_POWER)});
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
