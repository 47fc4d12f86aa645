// The real program on the offscreen platform, with every modal window that
// opens answered in turn and every message box read back as the user sees it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"

// What one modal window showed: its title, and a message box's text and icon.
struct Shown {
  std::string Title;
  std::string Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

using Answer = std::function<void(QWidget*)>;

template <class T = QWidget>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QStringLiteral("ctl_%1").arg(id));
}

inline void Click(QWidget* dialog, int id) { QTest::mouseClick(Control(dialog, id), Qt::LeftButton); }

// The range dialog's two boxes set as typed, then OK.
inline Answer Range(const QString& top, const QString& bottom) {
  return [=](QWidget* dialog) {
    Control<QLineEdit>(dialog, 504)->setText(top);
    Control<QLineEdit>(dialog, 505)->setText(bottom);
    Click(dialog, IDOK);
  };
}

// The open or Save As dialog naming `path`.
inline Answer ChooseFile(const QString& path) {
  return [=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->windowTitle().toStdString();
    // Typed into the name box, as a user would: the dialog's own selection
    // follows its directory listing, which fills in the background.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

class HardeningTest : public ShellTest {
 protected:
  // Runs `body`; each modal window that opens takes the next answer. A
  // message box past the answers is read and closed with OK; any other
  // window past them is a failure and is cancelled.
  std::vector<Shown> Answering(const std::function<void()>& body, std::vector<Answer> answers = {}) {
    std::vector<Shown> shown;
    // Every window answered so far: one that shows again while the window
    // it opened closes is not a new one.
    std::vector<QPointer<QWidget>> answered;
    std::size_t next = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      for (const QPointer<QWidget>& seen : answered)
        if (seen == modal) return;
      answered.emplace_back(modal);
      Shown s{modal->windowTitle().toStdString(), {}, QMessageBox::NoIcon};
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box) s.Text = box->text().toStdString(), s.Icon = box->icon();
      shown.push_back(s);
      // Answered from the loop of the window itself, so that a window the
      // answer opens in turn is seen by this timer too.
      QPointer<QWidget> target = modal;
      Answer act;
      if (next < answers.size()) {
        act = answers[next++];
      } else if (box) {
        act = [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); };
      } else {
        ADD_FAILURE() << "unexpected window: " << s.Title;
        act = [](QWidget* w) { if (auto* d = qobject_cast<QDialog*>(w)) d->reject(); };
      }
      QTimer::singleShot(0, modal, [target, act] { if (target) act(target.data()); });
    });
    timer.start();
    body();
    timer.stop();
    EXPECT_EQ(next, answers.size()) << "answers left unused";
    return shown;
  }

  std::vector<Shown> Choose(unsigned id, std::vector<Answer> answers = {}) {
    QAction* action = Action(id);
    EXPECT_TRUE(action && action->isEnabled()) << id;
    return Answering([&] { if (action) action->trigger(); }, std::move(answers));
  }

  std::vector<Shown> StartAnswering() {
    return Answering([&] { Start(); });
  }

  QListWidget* ListWidget() const {
    return Client().ListWnd ? qobject_cast<QListWidget*>(Client().ListWnd->GetHandle()) : nullptr;
  }
  // The lines on screen, as the user reads them.
  std::vector<std::string> ScreenLines() const {
    std::vector<std::string> lines;
    if (QListWidget* list = ListWidget())
      for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
  }
  std::string ScreenDetail() const {
    auto* edit = Client().DetailWnd ? qobject_cast<QPlainTextEdit*>(Client().DetailWnd->GetHandle()) : nullptr;
    return edit ? edit->toPlainText().toStdString() : std::string();
  }
};
