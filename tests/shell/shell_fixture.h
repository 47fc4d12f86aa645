// The program on the offscreen platform through the test driver, with a
// help engine that records its calls; a window nobody answered, or an
// answer left over, fails the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "platform/frame.h"
#include "platform/help.h"
#include "shell/velko.h"
#include "shell/vk_client.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_driver.h"

struct HelpCall {
  uint16_t Command;
  uint32_t Data;
  bool operator==(const HelpCall&) const = default;
};

class ShellTest : public ::testing::Test {
 public:
  // Runs `act` on the first modal window that opens while `body` runs;
  // returns its title, or empty if none opened.
  static std::string AnswerModal(const std::function<void()>& body, const Answer& act) {
    const std::vector<Shown> shown = ProgramDriver::Current()->Answering(body, {act}, true);
    return shown.empty() ? std::string() : shown.front().Title;
  }

 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program as its run does, up to the message loop.
  TVelko& Start();
  TDecoratedMDIFrame& Frame() const { return drive_->Frame(); }
  TVkClient& Client() const { return drive_->Client(); }
  // With its enable and check state brought up to date, from the menu bar
  // or else the list window's context menu, which it opens.
  QAction* Action(unsigned id) const { return drive_->Action(id); }
  using MenuOpening = ProgramDriver::MenuOpening;
  QMenu* OpenListMenu(MenuOpening how = MenuOpening::RightClick) const { return drive_->OpenListMenu(how); }
  static void Trigger(QAction* action) { ProgramDriver::Trigger(action); }

  // The windows shown while `body` runs, each answered in turn.
  std::vector<Shown> Answering(const std::function<void()>& body, std::vector<Answer> answers = {}) {
    return drive_->Answering(body, std::move(answers));
  }
  std::vector<Shown> StartAnswering(std::vector<Answer> answers = {}) {
    return Answering([&] { Start(); }, std::move(answers));
  }
  // The command chosen from the menu (it must be enabled).
  std::vector<Shown> Choose(unsigned id, std::vector<Answer> answers = {}) {
    return drive_->Choose(id, std::move(answers));
  }
  void WriteIni(const std::string& text) const;
  std::string ReadIni() const;
  std::string Setting(const char* section, const char* key) const;  // "<none>" when missing

  std::unique_ptr<ProgramDriver> drive_ = std::make_unique<ProgramDriver>();
  TempDir& config_ = drive_->Config;
  TempDir& work_ = drive_->Work;
  std::unique_ptr<TVelko>& app_ = drive_->Program;
  std::vector<HelpCall> help_calls_;
  bool help_result_ = true;
};
