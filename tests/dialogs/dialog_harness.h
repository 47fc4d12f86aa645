// Running a modal dialog from a test: the action runs once the dialog is
// open, on the open dialog, and must end it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/dialog.h"
#include "platform/module.h"
#include "resources/dialog_templates.h"
#include "resources/version_resource.h"
#include "tests/support/program_driver.h"

// The program's dialog templates and version block, installed as the
// program's module for the life of the object.
class ProgramModule {
 public:
  ProgramModule() {
    for (const TDialogTemplate& t : ProgramDialogTemplates().Templates)
      Resources.push_back({static_cast<unsigned>(t.Id), &t});
    Module.Dialogs = Resources;
    Module.VersionBlock = ProgramVersionImage();
    TModule::SetProgram(&Module);
  }
  ~ProgramModule() { TModule::SetProgram(nullptr); }

  TModule Module;
  std::vector<TDialogResource> Resources;
};

inline QWidget* OpenDialog() { return QApplication::activeModalWidget(); }

inline std::string LabelUtf8(QWidget* dialog, int id) { return Control<QLabel>(dialog, id)->text().toStdString(); }

// Runs `dialog` with `act` applied to it once it shows. A dialog still open
// after the action is cancelled, so a failing test cannot hang.
inline int RunDialog(TDialog& dialog, std::function<void(QWidget*)> act) {
  ModalAnswerer answerer;
  answerer.OnProblem = [](const std::string& what) { ADD_FAILURE() << what; };
  int result = 0;
  const std::vector<Shown> shown = answerer.Answering([&] { result = dialog.Execute(); }, {[act](QWidget* open) {
                                                        act(open);
                                                        if (open->isVisible()) {
                                                          ADD_FAILURE() << "the action left the dialog open";
                                                          static_cast<QDialog*>(open)->done(IDCANCEL);
                                                        }
                                                      }});
  EXPECT_FALSE(shown.empty()) << "the dialog never showed";
  return result;
}
