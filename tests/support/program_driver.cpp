/*
 * Runs the program in the test process and answers its modal windows without a person at the
 * screen. An event filter on the application notices a modal window as it shows, records its title
 * and a message box's text, and queues the next Answer to run from the event loop; the answer then
 * works the window's own widgets. Answering holds the list of answers and the record for the
 * length of one body, and Start, Choose and Route go through it. The program must be launched
 * before a command, a window or a list is asked for.
 */
#include "tests/support/program_driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/frame.h"
#include "platform/input_dialog.h"
#include "platform/module.h"
#include "resources/ids.h"
#include "shell/program.h"
#include "shell/velko.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "text/program_state.h"

namespace {

void PressOk(QWidget* dialog) {
  if (auto* button = Control<QAbstractButton>(dialog, IDOK)) button->click();
}

// A line looks like "VmRSS:   5120 kB": strtol skips the blanks after the colon and stops before
// the unit, giving 5120. A key that is not there gives -1.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

ProgramDriver* Running = nullptr;

}  // namespace

long ResidentKb() { return StatusKb("VmRSS"); }
long PeakResidentKb() { return StatusKb("VmHWM"); }

// The key code is 0 and only the event's text carries the character. QString holds UTF-16, so a
// character outside the basic plane arrives as two events, one per surrogate.
void Type(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

void Click(QWidget* dialog, int id) {
  if (QWidget* control = Control(dialog, id)) QTest::mouseClick(control, Qt::LeftButton);
}

// The answer runs later, so it keeps its own copies of both texts; captions is copied only as a
// pointer, and the vector must still exist when the dialog shows.
Answer RangeAnswer(const QString& lower, const QString& upper, std::vector<std::string>* captions) {
  return [=](QWidget* dialog) {
    if (captions) {
      for (int id : {IDC_RANGE_LOWER_LABEL, IDC_RANGE_UPPER_LABEL})
        if (auto* label = Control(dialog, id)) captions->push_back(label->property("text").toString().toStdString());
    }
    Type(Control(dialog, IDC_RANGE_LOWER), lower);
    Type(Control(dialog, IDC_RANGE_UPPER), upper);
    Click(dialog, IDOK);
  };
}

Answer PastedRangeAnswer(const QString& lower, const QString& upper) {
  return [=](QWidget* dialog) {
    Control<QLineEdit>(dialog, IDC_RANGE_LOWER)->setText(lower);
    Control<QLineEdit>(dialog, IDC_RANGE_UPPER)->setText(upper);
    PressOk(dialog);
  };
}

Answer TextAnswer(const QString& text) {
  return [=](QWidget* dialog) {
    Control<QLineEdit>(dialog, IDC_INPUT_EDIT)->setText(text);
    PressOk(dialog);
  };
}

Answer TickAnswer(std::vector<int> boxes) {
  return [=](QWidget* dialog) {
    // A click toggles, so a box the dialog opens ticked is cleared, and an id listed twice ends as
    // it began.
    for (int id : boxes)
      if (auto* box = Control<QCheckBox>(dialog, id); box && box->isEnabled()) box->click();
    PressOk(dialog);
  };
}

Answer FileAnswer(const QString& path) {
  return [=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // Qt gives the name box of its own dialog this object name; a native dialog has no such child
    // and is cancelled.
    auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name) {
      static_cast<QDialog*>(modal)->reject();
      return;
    }
    // Typed into the name box once the dialog has settled, as a person types
    // after it shows: a reused dialog still updates its name box from the
    // last selection.
    QApplication::processEvents();
    name->setText(path);
    // accept is protected in QFileDialog, so it is called by name through the meta-object. A
    // question about overwriting opens inside this call and takes the next answer.
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

Answer YesAnswer() {
  return [](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(QMessageBox::Yes))
      box->button(QMessageBox::Yes)->click();
  };
}

Answer NoAnswer() {
  return [](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(QMessageBox::No))
      box->button(QMessageBox::No)->click();
  };
}

Answer ButtonAnswer(const QString& text) {
  return [text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return;
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == text) {
        button->click();
        return;
      }
    }
    // Cancelled instead, which the test sees in what follows.
    std::fprintf(stderr, "program driver: no button %s\n", text.toStdString().c_str());
    box->reject();
  };
}

Answer CancelAnswer() {
  return [](QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
  };
}

ModalAnswerer::ModalAnswerer() {
  OnProblem = [](const std::string& what) { std::fprintf(stderr, "program driver: %s\n", what.c_str()); };
  qApp->installEventFilter(this);
}

ModalAnswerer::~ModalAnswerer() { qApp->removeEventFilter(this); }

ProgramDriver::ProgramDriver() {
  setenv("XDG_CONFIG_HOME", Config.Path().c_str(), 1);
  char cwd[4096];
  old_dir_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  if (chdir(Work.Path().c_str()) != 0) std::perror("chdir");
  ResetProgramState();
  TModule::SetProgram(&ProgramModule());
  Running = this;
}

ProgramDriver::~ProgramDriver() {
  // The program ends before the current folder changes back, and before Config and Work, which are
  // destroyed after this body, are removed.
  Stop();
  if (Running == this) Running = nullptr;
  if (chdir(old_dir_.c_str()) != 0) std::perror("chdir");
}

ProgramDriver* ProgramDriver::Current() { return Running; }

std::vector<Shown> ProgramDriver::Start(std::vector<Answer> answers) {
  return Answering([this] { Launch(); }, std::move(answers));
}

std::vector<Shown> ProgramDriver::StartOn(const std::string& data_file, std::vector<Answer> answers) {
  std::filesystem::copy_file(data_file, Work.File("wepon.dat"), std::filesystem::copy_options::overwrite_existing);
  return Start(std::move(answers));
}

void ProgramDriver::Launch() {
  Program = std::make_unique<TVelko>();
  Program->InitInstance();
  QApplication::processEvents();
}

void ProgramDriver::Stop() {
  Program.reset();
  QApplication::processEvents();
}

void ModalAnswerer::Problem(const std::string& what) const {
  if (OnProblem) OnProblem(what);
}

// The result is false on every path: the filter only watches, and the window shows as usual. A
// window that is hidden and shown again counts as new and takes another answer.
bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow() || !window->isModal()) return false;
  Shown shown{window->windowTitle().toStdString(), {}, QMessageBox::NoIcon};
  auto* box = qobject_cast<QMessageBox*>(window);
  if (box) shown.Text = box->text().toStdString(), shown.Icon = box->icon();
  Answer act;
  // Outside an Answering answers_ is null, so a message box is accepted and any other modal window
  // is reported and cancelled, with nothing recorded.
  if (answers_ && next_answer_ < answers_->size()) {
    act = (*answers_)[next_answer_++];
  } else if (box) {
    act = [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); };
  } else {
    Problem("a window no answer was left for: " + shown.Title);
    act = CancelAnswer();
  }
  if (record_) record_->push_back(shown);
  // Answered from the window's own loop, so that a window the answer opens
  // in turn is answered too.
  QPointer<QWidget> target = window;
  // With a file answer and then a yes, the save dialog takes answer 0 and next_answer_ becomes 1;
  // accepting it opens the overwrite question, which takes answer 1. target turns null if the
  // window is destroyed before the timer fires.
  QTimer::singleShot(0, window, [target, act] {
    if (target) act(target.data());
  });
  return false;
}

std::vector<Shown> ModalAnswerer::Answering(const std::function<void()>& body, std::vector<Answer> answers,
                                            bool may_be_left) {
  std::vector<Shown> shown;
  // Kept for a nested run, which answers its own windows.
  auto* const outer_answers = answers_;
  const std::size_t outer_next = next_answer_;
  auto* const outer_record = record_;
  answers_ = &answers;
  next_answer_ = 0;
  record_ = &shown;
  body();
  // Three answers and one window give "2 answers left unused of 3": a window the caller expected
  // did not open.
  if (!may_be_left && next_answer_ < answers.size())
    Problem(std::to_string(answers.size() - next_answer_) + " answers left unused of " +
            std::to_string(answers.size()));
  // answers_ and record_ point at locals of this call, so they must be put back before it returns.
  // An outer run that had used one of its three answers goes on with the second.
  answers_ = outer_answers;
  next_answer_ = outer_next;
  record_ = outer_record;
  return shown;
}

std::vector<Shown> ProgramDriver::Choose(unsigned id, std::vector<Answer> answers) {
  // The lookup may leave the list's context menu open, and Trigger then finds the action in that
  // popup. A refused command returns before Answering, so its answers are not reported as left
  // over too.
  QAction* action = Action(id);
  if (!action || !action->isEnabled()) {
    Problem("command " + std::to_string(id) + (action ? " is grayed" : " has no menu item"));
    return {};
  }
  return Answering([action] { Trigger(action); }, std::move(answers));
}

std::vector<Shown> ProgramDriver::Route(unsigned id, std::vector<Answer> answers) {
  return Answering([this, id] { Program->RouteCommand(id); }, std::move(answers));
}

QAction* ProgramDriver::Action(unsigned id) const {
  Frame().UpdateMenu();
  if (QAction* action = Frame().FindMenuAction(id)) return action;
  QMenu* menu = OpenListMenu();
  if (!menu) return nullptr;
  for (QAction* action : menu->actions())
    if (action->data().toUInt() == id) return action;
  return nullptr;
}

QMenu* ProgramDriver::OpenListMenu(MenuOpening how) const {
  // The last line returns whatever popup is active, so one still open from before would be taken
  // for the new menu.
  if (QWidget* open = QApplication::activePopupWidget()) open->close();
  QApplication::processEvents();
  TVkList* list = Client().ListWnd;
  auto* view = list ? qobject_cast<QListWidget*>(list->GetHandle()) : nullptr;
  if (!view) return nullptr;
  if (how != MenuOpening::RightClick) {
    const bool shift_f10 = how == MenuOpening::ShiftF10;
    QKeyEvent press(QEvent::KeyPress, shift_f10 ? Qt::Key_F10 : Qt::Key_Menu,
                    shift_f10 ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(view, &press);
  } else {
    const QPoint at = view->count() ? view->visualItemRect(view->item(0)).center() : QPoint(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
  }
  // sendEvent returns only once the event is handled, so the menu is found here only if its
  // handler shows it without waiting for it to close.
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Return on the active item makes Qt close the popup before it triggers the action, so a window
// the command opens does not compete with an open menu.
void ProgramDriver::Trigger(QAction* action) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu && menu->actions().contains(action)) {
    menu->setActiveAction(action);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    return;
  }
  action->trigger();
}

TVkClient& ProgramDriver::Client() const { return *Program->CatalogClient; }

TDecoratedMDIFrame& ProgramDriver::Frame() const { return *static_cast<TDecoratedMDIFrame*>(Program->GetMainWindow()); }

// These lines come from the program's list object, while ScreenLines reads the widget's items, so
// comparing the two can show a text changed on its way to the screen.
std::vector<std::string> ProgramDriver::ListLines() const {
  std::vector<std::string> lines;
  const TVkList* list = Client().ListWnd;
  if (!list) return lines;
  const int count = list->GetCount();
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(list->GetStringAt(i));
  return lines;
}

std::string ProgramDriver::Caption() const {
  return Client().ListChild ? Client().ListChild->GetWindowTextString() : std::string();
}

std::string ProgramDriver::DetailText() const {
  auto* edit = Client().DetailWnd ? qobject_cast<QPlainTextEdit*>(Client().DetailWnd->GetHandle()) : nullptr;
  return edit ? edit->toPlainText().toStdString() : std::string();
}

std::vector<std::string> ProgramDriver::ScreenLines() const {
  std::vector<std::string> lines;
  auto* list = Client().ListWnd ? qobject_cast<QListWidget*>(Client().ListWnd->GetHandle()) : nullptr;
  if (list)
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  return lines;
}
