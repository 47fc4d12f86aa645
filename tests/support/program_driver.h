// The real program inside this process on the offscreen platform, for tests
// and benchmarks: started with a settings folder and a current folder of its
// own, driven by command id, with every modal window that opens answered in
// turn through its own widgets and recorded as the user saw it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QString>

#include "tests/support/fixtures.h"

class QAction;
class QMenu;
class QWidget;
class TDecoratedMDIFrame;
class TVelko;
class TVkClient;

// What one modal window showed: its title, and a message box's text and icon.
struct Shown {
  std::string Title;
  std::string Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// What to do with a modal window once it shows.
using Answer = std::function<void(QWidget*)>;

// A dialog's control by its id.
template <class T = QWidget>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QStringLiteral("ctl_%1").arg(id));
}
// `text` typed into `widget` one key event per character, as a keyboard (or
// an input method) delivers it; any character, not only ASCII.
void Type(QWidget* widget, const QString& text);
// A mouse click on the dialog's control.
void Click(QWidget* dialog, int id);

// The range dialog: two texts typed into its boxes, top then bottom, then
// OK; its two captions go to `captions` first when it is given.
Answer RangeAnswer(const QString& lower, const QString& upper, std::vector<std::string>* captions = nullptr);
// The same texts put into the boxes whole, as a paste does.
Answer PastedRangeAnswer(const QString& lower, const QString& upper);
// The text input dialog: the text typed, then OK.
Answer TextAnswer(const QString& text);
// These check boxes clicked (those enabled), then OK: places or attributes.
Answer TickAnswer(std::vector<int> boxes);
// The open or Save As dialog: `path` typed into its name box, then accepted;
// a question it asks takes the next answer.
Answer FileAnswer(const QString& path);
// A question answered yes or no; a dialog cancelled.
Answer YesAnswer();
Answer NoAnswer();
Answer CancelAnswer();
// A question's button of this text clicked.
Answer ButtonAnswer(const QString& text);

// Answers each modal window that opens while a body runs, in turn, through
// its own widgets, and records what it showed. Without a program it serves
// a dialog run on its own.
class ModalAnswerer : public QObject {
 public:
  ModalAnswerer();
  ~ModalAnswerer() override;

  // Runs `body`; each modal window that opens takes the next answer. A
  // message box past the answers is read and closed with OK; any other
  // window past them is a problem and is cancelled; so are answers left,
  // unless `mayBeLeft` says no window may open at all.
  std::vector<Shown> Answering(const std::function<void()>& body, std::vector<Answer> answers = {},
                               bool may_be_left = false);

  // Told of every problem: a window nobody answered, answers left over, a
  // grayed command chosen. The default writes it to stderr.
  std::function<void(const std::string&)> OnProblem;

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void Problem(const std::string& what) const;

 private:
  // The windows of the Answering in progress.
  std::vector<Answer>* answers_ = nullptr;
  std::size_t next_answer_ = 0;
  std::vector<Shown>* record_ = nullptr;
};

class ProgramDriver : public ModalAnswerer {
 public:
  // Points the settings and the current folder at folders of its own; the
  // program is not started yet.
  ProgramDriver();
  ~ProgramDriver() override;

  // The driver alive, or null: one at a time, as the catalog is program-wide.
  static ProgramDriver* Current();

  // Starts the program as its run does, up to its message loop, and returns
  // the windows that opened on the way (answered as below).
  std::vector<Shown> Start(std::vector<Answer> answers = {});
  // The same inside an Answering already running, which answers its windows.
  void Launch();
  // Started on a copy of `dataFile` as wepon.dat in its folder.
  std::vector<Shown> StartOn(const std::string& data_file, std::vector<Answer> answers = {});
  // Ends the program, as a test that starts it again needs.
  void Stop();

  // The command chosen from the menu bar, as a user does: a grayed or
  // missing item is a problem and is not chosen.
  std::vector<Shown> Choose(unsigned id, std::vector<Answer> answers = {});
  // The command routed as the menu routes it, whatever its item shows.
  std::vector<Shown> Route(unsigned id, std::vector<Answer> answers = {});

  // The menu item, with its enable and check state brought up to date: from
  // the menu bar, or else from the list window's context menu, which it
  // opens for that.
  QAction* Action(unsigned id) const;
  // Opens the list window's context menu as a right click on its first
  // line, Shift+F10 or the Menu key does; null when no menu opened.
  enum class MenuOpening { RightClick, ShiftF10, MenuKey };
  QMenu* OpenListMenu(MenuOpening how = MenuOpening::RightClick) const;
  // Runs the action as a user does: from its open popup (which closes
  // first), or from the menu bar.
  static void Trigger(QAction* action);

  TVelko& App() const { return *Program; }
  TVkClient& Client() const;
  TDecoratedMDIFrame& Frame() const;
  // The list window's lines (Shift-JIS) and caption, the detail text, and
  // the lines as the user reads them (UTF-8).
  std::vector<std::string> ListLines() const;
  std::string Caption() const;
  std::string DetailText() const;
  std::vector<std::string> ScreenLines() const;

  TempDir Config, Work;
  std::unique_ptr<TVelko> Program;

 private:
  std::string old_dir_;
};

// Resident and peak resident memory of this process, in kB.
long ResidentKb();
long PeakResidentKb();
