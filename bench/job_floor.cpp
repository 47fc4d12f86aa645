// The floor of this job: the least the catalog must show at start, written
// as plainly as Qt allows. A main window with the catalog's menu bar titles,
// an MDI area with the list of the sample's lines and a read-only detail
// text, both in the display font, ready at the first paint of the filled
// list. No settings, no help, no resources and no code of the catalog: the
// lines and the detail text come from files made at build time.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "bench/startup_probe.h"

namespace {
// The titles of the catalog's menu bar, as it shows them.
const char* const kMenuTitles[] = {"ﾌｧｲﾙ(&F)",   "編集(&E)",   "抽出(&X)", "ｿｰﾄ(&S)",
                                   "ｳｨﾝﾄﾞｳ(&W)", "ｵﾌﾟｼｮﾝ(&O)", "ﾍﾙﾌﾟ(&H)"};

QString ReadText(const char* path) {
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", path);
  return QString::fromUtf8(file.readAll());
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFont display(QStringLiteral("IPAGothic"));
  display.setPixelSize(16);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("ＫＲ武装カタログ"));
  for (const char* title : kMenuTitles) window.menuBar()->addMenu(QString::fromUtf8(title));
  window.statusBar();
  auto* area = new QMdiArea;
  window.setCentralWidget(area);

  auto* detail = new QPlainTextEdit;
  detail->setReadOnly(true);
  detail->setLineWrapMode(QPlainTextEdit::NoWrap);  // as the catalog shows its details
  detail->setFont(display);
  // The first weapon's block: the text up to the blank line after it.
  const QString details = ReadText(VK_SAMPLE_DETAILS);
  detail->setPlainText(details.left(details.indexOf(QStringLiteral("\n\n"))));
  QMdiSubWindow* detailChild = area->addSubWindow(detail);
  detailChild->setWindowTitle(QStringLiteral("武装データ"));
  detailChild->setGeometry(300, 0, 290, 320);

  auto* list = new QListWidget;
  list->setFont(display);
  // One line of one font each: no item is measured to lay out the list.
  list->setUniformItemSizes(true);
  list->addItems(ReadText(VK_SAMPLE_LINES).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
  QMdiSubWindow* listChild = area->addSubWindow(list);
  listChild->setWindowTitle(QStringLiteral("武装数： %1  (名前/属性/価格/重量)").arg(list->count()));
  listChild->setGeometry(0, 0, 300, 320);

  window.setGeometry(0, 0, 600, 400);
  InstallStartupProbe([list](QWidget* painted) { return painted == list->viewport() && list->window()->isVisible(); });
  window.show();
  listChild->show();
  detailChild->show();
  area->setActiveSubWindow(listChild);
  return app.exec();
}
