// The engine's work on a full catalog of 400 weapons: load, filters, sorts,
// list lines, detail texts, the two saved lists, and two files compared.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/catalog_diff.h"
#include "data/reader.h"
#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/sorting.h"
#include "selection/step_chain.h"
#include "selection/step_words.h"
#include "spreadsheet/table_file.h"
#include "tests/support/fixtures.h"
#include "text/catalog_diff_text.h"
#include "text/detail_text.h"
#include "text/list_text.h"
#include "text/program_state.h"
#include "text/range_chart.h"
#include "text/saved_lists.h"

namespace {

// Varied, repeatable values so that sorts see no presorted input.
class Numbers {
 public:
  int16_t Next(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int16_t>(low + static_cast<int>((state_ >> 8) % static_cast<uint32_t>(high - low + 1)));
  }

 private:
  uint32_t state_ = 2026;
};

std::vector<TWeaponFields> FullCatalog() {
  const char* attributes[] = {"Ｂ", "ＭＧ", "盾", "ＢＲ", "Ｓ盾", "ＡＣＥ", "ＧＲＢ", "Ｈ"};
  const char* prefixes[] = {"ビーム", "マシン", "ｼｰﾙﾄﾞ", "大型", "Heavy", "ロケット"};
  Numbers n;
  std::vector<TWeaponFields> weapons;
  for (int i = 0; i < kMaxWeapons; ++i) {
    TWeaponFields w = PlausibleWeapon(i);
    w.Name = Sjis(std::string(prefixes[n.Next(0, 5)]) + std::to_string(n.Next(0, 9999)));
    w.Attribute = Sjis(attributes[n.Next(0, 7)]);
    w.Place = static_cast<TEquipPlace>(n.Next(0, 2));
    w.HandKind = static_cast<unsigned char>(n.Next(0, 2));
    w.Price = n.Next(-100, 30000);
    w.Weight = n.Next(0, 500);
    w.Rounds = n.Next(0, 200);
    w.Attacks = n.Next(1, 8);
    w.AutoRounds = n.Next(0, 10);
    for (int d = 0; d < kDistances; ++d) {
      w.HitRate[d] = n.Next(0, 100);
      w.Power[d] = n.Next(0, 3000);
    }
    w.Destruction = n.Next(0, 100);
    w.AttackDown = n.Next(0, 50);
    w.EvasionDown = n.Next(0, 50);
    w.MoveDown = n.Next(0, 50);
    w.ComputerDown = n.Next(0, 8);
    w.SensorDown = n.Next(0, 8);
    w.BeamCoating = n.Next(0, 1);
    w.HitTaken = n.Next(-20, 90);
    w.Armour = n.Next(0, 999);
    w.Induction = n.Next(0, 30);
    weapons.push_back(w);
  }
  return weapons;
}

// One load of the full catalog for every benchmark but the load itself.
void LoadFullCatalog() {
  static const std::vector<TWeaponFields> kWeapons = FullCatalog();
  if (!LoadFixture(kWeapons).Ok() || WeaponCount != kMaxWeapons) std::abort();
  RangeTransfer.SortAscending = 1;
  SetDamageMode(3);
  ConvertDistanceTexts("2", "7");
}

void BM_Load(benchmark::State& state) {
  TempDir dir;
  const std::string path = WriteDataFile(dir.File("wepon.dat"), FullCatalog());
  for (auto _ : state) {
    state.PauseTiming();
    ResetProgramState();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadWeaponFile(path));
  }
}
BENCHMARK(BM_Load);

// Each filter narrows all 400 weapons (the ring is restarted every time).
template <typename Filter>
void RunFilter(benchmark::State& state, Filter filter) {
  LoadFullCatalog();
  for (auto _ : state) {
    SelectionRing.Start();
    filter();
    benchmark::DoNotOptimize(SelectionRing.SlotCount[SelectionRing.Current]);
  }
}

void BM_FilterPriceRange(benchmark::State& state) {
  RunFilter(state, [] { ApplyKeyRangeFilter(*NumericKeyNamed("price"), "1000", "20000"); });
}
void BM_FilterDamageRange(benchmark::State& state) {
  RunFilter(state, [] { ApplyKeyRangeFilter(*NumericKeyNamed("damage"), "5000", ""); });
}
void BM_FilterNameRange(benchmark::State& state) {
  static const std::string kFrom = Sjis("ア"), kTo = Sjis("ン");
  RunFilter(state, [] { ApplyNameRangeFilter(kFrom.c_str(), kTo.c_str()); });
}
void BM_FilterNameContains(benchmark::State& state) {
  static const std::string kText = Sjis("ム1");
  RunFilter(state, [] { ApplyNameContainsFilter(kText.c_str()); });
}
void BM_FilterPlace(benchmark::State& state) {
  RunFilter(state, [] {
    const int16_t flags[kPlaceCodes] = {1, 0, 1, 1, 0};
    std::memcpy(RangeTransfer.PlaceFlags, flags, sizeof flags);
    ApplyPlaceFilter();
  });
}
void BM_FilterAttribute(benchmark::State& state) {
  RunFilter(state, [] {
    std::memset(RangeTransfer.AttrFlags, 0, sizeof RangeTransfer.AttrFlags);
    RangeTransfer.AttrFlags[2] = RangeTransfer.AttrFlags[5] = 1;
    ApplyAttributeFilter();
  });
}
BENCHMARK(BM_FilterPriceRange);
BENCHMARK(BM_FilterDamageRange);
BENCHMARK(BM_FilterNameRange);
BENCHMARK(BM_FilterNameContains);
BENCHMARK(BM_FilterPlace);
BENCHMARK(BM_FilterAttribute);

// Sorts the same file-order list of 400 weapons by one key each time.
void BM_Sort(benchmark::State& state) {
  LoadFullCatalog();
  const TSortKey& sort = kSortKeys[state.range(0)];
  state.SetLabel(sort.Name);
  for (auto _ : state) {
    SelectionRing.Start();
    SortBy(sort);
    benchmark::DoNotOptimize(SelectionRing.Slot[SelectionRing.Current][0]);
  }
}
BENCHMARK(BM_Sort)->DenseRange(0, kSortKeyCount - 1);

void BM_ListLines(benchmark::State& state) {
  LoadFullCatalog();
  for (auto _ : state) benchmark::DoNotOptimize(CurrentListLines());
}
BENCHMARK(BM_ListLines);

void BM_DetailTexts(benchmark::State& state) {
  LoadFullCatalog();
  CurrentListLines();
  std::string text;
  for (auto _ : state) {
    for (int16_t line = 0; line < kMaxWeapons; ++line) {
      BuildDetailText(text, line);
      benchmark::DoNotOptimize(text.data());
    }
  }
}
BENCHMARK(BM_DetailTexts);

void BM_NameListBytes(benchmark::State& state) {
  LoadFullCatalog();
  const std::vector<std::string> lines = CurrentListLines();
  for (auto _ : state) benchmark::DoNotOptimize(NameListBytes(lines));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(NameListBytes(lines).size()));
}
BENCHMARK(BM_NameListBytes);

void BM_DetailListBytes(benchmark::State& state) {
  LoadFullCatalog();
  CurrentListLines();
  for (auto _ : state) benchmark::DoNotOptimize(DetailListBytes(kMaxWeapons));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(DetailListBytes(kMaxWeapons).size()));
}
BENCHMARK(BM_DetailListBytes);

// The listed 400 weapons with a sort's key, in each export format.
void BM_SelectionTable(benchmark::State& state) {
  LoadFullCatalog();
  SortBy(*SortKeyNamed("damage"));
  const TTableFileType& format = kTableFormats[state.range(0)];
  state.SetLabel(std::string(format.Name));
  for (auto _ : state) benchmark::DoNotOptimize(SelectionTableFile(format.Format));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(SelectionTableFile(format.Format).Bytes.size()));
}
BENCHMARK(BM_SelectionTable)->DenseRange(0, std::size(kTableFormats) - 1);

// A chain file of eight steps read and run from every weapon, as
// 手順を実行 does.
void BM_RunChainFile(benchmark::State& state) {
  LoadFullCatalog();
  const std::string file =
      "# bench\n--filter price=0..25000\n--filter attr=ＭＧ\n--descending\n--damage-mode 3\n"
      "--sort damage@2..7\n--filter weight=10..400\n--sort name\n--filter name-contains=ビーム\n";
  for (auto _ : state) {
    const TStepParse parsed = ReadStepLines(file);
    if (parsed.Error || RunChainFromAll(parsed)) std::abort();
  }
}
BENCHMARK(BM_RunChainFile);

// The range chart's layout for four compared weapons and the list's choice,
// as the chart window makes it for each paint: at 720 x 540 plain, with
// every panel logarithmic, with far-out values held at the edge, and under
// tabs at 320 x 240.
void BM_RangeChart(benchmark::State& state) {
  LoadFullCatalog();
  const std::vector<TChartSeries> series = ChartSeries(std::vector<int16_t>{3, 141, 59, 265}, 7);
  TChartView view;
  int width = kChartWidth, height = kChartHeight;
  switch (state.range(0)) {
    case 1:
      view.LogScale = {true, true, true};
      break;
    case 2:
      view.ClipOutliers = true;
      break;
    case 3:
      width = 320, height = 240;
      break;
  }
  for (auto _ : state) benchmark::DoNotOptimize(DrawRangeChart(series, width, height, view));
}
BENCHMARK(BM_RangeChart)->DenseRange(0, 3);

// A patch of the full catalog: a tenth of the weapons repriced, some
// renamed, a few removed and as many added, two moved to the end.
std::vector<TWeaponFields> PatchedCatalog() {
  std::vector<TWeaponFields> weapons = FullCatalog();
  for (std::size_t i = 0; i < weapons.size(); i += 10) weapons[i].Price = static_cast<int16_t>(weapons[i].Price + 7);
  for (std::size_t i = 5; i < weapons.size(); i += 40) weapons[i].Name = Sjis("改") + weapons[i].Name.substr(0, 24);
  for (std::size_t i = 3; i < weapons.size(); i += 80) weapons[i].Attribute = Sjis("ＭＲ");
  weapons.erase(weapons.begin() + 100, weapons.begin() + 104);
  for (int k = 0; k < 2; ++k) {
    weapons.push_back(weapons[static_cast<std::size_t>(k) * 50]);
    weapons.erase(weapons.begin() + k * 50);
  }
  for (int k = 0; k < 4; ++k) {
    TWeaponFields added = PlausibleWeapon(1000 + k);
    added.Name = Sjis("新型") + std::to_string(k);
    weapons.push_back(added);
  }
  return weapons;
}

// vkcat diff's work on two full files: both read from disk, matched, and
// the differences written as text (arg 0), TSV (1) or JSON (2).
void BM_DiffFiles(benchmark::State& state) {
  TempDir dir;
  const std::string before = WriteDataFile(dir.File("old.dat"), FullCatalog());
  const std::string after = WriteDataFile(dir.File("new.dat"), PatchedCatalog());
  const auto format = static_cast<TDiffFormat>(state.range(0));
  std::size_t changes = 0;
  for (auto _ : state) {
    const TCatalog a = ReadCatalog(before), b = ReadCatalog(after);
    const TCatalogDiff diff = DiffCatalogs(a, b);
    benchmark::DoNotOptimize(DiffReport(diff, a, b, format));
    changes = diff.Changes.size();
  }
  state.counters["changes"] = static_cast<double>(changes);
}
BENCHMARK(BM_DiffFiles)->DenseRange(0, 2);

// The matching alone, as the comparison window and a reload use it.
void BM_DiffCatalogs(benchmark::State& state) {
  const TCatalog a = ReadCatalogBytes(DataFileBytes(FullCatalog()), "old.dat");
  const TCatalog b = ReadCatalogBytes(DataFileBytes(PatchedCatalog()), "new.dat");
  for (auto _ : state) benchmark::DoNotOptimize(DiffCatalogs(a, b));
}
BENCHMARK(BM_DiffCatalogs);

}  // namespace

BENCHMARK_MAIN();
