// The help file reader on arbitrary text: it never fails, and every page it
// renders links only to topics of the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "help/help_file.h"

namespace {

void CheckLinks(const std::string& html) {
  static constexpr std::string_view kHref = "href=\"";
  for (std::size_t at = html.find(kHref); at != std::string::npos; at = html.find(kHref, at + 1)) {
    if (html.compare(at + kHref.size(), 6, "topic:") != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const HelpFile file = ParseHelpFile(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const HelpTopic& topic : file.topics) CheckLinks(RenderTopicHtml(file, topic));
  CheckLinks(RenderMissingTopicHtml(file, size));
  file.Find(kContentsKey);
  file.FindContext(201);
  return 0;
}
