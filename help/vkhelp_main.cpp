// vkhelp: the help viewer of ＫＲ武装カタログ. The program starts it through
// its help engine:  vkhelp --file PATH [--request COMMAND DATA] [--client PID]
// By hand, vkhelp --version tells its version and licence without a window.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "base/licence.h"
#include "help/help_server.h"
#include "help/help_viewer.h"
#include "platform/help.h"

namespace {

struct Arguments {
  QString file;
  HelpRequest request{HELP_CONTENTS, 0};
  pid_t client = 0;  // the program that started the viewer
};

Arguments ParseArguments(const QStringList& args) {
  Arguments parsed;
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--file") && i + 1 < args.size()) {
      parsed.file = args[++i];
    } else if (args[i] == QStringLiteral("--request") && i + 2 < args.size()) {
      bool commandOk = false, dataOk = false;
      const uint command = args[i + 1].toUInt(&commandOk);
      const uint data = args[i + 2].toUInt(&dataOk);
      i += 2;
      if (commandOk && dataOk && command >= HELP_CONTEXT && command <= HELP_HELPONHELP)
        parsed.request = {static_cast<uint16_t>(command), command == HELP_CONTEXT ? data : 0};
    } else if (args[i] == QStringLiteral("--client") && i + 1 < args.size()) {
      parsed.client = static_cast<pid_t>(args[++i].toInt());
    }
  }
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vkhelp %s\n%s\n%s", VK_VERSION, kCopyrightLine, kLicenceLines);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  QStringList raw;
  for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  Arguments args = ParseArguments(raw);

  if (args.request.command == HELP_QUIT) {
    SendHelpRequest(args.request);  // nothing running is as good as closed
    return 0;
  }

  // Elected before the window system starts, so that viewers started
  // together settle at once.
  ProcessHandle client = ProcessHandle::Open(args.client);
  const std::optional<HelpListener> listener = ElectOrForward(args.request, client);
  if (!listener) return 0;
  const bool remote = listener->outcome == HelpListener::Outcome::Elected;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vkhelp"));
  // No display name: the window system would add it to titles that
  // already carry it.
  if (args.file.isEmpty()) args.file = QString::fromStdString(FindHelpFile("velko.hlp"));

  QString error;
  HelpFile file = LoadHelpFile(args.file, &error);
  HelpViewer viewer(std::move(file), error);
  if (!remote)
    viewer.SetNotice(QStringLiteral(
        "リモート操作は無効です：ヘルプの窓口を開けなかったため、プログラムからこの窓を操作できません。"));
  HelpUsers users;
  users.Join(std::move(client));
  HelpServer server(*listener, [&viewer, &users](const HelpRequest& request, ProcessHandle from) {
    // A quit closes help only when no other running program uses it.
    if (request.command == HELP_QUIT) {
      if (users.Leave(from.Pid())) viewer.Handle(request);
      return;
    }
    users.Join(std::move(from));
    viewer.Handle(request);
  });
  viewer.Handle(args.request);
  return app.exec();
}
