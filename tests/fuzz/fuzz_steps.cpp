// The chain-file reader on arbitrary text, and each chain it accepts run
// from every weapon of the sample catalog as 手順を実行 runs it. A refused
// line is placed at its line and step; what was read writes out and reads
// back as the same steps; a chain the file refuses changes nothing; a chain
// that ran saves as a chain file that replays to the same list and chain.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/reader.h"
#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "selection/step_chain.h"
#include "selection/step_words.h"
#include "text/list_text.h"
#include "text/program_state.h"

namespace {

// Names the broken rule's line before the crash libFuzzer reports.
#define Check(ok) ((ok) ? void() : (std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #ok), std::abort()))

void LoadSample() {
  ResetProgramState();
  Check(ReadWeaponFile(VK_SAMPLE_DAT).ok());
  RangeTransfer.SortAscending = 1;
}

struct TState {
  std::vector<std::string> lines;
  TStepChain chain;
  int16_t ascending, mode;
  bool operator==(const TState&) const = default;
};

TState Now() { return {CurrentListLines(), CurrentChain(), RangeTransfer.SortAscending, RangeTransfer.DamageMode}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const StepParse parsed = ReadStepLines(text);
  Check(parsed.lines.size() == parsed.steps.size());
  // Disabled steps count: each would change the list once enabled.
  Check(static_cast<std::size_t>(std::count_if(parsed.steps.begin(), parsed.steps.end(), ChangesTheList)) +
            parsed.disabled.size() <=
        kMaxSteps);
  if (parsed.error) {
    Check(parsed.error->step == parsed.steps.size() + 1 && parsed.error->line >= 1);
    Check(!EnglishText(*parsed.error).empty() && !JapaneseText(*parsed.error).empty());
  }
  const StepParse again = ReadStepLines(StepLines(parsed.steps));
  Check(!again.error && again.steps == parsed.steps);
  if (parsed.error) return 0;

  LoadSample();
  const TState before = Now();
  if (const auto refused = RunChainFromAll(parsed)) {
    Check(refused->step >= 1 && refused->step <= parsed.steps.size() && !JapaneseText(*refused).empty());
    Check(Now() == before);
    return 0;
  }
  const TState ran = Now();
  const StepParse saved = ReadStepLines(ChainFileText(ran.chain, "fuzz.dat"));
  Check(!saved.error);
  LoadSample();
  RangeTransfer.SortAscending = ran.ascending;
  SetDamageMode(ran.mode);
  Check(!RunChainFromAll(saved));
  // The file holds the steps, each under the direction and formula it ran
  // under; a direction or formula chosen after the last step is a setting
  // of the program (velko.ini keeps it), not a step, and is not saved.
  const TState replayed = Now();
  Check(replayed.lines == ran.lines && replayed.chain == ran.chain);
  return 0;
}
