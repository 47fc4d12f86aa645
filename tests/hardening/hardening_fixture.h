// The real program on the offscreen platform, with every modal window that
// opens answered in turn and every message box read back as the user sees it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"

class HardeningTest : public ShellTest {
 protected:
  QListWidget* ListWidget() const {
    return Client().ListWnd ? qobject_cast<QListWidget*>(Client().ListWnd->GetHandle()) : nullptr;
  }
  // The lines on screen and the detail text, as the user reads them.
  std::vector<std::string> ScreenLines() const { return drive_->ScreenLines(); }
  std::string ScreenDetail() const { return drive_->DetailText(); }
};
