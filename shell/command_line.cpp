/*
 * Turns the program's arguments into one decision and carries out the decisions that need no
 * window. ParseCommandLine sorts each argument into an option of Qt, an option of the program or
 * the data file, and the first fault ends the reading. AnswerCommandLine then prints the usage,
 * the version lines or the error and gives the exit status; for Run it prints nothing. Text that
 * comes from outside, typed arguments and version resources, passes through VisibleText before it
 * is printed.
 */
#include "shell/command_line.h"

#include <cstdio>
#include <string_view>

#include "base/licence.h"
#include "base/terminal_text.h"
#include "dialogs/project_rc_version.h"
#include "platform/help.h"

const char kVelkoUsage[] =
    "usage: velko [QT-OPTION]... [FILE]\n"
    "       velko --help\n"
    "       velko --version\n"
    "\n"
    "ＫＲ武装カタログ: a viewer for a weapon data file of 180-byte Shift-JIS records.\n"
    "ゲームの武装データファイルを表示し、抽出・ソートし、一覧をテキストで保存します。\n"
    "\n"
    "  FILE       start with this data file in place of wepon.dat in the current\n"
    "             folder; a file that cannot be read is told in a message box\n"
    "  --help     print this text and exit\n"
    "  --version  print the version, the copyright, the licence and the help file in\n"
    "             use, and exit\n"
    "  --         what follows is FILE, even when it begins with -\n"
    "\n"
    "Qt's own options are passed on to Qt, as every Qt program takes them:\n"
    "  -platform NAME[:OPTIONS]   the window system plugin (xcb, wayland, offscreen ...)\n"
    "  -platformpluginpath PATH   -platformtheme NAME   -plugin NAME\n"
    "  -style NAME, -style=NAME   the widget style (Fusion, Windows ...)\n"
    "  -stylesheet FILE, -stylesheet=FILE\n"
    "  -reverse                   right-to-left layout\n"
    "  -qwindowgeometry GEOMETRY  -qwindowicon ICON   -qwindowtitle TITLE\n"
    "  -display DISPLAY           -geometry GEOMETRY  (X11)\n"
    "  -session ID                -widgetcount\n";

namespace {

// TakesValue decides whether the parser also swallows the next argument, so a wrong flag would
// make a value look like the data file, or the data file like a value.
struct TQtOption {
  std::string_view Name;
  bool TakesValue;
};
// As Qt's QGuiApplication and QApplication document them.
constexpr TQtOption kQtOptions[] = {
    {"-platform", true},    {"-platformpluginpath", true}, {"-platformtheme", true}, {"-plugin", true},
    {"-style", true},       {"-stylesheet", true},         {"-reverse", false},      {"-qwindowgeometry", true},
    {"-qwindowicon", true}, {"-qwindowtitle", true},       {"-display", true},       {"-geometry", true},
    {"-session", true},     {"-widgetcount", false},
};

// Whole-name match only: -style is found, -style=Fusion is not and is left to IsJoinedQtOption.
const TQtOption* QtOptionNamed(std::string_view arg) {
  for (const TQtOption& option : kQtOptions) {
    if (arg == option.Name) return &option;
  }
  return nullptr;
}

// Qt takes these two also as -style=NAME.
bool IsJoinedQtOption(std::string_view arg) { return arg.starts_with("-style=") || arg.starts_with("-stylesheet="); }

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  // A wrong line is a fresh one: nothing read before the fault survives it.
  auto wrong = [](std::string error) { return TCommandLine{TCommandLine::Wrong, std::nullopt, std::move(error)}; };
  // Set by the first --; from then on each test for an option is skipped, so a second -- is taken
  // as the file name.
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const TQtOption* qt = options_end ? nullptr : QtOptionNamed(arg);
    if (qt) {
      line.QtOptions.push_back(arg);
      if (!qt->TakesValue) continue;
      // The value is whatever comes next, even if it looks like an option: "-style --help" hands
      // both words to Qt and the action stays Run. Only a missing next argument is a fault.
      if (i + 1 == args.size()) return wrong(arg + " needs a value");
      line.QtOptions.push_back(args[++i]);
    } else if (!options_end && IsJoinedQtOption(arg)) {
      line.QtOptions.push_back(arg);
    } else if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && (arg == "--help" || arg == "-h")) {
      // Help must stand quite alone, so "-reverse --help" and "--help --help" are both wrong
      // calls. The same holds for --version below.
      if (args.size() != 1) return wrong("--help takes nothing else");
      line.Action = TCommandLine::Help;
    } else if (!options_end && arg == "--version") {
      if (args.size() != 1) return wrong("--version takes nothing else");
      // The size test above means this was the only argument, so the loop ends here with no file
      // and no Qt options.
      line.Action = TCommandLine::Version;
    } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
      // The length test lets a lone - through as a file name; -x is refused.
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
  // Both strings are needed for the composed line, as in "NAME Version 1.2"; if either is lacking,
  // the bare word "Version" stays as the first line. The buffer holds at most 255 bytes of it.
  if (version.QueryProductName(name) && version.QueryProductVersion(number)) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %s %s", name, text.c_str(), number);
    text = line;
  }
  text += "\n";
  const char* value = nullptr;
  if (version.QueryLegalCopyright(value)) text += std::string(value) + "\n";
  text += kLicenceLines;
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
      out << VisibleText(VersionText(module));
      return 0;
    case TCommandLine::Wrong:
      // It quotes what was typed, which may hold anything.
      err << "velko: " << VisibleText(line.Error) << "\n" << kVelkoUsage;
      return 2;
    // Run returns 0 just as Help and Version do, so the status cannot tell a caller whether to
    // open the window; it has to look at Action.
    case TCommandLine::Run:
      break;
  }
  return 0;
}
