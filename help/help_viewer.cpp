#include "help/help_viewer.h"

#include <QAction>
#include <QFile>
#include <QToolBar>
#include <QUrl>

namespace {

const char kWindowTitle[] = "ＫＲ武装カタログ ヘルプ";

std::string MissingPage(uint32_t context) { return "?" + std::to_string(context); }

}  // namespace

QVariant HelpBrowser::loadResource(int, const QUrl&) { return {}; }

HelpViewer::HelpViewer(HelpFile file, QString loadError, QWidget* parent)
    : QMainWindow(parent), file_(std::move(file)), load_error_(std::move(loadError)) {
  browser_ = new HelpBrowser(this);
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
  back_ = bar->addAction(QStringLiteral("戻る(&B)"));
  forward_ = bar->addAction(QStringLiteral("進む(&F)"));
  QAction* howTo = bar->addAction(QStringLiteral("ヘルプの使い方(&U)"));
  connect(contents, &QAction::triggered, this, [this] { ShowKey(std::string(kContentsKey)); });
  connect(back_, &QAction::triggered, this, [this] { Back(); });
  connect(forward_, &QAction::triggered, this, [this] { Forward(); });
  connect(howTo, &QAction::triggered, this, [this] { ShowKey(std::string(kHelpOnHelpKey)); });
  back_->setShortcut(QKeySequence::Back);
  forward_->setShortcut(QKeySequence::Forward);

  resize(640, 520);
  Render();
}

void HelpViewer::Handle(const HelpRequest& request) {
  switch (request.command) {
    case HELP_CONTEXT: ShowContext(request.data); break;
    case HELP_CONTENTS: ShowKey(std::string(kContentsKey)); break;
    case HELP_HELPONHELP: ShowKey(std::string(kHelpOnHelpKey)); break;
    case HELP_QUIT: close(); return;
    default: return;
  }
  BringToFront();
}

void HelpViewer::ShowKey(const std::string& key) { Go(key); }

void HelpViewer::ShowContext(uint32_t context) {
  const HelpTopic* topic = file_.FindContext(context);
  Go(topic ? topic->key : MissingPage(context));
}

void HelpViewer::Back() {
  if (position_ == 0) return;
  --position_;
  Render();
}

void HelpViewer::Forward() {
  if (position_ + 1 >= history_.size()) return;
  ++position_;
  Render();
}

QString HelpViewer::CurrentHtml() const { return browser_->toHtml(); }

void HelpViewer::Go(const std::string& page) {
  if (page != CurrentPage()) {
    history_.resize(position_ + 1);
    history_.push_back(page);
    position_ = history_.size() - 1;
  }
  Render();
}

void HelpViewer::Render() {
  const std::string& page = CurrentPage();
  std::string html;
  std::string title;
  if (!load_error_.isEmpty()) {
    html = "<h2>ヘルプファイルを読み込めません</h2><p>" +
           load_error_.toHtmlEscaped().toStdString() + "</p>";
  } else if (page.size() > 1 && page[0] == '?') {
    html = RenderMissingTopicHtml(file_, static_cast<uint32_t>(std::stoul(page.substr(1))));
    title = "トピックが見つかりません";
  } else if (const HelpTopic* topic = file_.Find(page)) {
    html = RenderTopicHtml(file_, *topic);
    title = topic->title;
  } else {
    html = "<h2>トピックが見つかりません</h2><p>このヘルプファイルには目次がありません。</p>";
  }
  browser_->setHtml(QString::fromStdString(html));
  setWindowTitle(title.empty() ? QString::fromUtf8(kWindowTitle)
                               : QString::fromUtf8(kWindowTitle) + QStringLiteral(" - ") +
                                     QString::fromStdString(title));
  back_->setEnabled(position_ > 0);
  forward_->setEnabled(position_ + 1 < history_.size());
}

void HelpViewer::Follow(const QUrl& url) {
  // Only the file's own topics; never a web page or a file.
  if (url.scheme() != QStringLiteral("topic")) return;
  const std::string key = url.path().toStdString();
  if (file_.Find(key)) Go(key);
}

void HelpViewer::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

HelpFile LoadHelpFile(const QString& path, QString* error) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1 を開けません。").arg(path.isEmpty() ? "velko.hlp" : path);
    return {};
  }
  // A help file is small text; a huge one is not ours.
  if (file.size() > static_cast<qint64>(kMaxHelpFileBytes)) {
    if (error) *error = QStringLiteral("%1 はヘルプファイルではありません。").arg(path);
    return {};
  }
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxHelpFileBytes));
  return ParseHelpFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
