// velko: the weapon catalog viewer.
#include <iostream>

#include "platform/module.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "shell/velko.h"

// Installs the module before anything uses it, then either answers the command line on the
// console, where a failed output stream makes the status 1, or runs the application with its start
// file.
int main(int argc, char** argv) {
  TModule::SetProgram(&ProgramModule());
  const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.Action != TCommandLine::Run) {
    const int status = AnswerCommandLine(line, &ProgramModule(), std::cout, std::cerr);
    std::cout.flush();
    return std::cout.good() ? status : 1;
  }
  TApplication::SetQtArguments(line.QtOptions);
  TVelko app;
  app.StartFile = line.File;
  return app.Run();
}
