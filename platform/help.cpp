#include "platform/help.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>

#include "base/profile.h"
#include "platform/module.h"
#include "platform/qt_text.h"

namespace {

HelpEngine& TestEngine() {
  static HelpEngine engine;
  return engine;
}

constexpr uint8_t kMagic[4] = {'V', 'K', 'H', '1'};

// A folder only we can use: ours, not a link, closed to group and others.
bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

QString ViewerPath() { return QString::fromStdString(ProgramFolder() + "/vkhelp"); }

bool ReadableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

}  // namespace

namespace {

// The socket address of an endpoint and its length: an abstract name counts
// its bytes exactly, a path its terminating zero too.
bool MakeAddress(const std::string& socket_name, sockaddr_un* address, socklen_t* length) {
  *address = {};
  address->sun_family = AF_UNIX;
  if (socket_name.empty() || socket_name.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, socket_name.data(), socket_name.size());
  const bool abstract = socket_name[0] == '\0';
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket_name.size() + (abstract ? 0 : 1));
  return true;
}

// Sends the request's 16 bytes, with the pidfd of the program it is made for
// when a forwarding viewer passes one on.
bool SendRequestBytes(int fd, const THelpRequest& request, int on_behalf_of) {
  auto bytes = EncodeHelpRequest(request);
  iovec data{bytes.data(), bytes.size()};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (on_behalf_of >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &on_behalf_of, sizeof(int));
  }
  return sendmsg(fd, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

}  // namespace

// A plain Unix socket: the program itself needs no network library for four
// small requests.
bool SendHelpRequest(const THelpRequest& request, int on_behalf_of) {
  sockaddr_un address;
  socklen_t length;
  if (!MakeAddress(HelpSocketEndpoint().Socket, &address, &length)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // A full backlog (a viewer busy with a flood) answers EAGAIN; wait a little.
  int connected = -1;
  for (int attempt = 0; attempt < 50; ++attempt) {
    connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    if (connected == 0 || errno != EAGAIN) break;
    usleep(20000);
  }
  bool answered = false;
  // The viewer must be ours: an abstract name can be taken by anyone.
  if (connected == 0 && PeerIsCurrentUser(fd) && SendRequestBytes(fd, request, on_behalf_of)) {
    pollfd wait{fd, POLLIN, 0};
    char ack = 0;
    answered = poll(&wait, 1, 3000) == 1 && read(fd, &ack, 1) == 1 && ack == kHelpAck;
  }
  close(fd);
  return answered;
}

namespace {

void Report(HWND main, const QString& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QMessageBox::warning(main, QGuiApplication::applicationDisplayName(), text);
}

bool RealWinHelp(HWND main, const char* help_file, uint16_t command, uint32_t data) {
  if (command != HELP_CONTEXT && command != HELP_QUIT && command != HELP_CONTENTS && command != HELP_HELPONHELP)
    return false;
  const THelpRequest request{command, command == HELP_CONTEXT ? data : 0};
  if (command == HELP_QUIT) {
    // Nothing running is as good as closed.
    SendHelpRequest(request);
    return true;
  }
  const std::string path = FindHelpFile(help_file);
  if (path.empty()) {
    Report(main, QStringLiteral("ヘルプファイル %1 が見つかりません。").arg(FromSjisZ(help_file)));
    return false;
  }
  if (SendHelpRequest(request)) return true;
  // The viewer counts this program among those using help.
  const QStringList arguments = {QStringLiteral("--file"), QString::fromStdString(path), QStringLiteral("--request"),
                                 QString::number(command), QString::number(data),        QStringLiteral("--client"),
                                 QString::number(getpid())};
  if (QProcess::startDetached(ViewerPath(), arguments)) return true;
  Report(main, QStringLiteral("ヘルプを表示するプログラム %1 を起動できません。").arg(ViewerPath()));
  return false;
}

}  // namespace

bool WinHelp(HWND main, const char* help_file, uint16_t command, uint32_t data) {
  if (TestEngine()) return TestEngine()(main, help_file, command, data);
  return RealWinHelp(main, help_file, command, data);
}

void SetHelpEngineForTests(HelpEngine engine) { TestEngine() = std::move(engine); }

std::string ProgramFolder() {
  char file[4096];
  if (GetModuleFileName(nullptr, file, sizeof file) == 0) return ".";
  const std::string path = file;
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Relative to the program, so an installed tree works under any prefix and
// a build tree works as it lies.
std::string FindHelpFile(const char* help_file) {
  if (!help_file || !*help_file) return {};
  const std::string name = help_file;
  std::vector<std::string> candidates;
  if (name.find('/') != std::string::npos) {
    candidates.push_back(name);
  } else {
    const std::string folder = ProgramFolder();
    candidates.push_back(folder + "/../share/velko/" + name);
    candidates.push_back(folder + "/" + name);
  }
  for (const std::string& candidate : candidates) {
    if (!ReadableFile(candidate)) continue;
    char* resolved = realpath(candidate.c_str(), nullptr);
    if (!resolved) continue;
    std::string path = resolved;
    std::free(resolved);
    return path;
  }
  return {};
}

std::array<uint8_t, kHelpRequestSize> EncodeHelpRequest(const THelpRequest& request) {
  std::array<uint8_t, kHelpRequestSize> bytes{};
  std::memcpy(bytes.data(), kMagic, 4);
  bytes[4] = static_cast<uint8_t>(request.Command);
  bytes[5] = static_cast<uint8_t>(request.Command >> 8);
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<uint8_t>(request.Data >> (8 * i));
  return bytes;
}

std::optional<THelpRequest> DecodeHelpRequest(const uint8_t* bytes, std::size_t size) {
  if (!bytes || size != kHelpRequestSize || std::memcmp(bytes, kMagic, 4) != 0) return std::nullopt;
  if (bytes[6] || bytes[7] || bytes[12] || bytes[13] || bytes[14] || bytes[15]) return std::nullopt;
  THelpRequest request;
  request.Command = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
  for (int i = 0; i < 4; ++i) request.Data |= static_cast<uint32_t>(bytes[8 + i]) << (8 * i);
  if (request.Command < HELP_CONTEXT || request.Command > HELP_HELPONHELP) return std::nullopt;
  // Only a context request carries a number.
  if (request.Command != HELP_CONTEXT && request.Data != 0) return std::nullopt;
  return request;
}

namespace {

constexpr std::size_t kSecretChars = 32;
constexpr const char* kSecretName = "velko-help.key";

bool IsSecret(std::string_view text) {
  return text.size() == kSecretChars && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The secret in `path`: a file of ours that nobody else may read or write.
std::optional<std::string> ReadSecret(const std::string& path, int& err) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  struct stat st;
  char text[kSecretChars + 1];
  ssize_t n = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0)
    n = read(fd, text, sizeof text);
  close(fd);
  err = 0;
  if (n < 0 || !IsSecret(std::string_view(text, static_cast<std::size_t>(n)))) return std::string();
  return std::string(text, static_cast<std::size_t>(n));
}

// Makes the secret whole under a name of its own and then links it in, so
// that a reader never meets half of one; false when another was first.
bool MakeSecret(const std::string& folder, const std::string& path) {
  unsigned char bytes[kSecretChars / 2];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
  std::string text;
  for (unsigned char b : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    text += hex;
  }
  std::string temporary = folder + "/." + kSecretName + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written =
      fchmod(fd, 0600) == 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  const bool linked = written && link(temporary.c_str(), path.c_str()) == 0;
  unlink(temporary.c_str());
  return linked;
}

// Where this user's secret lives: the private runtime folder, or else the
// config folder when no one else may write there. Empty: nowhere.
std::string SecretFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && IsPrivateFolder(runtime))
    return runtime;
  const std::string config = ProfilePath(kSecretName);
  const std::string folder = config.substr(0, config.rfind('/'));
  mkdir(folder.c_str(), 0700);
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 022) != 0)
    return {};
  return folder;
}

// The user's secret for the help socket's name, made on first use; empty
// when it cannot be had (a file there that is not ours, a folder others may
// write).
std::string HelpSecret() {
  const std::string folder = SecretFolder();
  if (folder.empty()) return {};
  const std::string path = folder + "/" + kSecretName;
  for (int attempt = 0; attempt < 3; ++attempt) {
    int err = 0;
    if (auto secret = ReadSecret(path, err)) return *secret;
    if (err != ENOENT) return {};
    MakeSecret(folder, path);  // one made at the same moment elsewhere is read next time round
  }
  return {};
}

// An abstract name can be taken by anyone: it is made from the user's
// secret, so no one else can know it in advance. Without a secret it is
// made from the uid and folder, and a stranger who takes it is met by the
// peer checks.
std::string AbstractName(const std::string& folder) {
  if (const std::string secret = HelpSecret(); !secret.empty()) return std::string(1, '\0') + "velko-help-" + secret;
  uint64_t hash = 14695981039346656037u;  // FNV-1a: a short, stable name per folder
  for (unsigned char c : folder) hash = (hash ^ c) * 1099511628211u;
  char name[64];
  std::snprintf(name, sizeof name, "velko-help-%u-%016llx", static_cast<unsigned>(getuid()),
                static_cast<unsigned long long>(hash));
  return std::string(1, '\0') + name;
}

}  // namespace

THelpEndpoint HelpSocketEndpoint() {
  std::string folder;
  bool usable = true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) {
    folder = runtime;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/velko-help-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) usable = false;
    usable = usable && IsPrivateFolder(folder);
  }
  THelpEndpoint endpoint{folder + "/velko-help.socket", folder + "/velko-help.lock"};
  // sockaddr_un holds 107 bytes of path and its terminating zero.
  if (!usable || endpoint.Socket.size() >= sizeof(sockaddr_un::sun_path)) endpoint = {AbstractName(folder), {}};
  return endpoint;
}

THelpListener ElectHelpViewer(const THelpEndpoint& endpoint) {
  THelpListener listener;
  sockaddr_un address;
  socklen_t length;
  if (!MakeAddress(endpoint.Socket, &address, &length)) return listener;
  if (!endpoint.Abstract()) {
    listener.Lock = open(endpoint.Lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (listener.Lock < 0) return listener;
    if (flock(listener.Lock, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) listener.Outcome = THelpListener::TOutcome::OtherViewer;
      close(listener.Lock);
      listener.Lock = -1;
      return listener;
    }
    // The lock is ours, so no viewer listens: a socket file is a dead one's.
    unlink(endpoint.Socket.c_str());
  }
  listener.Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const bool bound =
      listener.Socket >= 0 && bind(listener.Socket, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  const bool taken = !bound && errno == EADDRINUSE;
  if (bound && listen(listener.Socket, SOMAXCONN) == 0) {
    listener.Outcome = THelpListener::TOutcome::Elected;
    return listener;
  }
  if (listener.Socket >= 0) close(listener.Socket);
  if (listener.Lock >= 0) close(listener.Lock);
  listener.Socket = listener.Lock = -1;
  // An abstract name elects by its bind.
  if (endpoint.Abstract() && taken) listener.Outcome = THelpListener::TOutcome::OtherViewer;
  return listener;
}

bool HelpEndpointTakenByAnotherUser(const THelpEndpoint& endpoint) {
  sockaddr_un address;
  socklen_t length;
  if (!MakeAddress(endpoint.Socket, &address, &length)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EAGAIN;
  ucred peer{};
  socklen_t size = sizeof peer;
  const bool stranger = connected && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                        size == sizeof peer && peer.uid != getuid();
  close(fd);
  return stranger;
}

bool PeerIsCurrentUser(int socket_fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
  return peer.uid == getuid();
}
