// The real program inside this process on the offscreen platform: started
// on a data file in a folder of its own, driven by command id through its
// dispatcher, with each modal window answered from a queue as soon as it
// shows.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TVelko;
class TVkClient;

using Answer = std::function<void(QWidget*)>;

// The range dialog with two texts, then OK; or Cancel.
Answer RangeAnswer(const QString& lower, const QString& upper);
Answer CancelAnswer();
// The input dialog of the name-contains filter.
Answer TextAnswer(const QString& text);
// Clicks these check boxes (place or attribute dialog), then OK.
Answer TickAnswer(std::vector<int> boxes);
// The Save As dialog naming `path`.
Answer FileAnswer(const QString& path);

class AppDriver : public QObject {
 public:
  // Copies `dataFile` to wepon.dat in a fresh folder, points the settings
  // there and starts the program up to its message loop.
  explicit AppDriver(const std::string& dataFile);
  ~AppDriver() override;

  // Routes the command with these answers queued; answers the command did
  // not ask for are dropped. False when a window opened that no answer was
  // left for (it was cancelled, a message box closed with OK).
  bool Run(unsigned id, std::vector<Answer> answers = {});

  TVkClient& Client() const;
  TVelko& App() const { return *Velko; }
  // The list window's lines (Shift-JIS) and caption.
  std::vector<std::string> ListLines() const;
  std::string Caption() const;
  const std::string& Folder() const { return Dir; }
  // Texts of the message boxes shown since the last call.
  std::vector<std::string> TakeMessages();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string Dir, OldDir;
  std::unique_ptr<TVelko> Velko;
  std::deque<Answer> Answers;
  std::vector<std::string> Messages;
  bool Unexpected = false;
};

// Resident and peak resident memory of this process, in kB.
long ResidentKb();
long PeakResidentKb();
