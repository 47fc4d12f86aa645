/*
 * Starts the program in a temporary folder and drives it by command id with no user present. Run
 * queues the answers and routes the command; while that call is still in progress, eventFilter,
 * installed on the application, sees each modal window shown, picks its answer and posts it to run
 * from the event loop. Message box texts collect in Messages until TakeMessages empties it. A
 * QApplication must exist first, and the driver changes process-wide state: the current folder, an
 * environment variable and the program's own state.
 */
#include "bench/app_driver.h"

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "text/program_state.h"
#include "resources/velko_module.h"
#include "shell/velko.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"

namespace fs = std::filesystem;

namespace {

// Looks the control up by object name, so id 504 finds "ctl_504" at any depth; null when no child
// of type T has that name.
template <class T = QWidget>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QStringLiteral("ctl_%1").arg(id));
}

// A button pressed as its click signal would; no mouse event is needed.
void Press(QWidget* dialog, int id) {
  if (auto* button = Control<QAbstractButton>(dialog, id)) button->click();
}

// The colon in the prefix makes the key match whole. For "VmRSS:   5124 kB", strtol skips the
// blanks, stops at " kB" and gives 5124; -1 means no such line was read.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

}  // namespace

long ResidentKb() { return StatusKb("VmRSS"); }
long PeakResidentKb() { return StatusKb("VmHWM"); }

Answer RangeAnswer(const QString& lower, const QString& upper) {
  return [=](QWidget* dialog) {
    Control<QLineEdit>(dialog, 504)->setText(lower);
    Control<QLineEdit>(dialog, 505)->setText(upper);
    Press(dialog, IDOK);
  };
}

Answer CancelAnswer() {
  return [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); };
}

Answer TextAnswer(const QString& text) {
  return [=](QWidget* dialog) {
    Control<QLineEdit>(dialog, 4090)->setText(text);
    Press(dialog, IDOK);
  };
}

// A click toggles, so a box that is already ticked ends up unticked; disabled boxes are passed
// over.
Answer TickAnswer(std::vector<int> boxes) {
  return [=](QWidget* dialog) {
    for (int id : boxes)
      if (auto* box = Control<QCheckBox>(dialog, id); box && box->isEnabled()) box->click();
    Press(dialog, IDOK);
  };
}

Answer FileAnswer(const QString& path) {
  return [=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name) {
      static_cast<QDialog*>(modal)->reject();
      return;
    }
    name->setText(path);
    // Queued, so the dialog accepts only after this answer has returned; invoked by name because
    // QFileDialog's accept is protected.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

AppDriver::AppDriver(const std::string& dataFile) {
  // A writable array, since mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/vk-drive-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  Dir = pattern;
  fs::copy_file(dataFile, Dir + "/wepon.dat");
  setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
  OldDir = fs::current_path().string();
  fs::current_path(Dir);

  ResetProgramState();
  TModule::SetProgram(&VelkoModule());
  // Installed before InitInstance so that modal windows shown during startup are handled too.
  qApp->installEventFilter(this);
  Velko = std::make_unique<TVelko>();
  Velko->InitInstance();
  QApplication::processEvents();
}

AppDriver::~AppDriver() {
  qApp->removeEventFilter(this);
  Velko.reset();
  QApplication::processEvents();
  fs::current_path(OldDir);
  // With an error code, remove_all reports a failed deletion there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(Dir, ignored);
}

TVkClient& AppDriver::Client() const { return *Velko->CatalogClient; }

bool AppDriver::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow() || !window->isModal()) return false;
  Answer act;
  if (auto* box = qobject_cast<QMessageBox*>(window)) {
    Messages.push_back(box->text().toStdString());
    // The overwrite question of the Save As dialog is answered yes; a
    // message box of the program is read and closed.
    if (box->button(QMessageBox::Yes))
      act = [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); };
    else
      act = [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); };
  } else if (!Answers.empty()) {
    // Answers are used up in the order the dialogs show; message boxes take none.
    act = std::move(Answers.front());
    Answers.pop_front();
  } else {
    Unexpected = true;
    act = [](QWidget* w) { if (auto* d = qobject_cast<QDialog*>(w)) d->reject(); };
  }
  // Show arrives before the window's modal loop is running, so the answer waits for a zero timer,
  // and the QPointer guards against the window being gone by then.
  QPointer<QWidget> target = window;
  QTimer::singleShot(0, window, [target, act] { if (target) act(target.data()); });
  return false;
}

bool AppDriver::Run(unsigned id, std::vector<Answer> answers) {
  Answers.assign(answers.begin(), answers.end());
  Unexpected = false;
  Velko->RouteCommand(id);
  Answers.clear();
  return !Unexpected;
}

std::vector<std::string> AppDriver::ListLines() const {
  std::vector<std::string> lines;
  const TVkList* list = Client().ListWnd;
  if (!list) return lines;
  const int count = list->GetCount();
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(list->GetStringAt(i));
  return lines;
}

std::string AppDriver::Caption() const {
  return Client().ListChild ? Client().ListChild->GetWindowTextString() : std::string();
}

std::vector<std::string> AppDriver::TakeMessages() {
  std::vector<std::string> taken;
  taken.swap(Messages);
  return taken;
}
