// Running a modal dialog from a test: the action runs once the dialog is
// open, on the open dialog, and must end it.
#pragma once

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
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/module.h"
#include "resources/dialog_templates.h"
#include "resources/version_resource.h"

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

template <class T = QWidget>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QStringLiteral("ctl_%1").arg(id));
}

// Types `text` into `widget` one key event per character, as a keyboard
// (or an input method) delivers it; any character, not only ASCII.
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

inline void Click(QWidget* dialog, int id) { QTest::mouseClick(Control<QWidget>(dialog, id), Qt::LeftButton); }

inline std::string LabelUtf8(QWidget* dialog, int id) { return Control<QLabel>(dialog, id)->text().toStdString(); }

// Runs `dialog` with `act` applied to it once it shows. A dialog still open
// after the action is cancelled, so a failing test cannot hang.
inline int RunDialog(TDialog& dialog, std::function<void(QWidget*)> act) {
  bool acted = false;
  QTimer::singleShot(0, [&] {
    QWidget* open = OpenDialog();
    if (!open) return;
    acted = true;
    act(open);
    if (OpenDialog() == open) {
      ADD_FAILURE() << "the action left the dialog open";
      static_cast<QDialog*>(open)->done(IDCANCEL);
    }
  });
  const int result = dialog.Execute();
  EXPECT_TRUE(acted) << "the dialog never showed";
  return result;
}
