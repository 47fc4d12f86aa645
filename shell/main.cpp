// velko: the weapon catalog viewer.
#include "resources/velko_module.h"
#include "shell/velko.h"

int main() {
  TModule::SetProgram(&VelkoModule());
  TVelko app;
  return app.Run();
}
