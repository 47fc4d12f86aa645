// vk_soak: ten thousand commands chosen at random (fixed seed) on the loaded
// sample catalog, through the real program's command table on the
// offscreen platform, with every dialog answered through its widgets.
// After each command the list must show exactly the engine's lines for the
// ring's current slot; at the end the resident memory is compared with what
// it was after the first hundred commands.
//
//   vk_soak [DATAFILE] [COMMANDS] [SEED]
//
// With VK_SOAK_STEPS=FILE the catalog steps the commands made are written
// there in their text form, one per line, and with VK_SOAK_LIST=FILE the
// name list the run ended on: `vkcat list --sjis DATAFILE` given those
// steps prints the same bytes, so a failing run replays without the GUI.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include <QApplication>
#include <QPixmapCache>

#include "base/sjis.h"
#include "data/catalog.h"
#include "resources/ids.h"
#include "selection/keys.h"
#include "selection/list_key.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/step_words.h"
#include "shell/key_commands.h"
#include "shell/list_extras.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "tests/support/program_driver.h"
#include "text/list_text.h"
#include "text/saved_lists.h"

#ifndef VK_SAMPLE_DAT
#define VK_SAMPLE_DAT "samples/wepon.dat"
#endif

namespace {

// Memory may move by this much between the hundredth and the last command.
constexpr long kAllowedGrowthKb = 512;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The memory of the process at one moment: resident and heap in use as
// they stand, then heap in use and resident once Qt's pixmap cache is
// emptied and the allocator has handed its free pages back. The cache is
// bounded (10 MB) and fills with the icons of every file dialog, each of
// which draws its icons afresh; what is left without it is the program's.
struct Memory {
  long Resident, HeapInUse, HeapWithoutCache, ResidentWithoutCache;
};

Memory MeasureMemory() {
  Memory m{};
  m.Resident = ResidentKb();
  m.HeapInUse = static_cast<long>(mallinfo2().uordblks / 1024);
  QPixmapCache::clear();
  m.HeapWithoutCache = static_cast<long>(mallinfo2().uordblks / 1024);
  malloc_trim(0);
  m.ResidentWithoutCache = ResidentKb();
  return m;
}

class Soak {
 public:
  Soak(ProgramDriver& driver, unsigned seed) : drive_(driver), random_(seed) {}

  // One command chosen at random; returns a short name for the log.
  std::string Step();
  bool CheckList(long step);
  int Failures = 0;
  bool WithSaves = true;
  std::vector<std::string> Messages;  // since the last command's check

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  // A bound as a user might type it: near a listed weapon's key, empty,
  // out of range or not a number.
  QString Bound(const TNumericKey& key);
  Answer Distances();
  QString NameStart();
  void Save(unsigned id);

  // The command routed with its answers; what a message box said is kept.
  void Run(unsigned id, std::vector<Answer> answers = {});

  ProgramDriver& drive_;
  std::mt19937 random_;
  int saves_ = 0;
};

QString Soak::Bound(const TNumericKey& key) {
  const int kind = Pick(1, 20);
  if (kind == 1) return {};
  if (kind == 2) return QStringLiteral("40000");
  if (kind == 3) return QStringLiteral("-99999");
  if (kind == 4) return QStringLiteral("12abc");
  if (kind == 5) return QString::fromUtf8("１２");
  const TSelectionRing& ring = SelectionRing;
  const int count = ring.SlotCount[ring.Current];
  const int record = count > 0 ? ring.Slot[ring.Current][Pick(0, count - 1)] : Pick(0, WeaponCount - 1);
  return QString::number(key.Value(*WeaponTable[record]) + Pick(-20, 20));
}

Answer Soak::Distances() {
  if (Chance(5)) return CancelAnswer();
  int from = Pick(1, 9), to = Pick(1, 9);
  if (!Chance(10) && from > to) std::swap(from, to);  // now and then in the wrong order
  return PastedRangeAnswer(QString::number(from), QString::number(to));
}

QString Soak::NameStart() {
  if (Chance(20)) return {};
  const std::string name = NameTable[Pick(0, WeaponCount - 1)];
  return QString::fromStdString(DecodeSjis(SjisPrefix(name, 2)));
}

void Soak::Save(unsigned id) {
  const std::string path = drive_.Work.Path() + "/save-" + std::to_string(saves_++) + ".txt";
  Run(id, {FileAnswer(QString::fromStdString(path))});
  const std::vector<std::string> lines = drive_.ListLines();
  const std::string expected =
      id == CM_SAVE_NAME_LIST ? NameListBytes(lines) : DetailListBytes(static_cast<int>(lines.size()));
  if (FileBytes(path) != expected) {
    std::fprintf(stderr, "soak: save %u to %s does not hold the listed weapons\n", id, path.c_str());
    ++Failures;
  }
  std::filesystem::remove(path);
}

void Soak::Run(unsigned id, std::vector<Answer> answers) {
  for (const Shown& shown : drive_.Route(id, std::move(answers)))
    if (!shown.Text.empty()) Messages.push_back(shown.Text);
}

std::string Soak::Step() {
  // Filters soon leave little to list; a user then starts again.
  const int listed = SelectionRing.SlotCount[SelectionRing.Current];
  if (listed < 5 && SelectionRing.CanUndo() && Chance(50)) {
    Run(CM_BACK_TO_ALL);
    return "back to all";
  }
  const int roll = Pick(1, 100);
  if (roll <= 40) {  // a filter
    const int kind = Pick(0, kNumericKeyCount + 3);
    if (kind < kNumericKeyCount) {
      const TNumericKey& key = kNumericKeys[kind];
      std::vector<Answer> answers;
      if (key.NeedsDistance) answers.push_back(Distances());
      answers.push_back(Chance(5) ? CancelAnswer() : PastedRangeAnswer(Bound(key), Bound(key)));
      Run(FilterCommandOf(key), answers);
      return key.Name;
    }
    if (kind == kNumericKeyCount) {
      Run(CM_FILTER_NAME_RANGE, {PastedRangeAnswer(NameStart(), NameStart())});
      return "name-range";
    }
    if (kind == kNumericKeyCount + 1) {
      Run(CM_FILTER_NAME_CONTAINS, {TextAnswer(NameStart().left(1))});
      return "name-contains";
    }
    if (kind == kNumericKeyCount + 2) {
      std::vector<int> boxes;
      for (int i = 0, n = Pick(0, 3); i < n; ++i) boxes.push_back(Pick(IDC_PLACE_HAND, IDC_PLACE_BOTH_HANDS));
      Run(CM_FILTER_PLACE, {TickAnswer(boxes)});
      return "place";
    }
    std::vector<int> boxes;
    for (int i = 0, n = Pick(0, 3); i < n; ++i)
      boxes.push_back(Pick(IDC_ATTR_FIRST, IDC_ATTR_FIRST + IDC_ATTR_BOXES - 1));
    Run(CM_FILTER_ATTRIBUTE, {TickAnswer(boxes)});
    return "attribute";
  }
  if (roll <= 65) {  // a sort
    const TSortKey& sort = kSortKeys[Pick(0, kSortKeyCount - 1)];
    std::vector<Answer> answers;
    if (NeedsDistance(sort)) answers.push_back(Distances());
    Run(SortCommandOf(sort), answers);
    return std::string("sort ") + sort.Name;
  }
  if (roll <= 80) {  // undo, as the enabler allows it
    if (!SelectionRing.CanUndo()) return "undo (grayed)";
    Run(CM_UNDO_FILTER);
    return "undo";
  }
  if (roll <= 85) {
    if (!SelectionRing.CanUndo()) return "back to all (grayed)";
    Run(CM_BACK_TO_ALL);
    return "back to all";
  }
  if (roll == 86) {  // the key column beside the lines, which no save may hold
    Run(CM_SHOW_KEY_COLUMN);
    return "key column";
  }
  if (roll <= 91) {
    Run(Chance(50) ? CM_SORT_ASCENDING : CM_SORT_DESCENDING);
    return "direction";
  }
  if (roll <= 97) {
    Run(CM_DAMAGE_POWER + static_cast<unsigned>(Pick(0, 5)));
    return "damage formula";
  }
  if (!WithSaves) return "save (left out)";
  const unsigned id = Chance(50) ? CM_SAVE_NAME_LIST : CM_SAVE_DETAIL_LIST;
  Save(id);
  return id == CM_SAVE_NAME_LIST ? "save names" : "save details";
}

// The key column shows the current slot's key, value for value, or nothing.
bool KeyColumnAgrees(const TVkClient& client) {
  const TVkList& list = *client.ListWnd;
  const TListKey* key = TListExtras::Of(client).KeyColumnShown() ? CurrentListKey() : nullptr;
  if (!key) return !list.HasColumn();
  if (!list.HasColumn() || list.GetColumnHeader() != key->Header) return false;
  for (int line = 0; line < list.GetCount(); ++line)
    if (list.GetColumnCell(line) != std::to_string(key->Values[LineRecord[line]])) return false;
  return true;
}

bool Soak::CheckList(long step) {
  const std::vector<std::string> shown = drive_.ListLines();
  const std::vector<std::string> engine = CurrentListLines();
  if (shown == engine && drive_.Caption() == ListCaption(static_cast<int>(engine.size())) &&
      KeyColumnAgrees(drive_.Client()))
    return true;
  std::fprintf(stderr, "soak: after command %ld the list shows %zu lines, the engine has %zu\n", step, shown.size(),
               engine.size());
  ++Failures;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string data = std::filesystem::absolute(argc > 1 ? argv[1] : VK_SAMPLE_DAT).string();
  const long commands = argc > 2 ? std::atol(argv[2]) : 10000;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 20261220u;
  int qt_argc = 1;
  QApplication app(qt_argc, argv);

  ProgramDriver driver;
  // Answers a command does not ask for (a cancelled distance dialog) drop.
  driver.OnProblem = nullptr;
  driver.StartOn(data);
  if (driver.Client().Loaded != 1) {
    std::fprintf(stderr, "soak: %s did not load\n", data.c_str());
    return 2;
  }
  Soak soak(driver, seed);
  std::vector<TCatalogStep> steps;
  driver.Client().StepMade = [&steps](const TCatalogStep& step) { steps.push_back(step); };
  const bool trace = std::getenv("VK_SOAK_TRACE") != nullptr;
  // Without the saves no file dialog opens: the memory figures are then the
  // program's own, free of what Qt's file dialog keeps.
  soak.WithSaves = std::getenv("VK_SOAK_NO_SAVES") == nullptr;
  // Where the memory lies, mapping by mapping, at both measurements.
  const char* smaps = std::getenv("VK_SOAK_SMAPS");
  const auto start = std::chrono::steady_clock::now();
  Memory after_hundred{-1, -1, -1, -1};
  qsizetype widgets_after_hundred = 0;
  for (long step = 1; step <= commands; ++step) {
    const std::string what = soak.Step();
    if (!soak.CheckList(step)) std::fprintf(stderr, "soak: command %ld was %s\n", step, what.c_str());
    if (trace) std::fprintf(stderr, "%ld %s: %zu listed\n", step, what.c_str(), driver.ListLines().size());
    for (const std::string& message : std::exchange(soak.Messages, {})) {
      std::fprintf(stderr, "soak: command %ld (%s) showed: %s\n", step, what.c_str(), message.c_str());
      ++soak.Failures;
    }
    if (smaps && (step == 100 || step == commands))
      std::ofstream(std::string(smaps) + (step == 100 ? ".100" : ".end")) << FileBytes("/proc/self/smaps");
    if (step == 100) after_hundred = MeasureMemory(), widgets_after_hundred = QApplication::allWidgets().size();
    if (soak.Failures > 20) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (const char* path = std::getenv("VK_SOAK_STEPS")) std::ofstream(path, std::ios::binary) << StepLines(steps);
  if (const char* path = std::getenv("VK_SOAK_LIST"))
    std::ofstream(path, std::ios::binary) << NameListBytes(driver.ListLines());
  driver.Client().StepMade = nullptr;
  const Memory at_end = MeasureMemory();
  std::printf("soak: %ld commands, seed %u, %.1f s, %d failures\n", commands, seed, seconds, soak.Failures);
  const auto report = [&](const char* what, long hundred, long end) {
    std::printf("soak: %-34s after 100 commands %6ld kB, after %ld %6ld kB (%+ld kB)\n", what, hundred, commands, end,
                end - hundred);
  };
  report("resident", after_hundred.Resident, at_end.Resident);
  report("heap in use", after_hundred.HeapInUse, at_end.HeapInUse);
  report("heap in use, pixmap cache emptied", after_hundred.HeapWithoutCache, at_end.HeapWithoutCache);
  report("resident, cache emptied, trimmed", after_hundred.ResidentWithoutCache, at_end.ResidentWithoutCache);
  std::printf("soak: peak resident %ld kB\n", PeakResidentKb());
  std::printf("soak: widgets after 100 commands %lld, at the end %lld\n", static_cast<long long>(widgets_after_hundred),
              static_cast<long long>(QApplication::allWidgets().size()));
  if (soak.Failures) return 1;
  // Judged on the live heap without Qt's bounded pixmap cache.
  if (at_end.HeapWithoutCache - after_hundred.HeapWithoutCache > kAllowedGrowthKb) {
    std::printf("soak: live memory grew by more than %ld kB\n", kAllowedGrowthKb);
    return 1;
  }
  return 0;
}
