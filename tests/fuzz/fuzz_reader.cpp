// The reader on arbitrary bytes and, when it loads, the whole engine on what
// it loaded: every list line and detail text, a filter of each kind, a sort
// by each key, undo and back-to-all, and both saved lists; and the input's
// two halves compared as two files, and each with itself.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/catalog_diff.h"
#include "data/reader.h"
#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/sorting.h"
#include "text/catalog_diff_text.h"
#include "text/list_text.h"
#include "text/program_state.h"
#include "text/saved_lists.h"

namespace {

const std::string& DataPath() {
  static const std::string kPath = [] {
    char name[] = "/dev/shm/vk-fuzz-reader-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(name);
  }();
  return kPath;
}

// The detail texts are the slow part; sorts only need the lines checked.
enum class Depth { LinesOnly, Everything };

void CheckList(Depth depth) {
  const std::vector<std::string> lines = CurrentListLines();
  const int count = SelectionRing.SlotCount[SelectionRing.Current];
  if (static_cast<int>(lines.size()) != count) std::abort();
  ListCaption(count);
  if (depth == Depth::LinesOnly) return;
  NameListBytes(lines);
  DetailListBytes(count);
}

void CompareHalves(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Split on a record line, so both halves are records of the input.
  const std::size_t half = size / 2 / kRecordSize * kRecordSize;
  const TCatalog a = ReadCatalogBytes(bytes.substr(0, half), "a"), b = ReadCatalogBytes(bytes.substr(half), "b");
  if (!a.Outcome.Ok() || !b.Outcome.Ok()) return;
  if (!DiffCatalogs(a, a).Same() || !DiffCatalogs(b, b).Same()) std::abort();
  const TCatalogDiff diff = DiffCatalogs(a, b);
  if (diff.Matched.size() != static_cast<std::size_t>(a.Count())) std::abort();
  for (const int16_t j : diff.Matched)
    if (j < -1 || j >= b.Count()) std::abort();
  for (const TDiffFormat format : {TDiffFormat::Text, TDiffFormat::Tsv, TDiffFormat::Json})
    DiffReport(diff, a, b, format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CompareHalves(data, size);
  FILE* f = std::fopen(DataPath().c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  ResetProgramState();
  const TLoadOutcome outcome = ReadWeaponFile(DataPath());
  if (!outcome.Ok()) return 0;
  if (WeaponCount > kMaxWeapons || WeaponCount != outcome.Count) std::abort();
  CheckList(Depth::Everything);

  // Bounds and options come from the input's last bytes, so that the fuzzer
  // steers them too.
  const uint8_t a = size > 0 ? data[size - 1] : 0;
  const uint8_t b = size > 1 ? data[size - 2] : 0;
  SetDamageMode(static_cast<int16_t>(a % 7));
  ConvertDistanceTexts(std::to_string(a % 10).c_str(), std::to_string(9 - b % 10).c_str());
  for (const TNumericKey& key : kNumericKeys) {
    ApplyKeyRangeFilter(key, std::to_string(-(a * 7)).c_str(), std::to_string(b * 13).c_str());
    SelectionRing.Undo();
  }
  ApplyNameRangeFilter("", "");
  const std::string tail(reinterpret_cast<const char*>(data) + (size > 4 ? size - 4 : 0), size > 4 ? 4 : size);
  ApplyNameContainsFilter(tail.c_str());
  for (int i = 0; i < 5; ++i) RangeTransfer.PlaceFlags[i] = (a >> i) & 1;
  ApplyPlaceFilter();
  for (int i = 0; i < 64; ++i) RangeTransfer.AttrFlags[i] = (b >> (i % 8)) & 1;
  ApplyAttributeFilter();
  CheckList(Depth::LinesOnly);
  SelectionRing.ResetToAll();
  for (int ascending = 0; ascending < 2; ++ascending) {
    RangeTransfer.SortAscending = static_cast<int16_t>(ascending);
    for (const TSortKey& sort : kSortKeys) {
      SortBy(sort);
      CheckList(Depth::LinesOnly);
    }
  }
  SelectionRing.Undo();
  SelectionRing.Undo();
  SelectionRing.ResetToAll();
  CheckList(Depth::LinesOnly);
  return 0;
}
