// The help socket: where it lives, who is elected to serve it, what the
// server takes and survives, and when a quit really closes help.
#include "help/help_server.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "platform/help.h"
#include "resources/ids.h"

namespace fs = std::filesystem;

namespace {

// Runs the event loop until `done` or `ms` pass.
bool Wait(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// A client socket connected to the endpoint, or -1.
int Connect(const THelpEndpoint& endpoint) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, endpoint.Socket.data(), endpoint.Socket.size());
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + endpoint.Socket.size() + (endpoint.Abstract() ? 0 : 1));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Writes `bytes` on `fd` (from another thread, as another program would),
// reads until the server closes, and returns what came back.
std::string Exchange(int fd, const std::string& bytes) {
  std::string reply;
  if (!bytes.empty()) (void)!write(fd, bytes.data(), bytes.size());
  char buffer[16];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return reply;
}

// A child that waits to be ended: another program, as far as help can tell.
pid_t Sleeper() {
  const pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  return child;
}

void End(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

std::string GoodRequest(uint32_t context) {
  const auto bytes = EncodeHelpRequest({HELP_CONTEXT, context});
  return std::string(bytes.begin(), bytes.end());
}

// A private runtime folder and temporary folder per test, so the sockets are
// ours alone.
class HelpSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [name, folder] : {std::pair{"XDG_RUNTIME_DIR", &runtime_}, std::pair{"TMPDIR", &tmp_},
                                std::pair{"XDG_CONFIG_HOME", &config_}}) {
      char pattern[] = "/tmp/vk_help_XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      *folder = pattern;
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name, pattern, 1);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    fs::remove_all(runtime_);
    fs::remove_all(tmp_);
    fs::remove_all(config_);
  }

  // A request from another thread while the event loop runs: the reply.
  static std::string Ask(const THelpEndpoint& endpoint, const std::string& bytes) {
    const int fd = Connect(endpoint);
    if (fd < 0) return "no connection";
    std::atomic<bool> finished{false};
    std::string reply;
    std::thread client([&] {
      reply = Exchange(fd, bytes);
      finished = true;
    });
    Wait([&] { return finished.load(); });
    client.join();
    return reply;
  }

  // A private runtime folder whose path is too long for a socket address,
  // so the endpoint is an abstract name.
  void UseAnAbstractName() {
    const std::string long_runtime = runtime_ + "/" + std::string(100, 'r');
    fs::create_directory(long_runtime);
    fs::permissions(long_runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", long_runtime.c_str(), 1);
  }

  std::string runtime_;
  std::string tmp_;
  std::string config_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// ---- where the socket lives ------------------------------------------------

TEST_F(HelpSocketTest, EveryPlaceTheSocketCanLiveServesRequests) {
  const std::string shared = tmp_ + "/velko-help-" + std::to_string(getuid());
  const std::string long_runtime = runtime_ + "/" + std::string(100, 'r');
  struct Case {
    const char* What;
    std::function<void()> Arrange;
    std::string Socket;      // empty: an abstract name
    bool NeedsRoot = false;  // to give a folder to someone else
  };
  const Case cases[] = {
      {"the private runtime folder", [] {}, runtime_ + "/velko-help.socket"},
      {"a runtime folder open to others: the shared folder, made 0700",
       [&] { fs::permissions(runtime_, fs::perms::others_all, fs::perm_options::add); }, shared + "/velko-help.socket"},
      {"a runtime path of 100 bytes and more: an abstract name",
       [&] {
         fs::permissions(runtime_, fs::perms::others_all, fs::perm_options::remove);
         fs::create_directory(long_runtime);
         fs::permissions(long_runtime, fs::perms::owner_all, fs::perm_options::replace);
         setenv("XDG_RUNTIME_DIR", long_runtime.c_str(), 1);
       },
       ""},
      {"a shared folder owned by someone else: an abstract name",
       [&] {
         unsetenv("XDG_RUNTIME_DIR");
         fs::remove_all(shared);
         fs::create_directory(shared);
         fs::permissions(shared, fs::perms::owner_all, fs::perm_options::replace);
         const passwd* nobody = getpwnam("nobody");
         ASSERT_NE(nobody, nullptr);
         ASSERT_EQ(chown(shared.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
       },
       "", true},
  };
  std::vector<std::string> abstract_names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.NeedsRoot && geteuid() != 0) {
      std::printf("skipped without root: %s\n", c.What);
      continue;
    }
    c.Arrange();
    const THelpEndpoint endpoint = HelpSocketEndpoint();
    if (c.Socket.empty()) {
      ASSERT_TRUE(endpoint.Abstract());
      EXPECT_TRUE(endpoint.Lock.empty());
      EXPECT_EQ(endpoint.Socket.find('/'), std::string::npos);
      EXPECT_EQ(HelpSocketEndpoint().Socket, endpoint.Socket);  // stable for the folder
      abstract_names.push_back(endpoint.Socket);
    } else {
      EXPECT_EQ(endpoint.Socket, c.Socket);
      EXPECT_EQ(fs::path(endpoint.Lock).parent_path(), fs::path(c.Socket).parent_path());
      EXPECT_EQ(fs::status(fs::path(c.Socket).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // Said nothing, and still serves.
    std::vector<THelpRequest> received;
    THelpServer server(ElectHelpViewer(endpoint),
                       [&](const THelpRequest& r, TProcessHandle) { received.push_back(r); });
    ASSERT_TRUE(server.Listening());
    EXPECT_EQ(Ask(endpoint, GoodRequest(CM_FILTER_PRICE)), std::string(1, kHelpAck));
    EXPECT_EQ(received.size(), 1u);
    std::atomic<bool> sent{false};
    std::thread client([&] { sent = SendHelpRequest({HELP_CONTENTS, 0}); });
    Wait([&] { return received.size() == 2; });
    client.join();
    EXPECT_TRUE(sent);
  }
  // Each runtime folder has its own name.
  if (abstract_names.size() == 2) {
    EXPECT_NE(abstract_names[0], abstract_names[1]);
  }
}

// An abstract name anyone could take is made from a secret of the user's,
// kept 0600 where only the user can read it, so no one can take it first.
TEST_F(HelpSocketTest, AnAbstractNameComesFromASecretOnlyTheUserCanRead) {
  UseAnAbstractName();
  const THelpEndpoint endpoint = HelpSocketEndpoint();
  ASSERT_TRUE(endpoint.Abstract());
  const std::string key = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/velko-help.key";
  struct stat st {};
  ASSERT_EQ(lstat(key.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  QFile secret(QString::fromStdString(key));
  ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
  const std::string text = secret.readAll().toStdString();
  EXPECT_EQ(text.size(), 32u);
  EXPECT_EQ(endpoint.Socket, std::string(1, '\0') + "velko-help-" + text);
  EXPECT_EQ(HelpSocketEndpoint().Socket, endpoint.Socket);  // kept, not made anew
  // Without a runtime folder it is kept in the config folder.
  unsetenv("XDG_RUNTIME_DIR");
  const std::string shared = tmp_ + "/velko-help-" + std::to_string(getuid());
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all, fs::perm_options::replace);  // not private: no socket there
  const THelpEndpoint from_config = HelpSocketEndpoint();
  ASSERT_TRUE(from_config.Abstract());
  EXPECT_TRUE(fs::exists(config_ + "/velko-help.key"));
  EXPECT_NE(from_config.Socket, endpoint.Socket);
  // A key others may read is no secret: it is left alone and not used.
  fs::permissions(config_ + "/velko-help.key", fs::perms::others_read, fs::perm_options::add);
  EXPECT_EQ(HelpSocketEndpoint().Socket.find("velko-help-" + std::to_string(getuid()) + "-"), 1u);
  EXPECT_TRUE(fs::exists(config_ + "/velko-help.key"));
}

// Another user holding the name (as one who learnt it could) answers no
// request: a starting viewer then opens at once without remote control,
// instead of waiting for an answer that never comes.
TEST_F(HelpSocketTest, ANameAnotherUserHoldsGivesAViewerWithoutRemoteControlAtOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's socket needs root";
  UseAnAbstractName();
  const THelpEndpoint endpoint = HelpSocketEndpoint();
  ASSERT_TRUE(endpoint.Abstract());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t squatter = fork();
  if (squatter == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, endpoint.Socket.data(), endpoint.Socket.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + endpoint.Socket.size());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0) _exit(2);
    (void)!write(ready[1], "r", 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_TRUE(HelpEndpointTakenByAnotherUser(endpoint));
  EXPECT_FALSE(SendHelpRequest({HELP_CONTENTS, 0}));
  const auto start = std::chrono::steady_clock::now();
  const std::optional<THelpListener> listener = ElectOrForward({HELP_CONTENTS, 0}, TProcessHandle());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  End(squatter);
  ASSERT_TRUE(listener.has_value());
  EXPECT_NE(listener->Outcome, THelpListener::TOutcome::Elected);
  EXPECT_LT(listener->Socket, 0);
  // Once the name is free again the next viewer is elected as usual.
  const std::optional<THelpListener> next = ElectOrForward({HELP_CONTENTS, 0}, TProcessHandle());
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->Outcome, THelpListener::TOutcome::Elected);
  THelpServer server(*next, [](const THelpRequest&, TProcessHandle) {});
  EXPECT_FALSE(HelpEndpointTakenByAnotherUser(endpoint));
}

// ---- the election ----------------------------------------------------------

TEST_F(HelpSocketTest, OneViewerIsElectedAndADeadOnesSocketIsReplaced) {
  const THelpEndpoint path = HelpSocketEndpoint();
  const THelpEndpoint abstract_name{std::string(1, '\0') + "vk-test-" + fs::path(runtime_).filename().string(), {}};
  for (const THelpEndpoint& endpoint : {path, abstract_name}) {
    SCOPED_TRACE(endpoint.Abstract() ? "abstract" : "path");
    {
      THelpServer first(ElectHelpViewer(endpoint), [](const THelpRequest&, TProcessHandle) {});
      ASSERT_TRUE(first.Listening());
      const THelpListener second = ElectHelpViewer(endpoint);
      EXPECT_EQ(second.Outcome, THelpListener::TOutcome::OtherViewer);
      EXPECT_EQ(second.Socket, -1);
      EXPECT_EQ(second.Lock, -1);
    }
    // The first is gone (its socket file stays behind): the next one wins.
    if (!endpoint.Abstract()) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(endpoint.Socket)));
    }
    int served = 0;
    THelpServer next(ElectHelpViewer(endpoint), [&](const THelpRequest&, TProcessHandle) { ++served; });
    ASSERT_TRUE(next.Listening());
    EXPECT_EQ(Ask(endpoint, GoodRequest(5)), std::string(1, kHelpAck));
    EXPECT_EQ(served, 1);
  }
}

// ---- what the server takes and survives --------------------------------------

TEST_F(HelpSocketTest, ServerAnswersGoodRequestsAndDropsTheRest) {
  const THelpEndpoint endpoint = HelpSocketEndpoint();
  std::vector<THelpRequest> received;
  THelpServer server(ElectHelpViewer(endpoint), [&](const THelpRequest& r, TProcessHandle) { received.push_back(r); });
  ASSERT_TRUE(server.Listening());
  struct Case {
    std::string Bytes;
    bool Accepted;
  };
  const Case cases[] = {
      {GoodRequest(CM_FONT), true},
      {GoodRequest(CM_FONT) + "extra", false},
      {GoodRequest(CM_FONT).substr(0, 10), false},  // cut short, then the timeout
      {std::string(16, 'A'), false},
      {"GET / HTTP/1.0\r\n\r\n", false},
  };
  for (const Case& c : cases) {
    const std::size_t before = received.size();
    EXPECT_EQ(Ask(endpoint, c.Bytes), c.Accepted ? std::string(1, kHelpAck) : std::string()) << c.Bytes.size();
    EXPECT_EQ(received.size(), before + (c.Accepted ? 1 : 0));
  }
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Command, HELP_CONTEXT);
  EXPECT_EQ(received[0].Data, 420u);
}

// A request counts for its sender, or for the process a forwarding viewer
// names with a pidfd; any other descriptor passed along names no one.
TEST_F(HelpSocketTest, ARequestCountsForItsSenderOrTheProgramItWasForwardedFor) {
  const THelpEndpoint endpoint = HelpSocketEndpoint();
  std::vector<pid_t> clients;
  THelpServer server(ElectHelpViewer(endpoint),
                     [&](const THelpRequest&, TProcessHandle client) { clients.push_back(client.Pid()); });
  const pid_t other = Sleeper();
  const TProcessHandle other_handle = TProcessHandle::Open(other);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  struct Case {
    const char* What;
    int Passed;
    pid_t Counted;
  };
  const Case cases[] = {
      {"nothing passed", -1, getpid()},
      {"a pidfd", other_handle.Fd(), other},
      {"a pipe", pipe_ends[0], getpid()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    clients.clear();
    std::atomic<bool> sent{false}, finished{false};
    std::thread client([&] {
      sent = SendHelpRequest({HELP_CONTENTS, 0}, c.Passed);
      finished = true;
    });
    Wait([&] { return finished.load(); });
    client.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(clients, std::vector<pid_t>{c.Counted});
  }
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  End(other);
}

TEST_F(HelpSocketTest, SilentConnectionsNeverShutOutARequest) {
  const THelpEndpoint endpoint = HelpSocketEndpoint();
  int served = 0;
  THelpServer server(ElectHelpViewer(endpoint), [&](const THelpRequest&, TProcessHandle) { ++served; });
  std::vector<int> silent;
  for (int i = 0; i < 1100; ++i) {
    silent.push_back(Connect(endpoint));
    ASSERT_GE(silent.back(), 0) << i;
  }
  EXPECT_EQ(Ask(endpoint, GoodRequest(CM_FILTER_PRICE)), std::string(1, kHelpAck));
  EXPECT_EQ(served, 1);
  EXPECT_LE(server.Waiting(), server.Capacity());
  for (int fd : silent) close(fd);
  // The held ones time out; the server is left with none.
  EXPECT_TRUE(Wait([&] { return server.Waiting() == 0; }, THelpServer::kRequestTimeoutMs * 3));
}

// With no descriptor to spare, accept fails: the server gives up waiting
// connections or pauses, and keeps listening either way.
TEST_F(HelpSocketTest, KeepsListeningWhenDescriptorsRunOut) {
  const THelpEndpoint endpoint = HelpSocketEndpoint();
  int served = 0;
  THelpServer server(ElectHelpViewer(endpoint), [&](const THelpRequest&, TProcessHandle) { ++served; });
  // The sanitizers' runtime needs a descriptor (a pipe) the first time it
  // checks each type of object a member is called on: a flood while
  // descriptors last takes the server once through every path it will take
  // below without them.
  std::vector<int> warm_up;
  for (int i = 0; i < 100; ++i) warm_up.push_back(Connect(endpoint));
  Wait([] { return false; }, 300);
  for (int fd : warm_up) close(fd);
  ASSERT_TRUE(Wait([&] { return server.Waiting() == 0; }));
  struct RestoredLimit {
    rlimit Saved{};
    RestoredLimit() { getrlimit(RLIMIT_NOFILE, &Saved); }
    ~RestoredLimit() { Restore(); }
    void Restore() const { setrlimit(RLIMIT_NOFILE, &Saved); }
  };
  for (int spare : {6, 0}) {
    SCOPED_TRACE(spare);
    std::vector<int> silent;
    for (int i = 0; i < 200; ++i) silent.push_back(Connect(endpoint));
    const int asker = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The asking thread exists before descriptors run out.
    std::atomic<bool> connected{false}, finished{false};
    std::string reply;
    std::thread client([&] {
      while (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      reply = Exchange(asker, GoodRequest(7));
      finished = true;
    });
    {
      RestoredLimit limit;
      // Descriptors are numbered from the lowest free one: cap the numbers
      // just above those in use.
      const int next = dup(0);
      close(next);
      rlimit tight = limit.Saved;
      tight.rlim_cur = static_cast<rlim_t>(next + spare);
      EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
      Wait([] { return false; }, 300);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, endpoint.Socket.c_str(), endpoint.Socket.size() + 1);
      EXPECT_EQ(connect(asker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      connected = true;
      if (spare == 0) {
        // Nothing to accept with: the request waits until descriptors return.
        Wait([] { return false; }, 300);
        EXPECT_EQ(served, 0);
        limit.Restore();
      }
      Wait([&] { return finished.load(); }, 10000);
    }
    client.join();
    EXPECT_EQ(reply, std::string(1, kHelpAck));
    EXPECT_EQ(served, 1);
    served = 0;
    EXPECT_TRUE(server.Listening());
    EXPECT_TRUE(fs::exists(fs::symlink_status(endpoint.Socket)));
    for (int fd : silent) close(fd);
    EXPECT_TRUE(Wait([&] { return server.Waiting() == 0; }));
  }
}

// ---- who uses help -------------------------------------------------------------

TEST(HelpUsersTest, AQuitClosesOnlyWhenNoRunningProgramUsesHelp) {
  const pid_t other = Sleeper();
  THelpUsers users;
  users.Join(TProcessHandle::Open(getpid()));
  users.Join(TProcessHandle::Open(getpid()));  // counted once
  users.Join(TProcessHandle::Open(other));
  EXPECT_EQ(users.Count(), 2u);
  EXPECT_FALSE(users.Leave(getpid()));  // the other still uses it
  EXPECT_FALSE(users.Leave(424242));    // one that never asked changes nothing
  End(other);
  // The other ended without a quit (help from F1 only): it no longer counts.
  EXPECT_TRUE(users.Leave(getpid()));
  EXPECT_EQ(users.Count(), 0u);
}

TEST(HelpUsersTest, OnlyAPidfdOfARunningProcessNamesAUser) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_EQ(TProcessHandle(pipe_ends[0]).Fd(), -1);  // taken and closed
  close(pipe_ends[1]);
  const pid_t ended = Sleeper();
  const int stale = static_cast<int>(syscall(SYS_pidfd_open, ended, 0));
  End(ended);
  EXPECT_EQ(TProcessHandle(stale).Fd(), -1);
  EXPECT_EQ(TProcessHandle::Open(getpid()).Pid(), getpid());
  EXPECT_TRUE(TProcessHandle::Open(getpid()).Alive());
}

// ---- the real viewer ----------------------------------------------------------

class RealViewerTest : public HelpSocketTest {
 protected:
  void TearDown() override {
    for (auto& viewer : viewers_)
      if (viewer->state() != QProcess::NotRunning) {
        viewer->kill();
        viewer->waitForFinished(2000);
      }
    HelpSocketTest::TearDown();
  }
  QProcess& Start(QStringList request, const QString& wrapper = {}) {
    viewers_.push_back(std::make_unique<QProcess>());
    QProcess& viewer = *viewers_.back();
    viewer.setStandardOutputFile(QProcess::nullDevice());
    viewer.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments = {QStringLiteral("--file"), QStringLiteral(VK_PROGRAM_DIR "/velko.hlp"),
                             QStringLiteral("--request")};
    arguments << request << QStringLiteral("--client") << QString::number(getpid());
    const QString program = QStringLiteral(VK_PROGRAM_DIR "/vkhelp");
    if (wrapper.isEmpty()) {
      viewer.start(program, arguments);
    } else {
      viewer.start(wrapper.section(' ', 0, 0), wrapper.section(' ', 1).split(' ') << program << arguments);
    }
    EXPECT_TRUE(viewer.waitForStarted(5000));
    return viewer;
  }
  int Running() {
    int running = 0;
    for (auto& viewer : viewers_) running += viewer->state() != QProcess::NotRunning;
    return running;
  }
  std::vector<std::unique_ptr<QProcess>> viewers_;
};

// Started by a request, it takes further ones over the socket, and the
// quit request of the program that started it ends it.
TEST_F(RealViewerTest, StartsTakesRequestsAndQuits) {
  QProcess& viewer = Start({QString::number(HELP_CONTEXT), QString::number(CM_FONT)});
  EXPECT_TRUE(Wait([] { return SendHelpRequest({HELP_CONTENTS, 0}); }, 10000));
  EXPECT_TRUE(SendHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE}));
  EXPECT_TRUE(SendHelpRequest({HELP_CONTEXT, 77777}));  // no topic: a page says so
  EXPECT_EQ(viewer.state(), QProcess::Running);
  EXPECT_TRUE(WinHelp(nullptr, "velko.hlp", HELP_QUIT, 0));
  EXPECT_TRUE(viewer.waitForFinished(5000));
  EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(viewer.exitCode(), 0);
  EXPECT_FALSE(SendHelpRequest({HELP_CONTENTS, 0}));
  // With nothing running, quitting still succeeds.
  EXPECT_TRUE(WinHelp(nullptr, "velko.hlp", HELP_QUIT, 0));
}

// Viewers started together, as F1 pressed quickly starts them: one stays,
// the others hand over their request and end.
TEST_F(RealViewerTest, ViewersStartedTogetherLeaveExactlyOne) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 3; ++i) Start({QString::number(HELP_CONTENTS), QStringLiteral("0")});
    EXPECT_TRUE(Wait([&] { return Running() == 1; }, 10000));
    EXPECT_TRUE(SendHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE}));
    EXPECT_EQ(Running(), 1);
    for (auto& viewer : viewers_)
      if (viewer->state() == QProcess::NotRunning) {
        EXPECT_EQ(viewer->exitCode(), 0);
      }
    EXPECT_TRUE(SendHelpRequest({HELP_QUIT, 0}));
    EXPECT_TRUE(Wait([&] { return Running() == 0; }));
  }
}

// A program that still uses help keeps it open when another one quits.
TEST_F(RealViewerTest, AQuitLeavesHelpThatAnotherProgramUses) {
  QProcess& viewer = Start({QString::number(HELP_CONTENTS), QStringLiteral("0")});
  ASSERT_TRUE(Wait([] { return SendHelpRequest({HELP_CONTENTS, 0}); }, 10000));
  const pid_t other = Sleeper();
  const TProcessHandle other_handle = TProcessHandle::Open(other);
  EXPECT_TRUE(SendHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE}, other_handle.Fd()));
  EXPECT_TRUE(SendHelpRequest({HELP_QUIT, 0}));
  EXPECT_FALSE(viewer.waitForFinished(500));
  EXPECT_TRUE(SendHelpRequest({HELP_CONTEXT, CM_FILTER_WEIGHT}));  // still there
  End(other);
  EXPECT_TRUE(SendHelpRequest({HELP_QUIT, 0}));
  EXPECT_TRUE(viewer.waitForFinished(5000));
}

// The flood of the findings, against the real process, with descriptors
// scarce: the same viewer serves the request after it.
TEST_F(RealViewerTest, ServesAfterAFloodOfSilentConnectionsWithFewDescriptors) {
  QProcess& viewer =
      Start({QString::number(HELP_CONTENTS), QStringLiteral("0")}, QStringLiteral("prlimit --nofile=48:48"));
  ASSERT_TRUE(Wait([] { return SendHelpRequest({HELP_CONTENTS, 0}); }, 10000));
  const THelpEndpoint endpoint = HelpSocketEndpoint();
  std::vector<int> silent;
  for (int i = 0; i < 1100; ++i) silent.push_back(Connect(endpoint));
  EXPECT_EQ(std::count(silent.begin(), silent.end(), -1), 0);
  EXPECT_TRUE(SendHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE}));
  for (int fd : silent) close(fd);
  EXPECT_TRUE(fs::exists(fs::symlink_status(endpoint.Socket)));
  EXPECT_EQ(Running(), 1);
  EXPECT_EQ(viewer.state(), QProcess::Running);
  EXPECT_TRUE(SendHelpRequest({HELP_QUIT, 0}));
  EXPECT_TRUE(viewer.waitForFinished(5000));
}

}  // namespace
