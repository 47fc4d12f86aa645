// Runs the program's application object on the offscreen platform, with a
// settings folder and a current directory of its own and a help engine that
// records its calls.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/help.h"
#include "shell/velko.h"
#include "shell/vk_client.h"
#include "tests/support/fixtures.h"

struct HelpCall {
  uint16_t Command;
  uint32_t Data;
  bool operator==(const HelpCall&) const = default;
};

class ShellTest : public ::testing::Test {
 public:
  // Runs `act` on the next modal window that opens while `body` runs.
  // Returns the window's title, or empty if none opened.
  static std::string AnswerModal(const std::function<void()>& body, const std::function<void(QWidget*)>& act);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program as its run does, up to the message loop.
  TVelko& Start();
  TDecoratedMDIFrame& Frame() const;
  TVkClient& Client() const { return *App->CatalogClient; }
  // With its enable and check state brought up to date. An id the menu bar
  // lacks is looked up in the list window's context menu, which it opens.
  QAction* Action(unsigned id) const;
  // Opens the list window's context menu as a right click on its first line,
  // Shift+F10 or the Menu key does; null when no menu opened.
  enum class MenuOpening { RightClick, ShiftF10, MenuKey };
  QMenu* OpenListMenu(MenuOpening how = MenuOpening::RightClick) const;
  // Runs the action as a user does: from its open popup (which closes
  // first), or from the menu bar.
  static void Trigger(QAction* action);

  void WriteIni(const std::string& text) const;
  std::string ReadIni() const;
  std::string Setting(const char* section, const char* key) const;  // "<none>" when missing

  TempDir Config, Work;
  std::unique_ptr<TVelko> App;
  std::vector<HelpCall> HelpCalls;
  bool HelpResult = true;

 private:
  std::string OldDir;
};
