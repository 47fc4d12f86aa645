// The viewer's side of the help socket: the server that takes the program's
// requests, and the record of which programs use the viewer, so that a quit
// closes help only when no other program still uses it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/help.h"

// A process, held by a pidfd so that a new process given the same number
// is never taken for it.
class TProcessHandle {
 public:
  TProcessHandle() = default;
  // Takes `pidfd`; -1 gives an empty handle.
  explicit TProcessHandle(int pidfd);
  static TProcessHandle Open(pid_t pid);
  TProcessHandle(TProcessHandle&& other) noexcept;
  TProcessHandle& operator=(TProcessHandle&& other) noexcept;
  ~TProcessHandle();

  int Fd() const { return fd_; }
  pid_t Pid() const { return pid_; }
  bool Alive() const;

 private:
  int fd_ = -1;
  pid_t pid_ = 0;
};

// The programs that asked the viewer for help and still run.
class THelpUsers {
 public:
  static constexpr std::size_t kMaxUsers = 32;

  void Join(TProcessHandle user);
  // `pid` no longer needs help. True when no running program uses the viewer
  // any more, so that it may close.
  bool Leave(pid_t pid);
  std::size_t Count();

 private:
  void ForgetEnded();
  std::vector<TProcessHandle> users_;
};

// Accepts requests on an elected listener: one fixed-size request per
// connection, from the current user only; anything else is dropped without
// an answer. At most Capacity() wait at once (a new one pushes out the
// one waiting longest, once that has waited kGraceMs), a silent one is cut
// off after kRequestTimeoutMs, and the server keeps listening whatever
// `accept` says: without descriptors it gives up waiting connections the
// same way, or pauses.
class THelpServer : public QObject {
 public:
  static constexpr std::size_t kMaxConnections = 64;
  static constexpr int kRequestTimeoutMs = 2000;
  static constexpr int kGraceMs = 10;

  // `client` is the program the request was made for (empty when unknown).
  using Handler = std::function<void(const THelpRequest& request, TProcessHandle client)>;

  // Takes the listener's descriptors; an unelected listener serves nothing.
  THelpServer(THelpListener listener, Handler handler, QObject* parent = nullptr);
  ~THelpServer() override;

  bool Listening() const { return listener_.Socket >= 0; }
  std::size_t Waiting() const { return connections_.size(); }
  // kMaxConnections, or fewer when descriptors are scarce.
  std::size_t Capacity() const { return capacity_; }

 private:
  struct Connection;

  void Accept();
  // Gives up the connection waiting longest, or pauses accepting a moment
  // (false) when even that one is young.
  bool MakeRoom();
  // Reads what has come; true when the connection is finished with.
  bool Read(Connection& connection);
  void Drop(std::size_t index);
  void Sweep();

  THelpListener listener_;
  Handler handler_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer resume_;  // accept paused for lack of descriptors
  QTimer sweep_;
  std::size_t capacity_;
  std::vector<std::unique_ptr<Connection>> connections_;  // oldest first
};

// Either this process becomes the one viewer, or the request goes to the one
// that is (nothing returned then). The winner may not listen yet, or may be
// closing: this tries for a few seconds (a second for an abstract name). A
// name another user holds never answers, so then, at once, the listener
// comes back unelected: a viewer of its own, without remote control.
std::optional<THelpListener> ElectOrForward(const THelpRequest& request, const TProcessHandle& client);
