// The comparison window 武装比較 and the range chart 射程グラフ in the real
// program: their commands, how they follow the list, saving the chart and
// what they keep in velko.ini.
#include <filesystem>

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <QXmlStreamReader>

#include "base/sjis.h"
#include "help/help_file.h"
#include "platform/commands.h"
#include "platform/qt_text.h"
#include "resources/ids.h"
#include "selection/comparison.h"
#include "selection/filters.h"
#include "shell/comparison_window.h"
#include "shell/range_chart_window.h"
#include "shell/settings.h"
#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"
#include "text/comparison_text.h"
#include "text/range_chart.h"

namespace {

// Weapons that differ in every value the chart shows.
std::vector<TWeaponFields> Arsenal(int count) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(count);
  for (int i = 0; i < count; ++i)
    for (int d = 0; d < kDistances; ++d) {
      weapons[i].Power[d] = static_cast<int16_t>(100 + 30 * i - 5 * d);
      weapons[i].HitRate[d] = static_cast<int16_t>(90 - 7 * d + i);
    }
  return weapons;
}

std::vector<int16_t> Compared() { return Comparison.Weapons(); }

}  // namespace

class ExtrasTest : public ShellTest {
 protected:
  TVkClient& StartWith(int count) {
    WriteDataFile(work_.File("wepon.dat"), Arsenal(count));
    Start();
    return Client();
  }
  void Choose(int line) {
    Client().ListWnd->SetSelIndex(line);
    QApplication::processEvents();
  }
  bool Run(unsigned id) {
    TCommandEnabler ce(id);
    app_->RouteCommandEnable(ce);
    if (!ce.IsEnabled()) return false;
    app_->RouteCommand(id);
    QApplication::processEvents();
    return true;
  }
  std::string ComparisonShown() {
    auto* edit = qobject_cast<QPlainTextEdit*>(CompareWindow().Text()->GetHandle());
    return edit ? ToSjis(edit->toPlainText()) : "<no window>";
  }
  // The engine's table for these weapons, as the window shows it (LF).
  static std::string TableOf(const std::vector<int16_t>& records) {
    std::string text = ComparisonText(BuildComparison(records, LastDistanceRange()));
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
    return text;
  }
  QWindow* MainWindow() { return Frame().GetHandle()->windowHandle(); }
  TComparisonWindow& CompareWindow() { return TComparisonWindow::Of(Client()); }
  TRangeChartWindow& ChartWindow() { return TRangeChartWindow::Of(Client()); }
};

TEST_F(ExtrasTest, InsertAndTheCommandAddWeaponsThatFiltersSortsAndUndoLeaveAlone) {
  TVkClient& c = StartWith(6);
  EXPECT_EQ(CompareWindow().Frame(), nullptr);  // made on first use
  qobject_cast<QListWidget*>(c.ListWnd->GetHandle())->setFocus();
  Choose(1);
  QTest::keyClick(MainWindow(), Qt::Key_Insert);
  ASSERT_NE(CompareWindow().Frame(), nullptr);
  EXPECT_EQ(DecodeSjis(CompareWindow().Frame()->GetWindowTextString()), "武装比較");
  Choose(4);
  EXPECT_TRUE(Run(CM_COMPARE_ADD));
  Choose(2);
  QTest::keyClick(MainWindow(), Qt::Key_Insert);
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1, 4, 2}));
  EXPECT_EQ(ComparisonShown(), TableOf({1, 4, 2}));

  // A filter that lists none of them, a sort, undo and back to all.
  ApplyNameContainsFilter(Sjis("ライフル5").c_str());
  c.FillList();
  ASSERT_EQ(c.ListWnd->GetCount(), 1);
  EXPECT_TRUE(Run(CM_SORT_NAME));
  EXPECT_TRUE(Run(CM_UNDO_FILTER));
  ApplyNameContainsFilter(Sjis("ライフル1").c_str());
  c.FillList();
  EXPECT_TRUE(Run(CM_BACK_TO_ALL));
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1, 4, 2}));
  EXPECT_EQ(ComparisonShown(), TableOf({1, 4, 2}));
}

// The texts and hints of the menu are the rows' (the context menu test
// checks them against the table); here each row of the two windows is an
// item of the menu with its help topic, and choosing one runs it.
TEST_F(ExtrasTest, TheListsContextMenuOffersTheCommandsWithTheirHintsAndTopics) {
  StartWith(3);
  Choose(1);
  const THelpFile help = ParseHelpFile(ReadBytes(VK_SOURCE_HELP_FILE));
  QMenu* menu = OpenListMenu();
  ASSERT_NE(menu, nullptr);
  for (std::span<const TAdditionCommand> rows : {TComparisonWindow::Commands(), TRangeChartWindow::Commands()})
    for (const TAdditionCommand& row : rows) {
      QAction* found = nullptr;
      for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->data().toUInt() == row.Id) found = a;
      ASSERT_NE(found, nullptr) << row.Id;
      EXPECT_EQ(found->text().toStdString(), row.Text);
      menu->setActiveAction(found);
      EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), row.Hint);
      EXPECT_NE(help.FindContext(row.Id), nullptr) << row.Id;
    }
  EXPECT_EQ(TComparisonWindow::Commands().size(), 4u);
  EXPECT_EQ(TRangeChartWindow::Commands().size(), 6u);
  // Chosen from the menu, the first adds the weapon on the chosen line.
  for (QAction* a : menu->actions())
    if (a->data().toUInt() == CM_COMPARE_ADD) Trigger(a);
  QApplication::processEvents();
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1}));
  ASSERT_NE(CompareWindow().Frame(), nullptr);
  EXPECT_NE(help.Find("comparewindow"), nullptr);
  EXPECT_NE(help.Find("rangechartwindow"), nullptr);
  EXPECT_TRUE(help.Errors.empty()) << help.Errors.front();
}

TEST_F(ExtrasTest, TheCommandsAreOfferedOnlyWhereTheyWouldDoSomething) {
  StartWith(3);
  // Nothing chosen: nothing to add, remove or clear; the chart can open.
  const auto enabled = [&](unsigned id) {
    TCommandEnabler ce(id);
    app_->RouteCommandEnable(ce);
    return ce.IsEnabled();
  };
  EXPECT_FALSE(enabled(CM_COMPARE_ADD));
  EXPECT_FALSE(enabled(CM_COMPARE_REMOVE));
  EXPECT_FALSE(enabled(CM_COMPARE_CLEAR));
  EXPECT_TRUE(enabled(CM_RANGE_CHART));
  EXPECT_FALSE(enabled(CM_SAVE_RANGE_CHART));
  Choose(0);
  EXPECT_TRUE(Run(CM_COMPARE_ADD));
  EXPECT_FALSE(enabled(CM_COMPARE_ADD));  // already compared
  EXPECT_TRUE(enabled(CM_COMPARE_REMOVE));
  Choose(1);
  EXPECT_FALSE(enabled(CM_COMPARE_REMOVE));
  EXPECT_TRUE(enabled(CM_COMPARE_CLEAR));
  Choose(0);
  EXPECT_TRUE(Run(CM_COMPARE_REMOVE));
  EXPECT_TRUE(Compared().empty());
  EXPECT_FALSE(enabled(CM_COMPARE_CLEAR));
  // The emptied window stays, with its hint.
  EXPECT_EQ(ComparisonShown(), TableOf({}));
}

TEST_F(ExtrasTest, AFifthWeaponReplacesTheOldestAndClearingEmptiesTheWindow) {
  StartWith(6);
  for (int line : {0, 1, 2, 3, 4}) {
    Choose(line);
    ASSERT_TRUE(Run(CM_COMPARE_ADD)) << line;
  }
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(ComparisonShown(), TableOf({1, 2, 3, 4}));
  // A close request only minimises it; adding brings it back.
  CompareWindow().Frame()->GetHandle()->close();
  QApplication::processEvents();
  EXPECT_TRUE(CompareWindow().Frame()->IsIconic());
  Choose(5);
  ASSERT_TRUE(Run(CM_COMPARE_ADD));
  EXPECT_FALSE(CompareWindow().Frame()->IsIconic());
  EXPECT_EQ(Compared(), (std::vector<int16_t>{2, 3, 4, 5}));
  ASSERT_TRUE(Run(CM_COMPARE_CLEAR));
  EXPECT_EQ(ComparisonShown(), TableOf({}));
}

TEST_F(ExtrasTest, TheChartFollowsTheListsChoiceAndTheComparison) {
  TVkClient& c = StartWith(4);
  c.MoveWindow(0, 0, 800, 600);
  Choose(1);
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  ASSERT_NE(ChartWindow().Frame(), nullptr);
  EXPECT_TRUE(ChartWindow().Frame()->IsWindowVisible());
  ChartWindow().Frame()->MoveWindow(0, 0, 500, 400);
  QApplication::processEvents();
  EXPECT_EQ(ChartWindow().Choice(), 1);
  const int w = ChartWindow().Chart()->ClientWidth(), h = ChartWindow().Chart()->ClientHeight();
  ASSERT_GT(w, 100);
  const std::string first = ChartWindow().Chart()->PaintPng(w, h);
  Choose(3);
  EXPECT_EQ(ChartWindow().Choice(), 3);
  EXPECT_NE(ChartWindow().Chart()->PaintPng(w, h), first);
  // A refill selects no line: the chart keeps its weapon, as the details do.
  c.FillList();
  EXPECT_EQ(ChartWindow().Choice(), 3);
  // The command and the close box hide it; the command shows it again.
  ChartWindow().Frame()->GetHandle()->close();
  QApplication::processEvents();
  EXPECT_FALSE(ChartWindow().Frame()->IsWindowVisible());
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  EXPECT_TRUE(ChartWindow().Frame()->IsWindowVisible());
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  EXPECT_FALSE(ChartWindow().Frame()->IsWindowVisible());
}

// Saved as shown, a PNG has the screen's pixels: twice the chart's size at
// a scale factor of 2 (a run of this test sets QT_SCALE_FACTOR=2); or at a
// size typed in the dialog.
TEST_F(ExtrasTest, TheChartSavesAsPngOrSvgAtTheSizeShownOrAsked) {
  StartWith(3);
  Choose(0);
  ASSERT_TRUE(Run(CM_COMPARE_ADD));
  Choose(2);
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  ChartWindow().Frame()->MoveWindow(0, 0, 520, 380);
  QApplication::processEvents();
  const TSize shown = ChartWindow().Chart()->ShownSize();
  const double ratio = ChartWindow().Chart()->DevicePixelRatio();
  if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2")) {
    EXPECT_EQ(ratio, 2);
  }
  const QSize device(static_cast<int>(shown.Width * ratio), static_cast<int>(shown.Height * ratio));
  const QString shown_label = QStringLiteral("表示中の大きさ (%1×%2)").arg(device.width()).arg(device.height());

  struct Case {
    const char* Typed;
    int Filter;        // the filter chosen in the dialog, 0-based
    const char* Size;  // typed into the size box; null: as shown
    const char* Written;
    QSize Pixels;  // of a PNG
  };
  const Case cases[] = {
      {"chart.png", 0, nullptr, "chart.png", device},
      {"chart.SVG", 0, nullptr, "chart.SVG", {}},
      {"bare", 1, nullptr, "bare.svg", {}},
      {"plain", 0, nullptr, "plain.png", device},
      {"asked.png", 0, "800x600", "asked.png", {800, 600}},
      {"wide.svg", 0, "１０００×７５０", "wide.svg", {}},
      {"offered.png", 0, "720×540", "offered.png", {720, 540}},
  };
  for (const Case& k : cases) {
    const std::string title = AnswerModal(
        [&] { app_->RouteCommand(CM_SAVE_RANGE_CHART); },
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          ASSERT_NE(dialog, nullptr);
          EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
          auto* size = dialog->findChild<QComboBox*>(QStringLiteral("vk_file_choice"));
          ASSERT_NE(size, nullptr);
          EXPECT_EQ(size->currentText(), shown_label);
          EXPECT_EQ(size->itemText(1), QStringLiteral("720×540"));
          if (k.Size) size->setCurrentText(QString::fromUtf8(k.Size));
          dialog->selectNameFilter(dialog->nameFilters().value(k.Filter));
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(k.Typed));
          QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
    EXPECT_EQ(title, "射程グラフの保存");
    const std::string bytes = ReadBytes(work_.File(k.Written));
    ASSERT_FALSE(bytes.empty()) << k.Written;
    if (std::string(k.Written).ends_with("png")) {
      QImage image;
      ASSERT_TRUE(
          image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"));
      EXPECT_EQ(image.size(), k.Pixels) << k.Written;
      if (!k.Size) {
        // Every pixel as the chart paints it.
        QImage painted = ChartWindow().Chart()->PaintPicture(shown.Width, shown.Height, ratio);
        painted.setDevicePixelRatio(1);
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), painted) << k.Written;
      }
    } else {
      // The engine's drawing at that size, and well-formed XML.
      const TSize at = k.Size ? TSize{1000, 750} : shown;
      EXPECT_EQ(bytes, RangeChartSvg(DrawRangeChart(ChartSeries(Comparison.Weapons(), 2), at.Width, at.Height)));
      QXmlStreamReader xml(QByteArray::fromStdString(bytes));
      while (!xml.atEnd()) xml.readNext();
      EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    }
  }
  // A size that is none is told, and nothing is written.
  const std::vector<Shown> told = Answering(
      [&] { app_->RouteCommand(CM_SAVE_RANGE_CHART); }, {[&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox*>(QStringLiteral("vk_file_choice"))->setCurrentText(QStringLiteral("0x600"));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("never.png"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      }});
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[1].Text.find("画像の大きさ「0x600」は使えません"), std::string::npos) << told[1].Text;
  EXPECT_FALSE(std::filesystem::exists(work_.File("never.png")));
}

TEST_F(ExtrasTest, PlacementsAndTheComparedWeaponsComeBackAfterARestart) {
  {
    StartWith(5);
    for (int line : {3, 0}) {
      Choose(line);
      ASSERT_TRUE(Run(CM_COMPARE_ADD));
    }
    ASSERT_TRUE(Run(CM_RANGE_CHART));
    CompareWindow().Frame()->MoveWindow(10, 20, 400, 300);
    ChartWindow().Frame()->MoveWindow(30, 40, 500, 350);
    CompareWindow().Frame()->Show(SW_SHOWMINIMIZED);
    ASSERT_TRUE(app_->CanClose());
    app_.reset();
  }
  EXPECT_EQ(Setting("Extras", "Compare1"), "4 " + Sjis("ライフル3"));
  EXPECT_EQ(Setting("Extras", "Compare2"), "1 " + Sjis("ライフル0"));
  EXPECT_EQ(Setting("Extras", "Compare3"), "");
  EXPECT_EQ(Setting("Extras", "CompareRect"), "10 20 400 300");
  EXPECT_EQ(Setting("Extras", "Compareflags"), "1");
  EXPECT_EQ(Setting("Extras", "ChartRect"), "30 40 500 350");
  EXPECT_EQ(Setting("Extras", "Chart"), "1");

  Start();
  TVkClient& c = Client();
  // Every key of a whole session was read in the start's one pass.
  EXPECT_EQ(SettingsReadPasses(), 1u);
  EXPECT_EQ(Compared(), (std::vector<int16_t>{3, 0}));
  ASSERT_NE(CompareWindow().Frame(), nullptr);
  ASSERT_NE(ChartWindow().Frame(), nullptr);
  EXPECT_TRUE(CompareWindow().Frame()->IsIconic());
  const TRect r = ChartWindow().Frame()->GetNormalRect();
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.Width(), r.Height()}), (std::vector<int>{30, 40, 500, 350}));
  EXPECT_EQ(c.GetActiveMDIChild(), c.ListChild);
  // Both take part in the arrangements of ｳｨﾝﾄﾞｳ.
  EXPECT_EQ(c.GetMDIChildren().size(), 4u);
}

TEST_F(ExtrasTest, KeptWeaponsThatNoLongerMatchTheFileAreSkipped) {
  WriteIni("[Extras]\nCompare1=2 " + Sjis("ライフル1") + "\nCompare2=3 " + Sjis("別の武装") + "\nCompare3=9 " +
           Sjis("ライフル8") + "\nCompare4=garbage\n");
  StartWith(4);
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1}));
  // No window was open in that run, so none is made.
  EXPECT_EQ(CompareWindow().Frame(), nullptr);
}

TEST_F(ExtrasTest, TilingLaysOutBothBesideTheCatalogAndPassesOverAHiddenChart) {
  TVkClient& c = StartWith(3);
  c.MoveWindow(0, 0, 900, 700);
  Choose(0);
  ASSERT_TRUE(Run(CM_COMPARE_ADD));
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  ASSERT_TRUE(Run(CM_TILECHILDREN));
  const std::vector<TMDIChild*> all = {c.ListChild, c.DetailChild, CompareWindow().Frame(), ChartWindow().Frame()};
  for (std::size_t i = 0; i < all.size(); ++i) {
    const QRect a = all[i]->GetHandle()->geometry();
    EXPECT_GT(a.width() * a.height(), 0) << i;
    for (std::size_t k = i + 1; k < all.size(); ++k)
      EXPECT_FALSE(a.intersects(all[k]->GetHandle()->geometry())) << i << k;
  }
  // Both are in the window list of ｳｨﾝﾄﾞｳ, after the catalog's two.
  const auto listed = [&] {
    QMenu menu;
    c.UpdateWindowList(menu);
    std::vector<std::string> titles;
    for (QAction* a : menu.actions())
      if (!a->isSeparator()) titles.push_back(ToSjis(a->text()).substr(3));  // after "&N "
    return titles;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{Sjis("武装データ"), c.ListChild->GetWindowTextString(),
                                                Sjis("武装比較"), Sjis("射程グラフ")}));
  // Hidden, the chart keeps its place while the other three share the area,
  // and is not offered in the list.
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  const QRect chart = ChartWindow().Frame()->GetHandle()->geometry();
  ASSERT_TRUE(Run(CM_CASCADECHILDREN));
  EXPECT_EQ(ChartWindow().Frame()->GetHandle()->geometry(), chart);
  EXPECT_FALSE(ChartWindow().Frame()->IsWindowVisible());
  EXPECT_EQ(listed().size(), 3u);
}

// Pointing at a value shows its weapon, distance and exact values; the
// keyboard walks the same values and reads them in the status bar too.
TEST_F(ExtrasTest, TheChartTellsAValueWhereThePointerOrTheKeyboardIs) {
  StartWith(4);
  for (int line : {0, 2}) {
    Choose(line);
    ASSERT_TRUE(Run(CM_COMPARE_ADD));
  }
  Choose(3);
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  ChartWindow().Frame()->MoveWindow(0, 0, 640, 520);
  TVkChart& chart = *ChartWindow().Chart();
  auto* area = qobject_cast<QScrollArea*>(chart.GetHandle());
  ASSERT_NE(area, nullptr);
  area->repaint();
  QApplication::processEvents();
  const std::vector<TChartSeries> series = ChartWindow().Series();
  ASSERT_EQ(series.size(), 3u);
  ASSERT_FALSE(chart.Drawing().Marks.empty());
  const TChartMark mark = chart.Drawing().Marks[20];
  QTest::mouseMove(area->widget(), QPoint(static_cast<int>(mark.At.X), static_cast<int>(mark.At.Y)));
  EXPECT_EQ(chart.ShownTip(), ChartPointText(series[mark.Series], mark.Distance));
  QTest::mouseMove(area->widget(), QPoint(2, 2));
  EXPECT_EQ(chart.ShownTip(), "");

  area->setFocus();
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(area, key, mods);
    QApplication::processEvents();
  };
  press(Qt::Key_Right);  // the cursor appears at the first weapon's first distance
  press(Qt::Key_Right);
  press(Qt::Key_Down);
  EXPECT_EQ(ChartWindow().View().CursorSeries, 1);
  EXPECT_EQ(ChartWindow().View().CursorDistance, 1);
  std::string values = ChartPointText(series[1], 1);
  EXPECT_EQ(chart.ShownTip(), values);
  std::replace(values.begin(), values.end(), '\n', ' ');
  EXPECT_EQ(Frame().GetStatusBar()->GetText(), values);
  press(Qt::Key_End);
  press(Qt::Key_Down);
  press(Qt::Key_Down);  // held at the last weapon
  EXPECT_EQ(ChartWindow().View().CursorSeries, 2);
  EXPECT_EQ(ChartWindow().View().CursorDistance, kDistances - 1);
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Home, Qt::Key_Left})
    press(key);  // held at the first weapon and distance, not let go
  EXPECT_EQ(ChartWindow().View().CursorSeries, 0);
  EXPECT_EQ(ChartWindow().View().CursorDistance, 0);
  const QImage ringed = area->widget()->grab().toImage();
  press(Qt::Key_Escape);
  EXPECT_EQ(ChartWindow().View().CursorSeries, -1);
  EXPECT_EQ(chart.ShownTip(), "");
  EXPECT_NE(area->widget()->grab().toImage(), ringed) << "the cursor is painted, and goes";
  // A click on a value puts the cursor there.
  area->repaint();
  const TChartMark other = chart.Drawing().Marks[5];
  QTest::mouseClick(area->widget(), Qt::LeftButton, {},
                    QPoint(static_cast<int>(other.At.X), static_cast<int>(other.At.Y)));
  EXPECT_EQ(ChartWindow().View().CursorSeries, other.Series);
  EXPECT_EQ(ChartWindow().View().CursorDistance, other.Distance);
}

// Too low for three panels the chart shows one under tabs, chosen by a
// click or the keys; lower still it keeps its least size and scrolls.
TEST_F(ExtrasTest, ASmallChartGoesUnderTabsAndBelowThatScrolls) {
  StartWith(3);
  Choose(0);
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  TVkChart& chart = *ChartWindow().Chart();
  auto* area = qobject_cast<QScrollArea*>(chart.GetHandle());
  ASSERT_NE(area, nullptr);
  ChartWindow().Frame()->MoveWindow(0, 0, 340, 270);
  QApplication::processEvents();
  area->repaint();
  ASSERT_TRUE(chart.Drawing().Tabbed) << chart.ClientWidth() << "x" << chart.ClientHeight();
  EXPECT_EQ(chart.ShownSize().Height, chart.ClientHeight());
  const TChartBox tab = chart.Drawing().Tabs[2];
  QTest::mouseClick(area->widget(), Qt::LeftButton, {},
                    QPoint(static_cast<int>((tab.Left + tab.Right) / 2), static_cast<int>((tab.Top + tab.Bottom) / 2)));
  area->repaint();
  EXPECT_EQ(ChartWindow().View().Tab, 2);
  EXPECT_FALSE(chart.Drawing().Plots[2].Empty());
  EXPECT_GE(chart.Drawing().Plots[2].Bottom - chart.Drawing().Plots[2].Top, kMinPlotHeight);
  area->setFocus();
  QTest::keyClick(area, Qt::Key_1);
  EXPECT_EQ(ChartWindow().View().Tab, 0);
  QTest::keyClick(area, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(ChartWindow().View().Tab, 1);
  QTest::keyClick(area, Qt::Key_PageUp, Qt::ControlModifier);
  QTest::keyClick(area, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(ChartWindow().View().Tab, 2);

  ChartWindow().Frame()->MoveWindow(0, 0, 200, 140);
  QApplication::processEvents();
  EXPECT_GT(chart.ShownSize().Height, chart.ClientHeight());
  EXPECT_GT(chart.ShownSize().Width, chart.ClientWidth());
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

// The scales are the chart's commands, in the list's menu and the chart's
// own, checked while on; the saved picture draws them; velko.ini keeps them.
TEST_F(ExtrasTest, LogarithmicScalesAndClippingAreKeptAcrossARestart) {
  {
    StartWith(4);
    Choose(1);
    ASSERT_TRUE(Run(CM_RANGE_CHART));
    QMenu* own = nullptr;
    {
      TVkChart& chart = *ChartWindow().Chart();
      const QPoint at = chart.GetHandle()->mapToGlobal(QPoint(20, 20));
      ASSERT_TRUE(chart.EvContextMenu(at.x(), at.y()));
      own = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    ASSERT_NE(own, nullptr);
    std::vector<unsigned> offered;
    for (QAction* a : own->actions())
      if (!a->isSeparator()) offered.push_back(a->data().toUInt());
    own->close();
    EXPECT_EQ(offered, (std::vector<unsigned>{CM_RANGE_CHART, CM_SAVE_RANGE_CHART, CM_CHART_LOG_POWER,
                                              CM_CHART_LOG_HIT_RATE, CM_CHART_LOG_EXPECTED, CM_CHART_CLIP_OUTLIERS}));
    ASSERT_TRUE(Run(CM_CHART_LOG_EXPECTED));
    ASSERT_TRUE(Run(CM_CHART_CLIP_OUTLIERS));
    EXPECT_TRUE(Action(CM_CHART_LOG_EXPECTED)->isChecked());
    EXPECT_FALSE(Action(CM_CHART_LOG_POWER)->isChecked());
    EXPECT_TRUE(Action(CM_CHART_CLIP_OUTLIERS)->isChecked());
    TChartView view;
    view.LogScale[2] = true;
    view.ClipOutliers = true;
    const TSize shown = ChartWindow().Chart()->ShownSize();
    EXPECT_EQ(ChartWindow().Chart()->SavedPicture(shown, 1, true),
              RangeChartSvg(DrawRangeChart(ChartWindow().Series(), shown.Width, shown.Height, view)));
    ASSERT_TRUE(app_->CanClose());
    app_.reset();
  }
  EXPECT_EQ(Setting("Extras", "ChartLog"), "expected");
  EXPECT_EQ(Setting("Extras", "ChartClip"), "1");
  Start();
  EXPECT_EQ(ChartWindow().View().LogScale, (std::array<bool, kChartPanels>{false, false, true}));
  EXPECT_TRUE(ChartWindow().View().ClipOutliers);
  ASSERT_TRUE(Run(CM_CHART_LOG_EXPECTED));
  EXPECT_FALSE(ChartWindow().View().LogScale[2]);
}

// Insert with no line chosen, or on a weapon compared already, tells why
// nothing happened instead of doing nothing silently.
TEST_F(ExtrasTest, InsertThatCannotAddSaysWhyInTheStatusBar) {
  TVkClient& c = StartWith(4);
  qobject_cast<QListWidget*>(c.ListWnd->GetHandle())->setFocus();
  c.FillList();  // a refill chooses no line
  QTest::keyClick(MainWindow(), Qt::Key_Insert);
  EXPECT_TRUE(Compared().empty());
  EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()),
            "比較に加える武装を一覧で選んでください（Home や ↑↓ キーで選べます）");
  QTest::keyClick(MainWindow(), Qt::Key_Home);
  QTest::keyClick(MainWindow(), Qt::Key_Insert);
  EXPECT_EQ(Compared(), (std::vector<int16_t>{0}));
  QTest::keyClick(MainWindow(), Qt::Key_Insert);
  EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), "この武装はもう武装比較ウィンドウにあります");
}

// Asked for, eight weapons side by side and on the chart; back to four, the
// newest four stay; the choice is kept with the weapons.
TEST_F(ExtrasTest, EightWeaponsAreComparedWhenAsked) {
  {
    StartWith(9);
    ASSERT_TRUE(Run(CM_COMPARE_EIGHT));
    EXPECT_TRUE(Action(CM_COMPARE_EIGHT)->isChecked());
    for (int line = 0; line < 9; ++line) {
      Choose(line);
      ASSERT_TRUE(Run(CM_COMPARE_ADD));
    }
    EXPECT_EQ(Compared(), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ComparisonShown(), TableOf({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(Run(CM_RANGE_CHART));
    EXPECT_EQ(ChartWindow().Series().size(), 8u);
    ASSERT_TRUE(app_->CanClose());
    app_.reset();
  }
  EXPECT_EQ(Setting("Extras", "CompareEight"), "1");
  EXPECT_EQ(Setting("Extras", "Compare8"), "9 " + Sjis("ライフル8"));
  Start();
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(Run(CM_COMPARE_EIGHT));
  EXPECT_EQ(Compared(), (std::vector<int16_t>{5, 6, 7, 8}));
  EXPECT_EQ(ComparisonShown(), TableOf({5, 6, 7, 8}));
}
