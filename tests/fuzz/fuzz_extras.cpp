// The [Extras] keys on arbitrary values, read by the real program as it
// starts (offscreen, on the sample catalog) with every window of its own
// that they open, and written back by its close query. The start always
// lists the catalog and asks nothing but message boxes; and what a close
// writes, the next start reads back to the same state, so that the next
// close writes the same bytes: no key drifts or is lost between two exits.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QEvent>

#include "shell/velko.h"
#include "tests/support/program_driver.h"

namespace {

#define CHECK(ok) ((ok) ? void() : (std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #ok), std::abort()))

constexpr std::size_t kSampleWeapons = 173;

// One start and close of the program on `ini`; what the close wrote.
std::string StartAndClose(const std::string& ini) {
  ProgramDriver driver;
  driver.OnProblem = [](const std::string& problem) {
    std::fprintf(stderr, "fuzz_extras: %s\n", problem.c_str());
    std::abort();
  };
  WriteBytes(driver.Config.File("velko.ini"), ini);
  driver.StartOn(VK_SAMPLE_DAT);
  CHECK(driver.ListLines().size() == kSampleWeapons);
  CHECK(driver.App().CanClose());
  driver.Stop();
  // What the windows left to be deleted later, or every run would keep it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ReadBytes(driver.Config.File("velko.ini"));
}

}  // namespace

// Font lookups cache what they find for the life of the process; not ours.
extern "C" const char* LsanDefaultSuppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The close query syncs what it writes: a memory file system keeps that cheap.
  if (access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
  // Qt's notes on the offscreen platform would drown the fuzzer's own.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int qt_argc = 1;
  // Never destroyed: at exit Qt's own statics are gone before ours.
  static QApplication* app = new QApplication(qt_argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is the section's text; it may open other sections too.
  const std::string ini = "[Extras]\n" + std::string(reinterpret_cast<const char*>(data), size);
  const std::string first = StartAndClose(ini);
  CHECK(StartAndClose(first) == first);
  return 0;
}
