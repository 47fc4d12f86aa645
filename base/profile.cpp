#include "base/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// exists but cannot be read or is too big to be ours. `headroom` is room
// kept for changes, so that they need no second copy of a big file.
std::optional<std::string> ReadProfile(const std::string& path, std::size_t headroom = 0) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::string();
    return std::nullopt;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxProfileBytes) {
    close(fd);
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size) + headroom);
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

// A hash that agrees with SameName: names it calls the same hash alike.
uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (IsSjisLeadByte(byte) && i + 1 < name.size()) {
      h = (h ^ byte) * 16777619u;
      h = (h ^ static_cast<unsigned char>(name[++i])) * 16777619u;
      continue;
    }
    h = (h ^ static_cast<unsigned char>(AsciiLower(name[i]))) * 16777619u;
  }
  return h;
}

// The profile's text with an index of its section headers and key lines,
// made in one pass that looks only at lines holding '[' or '=': a file of
// blank or plain lines costs two memchr scans and no memory beyond itself.
// Offsets are 32-bit; files are far below 4 GB.
class Profile {
 public:
  explicit Profile(std::string text) : text_(std::move(text)) { Index(); }

  struct Line {
    std::size_t begin = 0;  // first byte
    std::size_t end = 0;    // just past the last byte before CR LF / LF
    std::size_t next = 0;   // the next line
  };

  // Where a section's lines are, by offset.
  struct Span {
    std::size_t header = 0;                   // the header line
    std::size_t end = 0;                      // the next header line, or the end of the text
    std::size_t after_key = 0;                // just past the last key line (or the header)
    std::size_t first_key = 0, last_key = 0;  // its key lines in the index
  };

  Line LineAround(std::size_t pos) const {
    const char* base = text_.data();
    const void* lf_before = pos ? memrchr(base, '\n', pos) : nullptr;
    Line line;
    line.begin = lf_before ? static_cast<const char*>(lf_before) - base + 1 : 0;
    const void* lf = std::memchr(base + pos, '\n', text_.size() - pos);
    line.end = lf ? static_cast<const char*>(lf) - base : text_.size();
    line.next = lf ? line.end + 1 : text_.size();
    if (line.end > line.begin && text_[line.end - 1] == '\r') --line.end;
    return line;
  }

  std::string_view Text(const Line& line) const {
    return std::string_view(text_).substr(line.begin, line.end - line.begin);
  }

  std::optional<Span> FindSection(std::string_view name) const {
    const uint32_t hash = NameHash(name);
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      const Header& h = headers_[i];
      if (h.hash != hash || !SameName(*SectionName(Text(LineAround(h.begin))), name)) continue;
      Span span;
      span.header = h.begin;
      span.end = i + 1 < headers_.size() ? headers_[i + 1].begin : text_.size();
      const std::size_t last = i + 1 < headers_.size() ? headers_[i + 1].first_key : keys_.size();
      span.after_key = last > h.first_key ? LineAround(keys_[last - 1].begin).next : LineAround(h.begin).next;
      span.first_key = h.first_key;
      span.last_key = last;
      return span;
    }
    return std::nullopt;
  }

  std::optional<Line> FindKey(const Span& span, std::string_view key) const {
    const uint32_t hash = NameHash(key);
    for (std::size_t k = span.first_key; k < span.last_key; ++k) {
      if (keys_[k].hash != hash) continue;
      const Line line = LineAround(keys_[k].begin);
      if (SameName(KeyValue(Text(line))->key, key)) return line;
    }
    return std::nullopt;
  }

  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const {
    const auto span = FindSection(section);
    if (!span) return std::nullopt;
    const auto line = FindKey(*span, key);
    if (!line) return std::nullopt;
    return KeyValue(Text(*line))->value;
  }

  // The line end the file already uses, so that added lines match it.
  std::string_view Newline() const {
    const std::size_t lf = text_.find('\n');
    return (lf != std::string::npos && lf > 0 && text_[lf - 1] == '\r') ? "\r\n" : "\n";
  }

  // Replaces bytes [from, to) with `insert` in place, so that a change to a
  // big file needs no second copy of it, and indexes the text again.
  void Splice(std::size_t from, std::size_t to, std::string insert) {
    // The last line may have no line end; whatever follows it needs one.
    if (from > 0 && text_[from - 1] != '\n' && !insert.empty()) insert.insert(0, Newline());
    text_.replace(from, to - from, insert);
    headers_.clear();
    keys_.clear();
    Index();
  }

  std::size_t Size() const { return text_.size(); }
  const std::string& Whole() const { return text_; }

 private:
  struct Header {
    uint32_t begin;
    uint32_t hash;
    uint32_t first_key;  // index of its first key line
  };
  struct KeyLine {
    uint32_t begin;
    uint32_t hash;
  };

  std::size_t NextOf(char c, std::size_t from) const {
    if (from >= text_.size()) return text_.size();
    const void* hit = std::memchr(text_.data() + from, c, text_.size() - from);
    return hit ? static_cast<const char*>(hit) - text_.data() : text_.size();
  }

  void Index() {
    std::size_t bracket = NextOf('[', 0), eq = NextOf('=', 0);
    while (bracket < text_.size() || eq < text_.size()) {
      const Line line = LineAround(std::min(bracket, eq));
      const std::string_view text = Text(line);
      if (const auto name = SectionName(text)) {
        headers_.push_back({static_cast<uint32_t>(line.begin), NameHash(*name), static_cast<uint32_t>(keys_.size())});
      } else if (const auto entry = KeyValue(text); entry && !headers_.empty()) {
        keys_.push_back({static_cast<uint32_t>(line.begin), NameHash(entry->key)});
      }
      if (bracket < line.next) bracket = NextOf('[', line.next);
      if (eq < line.next) eq = NextOf('=', line.next);
    }
  }

  std::string text_;
  std::vector<Header> headers_;
  std::vector<KeyLine> keys_;
};

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool ValidSection(std::string_view s) { return !HasLineBreak(s) && s.find(']') == std::string_view::npos; }

bool ValidKey(std::string_view s) {
  const std::string_view t = Trim(s);
  return !t.empty() && !HasLineBreak(s) && s.find('=') == std::string_view::npos && t.front() != ';' &&
         t.front() != '[';
}

bool ValidWrite(const char* section, const char* key, const char* value) {
  return section && ValidSection(section) && (!key || ValidKey(key)) && !(value && HasLineBreak(value));
}

// Makes the change; false when it leaves the file as it was.
bool Edit(Profile& profile, const char* section, const char* key, const char* value) {
  const std::string nl(profile.Newline());
  const auto span = profile.FindSection(section);
  if (!key) {
    if (!span) return false;
    profile.Splice(span->header, span->end, {});
    return true;
  }
  const std::optional<Profile::Line> line = span ? profile.FindKey(*span, key) : std::nullopt;
  if (!value) {
    if (!line) return false;
    profile.Splice(line->begin, line->next, {});
    return true;
  }
  if (line) {
    // Keep the key as it was spelled and whatever the line had before it.
    const std::string_view old = profile.Text(*line);
    std::string replaced(old.substr(0, old.find('=') + 1));
    replaced += value;
    replaced += nl;
    profile.Splice(line->begin, line->next, std::move(replaced));
    return true;
  }
  std::string entry = std::string(key) + "=" + value + nl;
  if (span) {
    profile.Splice(span->after_key, span->after_key, std::move(entry));
    return true;
  }
  std::string added;
  if (profile.Size() != 0) added += nl;  // a blank line between sections
  added += "[" + std::string(section) + "]" + nl + entry;
  profile.Splice(profile.Size(), profile.Size(), std::move(added));
  return true;
}

// Holds the advisory lock on FILE.lock for as long as it lives. Without a
// lock file (a folder that cannot be written) there is nothing to protect.
class ProfileLock {
 public:
  explicit ProfileLock(const std::string& path) {
    const std::string lock = path + ".lock";
    fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~ProfileLock() {
    if (fd_ >= 0) close(fd_);
  }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  int fd_ = -1;
};

const char* OrNull(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

int CopyValue(std::string_view result, char* buffer, int size) {
  // A stray NUL in the file ends the value, as it would for any C reader.
  result = result.substr(0, result.find('\0'));
  result = SjisPrefix(result, static_cast<std::size_t>(size - 1));
  if (!result.empty()) std::memcpy(buffer, result.data(), result.size());
  buffer[result.size()] = '\0';
  return static_cast<int>(result.size());
}

}  // namespace

std::string ProfilePath(const char* file) {
  if (!file || !*file) return {};
  if (std::strchr(file, '/')) return file;
  return ConfigFolder() + "/" + file;
}

class TProfileSnapshot::TParsed : public Profile {
 public:
  using Profile::Profile;
};

TProfileSnapshot::TProfileSnapshot() = default;
TProfileSnapshot::~TProfileSnapshot() = default;
TProfileSnapshot::TProfileSnapshot(TProfileSnapshot&&) noexcept = default;
TProfileSnapshot& TProfileSnapshot::operator=(TProfileSnapshot&&) noexcept = default;

TProfileSnapshot::TProfileSnapshot(const char* file) {
  const std::string path = ProfilePath(file);
  if (path.empty()) return;
  if (auto text = ReadProfile(path)) Parsed = std::make_unique<const TParsed>(std::move(*text));
}

int TProfileSnapshot::GetString(const char* section, const char* key, const char* def, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  std::string_view result = def ? Trim(def) : std::string_view();
  if (Parsed && section && key) {
    if (const auto value = Parsed->Value(section, key)) result = *value;
  }
  return CopyValue(result, buffer, size);
}

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer, int size,
                            const char* file) {
  if (!buffer || size <= 0) return 0;
  if (!section || !key) return CopyValue(def ? Trim(def) : std::string_view(), buffer, size);
  return TProfileSnapshot(file).GetString(section, key, def, buffer, size);
}

bool WritePrivateProfileStrings(std::span<const ProfileWrite> writes, const char* file) {
  for (const ProfileWrite& w : writes)
    if (!ValidWrite(w.section.c_str(), OrNull(w.key), OrNull(w.value))) return false;
  const std::string path = ProfilePath(file);
  if (path.empty()) return false;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;

  std::size_t added = 0;
  for (const ProfileWrite& w : writes)
    added += w.section.size() + (w.key ? w.key->size() : 0) + (w.value ? w.value->size() : 0) + 16;
  const ProfileLock lock(path);
  auto text = ReadProfile(path, added);
  if (!text) return false;
  Profile profile(std::move(*text));
  bool changed = false;
  for (const ProfileWrite& w : writes) changed |= Edit(profile, w.section.c_str(), OrNull(w.key), OrNull(w.value));
  if (!changed) return true;
  // Written bigger than it can be read back, it would lose every key.
  if (profile.Size() > kMaxProfileBytes) return false;
  return WriteFileAtomically(path, profile.Whole(), 0600).ok;
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
  if (!ValidWrite(section, key, value)) return false;
  const ProfileWrite write{section, key ? std::optional<std::string>(key) : std::nullopt,
                           value ? std::optional<std::string>(value) : std::nullopt};
  return WritePrivateProfileStrings(std::span(&write, 1), file);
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
