/*
 * Installs the problem reporter and a recording help engine before the launch, so a test can write
 * its settings first; Start then launches the program, and the settings are read back whole or by
 * key.
 */
#include "tests/shell/shell_fixture.h"

#include <fstream>

#include "base/profile.h"

void ShellTest::SetUp() {
  drive_->OnProblem = [](const std::string& what) { ADD_FAILURE() << what; };
  SetHelpEngineForTests([this](HWND, const char* file, uint16_t command, uint32_t data) {
    EXPECT_STREQ(file, "velko.hlp");
    help_calls_.push_back({command, data});
    return help_result_;
  });
}

void ShellTest::TearDown() {
  drive_->Stop();
  // Cleared because the engine captures `this`, which dies with the test.
  SetHelpEngineForTests({});
}

TVelko& ShellTest::Start() {
  drive_->Launch();
  return *app_;
}

void ShellTest::WriteIni(const std::string& text) const {
  std::ofstream(config_.File("velko.ini"), std::ios::binary) << text;
}

std::string ShellTest::ReadIni() const { return ReadBytes(config_.File("velko.ini")); }

std::string ShellTest::Setting(const char* section, const char* key) const {
  char buffer[256];
  GetPrivateProfileString(section, key, "<none>", buffer, sizeof buffer, "velko.ini");
  return buffer;
}
