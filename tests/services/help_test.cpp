#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "help/help_file.h"
#include "help/help_viewer.h"
#include "resources/velko_module.h"
#include "platform/help.h"
#include "resources/ids.h"

namespace fs = std::filesystem;

namespace {

// ---- the help file -------------------------------------------------------

const char kSample[] =
    "# comment\n"
    "== contents 目次\n"
    "## コマンド\n"
    "- [[201]]\n"
    "- [[202|重量の抽出]]\n"
    "- [[999]] goes nowhere\n"
    "\n"
    "first line\n"
    "second line\r\n"
    "\r\n"
    "日本語の行\n"
    "続き\n"
    "\n"
    "== helponhelp ヘルプの使い方\n"
    "<b>not bold</b> & [[https://example.com|web]] [[contents]]\n"
    "== 201 武装の価格\n"
    "価格で絞り込みます。\n"
    "== 202 武装の重量\n"
    "== 201 again\n"
    "lost\n"
    "== bad!key x\n";

TEST(HelpFileTest, ParsesTopicsBlocksAndLinks) {
  const HelpFile file = ParseHelpFile(kSample);
  ASSERT_EQ(file.topics.size(), 4u);
  const HelpTopic* contents = file.Find("contents");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->title, "目次");
  EXPECT_FALSE(contents->context.has_value());
  ASSERT_EQ(contents->blocks.size(), 6u);
  EXPECT_EQ(contents->blocks[0].kind, HelpBlock::Kind::Heading);
  EXPECT_EQ(contents->blocks[1].kind, HelpBlock::Kind::Bullet);
  EXPECT_EQ(contents->blocks[1].spans[0].link, "201");
  EXPECT_EQ(contents->blocks[2].spans[0].text, "重量の抽出");
  EXPECT_EQ(contents->blocks[4].spans[0].text, "first line second line");
  EXPECT_EQ(contents->blocks[5].spans[0].text, "日本語の行続き");

  const HelpTopic* price = file.FindContext(201);
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->title, "武装の価格");  // the duplicate does not replace it
  EXPECT_EQ(file.FindContext(999), nullptr);
  EXPECT_EQ(file.errors.size(), 2u);  // the duplicate and the bad key
}

TEST(HelpFileTest, RendersEscapedHtmlWithTopicLinksOnly) {
  const HelpFile file = ParseHelpFile(kSample);
  const std::string contents = RenderTopicHtml(file, *file.Find("contents"));
  EXPECT_NE(contents.find("<a href=\"topic:201\">武装の価格</a>"), std::string::npos);
  EXPECT_NE(contents.find("<a href=\"topic:202\">重量の抽出</a>"), std::string::npos);
  EXPECT_EQ(contents.find("topic:999"), std::string::npos);  // no such topic: plain text

  const std::string how = RenderTopicHtml(file, *file.Find("helponhelp"));
  EXPECT_NE(how.find("&lt;b&gt;not bold&lt;/b&gt; &amp;"), std::string::npos);
  EXPECT_EQ(how.find("href=\"https"), std::string::npos);
  EXPECT_NE(how.find("topic:contents"), std::string::npos);

  const std::string missing = RenderMissingTopicHtml(file, 4242);
  EXPECT_NE(missing.find("4242"), std::string::npos);
  EXPECT_NE(missing.find("topic:contents"), std::string::npos);
}

TEST(HelpFileTest, GarbageNeverBreaksTheReader) {
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 131) % 251);
  garbage += "\n== 5\n[[[[|]]]] [[ ]] [[a|";
  const HelpFile file = ParseHelpFile(garbage);
  for (const HelpTopic& topic : file.topics) RenderTopicHtml(file, topic);
  EXPECT_NE(file.FindContext(5), nullptr);
  EXPECT_TRUE(ParseHelpFile("").topics.empty());
}

// The program's own help file: every command of the menu bar and the list's
// context menu has its topic, and every link leads somewhere.
TEST(HelpFileTest, VelkoHlpCoversEveryMenuCommand) {
  QFile source(QStringLiteral(VK_SOURCE_HELP_FILE));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  const HelpFile file = ParseHelpFile(std::string_view(bytes.constData(), bytes.size()));
  EXPECT_TRUE(file.errors.empty()) << file.errors.front();
  // Every command of menu 100 and of the list window's context menu, as the
  // program's menu resources hold them.
  std::vector<uint32_t> ids;
  for (const TMenuResource& menu : VelkoMenus())
    for (const TMenuEntry& entry : menu.Entries)
      if (entry.Id != 0) ids.push_back(entry.Id);
  ASSERT_GE(ids.size(), 59u);  // menu 100 alone has 59
  for (uint32_t id : ids) {
    const HelpTopic* topic = file.FindContext(id);
    ASSERT_NE(topic, nullptr) << "no topic for command " << id;
    EXPECT_FALSE(topic->title.empty()) << id;
    EXPECT_FALSE(topic->blocks.empty()) << id;
  }
  const HelpTopic* contents = file.Find(kContentsKey);
  ASSERT_NE(contents, nullptr);
  ASSERT_NE(file.Find(kHelpOnHelpKey), nullptr);
  // The contents reach every topic, directly or through a topic it links.
  std::vector<std::string> reached = {contents->key};
  for (std::size_t i = 0; i < reached.size(); ++i) {
    for (const HelpBlock& block : file.Find(reached[i])->blocks)
      for (const HelpSpan& span : block.spans) {
        if (span.link.empty()) continue;
        EXPECT_NE(file.Find(span.link), nullptr) << reached[i] << " links to " << span.link;
        if (file.Find(span.link) && std::find(reached.begin(), reached.end(), span.link) == reached.end())
          reached.push_back(span.link);
      }
  }
  for (const HelpTopic& topic : file.topics)
    EXPECT_NE(std::find(reached.begin(), reached.end(), topic.key), reached.end())
        << topic.key << " cannot be reached from the contents";
}

// ---- the request format ---------------------------------------------------

TEST(HelpRequestTest, EncodesAndAcceptsOnlyTheFourRequests) {
  for (const HelpRequest r : {HelpRequest{HELP_CONTEXT, CM_FONT}, HelpRequest{HELP_CONTEXT, 0xFFFFFFFFu},
                              HelpRequest{HELP_QUIT, 0}, HelpRequest{HELP_CONTENTS, 0},
                              HelpRequest{HELP_HELPONHELP, 0}}) {
    const auto bytes = EncodeHelpRequest(r);
    const auto back = DecodeHelpRequest(bytes.data(), bytes.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->command, r.command);
    EXPECT_EQ(back->data, r.data);
  }
  auto rejected = [](std::array<uint8_t, kHelpRequestSize> bytes, std::size_t size = kHelpRequestSize) {
    return !DecodeHelpRequest(bytes.data(), size).has_value();
  };
  const auto good = EncodeHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE});
  EXPECT_TRUE(rejected(good, 15));
  EXPECT_TRUE(rejected(EncodeHelpRequest({5, 0})));
  EXPECT_TRUE(rejected(EncodeHelpRequest({0, 0})));
  EXPECT_TRUE(rejected(EncodeHelpRequest({HELP_CONTENTS, 7})));
  auto bad_magic = good;
  bad_magic[0] = 'X';
  EXPECT_TRUE(rejected(bad_magic));
  auto bad_padding = good;
  bad_padding[14] = 1;
  EXPECT_TRUE(rejected(bad_padding));
  EXPECT_FALSE(DecodeHelpRequest(nullptr, 16).has_value());
}

// ---- the viewer, in this process -------------------------------------------

HelpFile SampleFile() { return ParseHelpFile(kSample); }

TEST(HelpViewerTest, HandlesTheFourRequests) {
  HelpViewer viewer(SampleFile());
  viewer.Handle({HELP_CONTEXT, CM_FILTER_PRICE});
  EXPECT_EQ(viewer.CurrentPage(), "201");
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_TRUE(viewer.CurrentHtml().contains(QStringLiteral("価格で絞り込みます")));
  EXPECT_TRUE(viewer.windowTitle().contains(QStringLiteral("武装の価格")));
  viewer.Handle({HELP_HELPONHELP, 0});
  EXPECT_EQ(viewer.CurrentPage(), "helponhelp");
  viewer.Handle({HELP_CONTENTS, 0});
  EXPECT_EQ(viewer.CurrentPage(), "contents");
  viewer.Handle({HELP_CONTEXT, 31337});
  EXPECT_EQ(viewer.CurrentPage(), "?31337");
  EXPECT_TRUE(viewer.CurrentHtml().contains(QStringLiteral("トピックが見つかりません")));
  EXPECT_TRUE(viewer.CurrentHtml().contains(QStringLiteral("31337")));
  viewer.Back();
  EXPECT_EQ(viewer.CurrentPage(), "contents");
  viewer.Forward();
  EXPECT_EQ(viewer.CurrentPage(), "?31337");
  viewer.Handle({HELP_QUIT, 0});
  EXPECT_FALSE(viewer.isVisible());
}

TEST(HelpViewerTest, FollowsOnlyTopicLinks) {
  HelpViewer viewer(SampleFile());
  viewer.Handle({HELP_CONTENTS, 0});
  emit viewer.Browser()->anchorClicked(QUrl(QStringLiteral("https://example.com/")));
  emit viewer.Browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
  emit viewer.Browser()->anchorClicked(QUrl(QStringLiteral("topic:nosuch")));
  EXPECT_EQ(viewer.CurrentPage(), "contents");
  emit viewer.Browser()->anchorClicked(QUrl(QStringLiteral("topic:202")));
  EXPECT_EQ(viewer.CurrentPage(), "202");
  EXPECT_FALSE(viewer.Browser()->loadResource(QTextDocument::ImageResource,
                                              QUrl(QStringLiteral("file:///etc/passwd"))).isValid());
}

TEST(HelpViewerTest, UnreadableFileShowsWhyInsteadOfCrashing) {
  QString error;
  HelpFile file = LoadHelpFile(QStringLiteral("/nonexistent/velko.hlp"), &error);
  EXPECT_FALSE(error.isEmpty());
  HelpViewer viewer(std::move(file), error);
  viewer.Handle({HELP_CONTEXT, CM_FILTER_PRICE});
  EXPECT_TRUE(viewer.CurrentHtml().contains(QStringLiteral("読み込めません")));
}

// A private runtime folder per test, so the socket is ours alone.
class HelpSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vk_help_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    had_old_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (had_old_) setenv("XDG_RUNTIME_DIR", old_.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(dir_);
  }
  // Runs the event loop until `done` or a few seconds pass.
  static bool Wait(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  // Sends raw bytes from another thread, as another program would, and
  // returns what came back.
  static std::string RawExchange(const std::string& path, const std::string& bytes,
                                 std::atomic<bool>& finished) {
    std::string reply;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      if (!bytes.empty()) (void)!write(fd, bytes.data(), bytes.size());
      char buf[16];
      ssize_t n;
      while ((n = read(fd, buf, sizeof buf)) > 0) reply.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    finished = true;
    return reply;
  }

  std::string dir_;
  std::string old_;
  bool had_old_ = false;
};

TEST_F(HelpSocketTest, SocketLivesInThePrivateRuntimeFolder) {
  EXPECT_EQ(HelpSocketPath(), dir_ + "/velko-help.socket");
  // A runtime folder others can enter is not used.
  fs::permissions(dir_, fs::perms::others_all, fs::perm_options::add);
  const std::string fallback = HelpSocketPath();
  EXPECT_EQ(fallback.rfind("/tmp/velko-help-", 0), 0u);
  EXPECT_EQ(fs::status(fs::path(fallback).parent_path()).permissions() & fs::perms::all,
            fs::perms::owner_all);
}

TEST_F(HelpSocketTest, ServerAnswersGoodRequestsAndDropsTheRest) {
  std::vector<HelpRequest> received;
  HelpServer server([&](const HelpRequest& r) { received.push_back(r); });
  ASSERT_EQ(server.Listen(HelpSocketPath()), HelpServer::Start::Listening);

  struct Exchange {
    std::string bytes;
    bool accepted;
  };
  const auto good = EncodeHelpRequest({HELP_CONTEXT, CM_FONT});
  const std::string good_bytes(good.begin(), good.end());
  const Exchange exchanges[] = {
      {good_bytes, true},
      {good_bytes + "extra", false},
      {good_bytes.substr(0, 10), false},  // cut short, then the timeout
      {std::string(16, 'A'), false},
      {"GET / HTTP/1.0\r\n\r\n", false},
  };
  for (const Exchange& e : exchanges) {
    const std::size_t before = received.size();
    std::atomic<bool> finished{false};
    std::string reply;
    std::thread client([&] { reply = RawExchange(HelpSocketPath(), e.bytes, finished); });
    EXPECT_TRUE(Wait([&] { return finished.load(); }));
    client.join();
    EXPECT_EQ(reply, e.accepted ? std::string(1, kHelpAck) : std::string()) << e.bytes.size();
    EXPECT_EQ(received.size(), before + (e.accepted ? 1 : 0));
  }
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].command, HELP_CONTEXT);
  EXPECT_EQ(received[0].data, 420u);

  // A second viewer sees that the socket is taken.
  HelpServer second([](const HelpRequest&) {});
  EXPECT_EQ(second.Listen(HelpSocketPath()), HelpServer::Start::OtherViewerRunning);
}

TEST_F(HelpSocketTest, StaleSocketFileIsReplaced) {
  {
    HelpServer first([](const HelpRequest&) {});
    ASSERT_EQ(first.Listen(HelpSocketPath()), HelpServer::Start::Listening);
  }
  // Leave a socket file that nobody listens on, as a killed viewer does.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, HelpSocketPath().c_str(), sizeof addr.sun_path - 1);
  unlink(addr.sun_path);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  HelpServer server([](const HelpRequest&) {});
  EXPECT_EQ(server.Listen(HelpSocketPath()), HelpServer::Start::Listening);
}

// ---- WinHelp ----------------------------------------------------------------

TEST(WinHelpTest, TestEngineReplacesTheViewer) {
  struct Call {
    std::string file;
    uint16_t command;
    uint32_t data;
  };
  std::vector<Call> calls;
  SetHelpEngineForTests([&](HWND, const char* file, uint16_t command, uint32_t data) {
    calls.push_back({file, command, data});
    return command != HELP_QUIT;
  });
  EXPECT_TRUE(WinHelp(nullptr, "velko.hlp", HELP_CONTEXT, CM_FONT));
  EXPECT_FALSE(WinHelp(nullptr, "velko.hlp", HELP_QUIT, 0));
  SetHelpEngineForTests({});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, "velko.hlp");
  EXPECT_EQ(calls[0].command, HELP_CONTEXT);
  EXPECT_EQ(calls[0].data, 420u);
  EXPECT_EQ(calls[1].command, HELP_QUIT);
}

TEST(WinHelpTest, MissingHelpFileIsReportedAndFails) {
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  EXPECT_FALSE(WinHelp(nullptr, "no-such-help.hlp", HELP_CONTENTS, 0));
  EXPECT_TRUE(shown.contains(QStringLiteral("no-such-help.hlp"))) << shown.toStdString();
  EXPECT_EQ(FindHelpFile("no-such-help.hlp"), "");
  EXPECT_FALSE(WinHelp(nullptr, "velko.hlp", 9, 0));  // not one of the four
}

// The real viewer: started by a request, it takes further ones over the
// socket, and the quit request ends it.
TEST_F(HelpSocketTest, RealViewerStartsTakesRequestsAndQuits) {
  const QString viewer = QStringLiteral(VK_PROGRAM_DIR "/vkhelp");
  const QString file = QStringLiteral(VK_PROGRAM_DIR "/velko.hlp");
  ASSERT_TRUE(QFile::exists(viewer));
  QProcess process;
  process.setProgram(viewer);
  process.setArguments({QStringLiteral("--file"), file, QStringLiteral("--request"),
                        QString::number(HELP_CONTEXT), QStringLiteral("420")});
  process.start();
  ASSERT_TRUE(process.waitForStarted(5000));
  EXPECT_TRUE(Wait([] { return SendHelpRequest({HELP_CONTENTS, 0}); }, 10000));
  EXPECT_TRUE(SendHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE}));
  EXPECT_TRUE(SendHelpRequest({HELP_CONTEXT, 77777}));  // no topic: a page says so
  EXPECT_EQ(process.state(), QProcess::Running);
  EXPECT_TRUE(WinHelp(nullptr, "velko.hlp", HELP_QUIT, 0));
  EXPECT_TRUE(process.waitForFinished(5000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_FALSE(SendHelpRequest({HELP_CONTENTS, 0}));
  // With nothing running, quitting still succeeds.
  EXPECT_TRUE(WinHelp(nullptr, "velko.hlp", HELP_QUIT, 0));
  if (process.state() != QProcess::NotRunning) process.kill();
}

}  // namespace
