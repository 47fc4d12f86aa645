// The TSV reader of `vkcat build` on arbitrary text: it never crashes, every
// weapon it accepts fits its record, and a file built from what it accepted
// dumps back to a TSV that reads as the same records.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/tsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TTsvParseResult parsed = ParseWeaponTsv(text);
  if (parsed.Error) {
    DescribeTsvError(*parsed.Error);
    return 0;
  }
  const auto bytes = WeaponFileBytes(parsed.Weapons);
  if (!bytes || bytes->size() != parsed.Weapons.size() * 180) std::abort();
  const TDumpResult dumped = DumpWeaponFile(*bytes);
  if (!dumped.Notes.empty()) return 0;  // a character with two codes, say
  const TTsvParseResult again = ParseWeaponTsv(dumped.Tsv);
  if (again.Error) std::abort();
  const auto rebuilt = WeaponFileBytes(again.Weapons);
  if (!rebuilt || *rebuilt != *bytes) std::abort();
  return 0;
}
