// The TSV reader of `vkcat build` on arbitrary text: it never crashes, every
// weapon it accepts fits its record, and a file built from what it accepted
// dumps back to a TSV that reads as the same records.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/tsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TsvParseResult parsed = ParseWeaponTsv(text);
  if (parsed.error) {
    DescribeTsvError(*parsed.error);
    return 0;
  }
  const auto bytes = WeaponFileBytes(parsed.weapons);
  if (!bytes || bytes->size() != parsed.weapons.size() * 180) std::abort();
  const DumpResult dumped = DumpWeaponFile(*bytes);
  if (!dumped.notes.empty()) return 0;  // a character with two codes, say
  const TsvParseResult again = ParseWeaponTsv(dumped.tsv);
  if (again.error) std::abort();
  const auto rebuilt = WeaponFileBytes(again.weapons);
  if (!rebuilt || *rebuilt != *bytes) std::abort();
  return 0;
}
