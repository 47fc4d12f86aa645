/*
 * Shows the topics of a help file in a window, one page at a time. A page is named by a string: a
 * topic's key, or "?" and a context number that has no topic. Toolbar, links, requests, search and
 * history lead to Go, which records the page in history_, while Back and Forward just move
 * position_; Render then redraws from whatever page is current. The search and history windows are
 * built when first opened and then hidden and shown again, and both hand the chosen page to Go
 * through OpenFromList.
 */
#include "help/help_viewer.h"

#include <algorithm>
#include <functional>

#include <QAbstractListModel>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kWindowTitle[] = "ＫＲ武装カタログ ヘルプ";

// The page name that stands in for a missing topic: 201 gives "?201", and Render turns the digits
// back into the number. Having a name, such a page can sit in the history like a topic.
std::string MissingPage(uint32_t context) { return "?" + std::to_string(context); }

}  // namespace

// The base class would read local files that a page names, such as images. An empty answer keeps a
// page to its own HTML.
QVariant THelpBrowser::loadResource(int, const QUrl&) { return {}; }

THelpViewer::THelpViewer(THelpFile file, QString load_error, QWidget* parent)
    : QMainWindow(parent), file_(std::move(file)), load_error_(std::move(load_error)) {
  browser_ = new THelpBrowser(this);
  // With both off a click does not make the browser load anything by itself; it still emits
  // anchorClicked, and Follow decides what happens.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  QFont text = browser_->font();
  text.setPixelSize(15);
  browser_->setFont(text);
  setCentralWidget(browser_);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Follow(url); });

  QToolBar* bar = addToolBar(QStringLiteral("ヘルプ"));
  bar->setMovable(false);
  QAction* contents = bar->addAction(QStringLiteral("目次(&C)"));
  QAction* search = bar->addAction(QStringLiteral("検索(&S)"));
  back_ = bar->addAction(QStringLiteral("戻る(&B)"));
  forward_ = bar->addAction(QStringLiteral("進む(&F)"));
  QAction* history = bar->addAction(QStringLiteral("履歴(&T)"));
  QAction* how_to = bar->addAction(QStringLiteral("ヘルプの使い方(&U)"));
  connect(contents, &QAction::triggered, this, [this] { ShowKey(std::string(kContentsKey)); });
  connect(search, &QAction::triggered, this, [this] { ShowSearch(); });
  connect(history, &QAction::triggered, this, [this] { ShowHistory(); });
  connect(back_, &QAction::triggered, this, [this] { Back(); });
  connect(forward_, &QAction::triggered, this, [this] { Forward(); });
  connect(how_to, &QAction::triggered, this, [this] { ShowKey(std::string(kHelpOnHelpKey)); });
  // A tool button shows no mnemonic of its own: Alt and the letter is the
  // action's key; 戻る and 進む also answer the usual Alt+Left and Alt+Right.
  for (QAction* a : bar->actions()) a->setShortcut(QKeySequence::mnemonic(a->text()));
  // setShortcuts replaces the whole list, so the mnemonic is named again beside the standard key.
  // These two lines must come after the loop, which would otherwise leave just the mnemonic.
  back_->setShortcuts({QKeySequence::mnemonic(back_->text()), QKeySequence(QKeySequence::Back)});
  forward_->setShortcuts({QKeySequence::mnemonic(forward_->text()), QKeySequence(QKeySequence::Forward)});

  resize(640, 520);
  // Render uses browser_, back_ and forward_, so the first page is drawn once they exist.
  Render();
}

void THelpViewer::Handle(const THelpRequest& request) {
  switch (request.Command) {
    case HELP_CONTEXT:
      ShowContext(request.Data);
      break;
    case HELP_CONTENTS:
      ShowKey(std::string(kContentsKey));
      break;
    case HELP_HELPONHELP:
      ShowKey(std::string(kHelpOnHelpKey));
      break;
    case HELP_QUIT:
      close();
      // Returning here skips BringToFront, whose show() would bring back the window just closed.
      // An unknown command likewise leaves the window as it is.
      return;
    default:
      return;
  }
  BringToFront();
}

// The label is made on the first call and found by its object name afterwards, so a later notice
// replaces the text instead of adding a second label.
void THelpViewer::SetNotice(const QString& text) {
  auto* label = findChild<QLabel*>(QStringLiteral("vk_help_notice"));
  if (!label) {
    label = new QLabel(statusBar());
    label->setObjectName(QStringLiteral("vk_help_notice"));
    statusBar()->addWidget(label, 1);
  }
  label->setText(text);
}

QString THelpViewer::Notice() const {
  const auto* label = findChild<QLabel*>(QStringLiteral("vk_help_notice"));
  return label ? label->text() : QString();
}

void THelpViewer::ShowKey(const std::string& key) { Go(key); }

void THelpViewer::ShowContext(uint32_t context) {
  const THelpTopic* topic = file_.FindContext(context);
  // Going by the topic's key rather than its number makes a topic the same page however it was
  // reached, so asking for it twice in a row adds no second history entry.
  Go(topic ? topic->Key : MissingPage(context));
}

void THelpViewer::Back() {
  // At the oldest page there is nothing before it. Moving back leaves the later entries in place,
  // so that Forward can return to them.
  if (position_ == 0) return;
  --position_;
  Render();
}

void THelpViewer::Forward() {
  if (position_ + 1 >= history_.size()) return;
  ++position_;
  Render();
}

QString THelpViewer::CurrentHtml() const { return browser_->toHtml(); }

void THelpViewer::Go(const std::string& page) {
  if (page != CurrentPage()) {
    // A new page discards what lay ahead: with A, B, C and B current, going to D leaves A, B, D
    // with D current. Going to the current page skips this and just redraws, so the way forward
    // survives.
    history_.resize(position_ + 1);
    history_.push_back(page);
    position_ = history_.size() - 1;
  }
  Render();
}

void THelpViewer::Render() {
  const std::string& page = CurrentPage();
  std::string html;
  std::string title;
  // A load error takes the place of whatever page is asked for. Its text is escaped because it may
  // hold a path with characters that mean something in HTML.
  if (!load_error_.isEmpty()) {
    html = "<h2>ヘルプファイルを読み込めません</h2><p>" + load_error_.toHtmlEscaped().toStdString() + "</p>";
  } else if (page.size() > 1 && page[0] == '?') {
    html = RenderMissingTopicHtml(file_, static_cast<uint32_t>(std::stoul(page.substr(1))));
    title = "トピックが見つかりません";
  } else if (const THelpTopic* topic = file_.Find(page)) {
    html = RenderTopicHtml(file_, *topic);
    title = topic->Title;
  } else {
    html = "<h2>トピックが見つかりません</h2><p>このヘルプファイルには目次がありません。</p>";
  }
  browser_->setHtml(QString::fromStdString(html));
  setWindowTitle(title.empty()
                     ? QString::fromUtf8(kWindowTitle)
                     : QString::fromUtf8(kWindowTitle) + QStringLiteral(" - ") + QString::fromStdString(title));
  // The same conditions as the guards in Back and Forward, so a button is enabled just when its
  // action would move.
  back_->setEnabled(position_ > 0);
  forward_->setEnabled(position_ + 1 < history_.size());
  // Shown once each in 履歴, the latest first.
  visited_.erase(std::remove(visited_.begin(), visited_.end(), page), visited_.end());
  // As this happens on drawing, Back and Forward reorder the list too: from C, B, A a return to B
  // gives B, C, A. Unlike history_, it does not lose pages when a new way is taken.
  visited_.insert(visited_.begin(), page);
}

QString THelpViewer::PageTitle(const std::string& page) const {
  if (const THelpTopic* topic = file_.Find(page)) return QString::fromStdString(topic->Title);
  return QStringLiteral("トピックが見つかりません");
}

// The lines a 検索 list shows: the rows of a match, each made into its text
// and the topic it opens only when the view asks for it.
class TSearchList : public QAbstractListModel {
 public:
  using Line = std::function<std::pair<QString, QString>(std::size_t)>;  // text, topic key
  TSearchList(Line line, QObject* parent) : QAbstractListModel(parent), line_(std::move(line)) {}

  // Resetting the model makes an attached view forget its current line, so ShowRows picks one
  // again afterwards.
  void Show(std::vector<std::size_t> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
    // A view also asks for fonts, colours and the like for each line it paints; leaving here
    // avoids building strings for those.
    if (role != Qt::DisplayRole && role != Qt::UserRole) return {};
    const auto [text, key] = line_(rows_[static_cast<std::size_t>(index.row())]);
    return role == Qt::DisplayRole ? text : key;
  }

 private:
  Line line_;
  std::vector<std::size_t> rows_;
};

namespace {
// Enter in the box chooses the list's current line.
class TEnterChooses : public QObject {
 public:
  TEnterChooses(QObject* parent, std::function<void()> choose) : QObject(parent), choose_(std::move(choose)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    choose_();
    // Enter stops here. Passed on, it would also make a list emit activated, and the choice would
    // run twice.
    return true;
  }

 private:
  std::function<void()> choose_;
};

// A box above a list: typing narrows the list, the arrow keys walk it from
// the box, and Enter in either opens the current line.
QWidget* BoxOverList(const QString& label, QLineEdit*& box, QListView*& list, TSearchList* rows,
                     std::function<void()> choose) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* caption = new QLabel(label, page);
  box = new QLineEdit(page);
  // The letter after & in the caption moves the focus to this box.
  caption->setBuddy(box);
  list = new QListView(page);
  // Every line one text high: a list of a hundred thousand lines lays out
  // at once.
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view does not own its model; rows belongs to the parent it was made with.
  list->setModel(rows);
  layout->addWidget(caption);
  layout->addWidget(box);
  layout->addWidget(list);
  QListView* walked = list;
  // Each filter is a child of the widget it watches and goes away with it.
  box->installEventFilter(new TEnterChooses(box, choose));
  list->installEventFilter(new TEnterChooses(list, choose));
  // Covers activation by mouse; Enter has already been taken by the filter.
  QObject::connect(list, &QListView::activated, list, [choose] { choose(); });
  // Up and Down in the box move through the list.
  struct TWalk : QObject {
    QListView* List;
    explicit TWalk(QListView* l, QObject* parent) : QObject(parent), List(l) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(e)->key();
      // Other keys pass on to the Enter filter and then to the box, so typing and moving the
      // cursor work as usual.
      if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
      const int count = List->model()->rowCount();
      const int row = std::clamp(List->currentIndex().row() + (key == Qt::Key_Down ? 1 : -1), 0, count - 1);
      if (count) List->setCurrentIndex(List->model()->index(row, 0));
      return true;
    }
  };
  box->installEventFilter(new TWalk(walked, box));
  return page;
}

void ShowRows(QListView* list, TSearchList* rows, std::vector<std::size_t> found) {
  rows->Show(std::move(found));
  // The first match becomes current, so Enter right after typing opens it. Without a match nothing
  // is current, and OpenFromList then does nothing.
  if (rows->rowCount() > 0) list->setCurrentIndex(rows->index(0, 0));
}
}  // namespace

void THelpViewer::BuildSearch() {
  // Made first, because the lists below read their lines from it, and FillIndex at the end
  // searches it.
  search_data_ = std::make_unique<THelpSearch>(file_);
  index_rows_ = new TSearchList(
      [this](std::size_t line) {
        const THelpIndexEntry& entry = search_data_->Index()[line];
        // A keyword ソート of a topic titled 一覧 shows as "ソート － 一覧"; a line that is the title itself
        // stands alone.
        const THelpTopic* topic = file_.Find(entry.Key);
        QString text = QString::fromStdString(entry.Text);
        // Where two topics share a word, each says which it is.
        if (topic && entry.Text != topic->Title) text += QStringLiteral(" － ") + QString::fromStdString(topic->Title);
        return std::pair(text, QString::fromStdString(entry.Key));
      },
      this);
  // Here a row is a topic's place in file_.Topics, which is what THelpSearch::Topics returns.
  result_rows_ = new TSearchList(
      [this](std::size_t topic) {
        return std::pair(QString::fromStdString(file_.Topics[topic].Title),
                         QString::fromStdString(file_.Topics[topic].Key));
      },
      this);
  search_ = new QDialog(this);
  search_->setObjectName(QStringLiteral("vk_help_search"));
  search_->setWindowTitle(QStringLiteral("検索"));
  auto* tabs = new QTabWidget(search_);
  // BoxOverList sets keyword_ and index_list_ through its references. The lambda captures this and
  // reads index_list_ when a line is chosen, by which time it is set.
  tabs->addTab(BoxOverList(QStringLiteral("キーワード(&K):"), keyword_, index_list_, index_rows_,
                           [this] { OpenFromList(index_list_, search_); }),
               QStringLiteral("キーワード"));
  tabs->addTab(BoxOverList(QStringLiteral("検索する語句(&W):"), words_, results_, result_rows_,
                           [this] { OpenFromList(results_, search_); }),
               QStringLiteral("全文検索"));
  auto* layout = new QVBoxLayout(search_);
  layout->addWidget(tabs);
  keyword_->setObjectName(QStringLiteral("vk_help_keyword"));
  index_list_->setObjectName(QStringLiteral("vk_help_index"));
  words_->setObjectName(QStringLiteral("vk_help_words"));
  results_->setObjectName(QStringLiteral("vk_help_results"));
  connect(keyword_, &QLineEdit::textChanged, this, [this](const QString& t) { FillIndex(t); });
  connect(words_, &QLineEdit::textChanged, this, [this](const QString& t) { FillResults(t); });
  // Tab 0 is the keyword index, the other the full text search; the focus goes to the box of the
  // tab shown.
  connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) { (tab ? words_ : keyword_)->setFocus(); });
  search_->resize(420, 440);
  // A new box emits no textChanged, so the full index is filled in by hand. The results need no
  // such call: an empty query finds nothing.
  FillIndex({});
}

void THelpViewer::FillIndex(const QString& typed) {
  ShowRows(index_list_, index_rows_, search_data_->IndexLines(typed.toStdString()));
}

void THelpViewer::FillResults(const QString& words) {
  ShowRows(results_, result_rows_, search_data_->Topics(words.toStdString()));
}

void THelpViewer::OpenFromList(QAbstractItemView* list, QDialog* window) {
  const QModelIndex current = list->currentIndex();
  // With no current line, as when nothing matched, the window stays open for another try.
  if (!current.isValid()) return;
  // Search rows and history items alike keep the page name under Qt::UserRole, which lets one
  // method serve both windows.
  const std::string page = current.data(Qt::UserRole).toString().toStdString();
  window->hide();
  Go(page);
  BringToFront();
}

void THelpViewer::ShowSearch() {
  if (!search_) BuildSearch();
  search_->show();
  search_->raise();
  search_->activateWindow();
  keyword_->setFocus();
  // The text of the last search is still there; selected, it is replaced by the first key typed.
  keyword_->selectAll();
}

void THelpViewer::ShowHistory() {
  if (!history_window_) {
    history_window_ = new QDialog(this);
    history_window_->setObjectName(QStringLiteral("vk_help_history"));
    history_window_->setWindowTitle(QStringLiteral("履歴"));
    history_list_ = new QListWidget(history_window_);
    auto* layout = new QVBoxLayout(history_window_);
    layout->addWidget(history_list_);
    history_list_->installEventFilter(
        new TEnterChooses(history_list_, [this] { OpenFromList(history_list_, history_window_); }));
    connect(history_list_, &QListWidget::itemActivated, this, [this] { OpenFromList(history_list_, history_window_); });
    history_window_->resize(360, 300);
  }
  // Filled anew at each opening, since visited_ changes with each page drawn.
  history_list_->clear();
  for (const std::string& page : visited_) {
    auto* item = new QListWidgetItem(PageTitle(page), history_list_);
    // The title cannot identify the page: "?201" and "?202" show the same one.
    item->setData(Qt::UserRole, QString::fromStdString(page));
  }
  // The topic shown now heads the list; the one before it is the likely choice.
  history_list_->setCurrentRow(history_list_->count() > 1 ? 1 : 0);
  history_window_->show();
  history_window_->raise();
  history_window_->activateWindow();
  history_list_->setFocus();
}

void THelpViewer::Follow(const QUrl& url) {
  // Only the file's own topics; never a web page or a file.
  if (url.scheme() != QStringLiteral("topic")) return;
  // For "topic:201" the path is "201", with percent escapes decoded. A key without a topic is
  // ignored and leaves no trace in the history.
  const std::string key = url.path().toStdString();
  if (file_.Find(key)) Go(key);
}

void THelpViewer::BringToFront() {
  // show() alone would leave a minimized window minimized.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

THelpFile LoadHelpFile(const QString& path, QString* error) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    // `error` may be null and is written just on failure; an empty file is returned with it. An
    // empty path is reported under the usual file name.
    if (error) *error = QStringLiteral("%1 を開けません。").arg(path.isEmpty() ? "velko.hlp" : path);
    return {};
  }
  // A help file is small text; a huge one is not ours.
  if (file.size() > static_cast<qint64>(kMaxHelpFileBytes)) {
    if (error) *error = QStringLiteral("%1 はヘルプファイルではありません。").arg(path);
    return {};
  }
  // The read has its own limit because the file may grow after its size was checked.
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxHelpFileBytes));
  // The view points into bytes, which lives until the parser has returned.
  return ParseHelpFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
