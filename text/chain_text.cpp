#include "text/chain_text.h"

#include <algorithm>

#include "base/sjis.h"

namespace {

const SjisText kAllWeapons("全武装");
const SjisText kArrow("→ ");
const SjisText kDisabled("  （無効）");
const SjisText kRefusedOpen("  （実行できません：");
const SjisText kRefusedClose("）");
const SjisText kPreviewOpen("［手順 ");
const SjisText kPreviewClose(" まで］ ");

std::string Padded(std::string text, std::size_t width, bool right) {
  // A fixed-pitch font gives a Shift-JIS byte one column.
  if (text.size() >= width) return text;
  const std::string blanks(width - text.size(), ' ');
  return right ? blanks + text : text + blanks;
}

}  // namespace

std::vector<std::string> ChainWindowLines(const std::vector<TChainLine>& lines, int16_t all) {
  std::vector<std::string> words = {kAllWeapons.str()};
  for (const TChainLine& line : lines)
    words.push_back(EncodeSjisReplacing(line.disabled ? "[" + line.words + "]" : line.words));
  std::size_t widest = 0;
  for (const std::string& w : words) widest = std::max(widest, w.size());
  const std::size_t digits = std::to_string(lines.size()).size();
  std::vector<std::string> shown;
  shown.reserve(words.size());
  for (std::size_t k = 0; k < words.size(); ++k) {
    const TChainLine* line = k == 0 ? nullptr : &lines[k - 1];
    std::string text = Padded(std::to_string(k), digits, true) + "  " + Padded(words[k], widest + 3, false) +
                       kArrow.str() + std::to_string(line ? line->count : all);
    if (line && line->disabled) text += kDisabled.str();
    if (line && line->refusal)
      text += kRefusedOpen.str() + EncodeSjisReplacing(JapaneseReason(*line->refusal)) + kRefusedClose.str();
    shown.push_back(std::move(text));
  }
  return shown;
}

std::string PreviewCaption(std::size_t count, std::size_t steps) {
  return kPreviewOpen.str() + std::to_string(count) + "/" + std::to_string(steps) + kPreviewClose.str();
}
