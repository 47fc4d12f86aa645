// The help viewer's window and the socket through which the program asks it
// for topics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QTextBrowser>

#include "help/help_file.h"
#include "platform/help.h"

class QAbstractItemView;
class QAction;
class QDialog;
class QLineEdit;
class QListView;
class QListWidget;
class TSearchList;

// Shows only what the help file holds: no images, no other files, no web.
class THelpBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override;
};

class THelpViewer : public QMainWindow {
 public:
  // `loadError` is shown instead of the contents when the file could not
  // be read.
  THelpViewer(THelpFile file, QString load_error = {}, QWidget* parent = nullptr);

  // Carries out one request from the program. HELP_QUIT closes the window.
  void Handle(const THelpRequest& request);
  // A line of its own at the foot of the window, for as long as it runs.
  void SetNotice(const QString& text);
  QString Notice() const;

  void ShowKey(const std::string& key);
  void ShowContext(uint32_t context);
  void Back();
  void Forward();
  // 検索: the keyword index (titles and keywords, narrowed as one types)
  // and a full-text search; Enter on a line opens its topic.
  void ShowSearch();
  // 履歴: the topics shown in this run, the latest first; Enter opens one.
  void ShowHistory();
  QDialog* SearchWindow() const { return search_; }
  QDialog* HistoryWindow() const { return history_window_; }
  const std::vector<std::string>& Visited() const { return visited_; }

  // What is shown: a topic's key, or "?N" for the page of a context number
  // that has no topic.
  const std::string& CurrentPage() const { return history_[position_]; }
  QString CurrentHtml() const;
  THelpBrowser* Browser() const { return browser_; }

 private:
  void Go(const std::string& page);
  void Render();
  void Follow(const QUrl& url);
  void BringToFront();
  void BuildSearch();
  void FillIndex(const QString& typed);
  void FillResults(const QString& words);
  void OpenFromList(QAbstractItemView* list, QDialog* window);
  QString PageTitle(const std::string& page) const;

  THelpFile file_;
  QString load_error_;
  THelpBrowser* browser_;
  QAction* back_;
  QAction* forward_;
  std::vector<std::string> history_{std::string(kContentsKey)};
  std::size_t position_ = 0;
  std::vector<std::string> visited_;
  // Made when 検索 first opens: a viewer opened for one topic needs none.
  std::unique_ptr<THelpSearch> search_data_;
  QDialog* search_ = nullptr;
  QLineEdit* keyword_ = nullptr;
  QListView* index_list_ = nullptr;
  TSearchList* index_rows_ = nullptr;
  QLineEdit* words_ = nullptr;
  QListView* results_ = nullptr;
  TSearchList* result_rows_ = nullptr;
  QDialog* history_window_ = nullptr;
  QListWidget* history_list_ = nullptr;
};

// The help file at `path`, or the reason it cannot be read.
THelpFile LoadHelpFile(const QString& path, QString* error);
