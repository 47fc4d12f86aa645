#include "text/list_text.h"

#include <cstring>

#include "base/printf_text.h"
#include "base/sjis.h"
#include "selection/selection_ring.h"

int16_t LineRecord[kMaxWeapons];

namespace {
const SjisText kCaptionFormat("武装数： %d  (名前/属性/価格/重量)");
}  // namespace

std::string_view ListName(const TWeaponRecord& w) {
  const int slot = w.Number - 1;
  if (NameTable == nullptr || slot < 0 || slot >= kMaxWeapons) return FieldText(w.Name);
  return std::string_view(NameTable[slot], strnlen(NameTable[slot], kNameWidth));
}

std::string ListLine(int16_t record) {
  const TWeaponRecord& w = *WeaponTable[record];
  std::string line;
  AppendFormatted(line, "%-30s %-20s %5d    %5d", std::string(ListName(w)).c_str(),
                  std::string(FieldText(w.Attribute)).c_str(), w.Price, w.Weight);
  return line;
}

std::vector<std::string> CurrentListLines() {
  const TSelectionRing& ring = SelectionRing;
  const int count = ring.SlotCount[ring.Current];
  std::vector<std::string> lines;
  lines.reserve(count);
  for (int k = 0; k < count; ++k) {
    const int16_t record = ring.Slot[ring.Current][k];
    lines.push_back(ListLine(record));
    LineRecord[k] = record;
  }
  return lines;
}

std::string ListCaption(int count) {
  std::string caption;
  AppendFormatted(caption, kCaptionFormat.c_str(), count);
  return caption;
}
