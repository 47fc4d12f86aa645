#include "shell/command_line.h"

#include <cstdio>

#include "dialogs/project_rc_version.h"
#include "platform/help.h"

const char kVelkoUsage[] =
    "usage: velko [FILE]\n"
    "       velko --help\n"
    "       velko --version\n"
    "\n"
    "ＫＲ武装カタログ: a viewer for a weapon data file of 180-byte Shift-JIS records.\n"
    "ゲームの武装データファイルを表示し、抽出・ソートし、一覧をテキストで保存します。\n"
    "\n"
    "  FILE       start with this data file in place of wepon.dat in the current\n"
    "             folder; a file that cannot be read is told in a message box\n"
    "  --help     print this text and exit\n"
    "  --version  print the version, the copyright and the help file in use, and exit\n"
    "  --         what follows is FILE, even when it begins with -\n";

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  // A wrong line is a fresh one: nothing read before the fault survives it.
  auto wrong = [](std::string error) { return TCommandLine{TCommandLine::Wrong, std::nullopt, std::move(error)}; };
  bool optionsEnd = false;
  for (const std::string& arg : args) {
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
      if (args.size() != 1) return wrong("--help takes nothing else");
      line.Action = TCommandLine::Help;
    } else if (!optionsEnd && arg == "--version") {
      if (args.size() != 1) return wrong("--version takes nothing else");
      line.Action = TCommandLine::Version;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      return wrong("unknown option " + arg);
    } else if (line.File) {
      return wrong("one data file only: " + arg);
    } else {
      line.File = arg;
    }
  }
  return line;
}

std::string VersionText(TModule* module) {
  // As the About box composes its line, from the same resource.
  std::string text = "Version";
  const ProjectRCVersion version(module);
  const char* name = nullptr;
  const char* number = nullptr;
  if (version.QueryProductName(name) && version.QueryProductVersion(number)) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %s %s", name, text.c_str(), number);
    text = line;
  }
  text += "\n";
  const char* value = nullptr;
  if (version.QueryLegalCopyright(value)) text += std::string(value) + "\n";
  if (version.QuerySpecialBuild(value)) text += std::string(value) + "\n";
  const std::string help = FindHelpFile("velko.hlp");
  text += "help file: " + (help.empty() ? std::string("not found") : help) + "\n";
  return text;
}

int AnswerCommandLine(const TCommandLine& line, TModule* module, std::ostream& out, std::ostream& err) {
  switch (line.Action) {
    case TCommandLine::Help:
      out << kVelkoUsage;
      return 0;
    case TCommandLine::Version:
      out << VersionText(module);
      return 0;
    case TCommandLine::Wrong:
      err << "velko: " << line.Error << "\n" << kVelkoUsage;
      return 2;
    case TCommandLine::Run:
      break;
  }
  return 0;
}
