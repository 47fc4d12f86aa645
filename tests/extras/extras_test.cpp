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
#include "selection/comparison.h"
#include "selection/filters.h"
#include "shell/extra_windows.h"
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
    auto* edit = qobject_cast<QPlainTextEdit*>(Client().CompareWnd->GetHandle());
    return edit ? ToSjis(edit->toPlainText()) : "<no window>";
  }
  // The engine's table for these weapons, as the window shows it (LF).
  static std::string TableOf(const std::vector<int16_t>& records) {
    std::string text = ComparisonText(BuildComparison(records, LastDistanceRange()));
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
    return text;
  }
  QWindow* MainWindow() { return Frame().GetHandle()->windowHandle(); }
};

TEST_F(ExtrasTest, InsertAndTheCommandAddWeaponsThatFiltersSortsAndUndoLeaveAlone) {
  TVkClient& c = StartWith(6);
  EXPECT_EQ(c.CompareChild, nullptr);  // made on first use
  qobject_cast<QListWidget*>(c.ListWnd->GetHandle())->setFocus();
  Choose(1);
  QTest::keyClick(MainWindow(), Qt::Key_Insert);
  ASSERT_NE(c.CompareChild, nullptr);
  EXPECT_EQ(DecodeSjis(c.CompareChild->GetWindowTextString()), "武装比較");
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
  EXPECT_TRUE(Run(300));
  EXPECT_TRUE(Run(280));
  ApplyNameContainsFilter(Sjis("ライフル1").c_str());
  c.FillList();
  EXPECT_TRUE(Run(281));
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1, 4, 2}));
  EXPECT_EQ(ComparisonShown(), TableOf({1, 4, 2}));
}

TEST_F(ExtrasTest, TheListsContextMenuOffersTheCommandsWithTheirHintsAndTopics) {
  TVkClient& c = StartWith(3);
  Choose(1);
  struct Item {
    unsigned id;
    const char* text;
    const char* hint;
  };
  const Item items[] = {
      {CM_COMPARE_ADD, "比較に追加(&C)\tIns",
       "選択している武装を武装比較ウィンドウに加える（4件まで、5件目は最も古いものと入れ替わる）"},
      {CM_COMPARE_REMOVE, "比較から外す(&R)", "選択している武装を武装比較ウィンドウから外す"},
      {CM_COMPARE_CLEAR, "比較を空にする(&Z)", "武装比較ウィンドウの武装をすべて外す"},
      {CM_RANGE_CHART, "射程グラフ(&G)", "距離1～9の威力・命中率・期待ダメージのグラフを表示する／隠す"},
      {CM_SAVE_RANGE_CHART, "射程グラフを保存(&S)...", "射程グラフをPNGまたはSVGの画像ファイルに保存する"},
  };
  const HelpFile help = ParseHelpFile(ReadBytes(VK_SOURCE_HELP_FILE));
  QMenu* menu = OpenListMenu();
  ASSERT_NE(menu, nullptr);
  for (const Item& item : items) {
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->data().toUInt() == item.id) found = a;
    ASSERT_NE(found, nullptr) << item.id;
    EXPECT_EQ(found->text().toStdString(), item.text);
    menu->setActiveAction(found);
    EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), item.hint);
    EXPECT_NE(help.FindContext(item.id), nullptr) << item.id;
  }
  // Chosen from the menu, the first adds the weapon on the chosen line.
  for (QAction* a : menu->actions())
    if (a->data().toUInt() == CM_COMPARE_ADD) Trigger(a);
  QApplication::processEvents();
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1}));
  ASSERT_NE(c.CompareChild, nullptr);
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
  TVkClient& c = StartWith(6);
  for (int line : {0, 1, 2, 3, 4}) {
    Choose(line);
    ASSERT_TRUE(Run(CM_COMPARE_ADD)) << line;
  }
  EXPECT_EQ(Compared(), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(ComparisonShown(), TableOf({1, 2, 3, 4}));
  // A close request only minimises it; adding brings it back.
  c.CompareChild->GetHandle()->close();
  QApplication::processEvents();
  EXPECT_TRUE(c.CompareChild->IsIconic());
  Choose(5);
  ASSERT_TRUE(Run(CM_COMPARE_ADD));
  EXPECT_FALSE(c.CompareChild->IsIconic());
  EXPECT_EQ(Compared(), (std::vector<int16_t>{2, 3, 4, 5}));
  ASSERT_TRUE(Run(CM_COMPARE_CLEAR));
  EXPECT_EQ(ComparisonShown(), TableOf({}));
}

TEST_F(ExtrasTest, TheChartFollowsTheListsChoiceAndTheComparison) {
  TVkClient& c = StartWith(4);
  c.MoveWindow(0, 0, 800, 600);
  Choose(1);
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  ASSERT_NE(c.ChartChild, nullptr);
  EXPECT_TRUE(c.ChartChild->IsWindowVisible());
  c.ChartChild->MoveWindow(0, 0, 500, 400);
  QApplication::processEvents();
  EXPECT_EQ(c.ChartChoice, 1);
  const int w = c.ChartWnd->ClientWidth(), h = c.ChartWnd->ClientHeight();
  ASSERT_GT(w, 100);
  const std::string first = c.ChartWnd->PaintPng(w, h);
  Choose(3);
  EXPECT_EQ(c.ChartChoice, 3);
  EXPECT_NE(c.ChartWnd->PaintPng(w, h), first);
  // A refill selects no line: the chart keeps its weapon, as the details do.
  c.FillList();
  EXPECT_EQ(c.ChartChoice, 3);
  // The command and the close box hide it; the command shows it again.
  c.ChartChild->GetHandle()->close();
  QApplication::processEvents();
  EXPECT_FALSE(c.ChartChild->IsWindowVisible());
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  EXPECT_TRUE(c.ChartChild->IsWindowVisible());
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  EXPECT_FALSE(c.ChartChild->IsWindowVisible());
}

TEST_F(ExtrasTest, TheChartSavesAsPngOrSvgAtItsOwnSize) {
  TVkClient& c = StartWith(3);
  Choose(0);
  ASSERT_TRUE(Run(CM_COMPARE_ADD));
  Choose(2);
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  c.ChartChild->MoveWindow(0, 0, 520, 380);
  QApplication::processEvents();
  const int w = c.ChartWnd->ClientWidth(), h = c.ChartWnd->ClientHeight();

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
      EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), c.ChartWnd->PaintPicture(w, h));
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
    TVkClient& c = StartWith(5);
    for (int line : {3, 0}) {
      Choose(line);
      ASSERT_TRUE(Run(CM_COMPARE_ADD));
    }
    ASSERT_TRUE(Run(CM_RANGE_CHART));
    c.CompareChild->MoveWindow(10, 20, 400, 300);
    c.ChartChild->MoveWindow(30, 40, 500, 350);
    c.CompareChild->Show(SW_SHOWMINIMIZED);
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
  ASSERT_NE(c.CompareChild, nullptr);
  ASSERT_NE(c.ChartChild, nullptr);
  EXPECT_TRUE(c.CompareChild->IsIconic());
  const TRect r = c.ChartChild->GetNormalRect();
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
  EXPECT_EQ(Client().CompareChild, nullptr);
}

TEST_F(ExtrasTest, TilingLaysOutBothBesideTheCatalogAndPassesOverAHiddenChart) {
  TVkClient& c = StartWith(3);
  c.MoveWindow(0, 0, 900, 700);
  Choose(0);
  ASSERT_TRUE(Run(CM_COMPARE_ADD));
  ASSERT_TRUE(Run(CM_RANGE_CHART));
  ASSERT_TRUE(Run(CM_TILECHILDREN));
  const std::vector<TMDIChild*> all = {c.ListChild, c.DetailChild, c.CompareChild, c.ChartChild};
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
  const QRect chart = c.ChartChild->GetHandle()->geometry();
  ASSERT_TRUE(Run(CM_CASCADECHILDREN));
  EXPECT_EQ(c.ChartChild->GetHandle()->geometry(), chart);
  EXPECT_FALSE(c.ChartChild->IsWindowVisible());
  EXPECT_EQ(listed().size(), 3u);
}
