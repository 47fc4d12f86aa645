// The help file reader on arbitrary text up to the size the viewer reads:
// it never fails, keeps within its limits, every page it renders links only
// to topics of the file, and 検索, given a piece of a title or of the file,
// finds just the index lines a plain folded reading finds and topics of the
// file only.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/search_fold.h"
#include "help/help_file.h"

namespace {

void CheckLinks(const std::string& html) {
  static constexpr std::string_view kHref = "href=\"";
  for (std::size_t at = html.find(kHref); at != std::string::npos; at = html.find(kHref, at + 1)) {
    if (html.compare(at + kHref.size(), 6, "topic:") != 0) std::abort();
  }
}

void CheckLimits(const THelpFile& file) {
  if (file.Topics.size() > kMaxHelpTopics || file.Errors.size() > kMaxHelpErrors + 1) std::abort();
  for (const THelpTopic& topic : file.Topics) {
    if (topic.Title.size() > kMaxHelpTitleBytes || topic.Blocks.size() > kMaxHelpTopicBlocks) std::abort();
    std::size_t topic_bytes = 0;
    for (const THelpBlock& block : topic.Blocks) {
      std::size_t bytes = 0;
      for (const THelpSpan& span : block.Spans) bytes += span.Text.size();
      if (bytes > kMaxHelpBlockBytes) std::abort();
      topic_bytes += bytes;
    }
    if (topic_bytes > kMaxHelpTopicBytes + kMaxHelpBlockBytes) std::abort();
  }
  std::size_t keywords = 0;
  for (const THelpTopic& topic : file.Topics) keywords += topic.Keywords.size();
  if (keywords > kMaxHelpKeywords) std::abort();
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Every line of the index holding the typed text, and no other.
void CheckIndexLines(const THelpSearch& search, std::string_view typed) {
  const std::string folded = FoldForSearch(typed);
  const std::string_view wanted = Trimmed(folded);
  const std::vector<std::size_t> found = search.IndexLines(typed);
  std::size_t next = 0;
  for (std::size_t line = 0; line < search.Index().size(); ++line) {
    const bool holds = FoldForSearch(search.Index()[line].Text).find(wanted) != std::string::npos;
    const bool listed = next < found.size() && found[next] == line;
    if (holds != listed) std::abort();
    next += listed;
  }
  if (next != found.size()) std::abort();
}

void CheckSearch(const THelpFile& file, std::string_view piece) {
  const THelpSearch search(file);
  if (!file.Topics.empty()) CheckIndexLines(search, file.Topics.front().Title.substr(0, 2));
  if (piece.find('\n') == std::string_view::npos) CheckIndexLines(search, piece);
  for (std::size_t topic : search.Topics(piece))
    if (topic >= file.Topics.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The viewer refuses a larger file before reading it.
  if (size > kMaxHelpFileBytes) return 0;
  const THelpFile file = ParseHelpFile(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckLimits(file);
  for (const THelpTopic& topic : file.Topics) CheckLinks(RenderTopicHtml(file, topic));
  CheckLinks(RenderMissingTopicHtml(file, size));
  file.Find(kContentsKey);
  file.FindContext(201);
  CheckSearch(file, std::string_view(reinterpret_cast<const char*>(data), std::min<size_t>(size, 24)));
  return 0;
}
