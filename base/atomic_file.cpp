#include "base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit
constexpr std::size_t kMaxName = NAME_MAX;
// Hidden named temporaries look like ".NAME.~vkPID~XXXXXX".
constexpr std::string_view kMarker = ".~vk";
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kMaxSuffix = kMarker.size() + 10 + 1 + kRandomChars;

constexpr const char* kForeignLink =
    "it is a link in a shared folder (sticky, writable by everyone) that belongs to another user; "
    "such links are not followed";
constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kChanged = "the file was replaced by another one during the save";

TWriteResult Failure(int err) { return {false, std::strerror(err)}; }
TWriteResult Failure(const char* why) { return {false, why}; }
TWriteResult Failure(std::string_view step, int err) {
  return {false, std::string(step) + " (" + std::strerror(err) + ")"};
}

class TFd {
 public:
  TFd() = default;
  explicit TFd(int fd) : fd_(fd) {}
  TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TFd& operator=(TFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~TFd() { Reset(); }
  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes it, for the callers that need to know whether the close failed.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_ = -1;
};

// "a/b/c" gives ("a/b", "c"); "c" gives (".", "c"); "/c" gives ("/", "c").
std::pair<std::string, std::string> SplitPath(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  return {slash == 0 ? "/" : std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The kernel's rule for following a link (fs.protected_symlinks), applied
// whether or not the kernel is told to.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

std::optional<std::string> ReadLinkAt(int at, const std::string& name) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(at, name.c_str(), text.data(), text.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// Pushes the names of `path` so that the first comes off the back first.
void PushComponents(std::string_view path, std::vector<std::string>& pending) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at && path.substr(at, slash - at) != ".") names.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  pending.insert(pending.end(), std::make_move_iterator(names.rbegin()), std::make_move_iterator(names.rend()));
}

// Opens the folder `path` names (relative to `at`) one name at a time, so
// that every link on the way, not only the last, is read in the folder it
// lies in and held to the rule above. `hops` counts the links of the whole
// walk.
TFd OpenFolder(int at, std::string_view path, int& hops, TWriteResult& failure) {
  auto refuse = [&failure](TWriteResult why) {
    failure = std::move(why);
    return TFd();
  };
  const bool absolute = !path.empty() && path.front() == '/';
  TFd folder(absolute ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                      : ::openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return refuse(Failure(errno));
  std::vector<std::string> pending;
  PushComponents(path, pending);
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    struct stat st, folder_st;
    if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return refuse(Failure(errno));
    if (S_ISLNK(st.st_mode)) {
      if (::fstat(folder.Get(), &folder_st) != 0) return refuse(Failure(errno));
      if (!MayFollow(st, folder_st)) return refuse(Failure(kForeignLink));
      if (++hops > kMaxLinks) return refuse(Failure(ELOOP));
      const auto text = ReadLinkAt(folder.Get(), name);
      if (!text) return refuse(Failure(errno));
      if (!text->empty() && text->front() == '/') folder = TFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
      PushComponents(*text, pending);
    } else if (!S_ISDIR(st.st_mode)) {
      return refuse(Failure(ENOTDIR));
    } else {
      folder = TFd(::openat(folder.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!folder) return refuse(Failure(errno));
  }
  return folder;
}

// Where the file to write lives: the folder it is (or will be) named in.
struct TTarget {
  TFd Folder;
  std::string Name;
  bool Exists = false;
  struct stat St {};
};

// Walks the chain of links from `path` one link at a time, each read from the
// folder it lies in, to the name that is finally written: the policy check,
// and the target a dangling link creates.
struct TWalk {
  std::optional<TTarget> Target;
  TWriteResult Failure;
};

TWalk WalkLinks(const std::string& path) {
  auto [folder_name, name] = SplitPath(path);
  int hops = 0;
  TWriteResult failure;
  TFd folder = OpenFolder(AT_FDCWD, folder_name, hops, failure);
  if (!folder) return {std::nullopt, failure};
  for (;; ++hops) {
    if (name.empty() || name == "." || name == "..") return {std::nullopt, Failure(kNotRegular)};
    struct stat st;
    if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return {std::nullopt, Failure(errno)};
      return {TTarget{std::move(folder), name, false, {}}, {}};
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode)) return {std::nullopt, Failure(kNotRegular)};
      return {TTarget{std::move(folder), name, true, st}, {}};
    }
    struct stat folder_st;
    if (::fstat(folder.Get(), &folder_st) != 0) return {std::nullopt, Failure(errno)};
    if (!MayFollow(st, folder_st)) return {std::nullopt, Failure(kForeignLink)};
    if (hops >= kMaxLinks) return {std::nullopt, Failure(ELOOP)};
    const auto text = ReadLinkAt(folder.Get(), name);
    if (!text) return {std::nullopt, Failure(errno)};
    auto [next_folder, next_name] = SplitPath(*text);
    if (text->find('/') != std::string::npos) {
      TFd opened = OpenFolder(folder.Get(), next_folder, hops, failure);
      if (!opened) return {std::nullopt, failure};
      folder = std::move(opened);
    }
    name = std::move(next_name);
  }
}

// The kernel's answer for the requested path, checked against the walk: the
// real path comes from the descriptor the kernel opened.
TWriteResult Resolve(const std::string& path, TTarget& target) {
  if (path.empty()) return Failure(ENOENT);
  TWalk walk = WalkLinks(path);
  if (!walk.Target) return walk.Failure;
  const TFd opened(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!opened) {
    const int err = errno;
    // Nothing there, or a dangling link: the walk found the name to create.
    if (err == ENOENT && !walk.Target->Exists) {
      target = std::move(*walk.Target);
      return {true, {}};
    }
    struct stat st;
    if (err == EACCES && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return Failure(kForeignLink);
    return Failure(err);
  }
  struct stat st;
  if (::fstat(opened.Get(), &st) != 0) return Failure(errno);
  if (!S_ISREG(st.st_mode)) return Failure(kNotRegular);
  if (!walk.Target->Exists || !SameFile(walk.Target->St, st)) return Failure(kChanged);
  const std::string proc = "/proc/self/fd/" + std::to_string(opened.Get());
  const auto real = ReadLinkAt(AT_FDCWD, proc);
  if (!real) {
    // Without /proc the walk, which found the same file, says where it is.
    if (errno != ENOENT) return Failure(errno);
    target = std::move(*walk.Target);
    return {true, {}};
  }
  if (real->empty() || real->front() != '/') return Failure(kChanged);
  auto [folder_name, name] = SplitPath(*real);
  int hops = 0;
  TWriteResult failure;
  TTarget found{OpenFolder(AT_FDCWD, folder_name, hops, failure), name, true, st};
  struct stat named;
  if (!found.Folder || ::fstatat(found.Folder.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameFile(named, st))
    return Failure(kChanged);
  target = std::move(found);
  return {true, {}};
}

std::string RandomChars() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kRandomChars] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(::getpid() + ++counter * 7919u);
  }
  std::string out;
  for (unsigned char b : bytes) out += kAlphabet[b % (sizeof kAlphabet - 1)];
  return out;
}

// What every temporary name of `name` starts with: short enough that the
// whole name fits in NAME_MAX whatever the target's length.
std::string TemporaryPrefix(const std::string& name) {
  return "." + name.substr(0, kMaxName - 1 - kMaxSuffix) + std::string(kMarker);
}

std::string TemporaryName(const std::string& name) {
  return TemporaryPrefix(name) + std::to_string(::getpid()) + "~" + RandomChars();
}

// Removes temporaries of `name` whose writer is gone: ours by owner, by
// pattern and by a process id that no longer runs.
void RemoveStaleTemporaries(int folder, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (!entry_name.starts_with(prefix)) continue;
    const std::string_view rest = entry_name.substr(prefix.size());
    const std::size_t tilde = rest.find('~');
    if (tilde == 0 || tilde == std::string_view::npos || rest.size() - tilde - 1 != kRandomChars) continue;
    const std::string digits(rest.substr(0, tilde));
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t writer = static_cast<pid_t>(std::stol(digits));
    if (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(dir);
}

bool WriteAll(int fd, std::span<const std::string_view> pieces, int& err) {
  for (const std::string_view bytes : pieces) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  return true;
}

bool CannotWriteFolder(int err) { return err == EACCES || err == EPERM || err == EROFS; }

TWriteResult FolderFailure(int err) {
  // A save makes a new file beside the old one; without that it cannot be whole.
  if (CannotWriteFolder(err))
    return Failure("the folder cannot be written, and a save replaces the file through it", err);
  return Failure(err);
}

// The new file, unnamed when the file system allows; named otherwise.
struct TNewFile {
  TFd Fd;
  std::string Name;  // empty while unnamed
};

std::optional<TNewFile> CreateNewFile(int folder, const std::string& target, int& err) {
  TFd fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (fd) return TNewFile{std::move(fd), {}};
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    err = errno;
    return std::nullopt;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target);
    TFd named(::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (named) return TNewFile{std::move(named), std::move(name)};
    if (errno != EEXIST) break;
  }
  err = errno;
  return std::nullopt;
}

// Gives the unnamed file `name` in `folder`.
bool LinkUnnamed(int fd, int folder, const std::string& name) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

// The mode and ownership the new file must have, set on it before it is named.
TWriteResult Keep(int fd, const TTarget& target, mode_t new_file_mode) {
  mode_t mode;
  if (target.Exists) {
    mode = target.St.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
    struct stat now;
    if (::fstat(fd, &now) != 0) return Failure(errno);
    if ((now.st_uid != target.St.st_uid || now.st_gid != target.St.st_gid) &&
        ::fchown(fd, target.St.st_uid, target.St.st_gid) != 0)
      return Failure("the file's owner and group cannot be kept", errno);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = new_file_mode & 0777 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return Failure("the file's permissions cannot be set", errno);
  return {true, {}};
}

}  // namespace

TWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t new_file_mode) {
  return WritePiecesAtomically(path, std::span(&bytes, 1), new_file_mode);
}

TWriteResult WritePiecesAtomically(const std::string& path, std::span<const std::string_view> pieces,
                                   mode_t new_file_mode) {
  TTarget target;
  if (TWriteResult resolved = Resolve(path, target); !resolved.Ok) return resolved;
  const int folder = target.Folder.Get();
  RemoveStaleTemporaries(folder, target.Name);

  int err = 0;
  std::optional<TNewFile> file = CreateNewFile(folder, target.Name, err);
  if (!file) return FolderFailure(err);
  const int fd = file->Fd.Get();
  auto discard = [&](TWriteResult failure) {
    if (!file->Name.empty()) ::unlinkat(folder, file->Name.c_str(), 0);
    return failure;
  };

  if (TWriteResult kept = Keep(fd, target, new_file_mode); !kept.Ok) return discard(kept);
  if (!WriteAll(fd, pieces, err)) return discard(Failure(err));
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return discard(Failure(errno));

  if (file->Name.empty()) {
    // A new name is linked straight in; an existing one is replaced through
    // a short-lived named link, as no call links over a name.
    if (!target.Exists && LinkUnnamed(fd, folder, target.Name)) {
      if (file->Fd.Close() != 0) return Failure(errno);
    } else {
      std::string name;
      for (int attempt = 0; attempt < 100 && name.empty(); ++attempt) {
        std::string candidate = TemporaryName(target.Name);
        if (LinkUnnamed(fd, folder, candidate))
          name = std::move(candidate);
        else if (errno != EEXIST)
          return FolderFailure(errno);
      }
      if (name.empty()) return Failure(EEXIST);
      file->Name = std::move(name);
    }
  }
  if (!file->Name.empty()) {
    if (file->Fd.Close() != 0) return discard(Failure(errno));
    if (::renameat(folder, file->Name.c_str(), folder, target.Name.c_str()) != 0) return discard(Failure(errno));
  }
  // The rename is only durable once the folder is.
  if (const TFd sync(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); sync) ::fsync(sync.Get());
  return {true, {}};
}
