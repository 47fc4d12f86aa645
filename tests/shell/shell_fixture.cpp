#include "tests/shell/shell_fixture.h"

#include <unistd.h>

#include <QMenuBar>
#include <QWidget>
#include <cstdlib>
#include <fstream>

#include "text/program_state.h"
#include "base/profile.h"
#include "resources/velko_module.h"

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
  return Frame().FindMenuAction(id);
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
