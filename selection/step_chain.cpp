#include "selection/step_chain.h"

#include <algorithm>
#include <string_view>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/list_key.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"

struct TStepChain::TNode {
  TChainStep step;
  std::shared_ptr<TNode> before;
  std::size_t size;
};

TStepChain& TStepChain::operator=(TStepChain other) noexcept {
  last_.swap(other.last_);
  return *this;
}

TStepChain::~TStepChain() {
  // Released one node at a time: a long chain would otherwise be released by
  // recursion, a node's destructor releasing the one before.
  std::shared_ptr<TNode> node = std::move(last_);
  while (node && node.use_count() == 1) node = std::move(node->before);
}

TStepChain TStepChain::Then(TChainStep step) const {
  TStepChain longer;
  longer.last_ = std::make_shared<TNode>(TNode{std::move(step), last_, Size() + 1});
  return longer;
}

TStepChain TStepChain::Before() const {
  TStepChain shorter;
  if (last_) shorter.last_ = last_->before;
  return shorter;
}

const TChainStep& TStepChain::Last() const { return last_->step; }

std::size_t TStepChain::Size() const { return last_ ? last_->size : 0; }

std::vector<TChainStep> TStepChain::LastSteps(std::size_t count) const {
  std::vector<TChainStep> steps;
  steps.reserve(std::min(count, Size()));
  for (const TNode* node = last_.get(); node && steps.size() < count; node = node->before.get())
    steps.push_back(node->step);
  std::reverse(steps.begin(), steps.end());
  return steps;
}

std::vector<TChainStep> TStepChain::Steps() const { return LastSteps(Size()); }

bool TStepChain::operator==(const TStepChain& other) const {
  if (Size() != other.Size()) return false;
  for (const TNode *a = last_.get(), *b = other.last_.get(); a != b; a = a->before.get(), b = b->before.get())
    if (!(a->step == b->step)) return false;
  return true;
}

namespace {

using Kind = CatalogStep::Kind;

struct TNotedChain {
  TStepChain chain;
  uint32_t version = 0;  // SlotVersion of the slot when noted; 0: never
};

TNotedChain noted[3];

const TStepChain& ChainOfSlot(int16_t slot) {
  static const TStepChain kNone;
  if (slot < 0 || slot >= 3) return kNone;
  const TNotedChain& n = noted[slot];
  return n.version != 0 && n.version == SelectionRing.SlotVersion[slot] ? n.chain : kNone;
}

void NoteInCurrentSlot(TStepChain chain) {
  const int16_t slot = SelectionRing.Current;
  noted[slot].chain = std::move(chain);
  noted[slot].version = SelectionRing.SlotVersion[slot];
}

const TNumericKey* KeyOf(const CatalogStep& step) {
  if (step.kind == Kind::KeyRange) return step.key;
  if (step.kind == Kind::Sort && step.sort != nullptr) return step.sort->key;
  return nullptr;
}

// The breadcrumb sign of Japanese pages; "›" has no Shift-JIS code.
const SjisText kSeparator(" ＞ ");
const SjisText kAllWeapons("全武装");
const SjisText kEarlierSteps("…");
const SjisText kNameLabel("武器名");
const SjisText kAttributeLabel("属性");
const SjisText kChainLabel("手順：");
const SjisText kSearchLabel("検索");
const SjisText kAscendingMark("↑");
const SjisText kDescendingMark("↓");
const SjisText kListSeparator("・");
const SjisText kNoPlace("装備場所なし");
const SjisText kPlaceNames[kPlaceCodes] = {SjisText("片手"), SjisText("兼用"), SjisText("両手"), SjisText("腕"),
                                           SjisText("肩")};
const SjisText kOpenQuote("「");
const SjisText kCloseQuote("」");

std::string Distances(const CatalogStep& step) {
  return step.from == step.to ? std::to_string(step.from) : std::to_string(step.from) + "-" + std::to_string(step.to);
}

std::string KeyCaption(const TNumericKey& key, const CatalogStep& step) {
  std::string text = KeyName(key);
  if (key.needsDistance) text += " " + Distances(step);
  return text;
}

// An empty box stays open.
std::string Bound(const std::optional<int32_t>& bound) { return bound ? std::to_string(*bound) : std::string(); }

std::string StepCaption(const TChainStep& noted_step) {
  const CatalogStep& step = noted_step.step;
  switch (step.kind) {
    case Kind::KeyRange:
      return KeyCaption(*step.key, step) + " " + Bound(step.low) + ".." + Bound(step.high);
    case Kind::NameRange:
      return kNameLabel.str() + " " + step.first + ".." + step.last;
    case Kind::NameContains:
      return kNameLabel.str() + kOpenQuote.str() + step.text + kCloseQuote.str();
    case Kind::Place: {
      std::string places;
      for (int code = 0; code < kPlaceCodes; ++code) {
        if (!step.places[code]) continue;
        if (!places.empty()) places += kListSeparator.str();
        places += kPlaceNames[code].str();
      }
      return places.empty() ? kNoPlace.str() : places;
    }
    case Kind::Attribute:
      return kAttributeLabel.str() + step.text;
    case Kind::Search:
      return kSearchLabel.str() + kOpenQuote.str() + step.text + kCloseQuote.str();
    case Kind::Sort: {
      const std::string key = step.sort->key ? KeyCaption(*step.sort->key, step) : kNameLabel.str();
      return key + (noted_step.ascending ? kAscendingMark.str() : kDescendingMark.str());
    }
    case Kind::Ascending:
    case Kind::Descending:
    case Kind::DamageMode:
    case Kind::Undo:
    case Kind::Reset:
      break;
  }
  return {};
}

// The chain the step leaves current, from the one current before it.
void NoteChainStep(const CatalogStep& step, const TStepChain& before) {
  switch (step.kind) {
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
      NoteInCurrentSlot(before.Then(ChainStepNow(step)));
      return;
  }
}

}  // namespace

bool UsesFormula(const CatalogStep& step) {
  const TNumericKey* key = KeyOf(step);
  return key != nullptr && AppliesFormula(*key);
}

// Only the options the step runs under, so that equal steps note equal.
TChainStep ChainStepNow(const CatalogStep& step) {
  return {step, step.kind == Kind::Sort ? RangeTransfer.SortAscending : int16_t{1},
          UsesFormula(step) ? RangeTransfer.DamageMode : int16_t{0}};
}

StepRefusal TakeStep(const CatalogStep& step) {
  const TStepChain before = CurrentChain();
  const StepRefusal refusal = ApplyCatalogStep(step);
  if (refusal == StepRefusal::None) NoteChainStep(step, before);
  return refusal;
}

const TStepChain& CurrentChain() { return ChainOfSlot(SelectionRing.Current); }

void ForgetStepChains() {
  for (TNotedChain& n : noted) n = TNotedChain{};
}

void AppendReplaySteps(const TChainStep& noted_step, TReplayOptions& written, std::vector<CatalogStep>& steps) {
  if (noted_step.step.kind == Kind::Sort && written.ascending != noted_step.ascending) {
    written.ascending = noted_step.ascending;
    steps.push_back({.kind = *written.ascending ? Kind::Ascending : Kind::Descending});
  }
  if (UsesFormula(noted_step.step) && written.mode != noted_step.mode) {
    written.mode = noted_step.mode;
    steps.push_back({.kind = Kind::DamageMode, .mode = *written.mode});
  }
  steps.push_back(noted_step.step);
}

std::vector<CatalogStep> ReplaySteps(const TStepChain& chain) {
  std::vector<CatalogStep> steps;
  TReplayOptions written;
  for (const TChainStep& noted_step : chain.Steps()) AppendReplaySteps(noted_step, written, steps);
  return steps;
}

std::string ChainCaption(const TStepChain& chain) {
  if (chain.Empty()) return kAllWeapons.str();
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

std::optional<StepError> RunParsedSteps(const StepParse& parsed) {
  for (std::size_t i = 0; i < parsed.steps.size(); ++i) {
    const StepRefusal refusal = TakeStep(parsed.steps[i]);
    if (refusal == StepRefusal::None || refusal == StepRefusal::NothingToUndo) continue;
    return RefusedAt(parsed, i, refusal);
  }
  return std::nullopt;
}

std::optional<StepError> CheckChain(const StepParse& parsed) {
  for (std::size_t i = 0; i < parsed.steps.size(); ++i) {
    const StepRefusal refusal = RefusalOf(parsed.steps[i]);
    if (refusal != StepRefusal::None) return RefusedAt(parsed, i, refusal);
  }
  return std::nullopt;
}

void TakeChainFromAll(const StepParse& parsed, const std::function<bool(std::size_t)>& pass) {
  SelectionRing.ResetToAll();
  NoteInCurrentSlot({});
  // The steps the run made that an undo or a back-to-all could go back
  // over, as after a load: a sort makes none.
  int made = 0;
  for (std::size_t i = 0; i < parsed.steps.size(); ++i) {
    const CatalogStep& step = parsed.steps[i];
    if (pass && pass(i)) continue;
    const bool goes_back = step.kind == Kind::Undo || step.kind == Kind::Reset;
    if (goes_back && made == 0) continue;
    if (TakeStep(step) != StepRefusal::None) continue;
    if (step.kind == Kind::Undo)
      --made;
    else if (step.kind == Kind::Reset || (ChangesTheList(step) && step.kind != Kind::Sort))
      ++made;
  }
}

std::optional<StepError> RunChainFromAll(const StepParse& parsed) {
  if (auto refused = CheckChain(parsed)) return refused;
  TakeChainFromAll(parsed);
  return std::nullopt;
}

std::optional<StepError> ReplayChain(const TStepChain& chain) {
  StepParse taken;
  for (const TChainStep& noted_step : chain.Steps()) {
    taken.steps.push_back(noted_step.step);
    taken.typed.push_back(StepLine(noted_step.step));
  }
  for (std::size_t i = 0; i < taken.steps.size(); ++i)
    if (const StepRefusal refusal = RefusalOf(taken.steps[i]); refusal != StepRefusal::None)
      return RefusedAt(taken, i, refusal);
  const int16_t ascending = RangeTransfer.SortAscending, mode = RangeTransfer.DamageMode;
  for (const CatalogStep& step : ReplaySteps(chain)) TakeStep(step);
  RangeTransfer.SortAscending = ascending;
  SetDamageMode(mode);
  return std::nullopt;
}
