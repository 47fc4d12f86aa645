#include "selection/step_chain.h"

#include <string_view>

#include "base/sjis.h"
#include "selection/list_key.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/typed_number.h"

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

void Note(TStepChain chain) {
  const int16_t slot = SelectionRing.Current;
  noted[slot].chain = std::move(chain);
  noted[slot].version = SelectionRing.SlotVersion[slot];
}

const TNumericKey* KeyOf(const CatalogStep& step) {
  if (step.kind == Kind::KeyRange) return step.key;
  if (step.kind == Kind::Sort && step.sort != nullptr) return step.sort->key;
  return nullptr;
}

bool UsesFormula(const CatalogStep& step) {
  const TNumericKey* key = KeyOf(step);
  return key != nullptr && AppliesFormula(*key);
}

// The breadcrumb sign of Japanese pages; "›" has no Shift-JIS code.
const SjisText kSeparator(" ＞ ");
const SjisText kAllWeapons("全武装");
const SjisText kNameLabel("武器名");
const SjisText kAttributeLabel("属性");
const SjisText kAscendingMark("↑");
const SjisText kDescendingMark("↓");
const SjisText kListSeparator("・");
const SjisText kNoPlace("装備場所なし");
const SjisText kPlaceNames[kPlaceCodes] = {SjisText("片手"), SjisText("兼用"), SjisText("両手"), SjisText("腕"),
                                           SjisText("肩")};
const SjisText kOpenQuote("「");
const SjisText kCloseQuote("」");

std::string Distances(const CatalogStep& step) {
  const int16_t from = ReadTypedNumber(step.from.c_str()), to = ReadTypedNumber(step.to.c_str());
  return from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
}

std::string KeyCaption(const TNumericKey& key, const CatalogStep& step) {
  std::string text = KeyName(key);
  if (key.needsDistance) text += " " + Distances(step);
  return text;
}

// A typed bound as the menu reads it; an empty box stays open.
std::string Bound(const std::string& typed) {
  return typed.empty() ? std::string() : std::to_string(ReadTypedNumber(typed.c_str()));
}

std::string StepCaption(const TChainStep& noted_step) {
  const CatalogStep& step = noted_step.step;
  switch (step.kind) {
    case Kind::KeyRange:
      return KeyCaption(*step.key, step) + " " + Bound(step.low) + ".." + Bound(step.high);
    case Kind::NameRange:
      return kNameLabel.str() + " " + step.low + ".." + step.high;
    case Kind::NameContains:
      return kNameLabel.str() + kOpenQuote.str() + step.text + kCloseQuote.str();
    case Kind::Place: {
      std::string places;
      for (int code = 0; code < kPlaceCodes; ++code) {
        if (step.places[code] == 0) continue;
        if (!places.empty()) places += kListSeparator.str();
        places += kPlaceNames[code].str();
      }
      return places.empty() ? kNoPlace.str() : places;
    }
    case Kind::Attribute:
      return kAttributeLabel.str() + step.text;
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

}  // namespace

void NoteChainStep(const CatalogStep& step, TStepChain before) {
  switch (step.kind) {
    case Kind::Ascending:
    case Kind::Descending:
    case Kind::DamageMode:
    case Kind::Undo:  // the older slot keeps the chain it was noted with
      return;
    case Kind::Reset:
      Note({});
      return;
    case Kind::Sort:
    case Kind::KeyRange:
    case Kind::NameRange:
    case Kind::NameContains:
    case Kind::Place:
    case Kind::Attribute:
      before.push_back({step, RangeTransfer.SortAscending, RangeTransfer.DamageMode});
      Note(std::move(before));
      return;
  }
}

const TStepChain& CurrentChain() { return ChainOfSlot(SelectionRing.Current); }

void ForgetStepChains() {
  for (TNotedChain& n : noted) n = TNotedChain{};
}

std::vector<CatalogStep> ReplaySteps(const TStepChain& chain) {
  std::vector<CatalogStep> steps;
  std::optional<int16_t> ascending, mode;
  for (const TChainStep& noted_step : chain) {
    if (noted_step.step.kind == Kind::Sort && ascending != noted_step.ascending) {
      ascending = noted_step.ascending;
      steps.push_back({.kind = *ascending ? Kind::Ascending : Kind::Descending});
    }
    if (UsesFormula(noted_step.step) && mode != noted_step.mode) {
      mode = noted_step.mode;
      steps.push_back({.kind = Kind::DamageMode, .mode = *mode});
    }
    steps.push_back(noted_step.step);
  }
  return steps;
}

std::string ChainCaption(const TStepChain& chain) {
  if (chain.empty()) return kAllWeapons.str();
  std::string text;
  for (const TChainStep& noted_step : chain) {
    if (!text.empty()) text += kSeparator.str();
    text += StepCaption(noted_step);
  }
  return text;
}

std::string ChainFileText(const TStepChain& chain, std::string_view data_file) {
  // A line end in the file's name would end the comment early.
  std::string name(data_file);
  for (char& ch : name) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return "# ＫＲ武装カタログ: steps on " + name + "\n" + StepLines(ReplaySteps(chain));
}

std::optional<StepError> RunChainFromAll(const StepParse& parsed) {
  for (std::size_t i = 0; i < parsed.steps.size(); ++i) {
    const StepRefusal refusal = RefusalOf(parsed.steps[i]);
    if (refusal == StepRefusal::None) continue;
    return RefusedAt(parsed, i, refusal);
  }
  SelectionRing.ResetToAll();
  NoteChainStep({.kind = Kind::Reset}, {});
  // An undo reaches back no further than the run's own steps.
  int made = 0;
  for (const CatalogStep& step : parsed.steps) {
    if (step.kind == Kind::Undo && made == 0) continue;
    if (ApplyCatalogStep(step) != StepRefusal::None) continue;
    if (step.kind == Kind::Undo)
      --made;
    else if (step.kind == Kind::Reset || (ChangesTheList(step) && step.kind != Kind::Sort))
      ++made;
  }
  return std::nullopt;
}
