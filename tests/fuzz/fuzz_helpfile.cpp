// The help file reader on arbitrary text up to the size the viewer reads:
// it never fails, keeps within its limits, and every page it renders links
// only to topics of the file; searching it with a piece of itself finds
// topics of the file only.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_file.h"

namespace {

void CheckLinks(const std::string& html) {
  static constexpr std::string_view kHref = "href=\"";
  for (std::size_t at = html.find(kHref); at != std::string::npos; at = html.find(kHref, at + 1)) {
    if (html.compare(at + kHref.size(), 6, "topic:") != 0) std::abort();
  }
}

void CheckLimits(const HelpFile& file) {
  if (file.topics.size() > kMaxHelpTopics || file.errors.size() > kMaxHelpErrors + 1) std::abort();
  for (const HelpTopic& topic : file.topics) {
    if (topic.title.size() > kMaxHelpTitleBytes || topic.blocks.size() > kMaxHelpTopicBlocks) std::abort();
    std::size_t topicBytes = 0;
    for (const HelpBlock& block : topic.blocks) {
      std::size_t bytes = 0;
      for (const HelpSpan& span : block.spans) bytes += span.text.size();
      if (bytes > kMaxHelpBlockBytes) std::abort();
      topicBytes += bytes;
    }
    if (topicBytes > kMaxHelpTopicBytes + kMaxHelpBlockBytes) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The viewer refuses a larger file before reading it.
  if (size > kMaxHelpFileBytes) return 0;
  const HelpFile file = ParseHelpFile(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckLimits(file);
  for (const HelpTopic& topic : file.topics) CheckLinks(RenderTopicHtml(file, topic));
  CheckLinks(RenderMissingTopicHtml(file, size));
  file.Find(kContentsKey);
  file.FindContext(201);
  const std::string_view query(reinterpret_cast<const char*>(data), std::min<size_t>(size, 24));
  for (const HelpTopic* found : SearchTopics(file, query))
    if (found < file.topics.data() || found >= file.topics.data() + file.topics.size()) std::abort();
  const std::vector<HelpIndexEntry> index = KeywordIndex(file);
  if (NarrowIndex(index, query).size() > index.size()) std::abort();
  return 0;
}
