/*
 * Filters the application's events and, at the first paint the caller's predicate accepts, queues
 * a report of wall-clock time and peak memory followed by a quit. The filter returns false on each
 * path, so no event is held back from its widget.
 */
#include "bench/startup_probe.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// VmHWM is the peak resident size in kB; the result is -1 if the line can't be found.
long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

class Probe : public QObject {
 public:
  explicit Probe(std::function<bool(QWidget*)> ready) : ready_(std::move(ready)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    if (!ready_(static_cast<QWidget*>(watched))) return false;
    // Set before the timer fires, so a second accepted paint can't queue another report.
    done_ = true;
    // After this paint has run, so the time covers it.
    QTimer::singleShot(0, qApp, [] {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::fprintf(stderr, "ready %lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                   PeakKb());
      std::fflush(stderr);
      QCoreApplication::quit();
    });
    return false;
  }

 private:
  std::function<bool(QWidget*)> ready_;
  bool done_ = false;
};

}  // namespace

// Call it once the QApplication exists: the filter is installed on qApp, and with none the call
// does nothing.
void InstallStartupProbe(std::function<bool(QWidget* painted)> ready) {
  if (!std::getenv("VK_STARTUP_PROBE") || !qApp) return;
  qApp->installEventFilter(new Probe(std::move(ready)));
}
