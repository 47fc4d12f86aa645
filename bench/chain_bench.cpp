// A sort after 1, 100 and 1,000 earlier steps, through the real program on
// the offscreen platform (the command to the refilled list, with the chain
// noted and shown), and in the engine alone (the step taken and noted, the
// caption made as the status bar shows it). Taking a step must cost the
// same however long the chain before it is.
//
// An edit of the first step of a fifty-step chain in the chain window: in
// the engine (the chain replayed from every weapon) and through the program
// (disabling step 1 in the window: the replay, the list after the step
// shown, the refilled list and the window's lines). The goal: 10 ms CPU at
// 400 weapons.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <QApplication>

#include "bench/program_bench_main.h"
#include "data/record_writer.h"
#include "platform/controls.h"
#include "resources/ids.h"
#include "selection/chain_editor.h"
#include "selection/keys.h"
#include "selection/selection_ring.h"
#include "selection/step_chain.h"
#include "selection/step_words.h"
#include "shell/chain_window.h"
#include "shell/vk_client.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_driver.h"
#include "text/program_state.h"

namespace {

// Four hundred weapons whose prices and weights differ.
std::vector<TWeaponFields> Weapons() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(400);
  for (int n = 0; n < 400; ++n) {
    weapons[static_cast<std::size_t>(n)].Price = static_cast<int16_t>((n * 7919) % 30000);
    weapons[static_cast<std::size_t>(n)].Weight = static_cast<int16_t>((n * 31) % 400);
  }
  return weapons;
}

std::unique_ptr<ProgramDriver> Driver;
TempDir DataFolder;

ProgramDriver& Program() {
  if (!Driver) {
    Driver = std::make_unique<ProgramDriver>();
    Driver->OnProblem = nullptr;
    Driver->StartOn(WriteDataFile(DataFolder.File("w400.dat"), Weapons()));
  }
  return *Driver;
}

const std::vector<Answer> kKeepAll = {PastedRangeAnswer("-32768", "32767")};

// The timed parts, apart, so that callgrind can count their instructions
// alone (--collect-atstart=no --toggle-collect='*TimedSort*').
[[gnu::noinline]] void TimedSortInTheProgram(ProgramDriver& d) { d.Route(CM_SORT_PRICE); }
[[gnu::noinline]] void TimedSortInTheEngine(const TCatalogStep& sort) {
  TakeStep(sort);
  benchmark::DoNotOptimize(ChainCaption(CurrentChain()));
}

// The chain is `earlier` steps long when the timed sort begins: sorts, then
// a filter that keeps every weapon. After each timed sort, undo and the
// filter again make it so once more, untimed. The second argument opens the
// chain window, which shows each step as a line more.
void BM_SortAfterStepsInTheProgram(benchmark::State& state) {
  ProgramDriver& d = Program();
  const int earlier = static_cast<int>(state.range(0));
  TChainWindow& window = TChainWindow::Of(d.Client());
  if (window.Shown() != (state.range(1) != 0)) d.Route(CM_CHAIN_WINDOW);
  if (SelectionRing.CanUndo()) d.Route(CM_BACK_TO_ALL);
  for (int n = 1; n < earlier; ++n) d.Route(n % 2 ? CM_SORT_WEIGHT : CM_SORT_ARMOUR);
  d.Route(CM_FILTER_PRICE, kKeepAll);
  if (CurrentChain().Size() != static_cast<std::size_t>(earlier)) state.SkipWithError("the chain is not as set up");
  for (auto _ : state) {
    TimedSortInTheProgram(d);
    state.PauseTiming();
    d.Route(CM_UNDO_FILTER);
    d.Route(CM_FILTER_PRICE, kKeepAll);
    state.ResumeTiming();
  }
  state.counters["earlier_steps"] = earlier;
  state.counters["chain_window"] = static_cast<double>(state.range(1));
}

// The same in the engine: a sort taken after `earlier` noted steps, and the
// caption the status bar would show.
void BM_SortAfterStepsInTheEngine(benchmark::State& state) {
  Driver.reset();  // the catalog is program-wide
  ResetProgramState();
  LoadFixture(Weapons());
  const int earlier = static_cast<int>(state.range(0));
  const TCatalogStep weight{.Kind = TCatalogStep::TKind::Sort, .Sort = SortKeyNamed("weight")};
  const TCatalogStep price{.Kind = TCatalogStep::TKind::Sort, .Sort = SortKeyNamed("price")};
  TCatalogStep keep_all{.Kind = TCatalogStep::TKind::KeyRange, .Key = NumericKeyNamed("price")};
  for (int n = 1; n < earlier; ++n) TakeStep(weight);
  TakeStep(keep_all);
  for (auto _ : state) {
    TimedSortInTheEngine(price);
    state.PauseTiming();
    TakeStep({.Kind = TCatalogStep::TKind::Undo});
    TakeStep(keep_all);
    state.ResumeTiming();
  }
  state.counters["earlier_steps"] = earlier;
}

// Fifty steps: a filter that keeps every weapon every fifth step, and sorts
// by keys of every kind, over distances and with the formula among them.
std::vector<TCatalogStep> FiftySteps() {
  const char* const sorts[] = {"weight", "damage@1..9", "armour", "expected@2..5", "hit-rate@1..3", "name", "price"};
  std::vector<TCatalogStep> steps;
  for (int n = 0; n < 50; ++n) {
    std::vector<std::string> words = {"--filter", n % 2 ? "weight=..32767" : "price=-32768.."};
    if (n % 5 != 0) words = {"--sort", sorts[n % 7]};
    steps.push_back(ParseStepWords(words).Steps.at(0));
  }
  return steps;
}

[[gnu::noinline]] void TimedEditInTheEngine(TChainEditor& editor, const TChainStep& step) { editor.Replace(0, step); }
[[gnu::noinline]] void TimedEditInTheProgram(ProgramDriver& d) { d.Route(CM_CHAIN_DISABLE); }

void BM_EditStepOneOfFiftyInTheEngine(benchmark::State& state) {
  Driver.reset();
  ResetProgramState();
  LoadFixture(Weapons());
  TChainEditor editor;
  for (const TCatalogStep& step : FiftySteps()) {
    TakeStep(step);
    editor.Follow();
  }
  if (editor.Steps().size() != 50) state.SkipWithError("the chain is not as set up");
  const TChainStep first = *editor.Steps()[0].Step;
  TChainStep other = first;
  other.Step.Low = int16_t{-1000};
  bool flip = false;
  for (auto _ : state) {
    TimedEditInTheEngine(editor, (flip = !flip) ? other : first);
  }
  state.counters["steps"] = static_cast<double>(editor.Steps().size());
}

void BM_EditStepOneOfFiftyInTheProgram(benchmark::State& state) {
  ProgramDriver& d = Program();
  TVkClient& client = d.Client();
  TChainWindow& window = TChainWindow::Of(client);
  window.ToTheEnd();  // from the window's list of an earlier run
  if (SelectionRing.CanUndo()) d.Route(CM_BACK_TO_ALL);
  for (const TCatalogStep& step : FiftySteps()) client.RunStep(step);
  if (!window.Shown()) d.Route(CM_CHAIN_WINDOW);
  window.LineList()->SetSelIndex(1);
  QApplication::processEvents();
  if (window.Editor().Steps().size() != 50 || window.ChosenStep() != 0u)
    state.SkipWithError("the chain is not as set up");
  for (auto _ : state) TimedEditInTheProgram(d);
  state.counters["steps"] = static_cast<double>(window.Editor().Steps().size());
  window.ToTheEnd();
}

}  // namespace

BENCHMARK(BM_EditStepOneOfFiftyInTheEngine)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EditStepOneOfFiftyInTheProgram)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SortAfterStepsInTheProgram)
    ->ArgsProduct({{1, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_SortAfterStepsInTheEngine)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv) {
  return RunProgramBenchmarks(argc, argv, [] { Driver.reset(); });
}
