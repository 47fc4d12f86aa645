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

struct TArguments {
  QString File;
  THelpRequest Request{HELP_CONTENTS, 0};
  pid_t Client = 0;  // the program that started the viewer
};

TArguments ParseArguments(const QStringList& args) {
  TArguments parsed;
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--file") && i + 1 < args.size()) {
      parsed.File = args[++i];
    } else if (args[i] == QStringLiteral("--request") && i + 2 < args.size()) {
      bool command_ok = false, data_ok = false;
      const uint command = args[i + 1].toUInt(&command_ok);
      const uint data = args[i + 2].toUInt(&data_ok);
      i += 2;
      if (command_ok && data_ok && command >= HELP_CONTEXT && command <= HELP_HELPONHELP)
        parsed.Request = {static_cast<uint16_t>(command), command == HELP_CONTEXT ? data : 0};
    } else if (args[i] == QStringLiteral("--client") && i + 1 < args.size()) {
      parsed.Client = static_cast<pid_t>(args[++i].toInt());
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
  TArguments args = ParseArguments(raw);

  if (args.Request.Command == HELP_QUIT) {
    SendHelpRequest(args.Request);  // nothing running is as good as closed
    return 0;
  }

  // Elected before the window system starts, so that viewers started
  // together settle at once.
  TProcessHandle client = TProcessHandle::Open(args.Client);
  const std::optional<THelpListener> listener = ElectOrForward(args.Request, client);
  if (!listener) return 0;
  const bool remote = listener->Outcome == THelpListener::TOutcome::Elected;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vkhelp"));
  // No display name: the window system would add it to titles that
  // already carry it.
  if (args.File.isEmpty()) args.File = QString::fromStdString(FindHelpFile("velko.hlp"));

  QString error;
  THelpFile file = LoadHelpFile(args.File, &error);
  THelpViewer viewer(std::move(file), error);
  if (!remote)
    viewer.SetNotice(QStringLiteral(
        "リモート操作は無効です：ヘルプの窓口を開けなかったため、プログラムからこの窓を操作できません。"));
  THelpUsers users;
  users.Join(std::move(client));
  THelpServer server(*listener, [&viewer, &users](const THelpRequest& request, TProcessHandle from) {
    // A quit closes help only when no other running program uses it.
    if (request.Command == HELP_QUIT) {
      if (users.Leave(from.Pid())) viewer.Handle(request);
      return;
    }
    users.Join(std::move(from));
    viewer.Handle(request);
  });
  viewer.Handle(args.Request);
  return app.exec();
}
