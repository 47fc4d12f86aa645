#include "tests/shell/shell_fixture.h"

#include <unistd.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QWidget>
#include <cstdlib>
#include <fstream>

#include "text/program_state.h"
#include "base/profile.h"
#include "resources/velko_module.h"
#include "shell/vk_windows.h"

void ShellTest::SetUp() {
  setenv("XDG_CONFIG_HOME", Config.path().c_str(), 1);
  char cwd[4096];
  OldDir = getcwd(cwd, sizeof cwd) ? cwd : "/";
  ASSERT_EQ(chdir(Work.path().c_str()), 0);
  ResetProgramState();
  TModule::SetProgram(&VelkoModule());
  SetHelpEngineForTests([this](HWND, const char* file, uint16_t command, uint32_t data) {
    EXPECT_STREQ(file, "velko.hlp");
    HelpCalls.push_back({command, data});
    return HelpResult;
  });
}

void ShellTest::TearDown() {
  App.reset();
  QApplication::processEvents();
  SetHelpEngineForTests({});
  (void)chdir(OldDir.c_str());
}

TVelko& ShellTest::Start() {
  App = std::make_unique<TVelko>();
  App->InitInstance();
  QApplication::processEvents();
  return *App;
}

TDecoratedMDIFrame& ShellTest::Frame() const { return *static_cast<TDecoratedMDIFrame*>(App->GetMainWindow()); }

QAction* ShellTest::Action(unsigned id) const {
  Frame().UpdateMenu();
  if (QAction* action = Frame().FindMenuAction(id)) return action;
  QMenu* menu = OpenListMenu();
  if (!menu) return nullptr;
  for (QAction* action : menu->actions())
    if (action->data().toUInt() == id) return action;
  return nullptr;
}

QMenu* ShellTest::OpenListMenu(MenuOpening how) const {
  if (QWidget* open = QApplication::activePopupWidget()) open->close();
  QApplication::processEvents();
  TVkList* list = Client().ListWnd;
  auto* view = list ? qobject_cast<QListWidget*>(list->GetHandle()) : nullptr;
  if (!view) return nullptr;
  if (how != MenuOpening::RightClick) {
    const bool shiftF10 = how == MenuOpening::ShiftF10;
    QKeyEvent press(QEvent::KeyPress, shiftF10 ? Qt::Key_F10 : Qt::Key_Menu,
                    shiftF10 ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(view, &press);
  } else {
    const QPoint at = view->count() ? view->visualItemRect(view->item(0)).center() : QPoint(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
  }
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void ShellTest::Trigger(QAction* action) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu && menu->actions().contains(action)) {
    menu->setActiveAction(action);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    return;
  }
  action->trigger();
}

void ShellTest::WriteIni(const std::string& text) const {
  std::ofstream(Config.File("velko.ini"), std::ios::binary) << text;
}

std::string ShellTest::ReadIni() const { return ReadBytes(Config.File("velko.ini")); }

std::string ShellTest::Setting(const char* section, const char* key) const {
  char buffer[256];
  GetPrivateProfileString(section, key, "<none>", buffer, sizeof buffer, "velko.ini");
  return buffer;
}

std::string ShellTest::AnswerModal(const std::function<void()>& body, const std::function<void(QWidget*)>& act) {
  std::string title;
  bool done = false;
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || done) return;
    done = true;
    title = modal->windowTitle().toStdString();
    act(modal);
  });
  timer->start();
  body();
  timer->stop();
  delete timer;
  return title;
}
