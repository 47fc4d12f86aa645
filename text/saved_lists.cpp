/*
 * Builds each list's bytes whole in memory, then hands them to WriteFileAtomically in one call, so
 * a text is complete before its file is written.
 */
#include "text/saved_lists.h"

#include <string_view>

#include "text/detail_text.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
const std::string kRule(80, '-');

}  // namespace

std::string NameListBytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += kLineEnd;
  }
  return out;
}

std::string DetailListBytes(int count) {
  std::string out;
  std::string detail;
  for (int i = 0; i < count; ++i) {
    BuildDetailText(detail, static_cast<int16_t>(i));
    out += kRule;
    out += kLineEnd;
    out += detail;
    // No line end is added before this rule, so it starts a line of its own when the detail text
    // ends with one.
    out += kRule;
    out += kLineEnd;
    out += kLineEnd;
  }
  return out;
}

TWriteResult SaveNameList(const std::string& path, const std::vector<std::string>& lines) {
  return WriteFileAtomically(path, NameListBytes(lines));
}

TWriteResult SaveDetailList(const std::string& path, int count) {
  return WriteFileAtomically(path, DetailListBytes(count));
}
