// The chain so far: the steps that made each slot of the selection ring,
// counted from the last back-to-all or load. It follows the ring: a filter
// makes a new slot's chain from the one before, a sort lengthens the
// current one, undo returns to the older slot's chain, and a slot the ring
// wrote without a step (a load) has none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selection/catalog_step.h"
#include "selection/step_words.h"

// A list-changing step with the options it ran under: the direction of a
// sort and the damage formula of a key over distances.
struct TChainStep {
  CatalogStep step;
  int16_t ascending = 1;
  int16_t mode = 0;
  bool operator==(const TChainStep&) const = default;
};
using TStepChain = std::vector<TChainStep>;

// Called by ApplyCatalogStep for every step it applied, with the current
// slot's chain from before the step.
void NoteChainStep(const CatalogStep& step, TStepChain before);
// The current slot's chain; empty for every weapon in file order.
const TStepChain& CurrentChain();
void ForgetStepChains();

// The steps that replay the chain from every weapon: each step, preceded by
// a direction or formula step where it runs under one other than the last
// written (or before the first that depends on it).
std::vector<CatalogStep> ReplaySteps(const TStepChain& chain);

// The chain in readable Japanese (Shift-JIS), e.g. "肩 ＞ 属性Ｍ ＞ 価格 0..5000";
// "全武装" when it is empty.
std::string ChainCaption(const TStepChain& chain);

// A chain file: UTF-8, a comment line naming the program and the data file,
// then one step per line in vkcat's step words.
std::string ChainFileText(const TStepChain& chain, std::string_view data_file);

// Runs a chain file's steps from every weapon, as one command: every step is
// checked first, and a step the loaded file refuses ("line 3 (--filter
// attr=光): attribute ... does not occur in the file") leaves the ring, the
// options and the chain as they were. An undo with no earlier step of the
// run passes, as its grayed menu item does: it never undoes the start.
std::optional<std::string> RunChainFromAll(const StepParse& parsed);
