// The floor of any Qt program here: an empty main window with a menu bar and
// a status bar, ready at its first paint.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "bench/startup_probe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("floor"));
  window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.resize(600, 400);
  InstallStartupProbe([&window](QWidget* painted) { return painted->window() == &window && window.isVisible(); });
  window.show();
  return app.exec();
}
