// Taking a step, and the chain so far: the steps that made each slot of the
// selection ring, counted from the last back-to-all or load. Every step a
// user or a chain file takes goes through TakeStep, which applies it and
// then notes it. The chain follows the ring: a filter makes a new slot's
// chain from the one before, a sort lengthens the current one, undo returns
// to the older slot's chain, and a slot the ring wrote without a step (a
// load) has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selection/catalog_step.h"
#include "selection/step_words.h"

// A list-changing step with the options it ran under: the direction of a
// sort and the damage formula of a key over distances (1 and 0 where they
// did not enter).
struct TChainStep {
  TCatalogStep Step;
  int16_t Ascending = 1;
  int16_t Mode = 0;
  bool operator==(const TChainStep&) const = default;
};

// The steps from every weapon to one list, oldest first. A value that never
// changes: a longer chain shares every step before its last with the one it
// grew from, so noting a step costs the same after a thousand as after one,
// and chains kept anywhere (a slot's, a history of them) stay as they were.
class TStepChain {
 public:
  TStepChain() = default;
  TStepChain(const TStepChain&) = default;
  TStepChain(TStepChain&&) noexcept = default;
  TStepChain& operator=(TStepChain other) noexcept;
  ~TStepChain();

  // This chain with one more step at its end.
  TStepChain Then(TChainStep step) const;
  // The chain without its last step; empty for an empty one.
  TStepChain Before() const;
  const TChainStep& Last() const;  // not for an empty chain

  bool Empty() const { return !last_; }
  std::size_t Size() const;
  // Every step, oldest first.
  std::vector<TChainStep> Steps() const;
  // The last `count` steps at most, oldest first.
  std::vector<TChainStep> LastSteps(std::size_t count) const;

  bool operator==(const TStepChain& other) const;

 private:
  struct TNode;
  std::shared_ptr<TNode> last_;
};

// Whether the damage formula enters the step's values.
bool UsesFormula(const TCatalogStep& step);
// The step with the options in force now, those that enter it: as taking it
// would note it.
TChainStep ChainStepNow(const TCatalogStep& step);

// Applies the step (ApplyCatalogStep) and, when it was taken, notes it in
// the chain of the slot it left current.
TStepRefusal TakeStep(const TCatalogStep& step);
// The current slot's chain; empty for every weapon in file order.
const TStepChain& CurrentChain();
void ForgetStepChains();

// Takes the steps in order, as `vkcat` does: undo and back-to-all with
// nothing to undo pass as the grayed menu items do; any other refusal stops
// the run there.
std::optional<TStepError> RunParsedSteps(const TStepParse& parsed);

// The steps that replay the chain from every weapon: each step, preceded by
// a direction or formula step where it runs under one other than the last
// written (or before the first that depends on it).
std::vector<TCatalogStep> ReplaySteps(const TStepChain& chain);
// The options written so far by a replay's steps; none before the first
// step that needs one.
struct TReplayOptions {
  std::optional<int16_t> Ascending{}, Mode{};
};
// Appends the steps that replay `step` after those `written` stands for:
// its direction and formula where they differ, then the step itself.
void AppendReplaySteps(const TChainStep& step, TReplayOptions& written, std::vector<TCatalogStep>& steps);

// The chain in readable Japanese (Shift-JIS), e.g. "肩 ＞ 属性Ｍ ＞ 価格 0..5000";
// "全武装" when it is empty. Made from its last kCaptionSteps steps only,
// after "… ＞ " when there were more.
constexpr std::size_t kCaptionSteps = 12;
std::string ChainCaption(const TStepChain& chain);
// The caption after "手順：", as the status bar and the notices show it.
std::string LabelledChainCaption(const TStepChain& chain);

// A chain file: UTF-8, a comment line naming the program and the data file,
// then one step per line in vkcat's step words.
std::string ChainFileText(const TStepChain& chain, std::string_view data_file);

// Runs a chain file's steps from every weapon, as one command, as they run
// on the command line after a load: every step is checked first, and a step
// the loaded file refuses (an attribute the file does not have) leaves the
// ring, the options and the chain as they were. Undo and back-to-all reach
// back no further than the run's own steps: with none of them to undo they
// pass, as their grayed menu items do.
std::optional<TStepError> RunChainFromAll(const TStepParse& parsed);
// The check RunChainFromAll makes first: the first step the loaded file refuses.
std::optional<TStepError> CheckChain(const TStepParse& parsed);
// The run RunChainFromAll makes once checked. `pass`, when given, is asked
// before each step by its index and passes over the steps it says yes to,
// as a refused step would have been (to keep them, or run a file unchecked).
void TakeChainFromAll(const TStepParse& parsed, const std::function<bool(std::size_t)>& pass = {});

// Takes the chain's steps again from every weapon of a catalog just loaded,
// each under the direction and formula it ran under, and leaves the
// direction and formula in force as they were. When the loaded catalog
// refuses one (an attribute it does not have), nothing is taken and the
// refusal is returned, numbered by its place in the chain.
std::optional<TStepError> ReplayChain(const TStepChain& chain);
