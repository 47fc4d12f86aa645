// The real viewer ended by a signal keeps what a close would have kept; Qt's
// own options on its command line reach Qt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether `pid` catches `signo` yet: the viewer installs its handlers once
// its window is up, just before the message loop.
bool Catches(pid_t pid, int signo) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signo - 1)) & 1;
  }
  return false;
}

enum class StandardInput { Null, Terminal };

struct EndCase {
  const char* Name;
  int Signo;
  StandardInput Input;
  bool Kept;  // the close query's writes land in velko.ini
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.Name; }

const EndCase kEndCases[] = {
    {"Term", SIGTERM, StandardInput::Null, true},
    {"Hangup", SIGHUP, StandardInput::Null, true},
    {"InterruptFromATerminal", SIGINT, StandardInput::Terminal, true},
    {"InterruptWithoutATerminal", SIGINT, StandardInput::Null, false},
};

class ViewerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vk_session_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "config");
    std::ofstream(dir_ / "config/velko.ini") << "[Mine]\nkept=yes\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts the viewer with `args` on the Qt platform `platform` and waits
  // until it catches SIGTERM, or ends. Its standard error goes to
  // stderr.txt.
  pid_t Launch(const std::vector<std::string>& args = {}, StandardInput input = StandardInput::Null,
               const std::string& terminal_name = {}, const char* platform = "offscreen") {
    ended_early_ = false;
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(120);
      const int in = open(input == StandardInput::Terminal ? terminal_name.c_str() : "/dev/null", O_RDWR);
      dup2(in, STDIN_FILENO);
      const int told = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(told, STDERR_FILENO);
      setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
      setenv("QT_QPA_PLATFORM", platform, 1);
      const std::string program = std::string(VK_PROGRAM_DIR) + "/velko";
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(121);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Catches(child, SIGTERM) && std::chrono::steady_clock::now() < deadline) {
      if (waitpid(child, &early_status_, WNOHANG) == child) {
        ended_early_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return child;
  }

  // The wait status, or -1 when the program is still there after `limit`
  // (it is then killed).
  int WaitFor(pid_t child, std::chrono::seconds limit = std::chrono::seconds(20)) {
    if (ended_early_) return early_status_;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
  }

  std::string Ini() const { return Contents(dir_ / "config/velko.ini"); }
  bool Written() const { return Ini().find("[Window]\nRect=0 0 600 400\nflags=0\n") != std::string::npos; }

  // Starts the viewer, waits until it listens for `signo`, sends it and
  // returns the wait status; the status at once if it ends before.
  int RunAndSignal(int signo, StandardInput input, const std::vector<std::string>& args = {},
                   const char* platform = "offscreen") {
    int terminal = -1;
    std::string terminal_name;
    if (input == StandardInput::Terminal) {
      terminal = posix_openpt(O_RDWR | O_NOCTTY);
      if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return -1;
      terminal_name = ptsname(terminal);
    }
    const pid_t child = Launch(args, input, terminal_name, platform);
    if (!ended_early_) kill(child, signo);
    const int status = WaitFor(child, std::chrono::seconds(60));
    if (terminal >= 0) close(terminal);
    return status;
  }

  int early_status_ = 0;
  bool ended_early_ = false;
  fs::path dir_;
};

class SessionEnd : public ViewerRun, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEnd, TheCloseQueryWritesOnlyWhereTheSignalAsksTheProgramToEnd) {
  const EndCase& c = GetParam();
  const int status = RunAndSignal(c.Signo, c.Input);
  const std::string ini = Contents(dir_ / "config/velko.ini");
  EXPECT_EQ(ini.rfind("[Mine]\nkept=yes\n", 0), 0u) << ini;
  if (c.Kept) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(ini.find("[Window]\nRect=0 0 600 400\nflags=0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Option]\nSelect=1 0\n"), std::string::npos) << ini;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signo) << status;
    EXPECT_EQ(ini, "[Mine]\nkept=yes\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.Name); });

using SignalEdges = ViewerRun;

// timeout(1) signals the program and then its group: two at once. The
// second lets the first's close query finish.
TEST_F(SignalEdges, TwoSignalsAMomentApartKeepTheSettings) {
  for (int round = 0; round < 5; ++round) {
    std::ofstream(dir_ / "config/velko.ini") << "[Mine]\nkept=yes\n";
    const pid_t child = Launch();
    kill(child, SIGTERM);
    kill(child, SIGTERM);
    const int status = WaitFor(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": " << status;
    EXPECT_TRUE(Written()) << Ini();
  }
}

// A close query that cannot finish (another program holds the lock) ends
// two seconds after a second signal, leaving the file as it was.
TEST_F(SignalEdges, ASecondSignalEndsAStuckCloseQueryWithinTwoSeconds) {
  const int lock = open((dir_ / "config/velko.ini.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  const pid_t child = Launch();
  kill(child, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0);  // waiting for the lock
  const auto second = std::chrono::steady_clock::now();
  kill(child, SIGTERM);
  const int status = WaitFor(child);
  const auto took = std::chrono::steady_clock::now() - second;
  close(lock);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_GE(took, std::chrono::milliseconds(1500));
  EXPECT_EQ(Ini(), "[Mine]\nkept=yes\n");
}

// A signal while the start-up tells that the named file cannot be read
// closes as a close would, message and all.
TEST_F(SignalEdges, ASignalDuringTheStartUpMessageRunsTheCloseQuery) {
  fs::create_directory(dir_ / "not-a-data-file");
  const pid_t child = Launch({"not-a-data-file"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(child, SIGTERM);
  const int status = WaitFor(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Written()) << Ini();
  EXPECT_EQ(Ini().rfind("[Mine]\nkept=yes\n", 0), 0u);
}

// A platform that cannot start would end the viewer; -platform takes its
// place as in any Qt program, -style reaches Qt (which names the unknown
// style), and the start file after them still loads (the catalog windows'
// keys are written only for a loaded file).
TEST_F(ViewerRun, QtsOwnOptionsReachQtAndTheStartFileStillLoads) {
  const int unstarted = RunAndSignal(SIGTERM, StandardInput::Null, {}, "none-such");
  EXPECT_FALSE(WIFEXITED(unstarted) && WEXITSTATUS(unstarted) == 0) << unstarted;

  const int status =
      RunAndSignal(SIGTERM, StandardInput::Null,
                   {"-platform", "offscreen", "-style", "nosuchstyle", "-reverse", VK_SAMPLE_DAT}, "none-such");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(Contents(dir_ / "stderr.txt").find("invalid style override 'nosuchstyle'"), std::string::npos)
      << Contents(dir_ / "stderr.txt");
  EXPECT_NE(Contents(dir_ / "config/velko.ini").find("LsRect="), std::string::npos)
      << Contents(dir_ / "config/velko.ini");
}

}  // namespace
