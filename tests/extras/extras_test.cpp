// The comparison window 武装比較 and the range chart 射程グラフ in the real
// program: their commands, how they follow the list, saving the chart and
// what they keep in velko.ini.
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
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
#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"
#include "text/comparison_text.h"
#include "text/range_chart.h"

namespace {

// Weapons that differ in every value the chart shows.
std::vector<WeaponFields> Arsenal(int count) {
  std::vector<WeaponFields> weapons = PlausibleWeapons(count);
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
    WriteDataFile(Work.File("wepon.dat"), Arsenal(count));
    Start();
    return Client();
  }
  void Choose(int line) {
    Client().ListWnd->SetSelIndex(line);
    QApplication::processEvents();
  }
  bool Run(unsigned id) {
    TCommandEnabler ce(id);
    App->RouteCommandEnable(ce);
    if (!ce.IsEnabled()) return false;
    App->RouteCommand(id);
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
  const HelpFile help = ParseHelpFile(ReadBytes(VK_SOURCE_HELP_FILE));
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
  EXPECT_EQ(TComparisonWindow::Commands().size(), 3u);
  EXPECT_EQ(TRangeChartWindow::Commands().size(), 2u);
  // Chosen from the menu, the first adds the weapon on the chosen line.
  for (QAction* a : menu->actions())
    if (a->data().toUInt() == CM_COMPARE_ADD) Trigger(a);
  QApplication::processEvents();
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1}));
  ASSERT_NE(CompareWindow().Frame(), nullptr);
  EXPECT_NE(help.Find("comparewindow"), nullptr);
  EXPECT_NE(help.Find("rangechartwindow"), nullptr);
  EXPECT_TRUE(help.errors.empty()) << help.errors.front();
}

TEST_F(ExtrasTest, TheCommandsAreOfferedOnlyWhereTheyWouldDoSomething) {
  StartWith(3);
  // Nothing chosen: nothing to add, remove or clear; the chart can open.
  const auto enabled = [&](unsigned id) {
    TCommandEnabler ce(id);
    App->RouteCommandEnable(ce);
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

TEST_F(ExtrasTest, TheChartSavesAsPngOrSvgAtItsOwnSize) {
  StartWith(3);
  Choose(0);
  ASSERT_TRUE(Run(CM_COMPARE_ADD));
  Choose(2);
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  ChartWindow().Frame()->MoveWindow(0, 0, 520, 380);
  QApplication::processEvents();
  const int w = ChartWindow().Chart()->ClientWidth(), h = ChartWindow().Chart()->ClientHeight();

  struct Case {
    const char* typed;
    int filter;  // the filter chosen in the dialog, 0-based
    const char* written;
  };
  for (const Case& k : {Case{"chart.png", 0, "chart.png"}, Case{"chart.SVG", 0, "chart.SVG"},
                        Case{"bare", 1, "bare.svg"}, Case{"plain", 0, "plain.png"}}) {
    const std::string title = AnswerModal(
        [&] { App->RouteCommand(CM_SAVE_RANGE_CHART); },
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          ASSERT_NE(dialog, nullptr);
          EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
          dialog->selectNameFilter(dialog->nameFilters().value(k.filter));
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(k.typed));
          QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
    EXPECT_EQ(title, "射程グラフの保存");
    const std::string bytes = ReadBytes(Work.File(k.written));
    ASSERT_FALSE(bytes.empty()) << k.written;
    if (std::string(k.written).ends_with("png")) {
      QImage image;
      ASSERT_TRUE(
          image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"));
      EXPECT_EQ(image.size(), QSize(w, h));
      // Every pixel as the chart paints it.
      EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), ChartWindow().Chart()->PaintPicture(w, h));
    } else {
      // The engine's drawing at the window's size, and well-formed XML.
      EXPECT_EQ(bytes, RangeChartSvg(DrawRangeChart(ChartSeries(Comparison.Weapons(), 2), w, h)));
      QXmlStreamReader xml(QByteArray::fromStdString(bytes));
      while (!xml.atEnd()) xml.readNext();
      EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    }
  }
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
    ASSERT_TRUE(App->CanClose());
    App.reset();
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
