#include "platform/help.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

QString ViewerPath() { return QString::fromStdString(ProgramFolder() + "/vkhelp"); }

bool ReadableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

}  // namespace

// A plain Unix socket, as the viewer's local server listens on its path:
// the program itself needs no network library for four small requests.
bool SendHelpRequest(const HelpRequest& request) {
  const std::string path = HelpSocketPath();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto bytes = EncodeHelpRequest(request);
  bool answered = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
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

bool RealWinHelp(HWND main, const char* helpFile, uint16_t command, uint32_t data) {
  if (command != HELP_CONTEXT && command != HELP_QUIT && command != HELP_CONTENTS &&
      command != HELP_HELPONHELP)
    return false;
  const HelpRequest request{command, command == HELP_CONTEXT ? data : 0};
  if (command == HELP_QUIT) {
    // Nothing running is as good as closed.
    SendHelpRequest(request);
    return true;
  }
  const std::string path = FindHelpFile(helpFile);
  if (path.empty()) {
    Report(main, QStringLiteral("ヘルプファイル %1 が見つかりません。")
                     .arg(FromSjisZ(helpFile)));
    return false;
  }
  if (SendHelpRequest(request)) return true;
  const QStringList arguments = {QStringLiteral("--file"), QString::fromStdString(path),
                                 QStringLiteral("--request"), QString::number(command),
                                 QString::number(data)};
  if (QProcess::startDetached(ViewerPath(), arguments)) return true;
  Report(main, QStringLiteral("ヘルプを表示するプログラム %1 を起動できません。").arg(ViewerPath()));
  return false;
}

}  // namespace

bool WinHelp(HWND main, const char* helpFile, uint16_t command, uint32_t data) {
  if (TestEngine()) return TestEngine()(main, helpFile, command, data);
  return RealWinHelp(main, helpFile, command, data);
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
std::string FindHelpFile(const char* helpFile) {
  if (!helpFile || !*helpFile) return {};
  const std::string name = helpFile;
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

std::array<uint8_t, kHelpRequestSize> EncodeHelpRequest(const HelpRequest& request) {
  std::array<uint8_t, kHelpRequestSize> bytes{};
  std::memcpy(bytes.data(), kMagic, 4);
  bytes[4] = static_cast<uint8_t>(request.command);
  bytes[5] = static_cast<uint8_t>(request.command >> 8);
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<uint8_t>(request.data >> (8 * i));
  return bytes;
}

std::optional<HelpRequest> DecodeHelpRequest(const uint8_t* bytes, std::size_t size) {
  if (!bytes || size != kHelpRequestSize || std::memcmp(bytes, kMagic, 4) != 0) return std::nullopt;
  if (bytes[6] || bytes[7] || bytes[12] || bytes[13] || bytes[14] || bytes[15]) return std::nullopt;
  HelpRequest request;
  request.command = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
  for (int i = 0; i < 4; ++i) request.data |= static_cast<uint32_t>(bytes[8 + i]) << (8 * i);
  if (request.command < HELP_CONTEXT || request.command > HELP_HELPONHELP) return std::nullopt;
  // Only a context request carries a number.
  if (request.command != HELP_CONTEXT && request.data != 0) return std::nullopt;
  return request;
}

std::string HelpSocketPath() {
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) {
    folder = runtime;
  } else {
    folder = "/tmp/velko-help-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (!IsPrivateFolder(folder)) return {};
  }
  std::string path = folder + "/velko-help.socket";
  // sockaddr_un holds 108 bytes with the terminating zero.
  if (path.size() >= 100) return {};
  return path;
}

bool PeerIsCurrentUser(int socketFd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer)
    return false;
  return peer.uid == getuid();
}
