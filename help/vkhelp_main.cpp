// vkhelp: the help viewer of ＫＲ武装カタログ. The program starts it through
// its help engine:  vkhelp --file PATH [--request COMMAND DATA]
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "help/help_viewer.h"
#include "platform/help.h"

namespace {

struct Arguments {
  QString file;
  HelpRequest request{HELP_CONTENTS, 0};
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
    }
  }
  if (parsed.file.isEmpty())
    parsed.file = QString::fromStdString(FindHelpFile("velko.hlp"));
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vkhelp"));
  // No display name: the window system would add it to titles that
  // already carry it.
  const Arguments args = ParseArguments(QCoreApplication::arguments());

  if (args.request.command == HELP_QUIT) {
    SendHelpRequest(args.request);
    return 0;
  }

  QString error;
  HelpFile file = LoadHelpFile(args.file, &error);
  HelpViewer viewer(std::move(file), error);
  HelpServer server([&viewer](const HelpRequest& request) { viewer.Handle(request); });
  switch (server.Listen(HelpSocketPath())) {
    case HelpServer::Start::OtherViewerRunning:
      // Started twice in a hurry: the first viewer shows the topic.
      if (SendHelpRequest(args.request)) return 0;
      break;
    case HelpServer::Start::Listening:
    case HelpServer::Start::Failed:  // still useful, just not remote-controlled
      break;
  }
  viewer.Handle(args.request);
  return app.exec();
}
