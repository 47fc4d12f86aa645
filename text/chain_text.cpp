/*
 * Lays out the steps of a selection chain as Shift-JIS lines in fixed columns. ChainWindowColumns
 * measures the lines, and Line writes one of them in those widths. ChainWindowLines does both for
 * a whole list, while ChainWindowLine redoes a single line in widths the caller already has.
 */
#include "text/chain_text.h"

#include <algorithm>

#include "base/sjis.h"

namespace {

const TSjisText kAllWeapons("全武装");
const TSjisText kArrow("→ ");
const TSjisText kDisabled("  （無効）");
const TSjisText kRefusedOpen("  （実行できません：");
const TSjisText kRefusedClose("）");
const TSjisText kPreviewOpen("［手順 ");
const TSjisText kPreviewClose(" まで］ ");

std::string Padded(std::string text, std::size_t width, bool right) {
  // A fixed-pitch font gives a Shift-JIS byte one column.
  if (text.size() >= width) return text;
  const std::string blanks(width - text.size(), ' ');
  return right ? blanks + text : text + blanks;
}

}  // namespace

namespace {

// The brackets are added before measuring, so they count towards the column width.
std::string Words(const TChainLine& line) {
  return EncodeSjisReplacing(line.Disabled ? "[" + line.Words + "]" : line.Words);
}

// A null `line` stands for the line of all weapons, which shows `all` as its count.
std::string Line(std::size_t k, const std::string& words, const TChainLine* line, int16_t all,
                 const TChainColumns& columns) {
  // The three extra columns keep a gap between the widest words and the arrow.
  std::string text = Padded(std::to_string(k), columns.Digits, true) + "  " + Padded(words, columns.Words + 3, false) +
                     kArrow.str() + std::to_string(line ? line->Count : all);
  if (line && line->Disabled) text += kDisabled.str();
  if (line && line->Refusal)
    text += kRefusedOpen.str() + EncodeSjisReplacing(JapaneseReason(*line->Refusal)) + kRefusedClose.str();
  return text;
}

}  // namespace

TChainColumns ChainWindowColumns(const std::vector<TChainLine>& lines) {
  // The last number is the widest, so 12 steps need two digits. Words starts from the heading's
  // width, as that line shares the column.
  TChainColumns columns{std::to_string(lines.size()).size(), kAllWeapons.str().size()};
  for (const TChainLine& line : lines) columns.Words = std::max(columns.Words, Words(line).size());
  return columns;
}

std::vector<std::string> ChainWindowLines(const std::vector<TChainLine>& lines, int16_t all) {
  const TChainColumns columns = ChainWindowColumns(lines);
  std::vector<std::string> shown = {Line(0, kAllWeapons.str(), nullptr, all, columns)};
  shown.reserve(lines.size() + 1);
  for (std::size_t k = 1; k <= lines.size(); ++k)
    shown.push_back(Line(k, Words(lines[k - 1]), &lines[k - 1], all, columns));
  return shown;
}

std::optional<std::string> ChainWindowLine(const TChainLine& line, std::size_t k, const TChainColumns& columns) {
  const std::string words = Words(line);
  // Line would not cut text that is too wide but push its arrow out of column, so the caller gets
  // none and has to lay out all lines again.
  if (words.size() > columns.Words || std::to_string(k).size() > columns.Digits) return std::nullopt;
  return Line(k, words, &line, 0, columns);
}

std::string PreviewCaption(std::size_t count, std::size_t steps) {
  return kPreviewOpen.str() + std::to_string(count) + "/" + std::to_string(steps) + kPreviewClose.str();
}
