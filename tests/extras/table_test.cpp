// The table window 武装表 in the real program: its rows follow the list
// through every step, a header's click is the menus' sort, the search box
// narrows and makes a step, a copy is what vkcat table writes, and what it
// shows is kept in velko.ini.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include "base/profile.h"
#include "base/sjis.h"
#include "data/reader.h"
#include "platform/qt_text.h"
#include "resources/ids.h"
#include "selection/range_transfer.h"
#include "selection/step_chain.h"
#include "shell/settings.h"
#include "shell/table_window.h"
#include "shell/vk_windows.h"
#include "tests/cli/vkcat_call.h"
#include "tests/shell/shell_fixture.h"
#include "text/list_text.h"
#include "text/saved_lists.h"

namespace {

// Eight weapons whose prices, weights and powers all differ in order; three
// of them hold ビーム (one in its comment only, past a blank).
std::vector<TWeaponFields> Catalog() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(8);
  const char* names[] = {"ビームライフル", "ﾋﾞｰﾑｻｰﾍﾞﾙ",  "バズーカ", "アサルトライフル",
                         "ミサイルポッド", "ＢＬＡＤＥ", "シールド", "ガトリング"};
  for (int n = 0; n < 8; ++n) {
    TWeaponFields& w = weapons[static_cast<std::size_t>(n)];
    w.Name = Sjis(names[n]);
    w.Price = static_cast<int16_t>(1000 + 100 * ((n * 5) % 8));
    w.Weight = static_cast<int16_t>(20 + (n * 3) % 8);
    w.Power[1] = static_cast<int16_t>(50 * ((n * 7) % 8));
    w.Power[2] = static_cast<int16_t>(40 * ((n * 3) % 8));
    w.Comment = Sjis("試作品");
  }
  weapons[2].Comment = Sjis("対戦車用 対ビーム装甲");
  return weapons;
}

// What the list and the program keep after a step, for comparing two ways
// of taking it.
struct TListState {
  std::vector<std::string> Lines;
  std::string Key;
  std::string Chain;
  bool Undoable;
  int16_t Ascending;
  std::string Saved;
  bool operator==(const TListState&) const = default;
};

void PrintTo(const TListState& s, std::ostream* os) { *os << s.Chain << " / " << s.Key; }

}  // namespace

class TableTest : public ShellTest {
 protected:
  TVkClient& StartWith(const std::vector<TWeaponFields>& weapons = Catalog()) {
    data_ = WriteDataFile(work_.File("wepon.dat"), weapons);
    Start();
    Client().MoveWindow(0, 0, 1000, 700);
    return Client();
  }
  TTableWindow& Window() { return TTableWindow::Of(Client()); }
  // Shown from the list's context menu, the frame active again after it.
  void Open() {
    if (!Window().Shown()) Choose(CM_WEAPON_TABLE);
    Frame().GetHandle()->activateWindow();
    QApplication::processEvents();
  }
  QTableView* View() { return Window().Table()->GetHandle()->findChild<QTableView*>(); }
  QLineEdit* Search() { return Window().Table()->GetHandle()->findChild<QLineEdit*>(); }
  QHeaderView* Header() { return View()->horizontalHeader(); }
  void ClickHeader(int column) {
    const QPoint at(Header()->sectionViewportPosition(column) + Header()->sectionSize(column) / 2,
                    Header()->height() / 2);
    Answering([&] { QTest::mouseClick(Header()->viewport(), Qt::LeftButton, {}, at); });
    QApplication::processEvents();
  }
  // The records as the table shows them, and as the list does.
  std::vector<int16_t> Shown() { return Window().Rows(); }
  std::vector<int16_t> Listed() {
    std::vector<int16_t> records;
    for (int line = 0; line < Client().ListWnd->GetCount(); ++line) records.push_back(LineRecord[line]);
    return records;
  }
  std::string Cell(int row, int column) { return View()->model()->index(row, column).data().toString().toStdString(); }
  TListState State() {
    const std::string path = work_.File("names" + std::to_string(++saves_) + ".txt");
    Choose(CM_SAVE_NAME_LIST, {FileAnswer(QString::fromStdString(path))});
    return {drive_->ListLines(),
            Client().ListWnd->GetColumnHeader(),
            StepLines(ReplaySteps(CurrentChain())),
            Action(CM_UNDO_FILTER)->isEnabled(),
            RangeTransfer.SortAscending,
            ReadBytes(path)};
  }
  // Opens the headers' menu over a column as a right click does.
  QMenu* HeaderMenu(int column) {
    const QPoint at(Header()->sectionViewportPosition(column) + 4, Header()->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Header()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Header()->viewport(), &click);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  static QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  // The item chosen, and the window it opens answered.
  void ChooseItem(QMenu* menu, const QString& text, std::vector<Answer> answers = {}) {
    QAction* item = Item(menu, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    Answering(
        [&] {
          Trigger(item);
          QApplication::processEvents();
        },
        std::move(answers));
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
  }
  // Closes the program as its frame's close box does, velko.ini written.
  void Close() {
    ASSERT_TRUE(app_->CanClose());
    drive_->Stop();
  }

  std::string data_;
  int saves_ = 0;
};

TEST_F(TableTest, TheCommandShowsTheListsWeaponsInItsOrderThroughFiltersSortsAndUndo) {
  StartWith();
  EXPECT_EQ(Window().Frame(), nullptr);  // made on first use
  Open();
  ASSERT_NE(Window().Frame(), nullptr);
  EXPECT_EQ(DecodeSjis(Window().Frame()->GetWindowTextString()), "武装表");
  EXPECT_TRUE(Action(CM_WEAPON_TABLE)->isChecked());
  EXPECT_TRUE(View()->hasFocus());
  std::vector<std::string> titles;
  for (int c = 0; c < Window().Table()->GetColumnCount(); ++c)
    titles.push_back(DecodeSjis(Window().Table()->GetColumnTitle(c)));
  EXPECT_EQ(titles, (std::vector<std::string>{"番号", "武器名", "属性", "価格", "重量"}));
  EXPECT_EQ(Shown(), Listed());
  EXPECT_EQ(Cell(1, 1), "ﾋﾞｰﾑｻｰﾍﾞﾙ");
  EXPECT_EQ(Cell(1, 3), "1500");
  const auto alignment = [&](int column) {
    return View()->model()->index(0, column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(alignment(3), Qt::AlignRight);  // numbers
  EXPECT_EQ(alignment(1), Qt::AlignLeft);

  Choose(CM_FILTER_PRICE, {RangeAnswer("1200", "")});
  EXPECT_EQ(Shown(), Listed());
  EXPECT_EQ(Shown().size(), 6u);
  Choose(CM_SORT_WEIGHT);
  EXPECT_EQ(Shown(), Listed());
  Choose(CM_FILTER_ATTRIBUTE, {TickAnswer({IDC_ATTR_FIRST})});
  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(Shown(), Listed());
  EXPECT_EQ(Window().Table()->GetRowCount(), 6);
  Choose(CM_BACK_TO_ALL);
  EXPECT_EQ(Shown(), Listed());
  EXPECT_EQ(Shown().size(), 8u);

  // The command and the close box hide it; the command shows it again,
  // with what the list became meanwhile.
  Choose(CM_WEAPON_TABLE);
  EXPECT_FALSE(Window().Shown());
  Choose(CM_FILTER_PRICE, {RangeAnswer("1500", "")});
  Choose(CM_WEAPON_TABLE);
  EXPECT_EQ(Shown(), Listed());
  EXPECT_EQ(Shown().size(), 3u);
  Window().Frame()->GetHandle()->close();
  QApplication::processEvents();
  EXPECT_FALSE(Window().Shown());
  EXPECT_FALSE(Action(CM_WEAPON_TABLE)->isChecked());
}

// The same steps by header clicks in one run and by the menus in another
// leave the same list, key column, chain, undo, direction and saved list.
TEST_F(TableTest, AHeaderClickIsTheMenusSortAndASecondClickTurnsItRound) {
  StartWith();
  Choose(CM_FILTER_PRICE, {RangeAnswer("1100", "")});
  Open();
  Window().SetColumns({*ColumnNamed("ShownName"), *ColumnNamed("Price"), *ColumnNamed("Damage@2..3")});
  ClickHeader(1);
  const TListState ascending = State();
  EXPECT_EQ(Window().Table()->GetSortColumn(), 1);
  EXPECT_TRUE(Window().Table()->IsSortAscending());
  EXPECT_EQ(Shown(), Listed());
  ClickHeader(1);
  const TListState descending = State();
  EXPECT_EQ(Window().Table()->GetSortColumn(), 1);
  EXPECT_FALSE(Window().Table()->IsSortAscending());
  ClickHeader(2);  // over the column's distances, asking none
  const TListState damage = State();
  EXPECT_EQ(Window().Table()->GetSortColumn(), 2);
  EXPECT_FALSE(Window().Table()->IsSortAscending());
  Choose(CM_UNDO_FILTER);
  const TListState undone = State();
  EXPECT_EQ(Window().Table()->GetSortColumn(), -1);  // back in file order
  drive_->Stop();

  Start();
  Choose(CM_FILTER_PRICE, {RangeAnswer("1100", "")});
  Choose(CM_SORT_PRICE);
  EXPECT_EQ(State(), ascending);
  Choose(CM_SORT_DESCENDING);
  Choose(CM_SORT_PRICE);
  EXPECT_EQ(State(), descending);
  Choose(CM_SORT_DAMAGE, {RangeAnswer("2", "3")});
  EXPECT_EQ(State(), damage);
  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(State(), undone);
  EXPECT_NE(ascending.Lines, descending.Lines);
  EXPECT_NE(descending.Lines, damage.Lines);
}

TEST_F(TableTest, AColumnTheEngineCannotSortSortsTheTableAloneAndSaysSo) {
  StartWith();
  Open();
  Window().SetColumns({*ColumnNamed("Record"), *ColumnNamed("Price"), *ColumnNamed("Power3")});
  EXPECT_NE(DecodeSjis(Window().Table()->GetColumnTip(2)).find("表の中だけ"), std::string::npos);
  EXPECT_NE(DecodeSjis(Window().Table()->GetColumnTip(1)).find("武装リストを並び替え"), std::string::npos);
  const std::vector<std::string> lines = drive_->ListLines();
  ClickHeader(2);
  // Power 40 × ((n × 3) mod 8): 0, 3, 6, 1, 4, 7, 2, 5.
  EXPECT_EQ(Shown(), (std::vector<int16_t>{0, 3, 6, 1, 4, 7, 2, 5}));
  EXPECT_EQ(Window().Table()->GetSortColumn(), 2);
  ClickHeader(2);
  EXPECT_EQ(Shown(), (std::vector<int16_t>{5, 2, 7, 4, 1, 6, 3, 0}));
  EXPECT_FALSE(Window().Table()->IsSortAscending());
  EXPECT_EQ(drive_->ListLines(), lines);
  EXPECT_TRUE(CurrentChain().Empty());
  // A step refills the list, and the table takes its order again.
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("", "")});
  EXPECT_EQ(Shown(), Listed());
  EXPECT_EQ(Window().Table()->GetSortColumn(), -1);
}

TEST_F(TableTest, TheSearchNarrowsAsOneTypesAndEnterMakesOneUndoableStep) {
  StartWith();
  Open();
  const std::vector<std::string> lines = drive_->ListLines();
  Type(Search(), QStringLiteral("びーむ"));
  EXPECT_EQ(Shown(), (std::vector<int16_t>{0, 1, 2}));  // the third by its comment
  EXPECT_EQ(drive_->ListLines(), lines);
  EXPECT_FALSE(Action(CM_UNDO_FILTER)->isEnabled());
  QTest::keyClick(Search(), Qt::Key_Escape);
  EXPECT_TRUE(Search()->text().isEmpty());
  EXPECT_EQ(Shown(), Listed());

  Type(Search(), QStringLiteral("ＢＬａｄｅ"));
  EXPECT_EQ(Shown(), (std::vector<int16_t>{5}));
  QTest::keyClick(Search(), Qt::Key_Backspace);
  QTest::keyClick(Search(), Qt::Key_Backspace);
  QTest::keyClick(Search(), Qt::Key_Backspace);
  QTest::keyClick(Search(), Qt::Key_Backspace);
  QTest::keyClick(Search(), Qt::Key_Backspace);
  Type(Search(), QStringLiteral("ﾋﾞｰﾑ"));
  const std::vector<int16_t> found = Shown();
  Answering([&] { QTest::keyClick(Search(), Qt::Key_Return); });
  EXPECT_EQ(Listed(), found);
  EXPECT_EQ(Shown(), found);
  EXPECT_TRUE(Search()->text().isEmpty());
  EXPECT_EQ(StepLines(ReplaySteps(CurrentChain())), "--search ﾋﾞｰﾑ\n");
  EXPECT_EQ(DecodeSjis(ChainCaption(CurrentChain())), "検索「ﾋﾞｰﾑ」");
  ASSERT_TRUE(Action(CM_UNDO_FILTER)->isEnabled());
  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(drive_->ListLines(), lines);
  EXPECT_EQ(Shown(), Listed());
  // Enter on an empty box makes no step.
  Answering([&] { QTest::keyClick(Search(), Qt::Key_Return); });
  EXPECT_FALSE(Action(CM_UNDO_FILTER)->isEnabled());
  // The box holds what a search step holds, so a chain file of it reads back.
  Type(Search(), QString(70, QLatin1Char('x')));
  EXPECT_EQ(Search()->text().size(), 59);
}

// Copied with the keyboard after menu steps and a search typed, then made
// again by vkcat from the same steps and the table's column names.
TEST_F(TableTest, CtrlACtrlCCopiesWhatVkcatTableWritesForTheSameColumnsAndSteps) {
  StartWith();
  Choose(CM_DAMAGE_ATTACKS_DESTRUCTION);
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("", "26")});
  Choose(CM_SORT_DESCENDING);
  Choose(CM_SORT_WEIGHT);
  Open();
  // The columns changed through the headers' menu.
  ChooseItem(HeaderMenu(2), QStringLiteral("「属性」を外す(&R)"));
  ChooseItem(HeaderMenu(3), QStringLiteral("期待ダメージの列を加える(&E)..."), {RangeAnswer("1", "3")});
  QMenu* menu = HeaderMenu(0);
  ASSERT_NE(menu, nullptr);
  QAction* shown = Item(menu, QStringLiteral("列を表示(&S)"));
  ASSERT_NE(shown, nullptr);
  ChooseItem(shown->menu(), QStringLiteral("コメント（ファイル）"));
  std::string names;
  for (const TTableColumn& c : Window().Columns()) names += (names.empty() ? "" : ",") + ColumnName(c);
  EXPECT_EQ(names, "Record,ShownName,Price,Weight,ExpectedDamage@1..3,Comment");

  Type(Search(), QStringLiteral("らいふる"));
  View()->setFocus();
  QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
  const std::string copied = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(copied, Window().SelectedRowsText());
  // Ctrl+Ins copies the same rows through the edit command.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(View(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copied);
  drive_->Stop();

  const Outcome table = Vkcat({"table", data_, "--damage-mode", "3", "--filter", "weight=..26", "--descending",
                               "--sort", "weight", "--search", "らいふる", "--columns", names});
  ASSERT_EQ(table.Status, 0) << table.Err;
  EXPECT_EQ(copied, table.Out);
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 3);  // the header and two rifles
}

TEST_F(TableTest, TheTableFollowsTheListsChoiceAndTheListTheTables) {
  StartWith();
  Open();
  // The keyboard in the table chooses nothing until it moves.
  ASSERT_TRUE(View()->hasFocus());
  EXPECT_EQ(Client().ListWnd->GetSelIndex(), LB_ERR);
  Client().ListWnd->SetSelIndex(2);
  QApplication::processEvents();
  EXPECT_EQ(Window().Table()->GetCurrentRow(), 2);
  View()->setFocus();
  QTest::keyClick(View(), Qt::Key_Down);
  EXPECT_EQ(Client().ListWnd->GetSelIndex(), 3);
  EXPECT_NE(drive_->DetailText().find("アサルトライフル"), std::string::npos);
  QTest::keyClick(View(), Qt::Key_End);
  EXPECT_EQ(Client().ListWnd->GetSelIndex(), 7);
  QTest::keyClick(View(), Qt::Key_Home);
  EXPECT_EQ(Client().ListWnd->GetSelIndex(), 0);
  // A page is as many rows as the table shows.
  QTest::keyClick(View(), Qt::Key_PageDown);
  const int paged = Window().Table()->GetCurrentRow();
  EXPECT_GT(paged, 1);
  EXPECT_EQ(Client().ListWnd->GetSelIndex(), paged);
  QTest::keyClick(View(), Qt::Key_PageUp);
  EXPECT_EQ(Client().ListWnd->GetSelIndex(), 0);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(View()->model()->index(4, 1)).center());
  EXPECT_EQ(Client().ListWnd->GetSelIndex(), 4);
  // In the table's own order a row is still its weapon's line.
  Window().SetColumns({*ColumnNamed("Power3")});
  ClickHeader(0);
  Window().Table()->SetCurrentRow(0);
  QTest::keyClick(View(), Qt::Key_Down);
  EXPECT_EQ(Client().ListWnd->GetSelIndex(), 3);  // the second smallest power
}

// 別のデータを開く puts another catalog in place: the search goes through its
// names and comments, not those of the one before.
TEST_F(TableTest, AnotherCatalogInPlaceIsSearchedAfresh) {
  StartWith();
  Open();
  Type(Search(), QStringLiteral("ﾋﾞｰﾑ"));
  ASSERT_EQ(Shown(), (std::vector<int16_t>{0, 1, 2}));
  std::vector<TWeaponFields> reversed = Catalog();
  std::reverse(reversed.begin(), reversed.end());
  ASSERT_TRUE(Client().ReloadCatalog(ReadCatalog(WriteDataFile(work_.File("other.dat"), reversed))));
  EXPECT_EQ(Shown(), (std::vector<int16_t>{5, 6, 7}));
  EXPECT_EQ(Cell(2, 1), "ビームライフル");
}

TEST_F(TableTest, TheKeyboardReachesTheBoxTheHeadersAndTheRowsWithNamesToHear) {
  StartWith();
  Open();
  EXPECT_EQ(View()->accessibleName().toStdString(), "武装表");
  EXPECT_EQ(Search()->accessibleName().toStdString(), "検索（名前とコメント、Enterで抽出、Escで消す）");
  ASSERT_TRUE(View()->hasFocus());
  QTest::keyClick(View(), Qt::Key_Tab);
  EXPECT_TRUE(Search()->hasFocus());
  QTest::keyClick(Search(), Qt::Key_Tab);
  ASSERT_TRUE(Header()->hasFocus());
  for (int i = 0; i < 3; ++i) QTest::keyClick(Header(), Qt::Key_Right);
  EXPECT_EQ(Window().Table()->GetHeaderCursor(), 3);
  Answering([&] { QTest::keyClick(Header(), Qt::Key_Return); });
  EXPECT_EQ(StepLines(ReplaySteps(CurrentChain())), "--ascending\n--sort price\n");
  QTest::keyClick(Header(), Qt::Key_F10, Qt::ShiftModifier);
  QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(Item(menu, QStringLiteral("「価格」を外す(&R)")), nullptr);
  menu->close();
  QTest::keyClick(Header(), Qt::Key_Tab);
  EXPECT_TRUE(View()->hasFocus());
  QTest::keyClick(View(), Qt::Key_Backtab);
  EXPECT_TRUE(Header()->hasFocus());
}

// The table is in the display font when it opens, and takes a font chosen
// later, its rows as high as the font's lines.
TEST_F(TableTest, TheTableTakesTheDisplayFontAndAFontChosenLater) {
  StartWith();
  Open();
  EXPECT_EQ(View()->font(), Client().DisplayFont->Font());
  const int before = View()->font().pixelSize();
  const int chosen = before == 28 ? 32 : 28;
  AnswerModal([&] { app_->RouteCommand(CM_FONT); },
              [chosen](QWidget* w) {
                auto* dialog = qobject_cast<QDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                auto* sizes = dialog->findChild<QListWidget*>(QStringLiteral("sizeList"));
                ASSERT_NE(sizes, nullptr);
                const QList<QListWidgetItem*> found = sizes->findItems(QString::number(chosen), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                sizes->setCurrentItem(found[0]);
                dialog->accept();
              });
  QApplication::processEvents();
  EXPECT_EQ(Client().DisplayFont->Font().pixelSize(), chosen);
  EXPECT_EQ(View()->font(), Client().DisplayFont->Font());
  EXPECT_EQ(Search()->font(), Client().DisplayFont->Font());
  EXPECT_EQ(View()->verticalHeader()->defaultSectionSize(), View()->fontMetrics().height() + 4);
}

TEST_F(TableTest, ColumnsTheirOrderWidthsDistancesAndPlaceAreKeptAcrossARestart) {
  StartWith();
  Open();
  Window().SetColumns({*ColumnNamed("Record"), *ColumnNamed("Damage@2..4"), *ColumnNamed("ShownName")});
  Window().MoveColumn(2, 1);
  Header()->resizeSection(2, 123);
  Window().Frame()->MoveWindow(40, 30, 500, 300);
  const TRect placed = Window().Frame()->GetNormalRect();
  Close();
  EXPECT_EQ(Setting("Extras", "Table"), "1");
  EXPECT_EQ(Setting("Extras", "TableColumns"), "Record,ShownName,Damage@2..4");
  EXPECT_EQ(Setting("Extras", "TableWidths").substr(Setting("Extras", "TableWidths").rfind(' ') + 1), "123");

  Start();
  ASSERT_TRUE(Window().Shown());
  // The table's keys were read in the start's one pass.
  EXPECT_EQ(SettingsReadPasses(), 1u);
  std::string names;
  for (const TTableColumn& c : Window().Columns()) names += ColumnName(c) + ",";
  EXPECT_EQ(names, "Record,ShownName,Damage@2..4,");
  EXPECT_EQ(Window().Table()->GetColumnWidth(2), 123);
  EXPECT_EQ(Window().Frame()->GetNormalRect().left, placed.left);
  EXPECT_EQ(Window().Frame()->GetNormalRect().Width(), placed.Width());
  EXPECT_EQ(Shown(), Listed());
  // Hidden at the end, it stays hidden; names no longer known are passed over.
  Choose(CM_WEAPON_TABLE);
  Close();
  EXPECT_EQ(Setting("Extras", "Table"), "0");
  WritePrivateProfileString("Extras", "TableColumns", "Colour,Price", "velko.ini");
  Start();
  EXPECT_EQ(Window().Frame(), nullptr);
  Open();
  ASSERT_EQ(Window().Columns().size(), 1u);
  EXPECT_EQ(ColumnName(Window().Columns()[0]), "Price");
}
