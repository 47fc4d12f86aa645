#include "base/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
// exists but is no regular file, cannot be read or is too big to be ours.
// Opened without waiting: a FIFO of that name must not stop the program.
std::optional<std::string> ReadProfile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  text.reserve(static_cast<std::size_t>(st.st_size));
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

struct TEntry {
  std::string_view Key;
  std::string_view Value;
};

std::optional<TEntry> KeyValue(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return TEntry{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

struct TLine {
  std::size_t Begin = 0;  // first byte
  std::size_t End = 0;    // just past the last byte before CR LF / LF
  std::size_t Next = 0;   // the next line
};

std::string_view TextOf(std::string_view text, const TLine& line) {
  return text.substr(line.Begin, line.End - line.Begin);
}

// The line end the file already uses, so that added lines match it.
std::string_view NewlineOf(std::string_view text) {
  const std::size_t lf = text.find('\n');
  return (lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r') ? "\r\n" : "\n";
}

// What one pass over a profile looks for: the first section of each name,
// and in it the first line of each key. Nothing is kept of the lines it
// passes, so a file of any shape costs its own size and one scan.
struct TSectionQuery {
  explicit TSectionQuery(std::string_view n) : Name(n) {}
  std::string_view Name;
  bool Found = false;
  TLine Header;
  std::size_t AfterKey = 0;       // just past its last key line (or its header line)
  std::size_t End = 0;            // the next header line, or the end of the text
  std::vector<std::size_t> Keys;  // its queries in the key list
};

struct TKeyQuery {
  TKeyQuery(std::size_t s, std::string_view n) : Section(s), Name(n) {}
  std::size_t Section = 0;
  std::string_view Name;
  std::optional<TLine> Line;
};

// The lengths asked for, so that most lines are passed over without a
// comparison: bit n for n bytes, the last bit for anything longer.
class TLengths {
 public:
  void Add(std::size_t n) { bits_ |= Bit(n); }
  bool Has(std::size_t n) const { return (bits_ & Bit(n)) != 0; }

 private:
  static uint64_t Bit(std::size_t n) { return uint64_t{1} << std::min<std::size_t>(n, 63); }
  uint64_t bits_ = 0;
};

// The end of the line that starts at `pos`: most lines are short, and a
// library call per line would cost more than the line.
std::size_t LineEnd(const char* data, std::size_t pos, std::size_t size) {
  for (const std::size_t quick = std::min(size, pos + 64); pos < quick; ++pos)
    if (data[pos] == '\n') return pos;
  if (pos == size) return size;
  const void* lf = std::memchr(data + pos, '\n', size - pos);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : size;
}

// What the scan needs to know of a byte.
constexpr uint8_t kBlank = 1, kLineEnd = 2, kNul = 4, kEquals = 8, kClose = 16;
constexpr auto kByteKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (unsigned char c : {' ', '\t', '\r', '\v', '\f'}) kinds[c] = kBlank;
  kinds['\n'] = kLineEnd;
  kinds['\0'] = kNul;
  kinds['='] = kEquals;
  kinds[']'] = kClose;
  return kinds;
}();

// `text` is a string's: its terminating NUL ends every loop of the scan.
void Scan(const std::string& text, std::vector<TSectionQuery>& sections, std::vector<TKeyQuery>& keys) {
  TLengths section_lengths;
  for (TSectionQuery& s : sections) {
    section_lengths.Add(s.Name.size());
    s.Keys.clear();
  }
  std::vector<TLengths> key_lengths(sections.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    sections[keys[k].Section].Keys.push_back(k);
    key_lengths[keys[k].Section].Add(keys[k].Name.size());
  }
  std::size_t unsettled = sections.size();  // not yet found and passed
  TSectionQuery* current = nullptr;
  const TLengths* current_lengths = nullptr;
  std::size_t keys_left = 0;
  auto leave = [&](std::size_t at) {
    if (!current) return;
    current->End = at;
    current = nullptr;
    --unsettled;
  };
  // One pass. Outside the sections asked for only a header matters, and
  // the next '[' is searched for; inside one every key line counts, a byte
  // at a time (a table says what each byte is, and the text's terminating
  // NUL stops every loop), where a library call per line would cost more
  // than the line.
  const char* data = text.c_str();
  const std::size_t size = text.size();
  auto is = [data](std::size_t at, uint8_t kinds) {
    return (kByteKinds[static_cast<unsigned char>(data[at])] & kinds) != 0;
  };
  // Moves `at` to the first byte of `kinds`, or of a line end, or the end.
  auto until = [&](std::size_t at, uint8_t kinds) {
    for (;;) {
      while (!is(at, kinds | kLineEnd | kNul)) ++at;
      if (!is(at, kNul) || at >= size) return at;
      ++at;  // a NUL inside the text is a byte like another
    }
  };
  auto line_end = [&](std::size_t at) { return is(at, kLineEnd) || at >= size ? at : LineEnd(data, at, size); };
  // Never past the terminating NUL: the last line may have no line end.
  auto next_line = [size](std::size_t lf) { return lf < size ? lf + 1 : size; };
  auto whole_line = [&](std::size_t first, std::size_t lf) {
    const void* before = first ? memrchr(data, '\n', first) : nullptr;
    TLine line{before ? static_cast<std::size_t>(static_cast<const char*>(before) - data) + 1 : 0, lf,
               lf < size ? lf + 1 : size};
    if (line.End > line.Begin && data[line.End - 1] == '\r') --line.End;
    return line;
  };
  std::size_t pos = 0;
  while (unsettled > 0) {
    while (is(pos, kBlank | kLineEnd)) ++pos;
    if (pos >= size) break;
    if (!current && data[pos] != '[') {
      // Only a '[' that starts a line can start a section.
      const void* open = std::memchr(data + pos, '[', size - pos);
      if (!open) break;
      std::size_t at = static_cast<std::size_t>(static_cast<const char*>(open) - data), back = at;
      while (back > 0 && IsBlank(data[back - 1])) --back;
      if (back > 0 && data[back - 1] != '\n') {
        pos = next_line(line_end(at));
        continue;
      }
      pos = at;
    }
    const std::size_t first = pos;
    if (data[first] == '[') {
      const std::size_t close = until(first + 1, kClose);
      const std::size_t lf = line_end(close);
      pos = next_line(lf);
      if (close >= size || data[close] != ']') continue;
      const std::string_view name = Trim(std::string_view(data + first + 1, close - first - 1));
      leave(first);
      if (!section_lengths.Has(name.size())) continue;
      for (std::size_t i = 0; i < sections.size(); ++i) {
        TSectionQuery& s = sections[i];
        if (s.Found || !SameName(name, s.Name)) continue;
        s.Found = true;
        s.Header = whole_line(first, lf);
        s.AfterKey = s.Header.Next;
        current = &s;
        current_lengths = &key_lengths[i];
        keys_left = s.Keys.size();
        break;
      }
      continue;
    }
    if (data[first] == ';') {
      pos = next_line(line_end(first));
      continue;
    }
    const std::size_t eq = until(first, kEquals);
    const std::size_t lf = line_end(eq);
    pos = next_line(lf);
    if (eq >= size || data[eq] != '=') continue;
    current->AfterKey = pos;
    std::size_t key_end = eq;
    while (key_end > first && is(key_end - 1, kBlank)) --key_end;
    if (!keys_left || !current_lengths->Has(key_end - first)) continue;
    const std::string_view key(data + first, key_end - first);
    for (std::size_t k : current->Keys) {
      if (keys[k].Line || !SameName(key, keys[k].Name)) continue;
      keys[k].Line = whole_line(first, lf);
      --keys_left;
      break;
    }
  }
  leave(size);
}

// Finds the query of that name, or adds one.
std::size_t SectionQueryOf(std::vector<TSectionQuery>& sections, std::string_view name) {
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (SameName(sections[i].Name, name)) return i;
  sections.emplace_back(name);
  return sections.size() - 1;
}

std::size_t KeyQueryOf(std::vector<TKeyQuery>& keys, std::size_t section, std::string_view name) {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].Section == section && SameName(keys[i].Name, name)) return i;
  keys.emplace_back(section, name);
  return keys.size() - 1;
}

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

bool IsRemoval(const TProfileWrite& w) { return !w.Key || !w.Value; }

// Bytes [from, to) of the old text replaced by `insert`.
struct TSplice {
  std::size_t From = 0, To = 0;
  std::string Insert;
};

// The new text as the old one's pieces and the splices' texts, in order.
// Whatever follows a last line that has no line end gets one first.
struct TEdited {
  std::vector<TSplice> Splices;
  std::vector<std::string_view> Pieces;
  bool Changed = false;
  std::size_t Size = 0;
};

void Assemble(std::string_view text, std::string_view nl, TEdited& edited) {
  std::size_t at = 0;
  // The last byte so far, none before the first (a NUL is a byte like another).
  std::optional<char> last;
  auto emit = [&](std::string_view piece) {
    if (piece.empty()) return;
    edited.Pieces.push_back(piece);
    edited.Size += piece.size();
    last = piece.back();
  };
  for (TSplice& s : edited.Splices) {
    emit(text.substr(at, s.From - at));
    if (last && *last != '\n' && !s.Insert.empty()) s.Insert.insert(0, nl);
    edited.Changed |= s.Insert != text.substr(s.From, s.To - s.From);
    emit(s.Insert);
    at = s.To;
  }
  emit(text.substr(at));
}

// The value writes of a run of a batch, made in one pass as that many
// single writes would make them one after another: the first section and
// key of a name are changed, a missing key goes after its section's last
// key, a missing section to the end.
TEdited EditValues(const std::string& text, std::span<const TProfileWrite> writes) {
  const std::string_view nl = NewlineOf(text);
  std::vector<TSectionQuery> sections;
  std::vector<TKeyQuery> keys;
  std::vector<std::size_t> section_of(writes.size()), key_of(writes.size());
  for (std::size_t i = 0; i < writes.size(); ++i) {
    section_of[i] = SectionQueryOf(sections, writes[i].Section);
    key_of[i] = KeyQueryOf(keys, section_of[i], *writes[i].Key);
  }
  Scan(text, sections, keys);

  // Where each key ends up, in the order the writes first reach it.
  std::vector<const std::string*> value(keys.size(), nullptr);
  std::vector<std::vector<std::size_t>> added(sections.size());  // keys added to a section
  std::vector<std::size_t> new_sections;                         // in the order they are made
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const std::size_t s = section_of[i], k = key_of[i];
    if (!value[k] && !keys[k].Line) {
      if (!sections[s].Found && added[s].empty()) new_sections.push_back(s);
      added[s].push_back(k);
    }
    value[k] = &*writes[i].Value;
  }
  auto entry = [&](std::size_t k) { return std::string(keys[k].Name) + "=" + *value[k] + std::string(nl); };

  TEdited edited;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!keys[k].Line) continue;
    // Keep the key as it was spelled and whatever the line had before it.
    const std::string_view old = TextOf(text, *keys[k].Line);
    edited.Splices.push_back({keys[k].Line->Begin, keys[k].Line->Next,
                              std::string(old.substr(0, old.find('=') + 1)) + *value[k] + std::string(nl)});
  }
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (!sections[s].Found || added[s].empty()) continue;
    TSplice splice{sections[s].AfterKey, sections[s].AfterKey, {}};
    for (std::size_t k : added[s]) splice.Insert += entry(k);
    edited.Splices.push_back(std::move(splice));
  }
  std::stable_sort(edited.Splices.begin(), edited.Splices.end(),
                   [](const TSplice& a, const TSplice& b) { return a.From < b.From; });
  bool first = text.empty();
  for (std::size_t s : new_sections) {
    // A blank line between sections.
    TSplice splice{text.size(), text.size(), first ? std::string() : std::string(nl)};
    first = false;
    splice.Insert += "[" + std::string(sections[s].Name) + "]" + std::string(nl);
    for (std::size_t k : added[s]) splice.Insert += entry(k);
    edited.Splices.push_back(std::move(splice));
  }
  Assemble(text, nl, edited);
  return edited;
}

// A null key removes the first section of the name, a null value the first
// key of the name in it.
TEdited EditRemoval(const std::string& text, const TProfileWrite& write) {
  std::vector<TSectionQuery> sections{TSectionQuery(write.Section)};
  std::vector<TKeyQuery> keys;
  if (write.Key) keys.emplace_back(0, *write.Key);
  Scan(text, sections, keys);
  TEdited edited;
  if (!write.Key && sections[0].Found) edited.Splices.push_back({sections[0].Header.Begin, sections[0].End, {}});
  if (write.Key && keys[0].Line) edited.Splices.push_back({keys[0].Line->Begin, keys[0].Line->Next, {}});
  Assemble(text, NewlineOf(text), edited);
  return edited;
}

// Holds the advisory lock on FILE.lock for as long as it lives. Without a
// lock file (a folder that cannot be written) there is nothing to protect;
// a lock that is no regular file (a FIFO, a device) is not ours to use.
class TProfileLock {
 public:
  explicit TProfileLock(const std::string& path) {
    const std::string lock = path + ".lock";
    fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) {
      usable_ = errno == EACCES || errno == EROFS || errno == EPERM;
      return;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd_);
      fd_ = -1;
      usable_ = false;
      return;
    }
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~TProfileLock() {
    if (fd_ >= 0) close(fd_);
  }
  TProfileLock(const TProfileLock&) = delete;
  TProfileLock& operator=(const TProfileLock&) = delete;

  // False when the lock's name is taken by something that cannot be locked.
  bool Usable() const { return usable_; }

 private:
  int fd_ = -1;
  bool usable_ = true;
};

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

// The text as read, and what has been looked up in it: each key the
// program reads costs one pass for all of them, not one per key.
class TProfileSnapshot::TParsed {
 public:
  explicit TParsed(std::string text) : text_(std::move(text)) {}

  void LookUp(std::span<const TProfileKey> wanted) const {
    std::vector<TSectionQuery> sections;
    std::vector<TKeyQuery> keys;
    for (const TProfileKey& w : wanted) {
      if (!w.Section || !w.Key || Known(w.Section, w.Key)) continue;
      KeyQueryOf(keys, SectionQueryOf(sections, w.Section), w.Key);
    }
    if (keys.empty()) return;
    Scan(text_, sections, keys);
    ++passes_;
    for (const TKeyQuery& k : keys) {
      TAnswer answer{std::string(sections[k.Section].Name), std::string(k.Name), std::nullopt};
      if (k.Line) answer.Value = KeyValue(TextOf(text_, *k.Line))->Value;
      answers_.push_back(std::move(answer));
    }
  }

  std::size_t Passes() const { return passes_; }

  std::optional<std::string_view> Value(const char* section, const char* key) const {
    if (!Known(section, key)) {
      const TProfileKey one{section, key};
      LookUp(std::span(&one, 1));
    }
    return Find(section, key)->Value;
  }

 private:
  struct TAnswer {
    std::string Section, Key;
    std::optional<std::string_view> Value;
  };
  const TAnswer* Find(std::string_view section, std::string_view key) const {
    for (const TAnswer& a : answers_)
      if (SameName(a.Section, section) && SameName(a.Key, key)) return &a;
    return nullptr;
  }
  bool Known(std::string_view section, std::string_view key) const { return Find(section, key) != nullptr; }

  std::string text_;
  mutable std::vector<TAnswer> answers_;
  mutable std::size_t passes_ = 0;
};

std::size_t TProfileSnapshot::Passes() const { return parsed_ ? parsed_->Passes() : 0; }

TProfileSnapshot::TProfileSnapshot() = default;
TProfileSnapshot::~TProfileSnapshot() = default;
TProfileSnapshot::TProfileSnapshot(TProfileSnapshot&&) noexcept = default;
TProfileSnapshot& TProfileSnapshot::operator=(TProfileSnapshot&&) noexcept = default;

TProfileSnapshot::TProfileSnapshot(const char* file, std::span<const TProfileKey> wanted) {
  const std::string path = ProfilePath(file);
  if (path.empty()) return;
  if (auto text = ReadProfile(path)) {
    parsed_ = std::make_unique<const TParsed>(std::move(*text));
    parsed_->LookUp(wanted);
  }
}

int TProfileSnapshot::GetString(const char* section, const char* key, const char* def, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  std::string_view result = def ? Trim(def) : std::string_view();
  if (parsed_ && section && key) {
    if (const auto value = parsed_->Value(section, key)) result = *value;
  }
  return CopyValue(result, buffer, size);
}

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer, int size,
                            const char* file) {
  if (!buffer || size <= 0) return 0;
  if (!section || !key) return CopyValue(def ? Trim(def) : std::string_view(), buffer, size);
  const TProfileKey wanted{section, key};
  return TProfileSnapshot(file, std::span(&wanted, 1)).GetString(section, key, def, buffer, size);
}

bool WritePrivateProfileStrings(std::span<const TProfileWrite> writes, const char* file) {
  for (const TProfileWrite& w : writes)
    if (!ValidWrite(w.Section.c_str(), w.Key ? w.Key->c_str() : nullptr, w.Value ? w.Value->c_str() : nullptr))
      return false;
  const std::string path = ProfilePath(file);
  if (path.empty()) return false;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;

  const TProfileLock lock(path);
  if (!lock.Usable()) return false;
  std::optional<std::string> text = ReadProfile(path);
  if (!text) return false;
  // Runs of value writes are made in one pass each; a removal may uncover a
  // later section or key of the same name, so it is a pass of its own.
  bool changed = false;
  TEdited edited;
  for (std::size_t begin = 0; begin < writes.size();) {
    std::size_t end = begin + 1;
    if (!IsRemoval(writes[begin]))
      while (end < writes.size() && !IsRemoval(writes[end])) ++end;
    if (begin > 0) {
      std::string joined;
      joined.reserve(edited.Size);
      for (std::string_view piece : edited.Pieces) joined += piece;
      *text = std::move(joined);
    }
    edited = IsRemoval(writes[begin]) ? EditRemoval(*text, writes[begin])
                                      : EditValues(*text, writes.subspan(begin, end - begin));
    changed |= edited.Changed;
    begin = end;
  }
  // The same bytes again are not written: no new file, no sync, no rename.
  if (!changed) return true;
  // Written bigger than it can be read back, it would lose every key.
  if (edited.Size > kMaxProfileBytes) return false;
  return WritePiecesAtomically(path, edited.Pieces, 0600).Ok;
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
  if (!ValidWrite(section, key, value)) return false;
  const TProfileWrite write{section, key ? std::optional<std::string>(key) : std::nullopt,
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
