/*
 * Keeps the list of steps the user sees, which can hold disabled and refused steps that the
 * selection ring's own chain lacks. TListing follows that chain as steps are taken and remembers
 * where the others stood between them. TChainEditor holds a history of whole lists: an edit copies
 * the current list, replays it into the ring and pushes the result as a new state. Undo and redo
 * move through the states and replay the one they reach. Follow takes in changes made to the ring
 * from elsewhere, and Preview runs part of a list without touching the history.
 */
#include "selection/chain_editor.h"

#include <algorithm>
#include <utility>

#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"

namespace {

using Kind = TCatalogStep::TKind;

// Reads the ring's current slot, so it has to be called right after the step whose count is
// wanted.
int16_t CountNow() { return SelectionRing.SlotCount[SelectionRing.Current]; }

// The steps that take `listed` with its own direction and formula, whatever
// is in force.
std::vector<TCatalogStep> OwnSteps(const TChainStep& step) {
  std::vector<TCatalogStep> steps;
  TReplayOptions none;
  AppendReplaySteps(step, none, steps);
  return steps;
}

// The steps of the ring's chain that `chain` lists, in order: its index of each.
std::vector<std::size_t> RunningSteps(TListedSteps chain) {
  std::vector<std::size_t> running;
  for (std::size_t i = 0; i < chain.size(); ++i)
    if (Runs(chain[i])) running.push_back(i);
  return running;
}

// One line more, after those whose options `in_force` holds.
void AppendLine(const TListedStep& listed, int16_t count, TReplayOptions& in_force, std::vector<TChainLine>& lines) {
  TChainLine line{.Words = {}, .Disabled = listed.Disabled, .Count = count};
  std::vector<TCatalogStep> steps;
  if (listed.Disabled) {
    // Its options are its own: the steps after it run under those before it.
    TReplayOptions own = in_force;
    AppendReplaySteps(*listed.Step, own, steps);
  } else {
    // A refused step's direction or formula still holds for those after it,
    // as its words do on the command line.
    AppendReplaySteps(*listed.Step, in_force, steps);
    if (const TStepRefusal refusal = RefusalOf(listed.Step->Step); refusal != TStepRefusal::None)
      line.Refusal = RefusalError(refusal, listed.Step->Step);
  }
  line.Words = StepWords(steps);
  lines.push_back(std::move(line));
}

// As a load starts, and as `vkcat` does.
constexpr TReplayOptions kFirstOptions{.Ascending = 1, .Mode = 0};

}  // namespace

bool TListedStep::operator==(const TListedStep& other) const {
  return Disabled == other.Disabled && (Step == other.Step || (Step && other.Step && *Step == *other.Step));
}

TListedStep Listed(TChainStep step, bool disabled) {
  // The step is shared and const, so copying a list for a new state copies pointers, and an edit
  // has to put in a new step instead of changing the old one.
  return {std::make_shared<const TChainStep>(std::move(step)), disabled};
}

// Refusal is judged against the loaded file, so the answer for the same step can change when
// another file is loaded.
bool Runs(const TListedStep& listed) { return !listed.Disabled && RefusalOf(listed.Step->Step) == TStepRefusal::None; }

std::vector<TChainLine> ChainLines(TListedSteps chain, std::span<const int16_t> counts) {
  std::vector<TChainLine> lines;
  lines.reserve(chain.size());
  TReplayOptions in_force = kFirstOptions;
  for (std::size_t i = 0; i < chain.size(); ++i)
    AppendLine(chain[i], i < counts.size() ? counts[i] : int16_t{0}, in_force, lines);
  return lines;
}

std::vector<int16_t> ReplayListed(TListedSteps chain, std::size_t count) {
  // The replayed steps bring their own direction and formula, so the user's settings are saved
  // here and put back at the end.
  const int16_t ascending = RangeTransfer.SortAscending, mode = RangeTransfer.DamageMode;
  SelectionRing.Start();
  std::vector<int16_t> counts;
  counts.reserve(std::min(count, chain.size()));
  for (std::size_t i = 0; i < chain.size() && i < count; ++i) {
    if (!chain[i].Disabled)
      for (const TCatalogStep& step : OwnSteps(*chain[i].Step)) TakeStep(step);
    // A disabled or refused step repeats the count before it, which keeps one count per listed
    // step: if the first step leaves 120, the second is disabled and the third leaves 45, the
    // counts are 120, 120, 45.
    counts.push_back(CountNow());
  }
  RangeTransfer.SortAscending = ascending;
  SetDamageMode(mode);
  return counts;
}

std::string ListedChainFileText(TListedSteps chain, std::string_view data_file) {
  std::string text = ChainFileText(TStepChain(), data_file);
  // Carries the options already written from one enabled line to the next. Disabled lines are
  // written with their own options and leave it alone, since they have no effect on the lines
  // after them.
  TReplayOptions written;
  for (const TListedStep& listed : chain) {
    if (listed.Disabled) {
      text += DisabledLine(OwnSteps(*listed.Step)) + "\n";
      continue;
    }
    std::vector<TCatalogStep> steps;
    AppendReplaySteps(*listed.Step, written, steps);
    text += StepLines(steps);
  }
  return text;
}

// From A B C, the chain A B C D is OneMore and A is Back. A B D is Other, as is A D: shorter, but
// not a prefix.
TChainChange ChangeOf(const TStepChain& before, const TStepChain& now) {
  if (now == before) return TChainChange::Same;
  if (!now.Empty() && now.Before() == before) return TChainChange::OneMore;
  if (now.Size() < before.Size()) {
    TStepChain prefix = before;
    while (prefix.Size() > now.Size()) prefix = prefix.Before();
    if (prefix == now) return TChainChange::Back;
  }
  return TChainChange::Other;
}

// --- TListing

TListing::TListing() : seen_(CurrentChain()), counted_(seen_.Empty()) {}

// Call this after each single change to the ring. Two steps taken between calls would show as
// Other, and the count after the first would be lost.
void TListing::Look() {
  const TStepChain& now = CurrentChain();
  switch (ChangeOf(seen_, now)) {
    case TChainChange::Same:
      break;
    case TChainChange::OneMore:
      counts_.push_back(CountNow());
      break;
    case TChainChange::Back:
    case TChainChange::Other:
      // What stood after the steps gone back over goes with them.
      counts_.resize(std::min(counts_.size(), now.Size()));
      // Position is the number of ring steps ahead of a kept step, so going back from 3 steps to 2
      // drops those at 3 and leaves those at 2.
      std::erase_if(kept_, [&](const TKept& kept) { return kept.Position > now.Size(); });
      // A step that was never counted can't be counted afterwards, so Counts then gives nothing
      // until ChainFile starts afresh.
      if (counts_.size() != now.Size()) counted_ = false;
      break;
  }
  seen_ = now;
}

// The position comes from seen_, so Look must have run since the last step was taken.
void TListing::Keep(TListedStep step) { kept_.push_back({std::move(step), seen_.Size()}); }

void TListing::Words(const TStepParse& parsed) {
  for (const TCatalogStep& step : parsed.Steps) {
    if (RefusalOf(step) != TStepRefusal::None) {
      Keep(Listed(ChainStepNow(step)));
      continue;
    }
    // Back-to-all empties the list, so the steps that never ran go too. A refused Reset leaves
    // them.
    if (TakeStep(step) == TStepRefusal::None && step.Kind == Kind::Reset) kept_.clear();
    Look();
  }
}

void TListing::ChainFile(const TStepParse& parsed) {
  kept_.clear();
  counts_.clear();
  seen_ = {};
  counted_ = true;
  // Shared by all calls of keep_disabled, so each disabled line is kept once. This relies on
  // parsed.Disabled being ordered by Before.
  std::size_t next = 0;
  // The disabled lines written before step `index`, with the options in
  // force there unless they name their own.
  auto keep_disabled = [&](std::size_t index) {
    for (; next < parsed.Disabled.size() && parsed.Disabled[next].Before <= index; ++next) {
      const std::vector<TCatalogStep>& steps = parsed.Disabled[next].Steps;
      if (steps.empty()) continue;
      int16_t ascending = RangeTransfer.SortAscending, mode = RangeTransfer.DamageMode;
      // The last step of a disabled line is the one listed; those before it only set its options.
      // A descending step followed by a sort becomes one sort with ascending 0.
      for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
        if (steps[k].Kind == Kind::Ascending) ascending = 1;
        if (steps[k].Kind == Kind::Descending) ascending = 0;
        if (steps[k].Kind == Kind::DamageMode) mode = steps[k].Mode;
      }
      const TCatalogStep& step = steps.back();
      Keep(Listed({step, step.Kind == Kind::Sort ? ascending : int16_t{1}, UsesFormula(step) ? mode : int16_t{0}},
                  true));
    }
  };
  TakeChainFromAll(parsed, [&](std::size_t index) {
    // Called ahead of step `index`, so this Look records the step before it, and positions taken
    // next are right. The last step has no call after it, hence the Look after the loop.
    Look();
    keep_disabled(index);
    if (RefusalOf(parsed.Steps[index]) == TStepRefusal::None) return false;
    Keep(Listed(ChainStepNow(parsed.Steps[index])));
    return true;
  });
  Look();
  keep_disabled(parsed.Steps.size());
}

TListedChain TListing::Steps() const {
  std::vector<TKept> kept = kept_;
  // Stable, so that steps kept at the same position stay in the order they were kept.
  std::stable_sort(kept.begin(), kept.end(), [](const TKept& a, const TKept& b) { return a.Position < b.Position; });
  const std::vector<TChainStep> chain = seen_.Steps();
  TListedChain steps;
  steps.reserve(chain.size() + kept.size());
  auto at = kept.begin();
  // One pass more than the chain has steps, for those kept after its end: chain A B with X at 1
  // and Y at 2 gives A X B Y.
  for (std::size_t p = 0; p <= chain.size(); ++p) {
    for (; at != kept.end() && at->Position <= p; ++at) steps.push_back(at->Step);
    if (p < chain.size()) steps.push_back(Listed(chain[p]));
  }
  return steps;
}

std::optional<std::vector<int16_t>> TListing::Counts() const {
  if (!counted_) return std::nullopt;
  const TListedChain steps = Steps();
  std::vector<int16_t> counts;
  counts.reserve(steps.size());
  std::size_t made = 0;  // steps of the ring's chain so far
  for (const TListedStep& listed : steps) {
    if (Runs(listed)) ++made;
    // A kept step that the file no longer refuses is counted as run too. If that takes `made` past
    // the counts on hand, none are given, as the lines would no longer match.
    if (made > counts_.size()) return std::nullopt;
    counts.push_back(made == 0 ? SelectionRing.AllCount : counts_[made - 1]);
  }
  return counts;
}

// --- TChainEditor

TChainEditor::TChainEditor() : states_(1, TState{std::make_shared<TShared>(), 0, {}}) { Shown(); }

// A view of the first Length steps; the shared vector may be longer, because later states append
// to it. Any append can move the storage, so don't hold the view across one.
TListedSteps TChainEditor::Steps() const {
  const TState& state = states_[current_];
  return {state.Shared->Steps.data(), state.Length};
}

std::span<const int16_t> TChainEditor::Counts() const {
  const TState& state = states_[current_];
  return {state.Shared->Counts.data(), state.Length};
}

void TChainEditor::Shown() {
  lines_.clear();
  // After the loop this holds the options in force at the end of the list, which Follow needs to
  // append a single line without building the others again.
  lines_in_force_ = kFirstOptions;
  const TListedSteps steps = Steps();
  const std::span<const int16_t> counts = Counts();
  for (std::size_t i = 0; i < steps.size(); ++i) AppendLine(steps[i], counts[i], lines_in_force_, lines_);
  ++revision_;
}

void TChainEditor::Push(TListedChain steps, std::vector<int16_t> counts, const TStepChain& chain) {
  // A new state replaces whatever could still be redone.
  states_.resize(current_ + 1);
  const std::size_t length = steps.size();
  states_.push_back({std::make_shared<TShared>(TShared{std::move(steps), std::move(counts)}), length, chain});
  ++current_;
  Shown();
}

void TChainEditor::PushReplayed(TListedChain steps) {
  previewed_.reset();
  // The replay has to come before Push: it fills the ring, and CurrentChain is read from it
  // afterwards.
  std::vector<int16_t> counts = ReplayListed(steps);
  Push(std::move(steps), std::move(counts), CurrentChain());
}

void TChainEditor::Replay() {
  previewed_.reset();
  TState& state = states_[current_];
  const std::vector<int16_t> counts = ReplayListed(Steps());
  // Equal counts for equal steps: the replay only makes the ring hold them.
  std::copy(counts.begin(), counts.end(), state.Shared->Counts.begin());
  state.Chain = CurrentChain();
  state.Counted = true;
}

void TChainEditor::CatalogChanged() {
  // Counts in the whole history belong to the old file. Just the current state is counted again
  // now; the others are when Undo or Redo reaches them.
  for (TState& state : states_) state.Counted = false;
  Replay();
  Shown();
}

bool TChainEditor::Remove(std::size_t index) {
  if (index >= Steps().size()) return false;
  // The edit works on a copy, because the vector behind Steps() is shared with other states of the
  // history.
  TListedChain steps(Steps().begin(), Steps().end());
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(index));
  PushReplayed(std::move(steps));
  return true;
}

bool TChainEditor::Replace(std::size_t index, const TChainStep& step) {
  if (index >= Steps().size()) return false;
  TListedChain steps(Steps().begin(), Steps().end());
  steps[index] = Listed(step, steps[index].Disabled);
  PushReplayed(std::move(steps));
  return true;
}

bool TChainEditor::Move(std::size_t from, std::size_t to) {
  if (from >= Steps().size() || to >= Steps().size() || from == to) return false;
  TListedChain steps(Steps().begin(), Steps().end());
  TListedStep moved = std::move(steps[from]);
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(from));
  // `to` is the index in the finished list: moving 0 to 2 in A B C D leaves B C D after the erase,
  // and the insert makes B C A D.
  steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
  PushReplayed(std::move(steps));
  return true;
}

bool TChainEditor::SetDisabled(std::size_t index, bool disabled) {
  if (index >= Steps().size() || Steps()[index].Disabled == disabled) return false;
  TListedChain steps(Steps().begin(), Steps().end());
  steps[index].Disabled = disabled;
  PushReplayed(std::move(steps));
  return true;
}

void TChainEditor::Take(TListedChain steps, std::optional<std::vector<int16_t>> counts) {
  previewed_.reset();
  // With one count per step the ring is taken to hold this chain already and is not replayed.
  // Otherwise the replay supplies the counts.
  if (counts && counts->size() == steps.size())
    Push(std::move(steps), std::move(*counts), CurrentChain());
  else
    PushReplayed(std::move(steps));
}

bool TChainEditor::Undo() {
  if (!CanUndo()) return false;
  --current_;
  Replay();
  Shown();
  return true;
}

bool TChainEditor::Redo() {
  if (!CanRedo()) return false;
  ++current_;
  Replay();
  Shown();
  return true;
}

void TChainEditor::Follow() {
  const TStepChain& now = CurrentChain();
  if (previewed_) {
    // The ring still holds what Preview put there, so there is no change of the user's to take in.
    if (now == preview_chain_) return;
    previewed_.reset();  // the ring was changed under the preview: what it holds now counts
  }
  const TChainChange change = ChangeOf(states_[current_].Chain, now);
  if (change == TChainChange::Same) return;
  if (change == TChainChange::OneMore) {
    // The new chain shares the steps of this one: appended where this one
    // ends, unless another chain of the history went on from there.
    TState state = states_[current_];
    // Happens after an undo: a state of length 2 whose shared vector has 3 steps. Appending there
    // would put the new step behind the third, so the first 2 are copied to a vector of their own.
    if (state.Shared->Steps.size() != state.Length) {
      const TListedSteps steps = Steps();
      const std::span<const int16_t> counts = Counts();
      state.Shared = std::make_shared<TShared>(
          TShared{TListedChain(steps.begin(), steps.end()), std::vector<int16_t>(counts.begin(), counts.end())});
    }
    state.Shared->Steps.push_back(Listed(now.Last()));
    state.Shared->Counts.push_back(CountNow());
    ++state.Length;
    state.Chain = now;
    states_.resize(current_ + 1);
    states_.push_back(std::move(state));
    ++current_;
    AppendLine(Steps().back(), Counts().back(), lines_in_force_, lines_);
    return;
  }
  // 元に戻す back to the chain this one was made from: as the editor's own undo.
  if (CanUndo() && states_[current_ - 1].Counted && now == states_[current_ - 1].Chain) {
    // The ring is in this state already, so there is no replay. That is why the state must be
    // Counted: its stored counts are shown as they are.
    --current_;
    Shown();
    return;
  }
  const TListedSteps steps = Steps();
  const std::vector<std::size_t> running = RunningSteps(steps);
  // For A, disabled B, C, D, `running` is 0, 2, 3; a ring gone back to 2 steps keeps 2 + 1 = 3
  // lines, A B C. The size test keeps that index in range.
  if (change == TChainChange::Back && now.Size() <= running.size()) {
    // Up to the step the ring went back to; what stood after it goes too.
    const std::size_t kept = now.Empty() ? 0 : running[now.Size() - 1] + 1;
    const std::span<const int16_t> counts = Counts().first(kept);
    Push(TListedChain(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(kept)),
         std::vector<int16_t>(counts.begin(), counts.end()), now);
    return;
  }
  // The ring's chain can't be matched to the list, so the list is made anew from it, and disabled
  // and refused lines are dropped.
  TListedChain fresh;
  for (const TChainStep& step : now.Steps()) fresh.push_back(Listed(step));
  PushReplayed(std::move(fresh));
}

void TChainEditor::Preview(std::size_t count) {
  // Showing the whole list is the normal state, not a preview.
  if (count >= Steps().size()) return EndPreview();
  ReplayListed(Steps(), count);
  previewed_ = count;
  // Remembered so that Follow can tell the preview itself from a later change to the ring.
  preview_chain_ = CurrentChain();
}

void TChainEditor::EndPreview() {
  // Replay puts the whole list back and clears previewed_. With no preview on, the ring is left
  // alone.
  if (previewed_) Replay();
}
