/*
 * Takes steps on the selection and remembers, for each slot of the ring, the chain of steps that
 * led to its list. TakeStep fetches the current chain, applies the step and notes the longer chain
 * under the slot's new SlotVersion, so a slot changed in another way reads as having an empty
 * chain. Chains are linked from the newest step back through shared nodes. Captions, chain file
 * text and replay steps are made from a chain, while the run functions take parsed steps in turn
 * through TakeStep.
 */
#include "selection/step_chain.h"

#include <algorithm>
#include <string_view>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/list_key.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"

// Size is the count from the first step up to this one, stored so that asking for a chain's length
// needs no walk. Other chains may share a node, so its contents must not be changed once it is
// linked.
struct TStepChain::TNode {
  TChainStep Step;
  std::shared_ptr<TNode> Before;
  std::size_t Size;
};

// Taking the argument by value serves both copy and move and makes self-assignment harmless. The
// old chain leaves inside the argument, whose destructor releases it node by node.
TStepChain& TStepChain::operator=(TStepChain other) noexcept {
  last_.swap(other.last_);
  return *this;
}

// The loop ends at the first node that another chain also holds, since from there back that chain
// keeps the steps alive.
TStepChain::~TStepChain() {
  // Released one node at a time: a long chain would otherwise be released by
  // recursion, a node's destructor releasing the one before.
  std::shared_ptr<TNode> node = std::move(last_);
  while (node && node.use_count() == 1) node = std::move(node->Before);
}

TStepChain TStepChain::Then(TChainStep step) const {
  TStepChain longer;
  // The new node only points at last_, so this chain stays as it was and no earlier step is
  // copied.
  longer.last_ = std::make_shared<TNode>(TNode{std::move(step), last_, Size() + 1});
  return longer;
}

TStepChain TStepChain::Before() const {
  TStepChain shorter;
  if (last_) shorter.last_ = last_->Before;
  return shorter;
}

const TChainStep& TStepChain::Last() const { return last_->Step; }

std::size_t TStepChain::Size() const { return last_ ? last_->Size : 0; }

// Walks back from the newest step, so the cost follows the count asked for and not the chain's
// length, then reverses the result to put the oldest first.
std::vector<TChainStep> TStepChain::LastSteps(std::size_t count) const {
  std::vector<TChainStep> steps;
  steps.reserve(std::min(count, Size()));
  for (const TNode* node = last_.get(); node && steps.size() < count; node = node->Before.get())
    steps.push_back(node->Step);
  std::reverse(steps.begin(), steps.end());
  return steps;
}

std::vector<TChainStep> TStepChain::Steps() const { return LastSteps(Size()); }

bool TStepChain::operator==(const TStepChain& other) const {
  if (Size() != other.Size()) return false;
  // The sizes are equal, so both walks reach null together. They may meet sooner at a shared node,
  // and everything before it is then the same and need not be compared.
  for (const TNode *a = last_.get(), *b = other.last_.get(); a != b; a = a->Before.get(), b = b->Before.get())
    if (!(a->Step == b->Step)) return false;
  return true;
}

namespace {

using Kind = TCatalogStep::TKind;

struct TNotedChain {
  TStepChain Chain;
  uint32_t Version = 0;  // SlotVersion of the slot when noted; 0: never
};

TNotedChain Noted[3];

const TStepChain& ChainOfSlot(int16_t slot) {
  // Static, because callers receive a reference that must outlive the call.
  static const TStepChain kNone;
  if (slot < 0 || slot >= 3) return kNone;
  const TNotedChain& n = Noted[slot];
  return n.Version != 0 && n.Version == SelectionRing.SlotVersion[slot] ? n.Chain : kNone;
}

void NoteInCurrentSlot(TStepChain chain) {
  const int16_t slot = SelectionRing.Current;
  Noted[slot].Chain = std::move(chain);
  // The version is read when the chain is noted, so the ring's change to the slot has to come
  // first.
  Noted[slot].Version = SelectionRing.SlotVersion[slot];
}

// Null for the name order and for steps that involve no numeric key, which UsesFormula then takes
// as not using the formula.
const TNumericKey* KeyOf(const TCatalogStep& step) {
  if (step.Kind == Kind::KeyRange) return step.Key;
  if (step.Kind == Kind::Sort && step.Sort != nullptr) return step.Sort->Key;
  return nullptr;
}

// The breadcrumb sign of Japanese pages; "›" has no Shift-JIS code.
const TSjisText kSeparator(" ＞ ");
const TSjisText kAllWeapons("全武装");
const TSjisText kEarlierSteps("…");
const TSjisText kNameLabel("武器名");
const TSjisText kAttributeLabel("属性");
const TSjisText kChainLabel("手順：");
const TSjisText kSearchLabel("検索");
const TSjisText kAscendingMark("↑");
const TSjisText kDescendingMark("↓");
const TSjisText kListSeparator("・");
const TSjisText kNoPlace("装備場所なし");
const TSjisText kPlaceNames[kPlaceCodes] = {TSjisText("片手"), TSjisText("兼用"), TSjisText("両手"), TSjisText("腕"),
                                            TSjisText("肩")};
const TSjisText kOpenQuote("「");
const TSjisText kCloseQuote("」");

std::string Distances(const TCatalogStep& step) {
  return step.From == step.To ? std::to_string(step.From) : std::to_string(step.From) + "-" + std::to_string(step.To);
}

std::string KeyCaption(const TNumericKey& key, const TCatalogStep& step) {
  std::string text = KeyName(key);
  if (key.NeedsDistance) text += " " + Distances(step);
  return text;
}

// An empty box stays open.
std::string Bound(const std::optional<int32_t>& bound) { return bound ? std::to_string(*bound) : std::string(); }

std::string StepCaption(const TChainStep& noted_step) {
  const TCatalogStep& step = noted_step.Step;
  switch (step.Kind) {
    case Kind::KeyRange:
      // An open bound leaves its side of the dots blank: a low of 0 with no high ends in "0..",
      // and two open bounds leave just "..".
      return KeyCaption(*step.Key, step) + " " + Bound(step.Low) + ".." + Bound(step.High);
    case Kind::NameRange:
      return kNameLabel.str() + " " + step.First + ".." + step.Last;
    case Kind::NameContains:
      return kNameLabel.str() + kOpenQuote.str() + step.Text + kCloseQuote.str();
    case Kind::Place: {
      std::string places;
      for (int code = 0; code < kPlaceCodes; ++code) {
        if (!step.Places[code]) continue;
        // The separator goes in only once a place has been written, so the first and third flags
        // alone give "片手・両手".
        if (!places.empty()) places += kListSeparator.str();
        places += kPlaceNames[code].str();
      }
      return places.empty() ? kNoPlace.str() : places;
    }
    case Kind::Attribute:
      return kAttributeLabel.str() + step.Text;
    case Kind::Search:
      return kSearchLabel.str() + kOpenQuote.str() + step.Text + kCloseQuote.str();
    case Kind::Sort: {
      const std::string key = step.Sort->Key ? KeyCaption(*step.Sort->Key, step) : kNameLabel.str();
      return key + (noted_step.Ascending ? kAscendingMark.str() : kDescendingMark.str());
    }
    case Kind::Ascending:
    case Kind::Descending:
    case Kind::DamageMode:
    case Kind::Undo:
    case Kind::Reset:
      // NoteChainStep does not put these kinds in a chain, so they need no wording.
      break;
  }
  return {};
}

// The chain the step leaves current, from the one current before it.
void NoteChainStep(const TCatalogStep& step, const TStepChain& before) {
  switch (step.Kind) {
    case Kind::Ascending:
    case Kind::Descending:
    case Kind::DamageMode:
    case Kind::Undo:  // the older slot keeps the chain it was noted with
      return;
    case Kind::Reset:
      NoteInCurrentSlot({});
      return;
    case Kind::Sort:
    case Kind::KeyRange:
    case Kind::NameRange:
    case Kind::NameContains:
    case Kind::Place:
    case Kind::Attribute:
    case Kind::Search:
      // For a filter this fills the new slot and leaves the older one's chain for undo. For a sort
      // it replaces the chain of the same slot, whose old note the sort made stale.
      NoteInCurrentSlot(before.Then(ChainStepNow(step)));
      return;
  }
}

}  // namespace

bool UsesFormula(const TCatalogStep& step) {
  const TNumericKey* key = KeyOf(step);
  return key != nullptr && AppliesFormula(*key);
}

// Only the options the step runs under, so that equal steps note equal.
TChainStep ChainStepNow(const TCatalogStep& step) {
  // A place filter taken while the direction is descending still notes 1 and 0, so it compares
  // equal to the same filter taken under other options.
  return {step, step.Kind == Kind::Sort ? RangeTransfer.SortAscending : int16_t{1},
          UsesFormula(step) ? RangeTransfer.DamageMode : int16_t{0}};
}

TStepRefusal TakeStep(const TCatalogStep& step) {
  // Fetched before the step is applied: afterwards the current slot may be another one or carry a
  // new version, and its chain would read as empty.
  const TStepChain before = CurrentChain();
  const TStepRefusal refusal = ApplyCatalogStep(step);
  if (refusal == TStepRefusal::None) NoteChainStep(step, before);
  return refusal;
}

const TStepChain& CurrentChain() { return ChainOfSlot(SelectionRing.Current); }

void ForgetStepChains() {
  for (TNotedChain& n : Noted) n = TNotedChain{};
}

void AppendReplaySteps(const TChainStep& noted_step, TReplayOptions& written, std::vector<TCatalogStep>& steps) {
  // An option not written yet differs from every value, so the first sort is always preceded by
  // its direction. Sorts noted as 1, 1, 0 come out as ascending, sort, sort, descending, sort.
  if (noted_step.Step.Kind == Kind::Sort && written.Ascending != noted_step.Ascending) {
    written.Ascending = noted_step.Ascending;
    steps.push_back({.Kind = *written.Ascending ? Kind::Ascending : Kind::Descending});
  }
  if (UsesFormula(noted_step.Step) && written.Mode != noted_step.Mode) {
    written.Mode = noted_step.Mode;
    steps.push_back({.Kind = Kind::DamageMode, .Mode = *written.Mode});
  }
  steps.push_back(noted_step.Step);
}

std::vector<TCatalogStep> ReplaySteps(const TStepChain& chain) {
  std::vector<TCatalogStep> steps;
  // Carried through the whole loop, since each step's options are compared with the last ones
  // written and not with those in force.
  TReplayOptions written;
  for (const TChainStep& noted_step : chain.Steps()) AppendReplaySteps(noted_step, written, steps);
  return steps;
}

std::string ChainCaption(const TStepChain& chain) {
  if (chain.Empty()) return kAllWeapons.str();
  // With 13 steps the text starts as "…", and the loop then adds a separator and each of the last
  // 12 steps. With 12 or fewer it starts empty and gets no leading separator.
  std::string text = chain.Size() > kCaptionSteps ? kEarlierSteps.str() : std::string();
  for (const TChainStep& noted_step : chain.LastSteps(kCaptionSteps)) {
    if (!text.empty()) text += kSeparator.str();
    text += StepCaption(noted_step);
  }
  return text;
}

std::string LabelledChainCaption(const TStepChain& chain) { return kChainLabel.str() + ChainCaption(chain); }

std::string ChainFileText(const TStepChain& chain, std::string_view data_file) {
  // A line end in the file's name would end the comment early.
  std::string name(data_file);
  for (char& ch : name) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return "# ＫＲ武装カタログ: steps on " + name + "\n" + StepLines(ReplaySteps(chain));
}

// Steps taken before the refused one stay in effect. A caller that wants all or nothing uses
// RunChainFromAll, which checks first.
std::optional<TStepError> RunParsedSteps(const TStepParse& parsed) {
  for (std::size_t i = 0; i < parsed.Steps.size(); ++i) {
    const TStepRefusal refusal = TakeStep(parsed.Steps[i]);
    if (refusal == TStepRefusal::None || refusal == TStepRefusal::NothingToUndo) continue;
    return RefusedAt(parsed, i, refusal);
  }
  return std::nullopt;
}

std::optional<TStepError> CheckChain(const TStepParse& parsed) {
  for (std::size_t i = 0; i < parsed.Steps.size(); ++i) {
    const TStepRefusal refusal = RefusalOf(parsed.Steps[i]);
    if (refusal != TStepRefusal::None) return RefusedAt(parsed, i, refusal);
  }
  return std::nullopt;
}

void TakeChainFromAll(const TStepParse& parsed, const std::function<bool(std::size_t)>& pass) {
  // The reset moves on to a new slot, so the list from before the run is still there to undo to
  // until later steps push it out of the ring.
  SelectionRing.ResetToAll();
  NoteInCurrentSlot({});
  // The steps the run made that an undo or a back-to-all could go back
  // over, as after a load: a sort makes none.
  int made = 0;
  for (std::size_t i = 0; i < parsed.Steps.size(); ++i) {
    const TCatalogStep& step = parsed.Steps[i];
    if (pass && pass(i)) continue;
    const bool goes_back = step.Kind == Kind::Undo || step.Kind == Kind::Reset;
    // Without this an undo could leave the run and return to the list from before it. For a filter
    // and two undos, made goes 1, 0, and the second undo is passed over.
    if (goes_back && made == 0) continue;
    // A step refused here is neither counted nor reported.
    if (TakeStep(step) != TStepRefusal::None) continue;
    if (step.Kind == Kind::Undo)
      --made;
    else if (step.Kind == Kind::Reset || (ChangesTheList(step) && step.Kind != Kind::Sort))
      ++made;
  }
}

std::optional<TStepError> RunChainFromAll(const TStepParse& parsed) {
  if (auto refused = CheckChain(parsed)) return refused;
  TakeChainFromAll(parsed);
  return std::nullopt;
}

// Does not reset the ring itself: the steps apply to whatever list is current, so the caller must
// have every weapon in it.
std::optional<TStepError> ReplayChain(const TStepChain& chain) {
  // The chain is put in the form of parsed input so that a refusal can be reported through
  // RefusedAt, as it is for a chain file.
  TStepParse taken;
  for (const TChainStep& noted_step : chain.Steps()) {
    taken.Steps.push_back(noted_step.Step);
    taken.Typed.push_back(StepLine(noted_step.Step));
  }
  // All steps are checked before the first is taken, so a refusal leaves the ring and the options
  // untouched.
  for (std::size_t i = 0; i < taken.Steps.size(); ++i)
    if (const TStepRefusal refusal = RefusalOf(taken.Steps[i]); refusal != TStepRefusal::None)
      return RefusedAt(taken, i, refusal);
  // The replay's own direction and formula steps overwrite these, so they are saved here and put
  // back afterwards.
  const int16_t ascending = RangeTransfer.SortAscending, mode = RangeTransfer.DamageMode;
  for (const TCatalogStep& step : ReplaySteps(chain)) TakeStep(step);
  RangeTransfer.SortAscending = ascending;
  // FormulaInForce reads the multiplier and destructive fields, not DamageMode, and assigning the
  // mode alone would leave those two behind.
  SetDamageMode(mode);
  return std::nullopt;
}
