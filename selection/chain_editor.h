// The chain as the chain window lists and edits it (手順の一覧): every step
// from all weapons to the current list with the options it runs under; a
// disabled step kept but skipped; a step the loaded file refuses kept with
// its refusal and skipped, never dropped. Every edit replays the chain from
// every weapon through TakeStep, and every chain the window held stays in a
// history, for undo and redo without limit. The window and `vkcat explain`
// both stand on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "selection/step_chain.h"
#include "selection/step_error.h"

// One step of a listed chain.
struct TListedStep {
  std::shared_ptr<const TChainStep> Step;  // shared by every chain of the history that holds it
  bool Disabled = false;
  bool operator==(const TListedStep& other) const;  // by value
};
TListedStep Listed(TChainStep step, bool disabled = false);
using TListedChain = std::vector<TListedStep>;
using TListedSteps = std::span<const TListedStep>;

// The steps of a listed chain that run: those neither disabled nor refused
// by the loaded file.
bool Runs(const TListedStep& listed);

// A listed step as the window and `vkcat explain` show it.
struct TChainLine {
  // UTF-8: the step in the chain file's words, after the direction or formula
  // it runs under where that is not the one in force before it (ascending
  // and formula 0 at first, as a load starts).
  std::string Words;
  bool Disabled = false;
  std::optional<TStepError> Refusal{};  // why the loaded file does not run it
  int16_t Count = 0;                    // weapons listed after it
};
// The lines of `chain`, `counts` being the weapons after each of its steps.
std::vector<TChainLine> ChainLines(TListedSteps chain, std::span<const int16_t> counts);

// Replays the first `count` steps of `chain` from every weapon, each through
// TakeStep with its own direction and formula. The ring is left as a load and
// the same steps through the menus would leave it: 元に戻す goes back over the
// last steps, never behind every weapon. The direction and the formula in
// force are put back as they were: an edit is no option. Returns the weapons
// after each step.
std::vector<int16_t> ReplayListed(TListedSteps chain, std::size_t count = std::numeric_limits<std::size_t>::max());

// The chain file of a listed chain: the steps that run as ChainFileText
// writes them, each disabled step as its comment line where it stands, with
// its own direction or formula, so that it reads back as it was.
std::string ListedChainFileText(TListedSteps chain, std::string_view data_file);

// How one chain of the ring came from another: the same, one step longer,
// back over its last steps (undo, back-to-all), or anything else.
enum class TChainChange { Same, OneMore, Back, Other };
TChainChange ChangeOf(const TStepChain& before, const TStepChain& now);

// The chain the window lists after steps are taken outside it: the ring's
// chain, and where they stood the steps the run passed over (disabled lines,
// steps the loaded file refuses), with the weapons after each step.
class TListing {
 public:
  TListing();
  // Steps as the command line takes them; a step the loaded file refuses is
  // kept where it stands and passed over.
  void Words(const TStepParse& parsed);
  // A chain file from every weapon, as RunChainFromAll runs it once checked;
  // its disabled lines, and the steps the loaded file refuses, are kept.
  void ChainFile(const TStepParse& parsed);

  TListedChain Steps() const;
  // The weapons after each step; none where a run went back to a chain it
  // cannot count (an undo over a back-to-all): a replay counts that one.
  std::optional<std::vector<int16_t>> Counts() const;

 private:
  struct TKept {
    TListedStep Step;
    std::size_t Position;  // after this many steps of the ring's chain
  };
  void Look();
  void Keep(TListedStep step);
  std::vector<TKept> kept_;
  std::vector<int16_t> counts_;  // after each step of the ring's chain
  TStepChain seen_;
  bool counted_ = true;
};

// The chain window's chain and its history. It follows the ring's chain when
// a step is taken outside it (Follow), and its edits replay the chain. A
// step the ring takes costs the same however long the chain and its
// history are: the chain it makes shares its steps with the one before.
class TChainEditor {
 public:
  TChainEditor();

  // Valid until the next change.
  TListedSteps Steps() const;
  const std::vector<TChainLine>& Lines() const { return lines_; }
  // Counts the changes of the lines other than one line more at their end.
  std::size_t Revision() const { return revision_; }

  // The edits, each one more chain of the history, replayed; false, with
  // nothing changed, for an index out of range (or a move to where it is).
  bool Remove(std::size_t index);
  bool Replace(std::size_t index, const TChainStep& step);
  bool Move(std::size_t from, std::size_t to);
  bool SetDisabled(std::size_t index, bool disabled);
  // A chain the ring holds already (a chain file run): one more chain of the
  // history, with the weapons after each step or, without them, replayed.
  void Take(TListedChain steps, std::optional<std::vector<int16_t>> counts);

  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }
  // Back to the chain before, or on to the one after, replayed.
  bool Undo();
  bool Redo();

  // Notes a change of the ring's chain made outside the editor: a step one
  // more, 元に戻す back to the chain before, a way back over the last steps,
  // or else a chain of its own (replayed to count it).
  void Follow();

  // Another catalog is loaded in place of the one the counts were made on:
  // the chain the ring holds now is counted anew (and its steps' refusals
  // are the new file's); the chains before it are counted when they are
  // gone back to. Ends a preview.
  void CatalogChanged();

  // The list after the first `count` steps, replayed; the whole chain again.
  // Every edit, undo and redo ends a preview.
  void Preview(std::size_t count);
  void EndPreview();
  std::optional<std::size_t> Previewed() const { return previewed_; }

 private:
  // Steps and counts that chains of the history share: each holds a prefix.
  struct TShared {
    TListedChain Steps;
    std::vector<int16_t> Counts;
  };
  struct TState {
    std::shared_ptr<TShared> Shared;
    std::size_t Length = 0;
    TStepChain Chain;     // the ring's chain it made
    bool Counted = true;  // its counts are the loaded catalog's
  };
  std::span<const int16_t> Counts() const;
  void Push(TListedChain steps, std::vector<int16_t> counts, const TStepChain& chain);
  void PushReplayed(TListedChain steps);
  void Replay();
  void Shown();  // the lines of the current chain made anew
  std::vector<TState> states_;
  std::size_t current_ = 0;
  std::optional<std::size_t> previewed_;
  TStepChain preview_chain_;
  std::vector<TChainLine> lines_;
  TReplayOptions lines_in_force_{};  // after the last line, for the next one
  std::size_t revision_ = 0;
};
