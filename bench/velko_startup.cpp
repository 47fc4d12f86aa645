// velko with the start-up probe: the program's own main, plus the probe
// that reports the first paint of the catalog list with its lines in it.
#include <QListWidget>

#include "bench/startup_probe.h"
#include "platform/module.h"
#include "shell/program.h"
#include "shell/velko.h"

int main() {
  TModule::SetProgram(&ProgramModule());
  TVelko app;
  InstallStartupProbe([](QWidget* painted) {
    auto* list = qobject_cast<QListWidget*>(painted->parentWidget());
    return list && painted == list->viewport() && list->count() > 0 && list->window()->isVisible();
  });
  return app.Run();
}
