// The help engine under load, timed: opening help files of 8 MB in the
// shapes that once made reading quadratic, 検索 on files at the limits, a
// flood of silent connections then a request, 10,000 requests in a row, and
// viewers started together.
//
//   vk_help_bench [files|search|flood|requests|together]...   (default: all)
//
// Runs offscreen in a private runtime folder; the viewer is the vkhelp next
// to this program's build (VK_PROGRAM_DIR).
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>

#include "help/help_file.h"
#include "help/help_viewer.h"
#include "platform/help.h"
#include "resources/ids.h"

namespace fs = std::filesystem;

namespace {

// The body runs once, on the calling thread. The clock is the steady one, so a change of the
// system time during a run does not bend the figure.
double Seconds(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Repeats `piece` after `head` up to just under the size limit, or until
// it gives nothing.
std::string Fill(const std::string& head, const std::function<std::string(std::size_t)>& piece) {
  std::string text = head;
  // A piece is added whole or not at all: with the 4-byte "- a\n" the text ends at most 3 bytes
  // short of the limit. The empty piece has to end the loop, since it adds nothing and the size
  // test would then never stop it. The head itself is not measured.
  for (std::size_t i = 0;; ++i) {
    const std::string next = piece(i);
    if (next.empty() || text.size() + next.size() > kMaxHelpFileBytes) break;
    text += next;
  }
  return text;
}

// Gives two times for each shape: the parse alone, from the text in memory, and the whole opening
// from disk, which reads and parses the file again and then shows it. The difference is roughly
// what the file access, the window and the layout cost.
void Files(const fs::path& folder) {
  struct Shape {
    const char* Name;
    std::string Text;
  };
  const std::string contents = "== contents 目次\n";
  const Shape shapes[] = {
      {"topics (== tN title / one line of text)",
       Fill(contents, [](std::size_t i) { return "== t" + std::to_string(i) + " 題\n本文\n"; })},
      {"600,000 numbered topics (== N / x)",
       [] {
         std::string text = "== contents 目次\n";
         // Starting at 100000 keeps every number at six digits, so each topic takes 12 bytes and
         // the whole about 7.2 MB. This text does not go through Fill, so nothing here holds it to
         // kMaxHelpFileBytes; more topics or longer lines need that sum done again.
         for (int i = 0; i < 600000; ++i) text += "== " + std::to_string(i + 100000) + "\nx\n";
         return text;
       }()},
      {"one paragraph on one line", Fill(contents, [](std::size_t) { return std::string("word 語 "); })},
      {"one paragraph of short lines", Fill(contents, [](std::size_t) { return std::string("ab\n"); })},
      {"list items in the contents", Fill(contents, [](std::size_t) { return std::string("- a\n"); })},
      {"links in one paragraph", Fill(contents, [](std::size_t) { return std::string("[[contents]] "); })},
      {"unclosed links", Fill(contents, [](std::size_t) { return std::string("[["); })},
      {"one key again and again", Fill(contents, [](std::size_t) { return std::string("== contents x\n"); })},
      {"text before the first topic", Fill("", [](std::size_t) { return std::string("a\n"); })},
  };
  std::printf("%-44s %10s %9s %9s\n", "8 MB help file of ...", "topics", "read s", "open s");
  for (const Shape& shape : shapes) {
    // One path serves every shape, so each file truncates the one before it. It has to be closed,
    // and so flushed, before the viewer loads it by name.
    const fs::path path = folder / "shape.hlp";
    QFile out(QString::fromStdString(path.string()));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(shape.Text.data(), static_cast<qint64>(shape.Text.size()));
    out.close();
    // The name goes out before the work starts, so that a shape that takes very long can be told
    // from the output.
    std::printf("%-44s", shape.Name);
    std::fflush(stdout);
    std::size_t topics = 0;
    const double read = Seconds([&] { topics = ParseHelpFile(shape.Text).Topics.size(); });
    // Opening as the viewer does: read the file, show the contents, lay it out.
    const double open = Seconds([&] {
      QString error;
      // The viewer lives inside the timed body, so taking it down counts in the opening time too.
      THelpViewer viewer(LoadHelpFile(QString::fromStdString(path.string()), &error), error);
      viewer.Handle({HELP_CONTENTS, 0});
      QCoreApplication::processEvents();
      viewer.Browser()->document()->size();  // forces the layout
    });
    std::printf(" %10zu %9.3f %9.3f\n", topics, read, open);
    std::fflush(stdout);
  }
}

// 検索 on help files at the limits: opening the window, and each keystroke
// in its two boxes (the time until the list shows the new matches).
void Search() {
  struct Shape {
    const char* Name;
    std::string Text;
  };
  const std::string contents = "== contents 目次\n";
  // Builds "== tN " followed by what the body gives: the title, a line end and the lines under it.
  // The contents topic counts as one, so the pieces stop after kMaxHelpTopics - 1 of them, or
  // earlier where the size limit comes first.
  auto numbered = [](const std::function<std::string(std::size_t)>& body) {
    return Fill("== contents 目次\n", [&](std::size_t i) {
      return i + 1 >= kMaxHelpTopics ? std::string() : "== t" + std::to_string(i) + " " + body(i);
    });
  };
  const Shape shapes[] = {
      {"65,535 topics with a title",
       numbered([](std::size_t i) { return "武装の価格で抽出 " + std::to_string(i) + "\n本文\n"; })},
      {"65,535 topics, 256-byte titles",
       numbered([](std::size_t i) { return std::string(250, 'a') + std::to_string(i % 100000) + "\nx\n"; })},
      {"topics of 30 keywords each", numbered([](std::size_t i) {
         // Gives "@ 語0;語1; ... 語29;" under each title. The 30 words are the same in every topic,
         // so one keyword stands for a great many topics.
         std::string line = "題" + std::to_string(i) + "\n@ ";
         for (int k = 0; k < 30; ++k) line += "語" + std::to_string(k) + ";";
         return line + "\n";
       })},
      {"8 MB of keywords in one topic",
       Fill(contents + "@ ", [](std::size_t i) { return "k" + std::to_string(i % 1000) + "; "; })},
      {"65,535 topics of long text",
       numbered([](std::size_t i) { return "題" + std::to_string(i) + "\n" + std::string(100, 'w') + " 価格\n"; })},
  };
  std::printf("%-36s %8s %10s %10s\n", "検索 on an 8 MB help file of ...", "open s", "key max ms", "text max ms");
  for (const Shape& shape : shapes) {
    std::printf("%-36s", shape.Name);
    std::fflush(stdout);
    // The parse and the first showing of the contents stay outside the timing, so that the opening
    // figure is the search window's own.
    THelpViewer viewer(ParseHelpFile(shape.Text));
    viewer.Handle({HELP_CONTENTS, 0});
    QCoreApplication::processEvents();
    const double open = Seconds([&] {
      viewer.ShowSearch();
      QCoreApplication::processEvents();
    });
    // The boxes are found by object name; the names here must stay the same as those the search
    // window gives them.
    auto* keyword = viewer.SearchWindow()->findChild<QLineEdit*>(QStringLiteral("vk_help_keyword"));
    auto* words = viewer.SearchWindow()->findChild<QLineEdit*>(QStringLiteral("vk_help_words"));
    // Returns the worst single keystroke, not the mean, over typing the text and taking it back.
    // "語価格1a" has 5 characters, so it makes 10 timings. The events are processed inside each
    // timing, so work the window posts for later counts as well.
    auto slowest = [](QLineEdit* box, const QString& typed) {
      double worst = 0;
      for (const QChar c : typed) {
        worst = std::max(worst, Seconds([&] {
                           box->insert(QString(c));
                           QCoreApplication::processEvents();
                         }));
      }
      // Back to an empty box: every line again.
      for (qsizetype i = 0; i < typed.size(); ++i)
        worst = std::max(worst, Seconds([&] {
                           box->backspace();
                           QCoreApplication::processEvents();
                         }));
      return worst;
    };
    const double key = slowest(keyword, QStringLiteral("語価格1a"));
    const double text = slowest(words, QStringLiteral("価格 w"));
    std::printf(" %8.3f %10.1f %10.1f\n", open, key * 1000, text * 1000);
    std::fflush(stdout);
  }
}

// Returns a connected descriptor that the caller must close, or -1. When no socket can be made,
// for instance at the descriptor limit of this process, connect fails on the -1 and the result is
// the same, so the refused count in Flood holds those too.
int Connect(const std::string& socket_name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket_name.c_str(), socket_name.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The caller owns the process object and must delete it. The wait is only for the process to
// start, not for it to listen, so a caller that needs answers has to poll for them first. The
// object is returned even if the start failed.
QProcess* StartViewer(const QStringList& request) {
  auto* viewer = new QProcess;
  // Nobody reads the viewer's chatter here; a full pipe would stop it.
  viewer->setStandardOutputFile(QProcess::nullDevice());
  viewer->setStandardErrorFile(QProcess::nullDevice());
  viewer->start(
      QStringLiteral(VK_PROGRAM_DIR "/vkhelp"),
      QStringList{QStringLiteral("--file"), QStringLiteral(VK_PROGRAM_DIR "/velko.hlp"), QStringLiteral("--request")}
          << request << QStringLiteral("--client") << QString::number(getpid()));
  viewer->waitForStarted(5000);
  return viewer;
}

// Asks every 5 ms and once more at the end, so the condition runs at least twice: one that sends a
// request sends it again after its first success. The limit is looked at only between calls, so a
// slow condition can run past it.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

// Viewer processes started by this harness, counted from /proc (other
// programs' viewers on the machine do not count).
int OtherViewers() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    QFile stat(QString::fromStdString((entry.path() / "stat").string()));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // The name in a stat line may itself hold a bracket, so the split starts after the last one.
    // "1234 (vkhelp) S 987 ..." leaves "S 987 ...", where field 0 is the state and field 1 the
    // parent's process id.
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (line.contains("(vkhelp)") && fields.size() > 1 && fields[1].toInt() == getpid()) ++count;
  }
  return count;
}

// Waits until a viewer answers, opens many connections that send nothing, and times one real
// request among them.
void Flood() {
  QProcess* viewer = StartViewer({QString::number(HELP_CONTENTS), QStringLiteral("0")});
  WaitFor([] { return SendHelpRequest({HELP_CONTENTS, 0}); }, 10000);
  const std::string socket_name = HelpSocketEndpoint().Socket;
  for (int count : {1100, 5000}) {
    std::vector<int> silent;
    const double connect_time = Seconds([&] {
      for (int i = 0; i < count; ++i) silent.push_back(Connect(socket_name));
    });
    bool served = false;
    // Timed while the silent connections are still open; closing them first would measure a viewer
    // at rest.
    const double request_time = Seconds([&] { served = SendHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE}); });
    const long refused = std::count(silent.begin(), silent.end(), -1);
    for (int fd : silent)
      if (fd >= 0) close(fd);
    std::printf(
        "%d silent connections (%ld refused, %.3f s), then a request: %s in %.3f s; viewer %s, "
        "%d viewer process(es)\n",
        count, refused, connect_time, served ? "served" : "NOT served", request_time,
        viewer->state() == QProcess::Running ? "the same" : "GONE", OtherViewers());
  }
  SendHelpRequest({HELP_QUIT, 0});
  viewer->waitForFinished(5000);
  delete viewer;
}

// Sends the requests one after another to a viewer that already answers, so its start is not in
// the figure. The rate is worked out from all requests sent, answered or not.
void Requests() {
  QProcess* viewer = StartViewer({QString::number(HELP_CONTENTS), QStringLiteral("0")});
  WaitFor([] { return SendHelpRequest({HELP_CONTENTS, 0}); }, 10000);
  int answered = 0;
  const int total = 10000;
  const double time = Seconds([&] {
    // The context numbers go round from 200 to 217: i = 17 gives 217 and i = 18 gives 200 again.
    // Each true result adds one.
    for (int i = 0; i < total; ++i) answered += SendHelpRequest({HELP_CONTEXT, static_cast<uint32_t>(200 + i % 18)});
  });
  std::printf("%d requests in a row: %d answered in %.2f s (%.0f/s); viewer %s, %d viewer process(es)\n", total,
              answered, time, total / time, viewer->state() == QProcess::Running ? "the same" : "GONE", OtherViewers());
  SendHelpRequest({HELP_QUIT, 0});
  viewer->waitForFinished(5000);
  delete viewer;
}

// Each round starts several viewers without waiting for one to serve, and expects all but one to
// end by themselves.
void Together(int per_round) {
  const int rounds = 40;
  int orphans = 0;
  int unserved = 0;
  double settle = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<QProcess*> viewers;
    for (int i = 0; i < per_round; ++i)
      viewers.push_back(StartViewer({QString::number(HELP_CONTENTS), QStringLiteral("0")}));
    auto running = [&] {
      int n = 0;
      // No event loop runs here, so the zero wait is what lets QProcess notice an exit; the state
      // alone could still say Running.
      for (QProcess* v : viewers) n += !v->waitForFinished(0) && v->state() == QProcess::Running;
      return n;
    };
    // No viewer left also counts as settled; such a round shows up as unserved below.
    settle += Seconds([&] { WaitFor([&] { return running() <= 1; }, 10000); });
    WaitFor([] { return false; }, 200);  // a late second one would show now
    // Three still running make two orphans; none running makes zero, not minus one.
    orphans += std::max(0, running() - 1);
    unserved += !SendHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE});
    SendHelpRequest({HELP_QUIT, 0});
    for (QProcess* v : viewers) {
      // waitForFinished is false for one that already ended, too.
      if (v->state() != QProcess::NotRunning && !v->waitForFinished(5000)) {
        // Still there 5 s after the quit request. It is killed and waited for, so that the next
        // round does not start beside it.
        ++orphans;
        v->kill();
        v->waitForFinished(1000);
      }
      delete v;
    }
  }
  std::printf(
      "%d viewers started together, %d rounds: %d orphan(s), %d round(s) with no viewer "
      "answering; settled in %.3f s on average\n",
      per_round, rounds, orphans, unserved, settle / rounds);
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the QApplication, which reads it when built. The 0 keeps a platform the caller has
  // chosen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char pattern[] = "/tmp/vk_help_bench_XXXXXX";
  // mkdtemp writes the folder's name over the X's, so the pattern must be a writable array; from
  // here on it holds the real path.
  if (!mkdtemp(pattern)) return 1;
  // Always replaced, and inherited by the viewers started later, so that they and this process
  // share the private folder.
  setenv("XDG_RUNTIME_DIR", pattern, 1);
  QApplication app(argc, argv);
  // Files and Search put up one viewer after another; the end of the last window must not ask the
  // application to quit.
  QApplication::setQuitOnLastWindowClosed(false);
  // Read after the QApplication is built, since it takes Qt's own options out of argc and argv.
  // Parts run in the order given, and an unknown name prints only its heading.
  std::vector<std::string> parts(argv + 1, argv + argc);
  if (parts.empty()) parts = {"files", "search", "flood", "requests", "together"};
  for (const std::string& part : parts) {
    std::printf("== %s\n", part.c_str());
    if (part == "files") Files(pattern);
    if (part == "search") Search();
    if (part == "flood") Flood();
    if (part == "requests") Requests();
    if (part == "together") {
      Together(2);
      Together(3);
    }
    std::fflush(stdout);
  }
  fs::remove_all(pattern);
  return 0;
}
