// The floor of this job: what the catalog shows at its first paint and
// nothing more, written as plainly as Qt allows. A main window with the
// catalog's menu bar titles and its status bar (an empty message area and
// the four key panes, blank while their keys are off), an MDI area with the
// list of the sample's lines and an empty read-only detail window, ready at
// the first paint of the filled list. The fonts are the catalog's: one
// Japanese face, at the system font's 8 by 16 cell for the frame's texts, at
// 10 points in the status bar and 16 pixels in the two windows. No settings,
// no help, no resources and no code of the catalog: the lines come from a
// file made at build time.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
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
// The key panes' labels; each pane is as wide as its label.
const char* const kPaneLabels[] = {"CAPS", "NUM", "SCRL", "上書"};

QString ReadText(const char* path) {
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", path);
  return QString::fromUtf8(file.readAll());
}

QLabel* Pane(QStatusBar* bar) {
  auto* pane = new QLabel(bar);
  pane->setFrameShape(QFrame::Panel);
  pane->setFrameShadow(QFrame::Sunken);
  return pane;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFont system(QStringLiteral("IPAGothic"));
  for (int pixels = 16; pixels > 6; --pixels) {
    system.setPixelSize(pixels);
    if (QFontMetrics(system).height() <= 16) break;
  }
  QApplication::setFont(system);
  QFont display(QStringLiteral("IPAGothic"));
  display.setPixelSize(16);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("ＫＲ武装カタログ"));
  for (const char* title : kMenuTitles) window.menuBar()->addMenu(QString::fromUtf8(title));
  QStatusBar* bar = window.statusBar();
  QFont small = system;
  small.setPointSize(10);
  bar->setFont(small);
  bar->addWidget(Pane(bar), 1);
  const QFontMetrics pane_metrics(small);
  for (const char* label : kPaneLabels) {
    QLabel* pane = Pane(bar);
    pane->setText(QStringLiteral("    "));
    pane->setMinimumWidth(pane_metrics.horizontalAdvance(QString::fromUtf8(label)) + 12);
    bar->addPermanentWidget(pane);
  }
  auto* area = new QMdiArea;
  window.setCentralWidget(area);

  auto* detail = new QPlainTextEdit;
  detail->setReadOnly(true);
  detail->setLineWrapMode(QPlainTextEdit::NoWrap);  // as the catalog shows its details
  detail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  detail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  detail->setFont(display);
  QMdiSubWindow* detail_child = area->addSubWindow(detail);
  detail_child->setWindowTitle(QStringLiteral("武装データ"));
  detail_child->setGeometry(300, 0, 290, 320);

  auto* list = new QListWidget;
  list->setFont(display);
  // One line of one font each: no item is measured to lay out the list.
  list->setUniformItemSizes(true);
  list->addItems(ReadText(VK_SAMPLE_LINES).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
  QMdiSubWindow* list_child = area->addSubWindow(list);
  list_child->setWindowTitle(QStringLiteral("武装数： %1  (名前/属性/価格/重量)").arg(list->count()));
  list_child->setGeometry(0, 0, 300, 320);

  window.setGeometry(0, 0, 600, 400);
  InstallStartupProbe([list](QWidget* painted) { return painted == list->viewport() && list->window()->isVisible(); });
  window.show();
  list_child->show();
  detail_child->show();
  area->setActiveSubWindow(list_child);
  return app.exec();
}
