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

TProcessHandle::TProcessHandle(int pidfd) : fd_(pidfd) {
  // Anything but a pidfd of a running process is no one.
  if (fd_ >= 0 && (!PidfdRunning(fd_) || (pid_ = PidOf(fd_)) == 0)) {
    close(fd_);
    fd_ = -1;
    pid_ = 0;
  }
}

TProcessHandle TProcessHandle::Open(pid_t pid) { return TProcessHandle(pid > 0 ? PidfdOpen(pid) : -1); }

TProcessHandle::TProcessHandle(TProcessHandle&& other) noexcept : fd_(other.fd_), pid_(other.pid_) {
  other.fd_ = -1;
  other.pid_ = 0;
}

TProcessHandle& TProcessHandle::operator=(TProcessHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

TProcessHandle::~TProcessHandle() {
  if (fd_ >= 0) close(fd_);
}

bool TProcessHandle::Alive() const {
  // A pidfd becomes readable when its process ends.
  pollfd ended{fd_, POLLIN, 0};
  return fd_ >= 0 && poll(&ended, 1, 0) == 0;
}

void THelpUsers::ForgetEnded() {
  users_.erase(std::remove_if(users_.begin(), users_.end(), [](const TProcessHandle& user) { return !user.Alive(); }),
               users_.end());
}

void THelpUsers::Join(TProcessHandle user) {
  if (!user.Alive()) return;
  ForgetEnded();
  for (const TProcessHandle& known : users_)
    if (known.Pid() == user.Pid()) return;
  if (users_.size() >= kMaxUsers) users_.erase(users_.begin());
  users_.push_back(std::move(user));
}

bool THelpUsers::Leave(pid_t pid) {
  users_.erase(
      std::remove_if(users_.begin(), users_.end(), [pid](const TProcessHandle& user) { return user.Pid() == pid; }),
      users_.end());
  ForgetEnded();
  return users_.empty();
}

std::size_t THelpUsers::Count() {
  ForgetEnded();
  return users_.size();
}

struct THelpServer::Connection {
  int Fd = -1;
  pid_t Peer = 0;
  TProcessHandle OnBehalfOf;
  QElapsedTimer Age;
  std::string Bytes;
  std::unique_ptr<QSocketNotifier> Notifier;
  ~Connection() {
    // It may be dropped from within its own notifier's signal.
    if (Notifier) {
      Notifier->setEnabled(false);
      Notifier.release()->deleteLater();
    }
    if (Fd >= 0) close(Fd);
  }
};

THelpServer::THelpServer(THelpListener listener, Handler handler, QObject* parent)
    : QObject(parent), listener_(listener), handler_(std::move(handler)), capacity_(ConnectionBudget(kMaxConnections)) {
  if (listener_.Outcome != THelpListener::TOutcome::Elected || listener_.Socket < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(listener_.Socket, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
  resume_.setSingleShot(true);
  connect(&resume_, &QTimer::timeout, this, [this] {
    notifier_->setEnabled(true);
    Accept();
  });
  sweep_.setInterval(kRequestTimeoutMs / 8);
  connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
}

THelpServer::~THelpServer() {
  connections_.clear();
  notifier_.reset();
  if (listener_.Socket >= 0) close(listener_.Socket);
  if (listener_.Lock >= 0) close(listener_.Lock);
}

bool THelpServer::MakeRoom() {
  // A program's request follows its connection at once: one that still has
  // nothing after a moment is silent and may go. Younger ones get their moment.
  if (!connections_.empty() && (Read(*connections_.front()) || connections_.front()->Age.hasExpired(kGraceMs))) {
    Drop(0);
    return true;
  }
  notifier_->setEnabled(false);
  resume_.start(kGraceMs);
  return false;
}

void THelpServer::Accept() {
  for (;;) {
    if (connections_.size() >= capacity_ && !MakeRoom()) return;
    const int fd = accept4(listener_.Socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN) return;
      // Out of descriptors or memory (accept takes a descriptor before it
      // looks for a connection: only act on one that waits). Never stop
      // listening, or the next program would start a second viewer.
      pollfd pending{listener_.Socket, POLLIN, 0};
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
    connection->Fd = fd;
    connection->Peer = peer.pid;
    connection->Age.start();
    // A program sends its request with the connection: most are served here.
    if (Read(*connection)) continue;
    Connection* waiting = connection.get();
    waiting->Notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(waiting->Notifier.get(), &QSocketNotifier::activated, this, [this, waiting] {
      const auto found = std::find_if(connections_.begin(), connections_.end(),
                                      [waiting](const auto& c) { return c.get() == waiting; });
      if (found != connections_.end() && Read(*waiting)) Drop(found - connections_.begin());
    });
    connections_.push_back(std::move(connection));
    if (!sweep_.isActive()) sweep_.start();
  }
}

bool THelpServer::Read(Connection& connection) {
  for (;;) {
    char buffer[kHelpRequestSize + 1];
    iovec data{buffer, kHelpRequestSize + 1 - connection.Bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(connection.Fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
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
        if (i == 0 && connection.OnBehalfOf.Fd() < 0)
          connection.OnBehalfOf = TProcessHandle(passed);
        else
          close(passed);
      }
    }
    if (n == 0) return true;  // closed before a whole request
    connection.Bytes.append(buffer, static_cast<std::size_t>(n));
    if (connection.Bytes.size() > kHelpRequestSize) return true;
    if (connection.Bytes.size() < kHelpRequestSize) continue;
    // Exactly one request and nothing after it.
    char extra;
    const ssize_t more = recv(connection.Fd, &extra, 1, MSG_DONTWAIT | MSG_PEEK);
    if (more > 0) return true;
    const auto request =
        DecodeHelpRequest(reinterpret_cast<const uint8_t*>(connection.Bytes.data()), connection.Bytes.size());
    if (!request) return true;
    (void)!send(connection.Fd, &kHelpAck, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    TProcessHandle client =
        connection.OnBehalfOf.Fd() >= 0 ? std::move(connection.OnBehalfOf) : TProcessHandle::Open(connection.Peer);
    handler_(*request, std::move(client));
    return true;
  }
}

void THelpServer::Drop(std::size_t index) {
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  if (connections_.empty()) sweep_.stop();
}

void THelpServer::Sweep() {
  // Oldest first: the expired ones lead.
  while (!connections_.empty() && connections_.front()->Age.hasExpired(kRequestTimeoutMs)) Drop(0);
}

std::optional<THelpListener> ElectOrForward(const THelpRequest& request, const TProcessHandle& client) {
  const THelpEndpoint endpoint = HelpSocketEndpoint();
  // An abstract name's winner listens the moment it binds; a lock's winner
  // first starts, and may be closing.
  const auto deadline =
      std::chrono::steady_clock::now() + (endpoint.Abstract() ? std::chrono::seconds(1) : std::chrono::seconds(5));
  THelpListener listener;
  do {
    listener = ElectHelpViewer(endpoint);
    if (listener.Outcome != THelpListener::TOutcome::OtherViewer) return listener;
    if (SendHelpRequest(request, client.Fd())) return std::nullopt;
    if (HelpEndpointTakenByAnotherUser(endpoint)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  listener.Outcome = THelpListener::TOutcome::Failed;
  return listener;  // still useful on its own, just not remote-controlled
}
