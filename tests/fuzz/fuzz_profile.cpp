// The settings file on arbitrary contents: every key the program reads is
// read and must be what a plain line-by-line reader finds, every key it
// writes is written, one at a time and as one close's batch (which must
// give the same bytes), and a written value reads back. An input whose first byte is odd is one line repeated
// into a file of many short lines, the shape that once cost memory and time
// per line.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/profile.h"
#include "base/sjis.h"

namespace {

struct Key {
  const char* Section;
  const char* Key;
};

constexpr Key kKeys[] = {
    {"Window", "Rect"},    {"Window", "flags"},  {"Window", "EdRect"}, {"Window", "Edflags"}, {"Window", "LsRect"},
    {"Window", "Lsflags"}, {"Option", "Select"}, {"Font", "Size"},     {"Font", "FaceName"},
};

const std::string& Folder() {
  static const std::string kFolder = [] {
    // tmpfs keeps the atomic writes' fsync cheap.
    char name[] = "/dev/shm/vk-fuzz-profile-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    setenv("XDG_CONFIG_HOME", name, 1);
    return std::string(name);
  }();
  return kFolder;
}

// The reading rules, as simply as they can be said: the first section of
// the name, the first key of the name in it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Folded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
      out += s[i];
      out += s[++i];
    } else {
      out += (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    }
  }
  return out;
}

std::optional<std::string_view> Reference(std::string_view text, const Key& k) {
  bool inside = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view t = Trim(line);
    if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
      if (inside) return std::nullopt;
      inside = Folded(Trim(t.substr(1, t.find(']') - 1))) == Folded(k.Section);
      continue;
    }
    if (!inside || t.empty() || t.front() == ';' || t.front() == '[' || line.find('=') == std::string_view::npos)
      continue;
    if (Folded(Trim(line.substr(0, line.find('=')))) == Folded(k.Key)) return Trim(line.substr(line.find('=') + 1));
  }
  return std::nullopt;
}

std::string Expected(std::optional<std::string_view> value, std::size_t size) {
  std::string_view v = value ? *value : std::string_view("0 0 0 0");
  v = v.substr(0, v.find('\0'));
  return std::string(SjisPrefix(v, size - 1));
}

void Put(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string Contents(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, n);
  std::fclose(f);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/velko.ini";
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > 1 && (data[0] & 1)) {
    std::string line = text.substr(1) + "\n";
    text.clear();
    while (text.size() + line.size() <= (16u << 10)) text += line;
  }
  Put(path, text);

  char buffer[81];
  const TProfileSnapshot snapshot("velko.ini");
  for (const Key& k : kKeys) {
    GetPrivateProfileString(k.Section, k.Key, "0 0 0 0", buffer, sizeof buffer, "velko.ini");
    if (Expected(Reference(text, k), sizeof buffer) != buffer) std::abort();
    char again[81];
    snapshot.GetString(k.Section, k.Key, "0 0 0 0", again, sizeof again);
    if (std::strcmp(again, buffer) != 0) std::abort();
    int16_t a = 0, b = 0, c = 0, d = 0;
    int16_t* const targets[] = {&a, &b, &c, &d};
    ScanNumbers(buffer, targets, 4);
  }
  for (const Key& k : kKeys) {
    if (!WritePrivateProfileString(k.Section, k.Key, "12 34 56 78", "velko.ini")) continue;
    GetPrivateProfileString(k.Section, k.Key, "", buffer, sizeof buffer, "velko.ini");
    if (std::strcmp(buffer, "12 34 56 78") != 0) std::abort();
  }
  // A close's batch is one pass over the file; it must give the bytes that
  // its writes give one at a time. (A text with no line end but a last CR
  // is the one shape where they may differ: the first write's line end
  // makes it a CR LF file for the next.)
  std::vector<TProfileWrite> batch;
  for (const Key& k : kKeys) batch.push_back({k.Section, std::string(k.Key), std::string(k.Section) + "=" + k.Key});
  const bool comparable = text.find('\n') != std::string::npos || text.empty() || text.back() != '\r';
  std::string one_at_a_time;
  if (comparable) {
    Put(path, text);
    for (const TProfileWrite& w : batch)
      WritePrivateProfileString(w.Section.c_str(), w.Key->c_str(), w.Value->c_str(), "velko.ini");
    one_at_a_time = Contents(path);
  }
  Put(path, text);
  if (WritePrivateProfileStrings(batch, "velko.ini")) {
    for (const Key& k : kKeys) {
      GetPrivateProfileString(k.Section, k.Key, "", buffer, sizeof buffer, "velko.ini");
      if (std::string(buffer) != std::string(k.Section) + "=" + k.Key) std::abort();
    }
    if (comparable && Contents(path) != one_at_a_time) std::abort();
  }
  return 0;
}
