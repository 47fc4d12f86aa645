#include "base/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "base/atomic_file.h"
#include "base/sjis.h"

namespace {

// Settings files are a few hundred bytes; anything this big is not one of
// ours and is neither parsed nor overwritten.
constexpr std::size_t kMaxProfileBytes = 64u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII case folding that leaves both bytes of a double-byte character alone:
// a trail byte may well be an ASCII letter.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lead = static_cast<unsigned char>(a[i]);
    if (IsSjisLeadByte(lead) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string ConfigFolder() {
  // A relative XDG_CONFIG_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  return HomeFolder() + "/.config";
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return true;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The whole file, an empty text when it does not exist, nothing when it
// exists but cannot be read.
std::optional<std::string> ReadProfile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::string();
    return std::nullopt;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) > kMaxProfileBytes) {
    close(fd);
    return std::nullopt;
  }
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > kMaxProfileBytes) {
      close(fd);
      return std::nullopt;
    }
  }
  close(fd);
  return text;
}

// One line of the file, without its line end.
struct Line {
  std::size_t begin = 0;  // offset of the first byte
  std::size_t end = 0;    // offset just past the last byte before CR LF / LF
  std::size_t next = 0;   // offset of the next line
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    Line line;
    line.begin = pos;
    line.next = lf == std::string_view::npos ? text.size() : lf + 1;
    line.end = lf == std::string_view::npos ? text.size() : lf;
    if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
    lines.push_back(line);
    pos = line.next;
  }
  return lines;
}

// "[name]" gives name; anything else is not a section header.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

std::optional<Entry> KeyValue(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Entry{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Where a section's lines are: its header and the lines up to the next header.
struct SectionSpan {
  std::size_t header = 0;     // index of the header line
  std::size_t end = 0;        // index of the next header, or the line count
  std::size_t last_key = 0;   // index of the last key line (or the header)
};

class Profile {
 public:
  explicit Profile(std::string text) : text_(std::move(text)), lines_(SplitLines(text_)) {}

  std::string_view LineText(std::size_t i) const {
    return std::string_view(text_).substr(lines_[i].begin, lines_[i].end - lines_[i].begin);
  }

  std::optional<SectionSpan> FindSection(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const auto header = SectionName(LineText(i));
      if (!header || !SameName(*header, name)) continue;
      SectionSpan span{i, lines_.size(), i};
      for (std::size_t j = i + 1; j < lines_.size(); ++j) {
        if (SectionName(LineText(j))) {
          span.end = j;
          break;
        }
        if (KeyValue(LineText(j))) span.last_key = j;
      }
      return span;
    }
    return std::nullopt;
  }

  std::optional<std::size_t> FindKey(const SectionSpan& span, std::string_view key) const {
    for (std::size_t j = span.header + 1; j < span.end; ++j) {
      const auto entry = KeyValue(LineText(j));
      if (entry && SameName(entry->key, key)) return j;
    }
    return std::nullopt;
  }

  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const {
    const auto span = FindSection(section);
    if (!span) return std::nullopt;
    const auto line = FindKey(*span, key);
    if (!line) return std::nullopt;
    return KeyValue(LineText(*line))->value;
  }

  // The line end the file already uses, so that added lines match it.
  std::string_view Newline() const {
    const std::size_t lf = text_.find('\n');
    return (lf != std::string::npos && lf > 0 && text_[lf - 1] == '\r') ? "\r\n" : "\n";
  }

  // Text with lines [from, to) replaced by `insert`.
  std::string Splice(std::size_t from, std::size_t to, std::string_view insert) const {
    const std::size_t a = from < lines_.size() ? lines_[from].begin : text_.size();
    const std::size_t b = to < lines_.size() ? lines_[to].begin : text_.size();
    std::string out = text_.substr(0, a);
    // The last line may have no line end; whatever follows it needs one.
    if (!out.empty() && out.back() != '\n' && !insert.empty()) out += Newline();
    out += insert;
    out.append(text_, b, std::string::npos);
    return out;
  }

  std::size_t LineCount() const { return lines_.size(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::vector<Line> lines_;
};

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool ValidSection(std::string_view s) {
  return !HasLineBreak(s) && s.find(']') == std::string_view::npos;
}

bool ValidKey(std::string_view s) {
  const std::string_view t = Trim(s);
  return !t.empty() && !HasLineBreak(s) && s.find('=') == std::string_view::npos &&
         t.front() != ';' && t.front() != '[';
}

// The changed text, or nothing when the change leaves the file as it was.
std::optional<std::string> Edit(const Profile& profile, const char* section, const char* key,
                                const char* value) {
  const std::string_view nl = profile.Newline();
  const auto span = profile.FindSection(section);
  if (!key) {
    if (!span) return std::nullopt;
    return profile.Splice(span->header, span->end, {});
  }
  const std::optional<std::size_t> line = span ? profile.FindKey(*span, key) : std::nullopt;
  if (!value) {
    if (!line) return std::nullopt;
    return profile.Splice(*line, *line + 1, {});
  }
  if (line) {
    // Keep the key as it was spelled and whatever the line had before it.
    const std::string_view old = profile.LineText(*line);
    const std::size_t eq = old.find('=');
    std::string replaced(old.substr(0, eq + 1));
    replaced += value;
    replaced += nl;
    return profile.Splice(*line, *line + 1, replaced);
  }
  std::string entry = std::string(key) + "=" + value + std::string(nl);
  if (span) return profile.Splice(span->last_key + 1, span->last_key + 1, entry);
  std::string added;
  if (!profile.Text().empty()) added += nl;  // a blank line between sections
  added += "[" + std::string(section) + "]" + std::string(nl) + entry;
  return profile.Splice(profile.LineCount(), profile.LineCount(), added);
}

}  // namespace

std::string ProfilePath(const char* file) {
  if (!file || !*file) return {};
  if (std::strchr(file, '/')) return file;
  return ConfigFolder() + "/" + file;
}

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                            int size, const char* file) {
  if (!buffer || size <= 0) return 0;
  std::string_view result = def ? Trim(def) : std::string_view();
  std::optional<std::string> text;
  if (section && key) {
    const std::string path = ProfilePath(file);
    if (!path.empty()) text = ReadProfile(path);
  }
  std::optional<Profile> profile;
  if (text) {
    profile.emplace(std::move(*text));
    if (const auto value = profile->Value(section, key)) result = *value;
  }
  // A stray NUL in the file ends the value, as it would for any C reader.
  result = result.substr(0, result.find('\0'));
  result = SjisPrefix(result, static_cast<std::size_t>(size - 1));
  if (!result.empty()) std::memcpy(buffer, result.data(), result.size());
  buffer[result.size()] = '\0';
  return static_cast<int>(result.size());
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
  if (!section || !ValidSection(section)) return false;
  if (key && !ValidKey(key)) return false;
  if (value && HasLineBreak(value)) return false;
  const std::string path = ProfilePath(file);
  if (path.empty()) return false;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;

  auto text = ReadProfile(path);
  if (!text) return false;
  const Profile profile(std::move(*text));
  const auto changed = Edit(profile, section, key, value);
  if (!changed) return true;
  return WriteFileAtomically(path, *changed).ok;
}

int ScanNumbers(const char* text, int16_t* const values[], int count) {
  if (!text) return 0;
  const char* p = text;
  int stored = 0;
  for (int i = 0; i < count; ++i) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') break;
    // Accumulate in a wide type and give up once past the 16-bit range.
    long magnitude = 0;
    bool too_big = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (!too_big) magnitude = magnitude * 10 + (*p - '0');
      if (magnitude > 32768) too_big = true;
    }
    const long number = negative ? -magnitude : magnitude;
    if (too_big || number > 32767) break;
    if (values && values[i]) *values[i] = static_cast<int16_t>(number);
    ++stored;
  }
  return stored;
}
