/*
 * Builds the list window's lines from a name and fixed-width columns. ListLine serves both
 * RecordListLines, which walks the whole table, and CurrentListLines, which walks the current
 * selection through CurrentListOrder. That last call also refreshes LineRecord, which leads from a
 * list line back to its record.
 */
#include "text/list_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/printf_text.h"
#include "base/sjis.h"
#include "selection/selection_ring.h"

int16_t LineRecord[kMaxWeapons];

namespace {
const TSjisText kCaptionFormat("武装数： %d  (名前/属性/価格/重量)");
}  // namespace

std::string_view ListName(const TWeaponRecord& w) {
  const int slot = w.Number - 1;
  // Number counts from 1, so Number 1 owns slot 0. Without a table, or with a number outside it,
  // the record's own name is used.
  if (NameTable == nullptr || slot < 0 || slot >= kMaxWeapons) return FieldText(w.Name);
  return std::string_view(NameTable[slot], strnlen(NameTable[slot], kNameWidth));
}

namespace {
// "%-Ns": the text up to its first NUL, blanks after it up to `width` bytes.
void AppendLeft(std::string& out, std::string_view text, std::size_t width) {
  text = text.substr(0, text.find('\0'));
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// "%Nd".
void AppendRight(std::string& out, int value, std::size_t width) {
  // The longest int, -2147483648, takes 11 characters, and to_chars adds no NUL.
  char digits[12];
  const std::size_t n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (n < width) out.append(width - n, ' ');
  out.append(digits, n);
}
}  // namespace

// "%-30s %-20s %5d    %5d", written out: it is made for every line of
// every load.
std::string ListLine(int16_t record) {
  const TWeaponRecord& w = *WeaponTable[record];
  std::string line;
  // Filled columns make 30+1+20+1+5+4+5 = 66 bytes; a longer field is not cut and widens its line.
  line.reserve(68);
  AppendLeft(line, ListName(w), 30);
  line += ' ';
  AppendLeft(line, FieldText(w.Attribute), 20);
  line += ' ';
  AppendRight(line, w.Price, 5);
  line += "    ";
  AppendRight(line, w.Weight, 5);
  return line;
}

std::vector<std::string> RecordListLines() {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::max<int16_t>(WeaponCount, 0)));
  for (int16_t record = 0; record < WeaponCount; ++record) lines.push_back(ListLine(record));
  return lines;
}

std::span<const int16_t> CurrentListOrder() {
  const TSelectionRing& ring = SelectionRing;
  const int count = ring.SlotCount[ring.Current];
  // The returned span looks into LineRecord, so the next call overwrites what an earlier span
  // shows.
  std::copy_n(ring.Slot[ring.Current], count, LineRecord);
  return {LineRecord, static_cast<std::size_t>(count)};
}

std::vector<std::string> CurrentListLines() {
  std::vector<std::string> lines;
  for (const int16_t record : CurrentListOrder()) lines.push_back(ListLine(record));
  return lines;
}

std::string ListCaption(int count) {
  std::string caption;
  AppendFormatted(caption, kCaptionFormat.c_str(), count);
  return caption;
}
