#include "help/help_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include <QElapsedTimer>

namespace {

// Called through syscall(): glibc 2.36's declarations lack C linkage for C++.
int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
bool PidfdRunning(int pidfd) { return syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) == 0; }

// The process a pidfd stands for, from the kernel's description of it.
pid_t PidOf(int pidfd) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", pidfd);
  FILE* info = std::fopen(path, "re");
  if (!info) return 0;
  char line[128];
  long pid = 0;
  while (std::fgets(line, sizeof line, info))
    if (std::sscanf(line, "Pid: %ld", &pid) == 1) break;
  std::fclose(info);
  return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// How many connections may wait at once: at most `cap`, and no more than
// half the descriptors still free, so that a flood never takes the ones the
// window system and the rest of the viewer need.
std::size_t ConnectionBudget(std::size_t cap) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return cap;
  std::size_t open = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++open;
  const std::size_t free = limit.rlim_cur > open ? limit.rlim_cur - open : 0;
  return std::clamp<std::size_t>(free / 2, 1, cap);
}

}  // namespace

ProcessHandle::ProcessHandle(int pidfd) : fd_(pidfd) {
  // Anything but a pidfd of a running process is no one.
  if (fd_ >= 0 && (!PidfdRunning(fd_) || (pid_ = PidOf(fd_)) == 0)) {
    close(fd_);
    fd_ = -1;
    pid_ = 0;
  }
}

ProcessHandle ProcessHandle::Open(pid_t pid) { return ProcessHandle(pid > 0 ? PidfdOpen(pid) : -1); }

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept : fd_(other.fd_), pid_(other.pid_) {
  other.fd_ = -1;
  other.pid_ = 0;
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

ProcessHandle::~ProcessHandle() {
  if (fd_ >= 0) close(fd_);
}

bool ProcessHandle::Alive() const {
  // A pidfd becomes readable when its process ends.
  pollfd ended{fd_, POLLIN, 0};
  return fd_ >= 0 && poll(&ended, 1, 0) == 0;
}

void HelpUsers::ForgetEnded() {
  users_.erase(std::remove_if(users_.begin(), users_.end(), [](const ProcessHandle& user) { return !user.Alive(); }),
               users_.end());
}

void HelpUsers::Join(ProcessHandle user) {
  if (!user.Alive()) return;
  ForgetEnded();
  for (const ProcessHandle& known : users_)
    if (known.Pid() == user.Pid()) return;
  if (users_.size() >= kMaxUsers) users_.erase(users_.begin());
  users_.push_back(std::move(user));
}

bool HelpUsers::Leave(pid_t pid) {
  users_.erase(
      std::remove_if(users_.begin(), users_.end(), [pid](const ProcessHandle& user) { return user.Pid() == pid; }),
      users_.end());
  ForgetEnded();
  return users_.empty();
}

std::size_t HelpUsers::Count() {
  ForgetEnded();
  return users_.size();
}

struct HelpServer::Connection {
  int fd = -1;
  pid_t peer = 0;
  ProcessHandle onBehalfOf;
  QElapsedTimer age;
  std::string bytes;
  std::unique_ptr<QSocketNotifier> notifier;
  ~Connection() {
    // It may be dropped from within its own notifier's signal.
    if (notifier) {
      notifier->setEnabled(false);
      notifier.release()->deleteLater();
    }
    if (fd >= 0) close(fd);
  }
};

HelpServer::HelpServer(HelpListener listener, Handler handler, QObject* parent)
    : QObject(parent), listener_(listener), handler_(std::move(handler)), capacity_(ConnectionBudget(kMaxConnections)) {
  if (listener_.outcome != HelpListener::Outcome::Elected || listener_.socket < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(listener_.socket, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
  resume_.setSingleShot(true);
  connect(&resume_, &QTimer::timeout, this, [this] {
    notifier_->setEnabled(true);
    Accept();
  });
  sweep_.setInterval(kRequestTimeoutMs / 8);
  connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
}

HelpServer::~HelpServer() {
  connections_.clear();
  notifier_.reset();
  if (listener_.socket >= 0) close(listener_.socket);
  if (listener_.lock >= 0) close(listener_.lock);
}

bool HelpServer::MakeRoom() {
  // A program's request follows its connection at once: one that still has
  // nothing after a moment is silent and may go. Younger ones get their moment.
  if (!connections_.empty() && (Read(*connections_.front()) || connections_.front()->age.hasExpired(kGraceMs))) {
    Drop(0);
    return true;
  }
  notifier_->setEnabled(false);
  resume_.start(kGraceMs);
  return false;
}

void HelpServer::Accept() {
  for (;;) {
    if (connections_.size() >= capacity_ && !MakeRoom()) return;
    const int fd = accept4(listener_.socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN) return;
      // Out of descriptors or memory (accept takes a descriptor before it
      // looks for a connection: only act on one that waits). Never stop
      // listening, or the next program would start a second viewer.
      pollfd pending{listener_.socket, POLLIN, 0};
      if (poll(&pending, 1, 0) != 1) return;
      if (!MakeRoom()) return;
      continue;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer || peer.uid != getuid()) {
      close(fd);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->peer = peer.pid;
    connection->age.start();
    // A program sends its request with the connection: most are served here.
    if (Read(*connection)) continue;
    Connection* waiting = connection.get();
    waiting->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(waiting->notifier.get(), &QSocketNotifier::activated, this, [this, waiting] {
      const auto found = std::find_if(connections_.begin(), connections_.end(),
                                      [waiting](const auto& c) { return c.get() == waiting; });
      if (found != connections_.end() && Read(*waiting)) Drop(found - connections_.begin());
    });
    connections_.push_back(std::move(connection));
    if (!sweep_.isActive()) sweep_.start();
  }
}

bool HelpServer::Read(Connection& connection) {
  for (;;) {
    char buffer[kHelpRequestSize + 1];
    iovec data{buffer, kHelpRequestSize + 1 - connection.bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(connection.fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return false;
    if (n < 0) return true;  // the control data is not filled in on an error
    // Passed descriptors: a forwarding viewer's one pidfd, nothing else kept.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
      const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (std::size_t i = 0; i < count; ++i) {
        int passed;
        std::memcpy(&passed, CMSG_DATA(header) + i * sizeof(int), sizeof passed);
        if (i == 0 && connection.onBehalfOf.Fd() < 0)
          connection.onBehalfOf = ProcessHandle(passed);
        else
          close(passed);
      }
    }
    if (n == 0) return true;  // closed before a whole request
    connection.bytes.append(buffer, static_cast<std::size_t>(n));
    if (connection.bytes.size() > kHelpRequestSize) return true;
    if (connection.bytes.size() < kHelpRequestSize) continue;
    // Exactly one request and nothing after it.
    char extra;
    const ssize_t more = recv(connection.fd, &extra, 1, MSG_DONTWAIT | MSG_PEEK);
    if (more > 0) return true;
    const auto request =
        DecodeHelpRequest(reinterpret_cast<const uint8_t*>(connection.bytes.data()), connection.bytes.size());
    if (!request) return true;
    (void)!send(connection.fd, &kHelpAck, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ProcessHandle client =
        connection.onBehalfOf.Fd() >= 0 ? std::move(connection.onBehalfOf) : ProcessHandle::Open(connection.peer);
    handler_(*request, std::move(client));
    return true;
  }
}

void HelpServer::Drop(std::size_t index) {
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  if (connections_.empty()) sweep_.stop();
}

void HelpServer::Sweep() {
  // Oldest first: the expired ones lead.
  while (!connections_.empty() && connections_.front()->age.hasExpired(kRequestTimeoutMs)) Drop(0);
}

std::optional<HelpListener> ElectOrForward(const HelpRequest& request, const ProcessHandle& client) {
  const HelpEndpoint endpoint = HelpSocketEndpoint();
  // An abstract name's winner listens the moment it binds; a lock's winner
  // first starts, and may be closing.
  const auto deadline =
      std::chrono::steady_clock::now() + (endpoint.Abstract() ? std::chrono::seconds(1) : std::chrono::seconds(5));
  HelpListener listener;
  do {
    listener = ElectHelpViewer(endpoint);
    if (listener.outcome != HelpListener::Outcome::OtherViewer) return listener;
    if (SendHelpRequest(request, client.Fd())) return std::nullopt;
    if (HelpEndpointTakenByAnotherUser(endpoint)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  listener.outcome = HelpListener::Outcome::Failed;
  return listener;  // still useful on its own, just not remote-controlled
}
