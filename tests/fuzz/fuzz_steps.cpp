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
#define CHECK(ok) ((ok) ? void() : (std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #ok), std::abort()))

void LoadSample() {
  ResetProgramState();
  CHECK(ReadWeaponFile(VK_SAMPLE_DAT).Ok());
  RangeTransfer.SortAscending = 1;
}

struct TState {
  std::vector<std::string> Lines;
  TStepChain Chain;
  int16_t Ascending, Mode;
  bool operator==(const TState&) const = default;
};

TState Now() { return {CurrentListLines(), CurrentChain(), RangeTransfer.SortAscending, RangeTransfer.DamageMode}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TStepParse parsed = ReadStepLines(text);
  CHECK(parsed.Lines.size() == parsed.Steps.size());
  // Disabled steps count: each would change the list once enabled.
  CHECK(static_cast<std::size_t>(std::count_if(parsed.Steps.begin(), parsed.Steps.end(), ChangesTheList)) +
            parsed.Disabled.size() <=
        kMaxSteps);
  if (parsed.Error) {
    CHECK(parsed.Error->Step == parsed.Steps.size() + 1 && parsed.Error->Line >= 1);
    CHECK(!EnglishText(*parsed.Error).empty() && !JapaneseText(*parsed.Error).empty());
  }
  const TStepParse again = ReadStepLines(StepLines(parsed.Steps));
  CHECK(!again.Error && again.Steps == parsed.Steps);
  if (parsed.Error) return 0;

  LoadSample();
  const TState before = Now();
  if (const auto refused = RunChainFromAll(parsed)) {
    CHECK(refused->Step >= 1 && refused->Step <= parsed.Steps.size() && !JapaneseText(*refused).empty());
    CHECK(Now() == before);
    return 0;
  }
  const TState ran = Now();
  const TStepParse saved = ReadStepLines(ChainFileText(ran.Chain, "fuzz.dat"));
  CHECK(!saved.Error);
  LoadSample();
  RangeTransfer.SortAscending = ran.Ascending;
  SetDamageMode(ran.Mode);
  CHECK(!RunChainFromAll(saved));
  // The file holds the steps, each under the direction and formula it ran
  // under; a direction or formula chosen after the last step is a setting
  // of the program (velko.ini keeps it), not a step, and is not saved.
  const TState replayed = Now();
  CHECK(replayed.Lines == ran.Lines && replayed.Chain == ran.Chain);
  return 0;
}
