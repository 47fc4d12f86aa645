// The program's command line: `velko [QT-OPTION]... [FILE]`, `velko --help`,
// `velko --version`. Started with no arguments the program does what it
// always did: the window, and wepon.dat when the current folder holds one.
// Qt's own options go to Qt as any Qt program takes them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

class TModule;

struct TCommandLine {
  enum TAction { Run, Help, Version, Wrong };
  TAction Action = Run;
  // The data file to start with in place of wepon.dat.
  std::optional<std::string> File;
  // For Wrong: what was wrong, one line.
  std::string Error;
  // Qt's own options with their values, as given, for Qt.
  std::vector<std::string> QtOptions = {};
};

// `args` without the program name.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char kVelkoUsage[];

// The version lines, from the version resource of `module`'s file as the
// About box reads it, and the help file the program would use.
std::string VersionText(TModule* module);

// Carries out every action but Run without a window: prints to `out` or
// `err` and returns the exit status (0, or 2 for a wrong call).
int AnswerCommandLine(const TCommandLine& line, TModule* module, std::ostream& out, std::ostream& err);
