// The moment a program is ready for its user: with VK_STARTUP_PROBE set in
// the environment, the first paint for which `ready` answers yes prints
//   ready <CLOCK_REALTIME in ns> <peak resident kB>
// to standard error and quits the program. Without the variable nothing is
// installed.
#pragma once

#include <functional>

class QWidget;

void InstallStartupProbe(std::function<bool(QWidget* painted)> ready);
