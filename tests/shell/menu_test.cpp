// The menu bar, built from menu 100, item by item against the program's
// table of texts, ids, hints and initial gray state; the accelerators.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "base/sjis.h"
#include "platform/commands.h"
#include "platform/module.h"
#include "platform/xpm.h"
#include "resources/ids.h"
#include "resources/velko_module.h"
#include "selection/keys.h"
#include "shell/addition.h"
#include "shell/key_commands.h"
#include "shell/program.h"
#include "tests/shell/shell_fixture.h"

namespace {
// depth, id (0: popup, -1: separator), text, hint, grayed at first
struct Item {
  // 0 is a title on the bar, 1 an item of its popup, 2 an item of a popup inside that one.
  int Depth;
  int Id;
  // As Qt holds it: & stands before the mnemonic, and a tab parts the text from the key shown at
  // the right.
  const char* Text;
  const char* Hint;
  // Only the copy item sets this; the rows that leave it out expect an enabled item.
  bool Grayed = false;
};

// The rows stand in depth-first order, each popup directly before its items, because the test
// compares them with Flatten's output by position. A new menu item needs its row at the same
// place. Half-width and full-width letters differ in the comparison.
const Item kMenu[] = {
    {0, 0, "ﾌｧｲﾙ(&F)", ""},
    {1, 24332, "武装ﾃﾞｰﾀを開く(&O)...", "武装データのファイルを指定"},
    {1, -1, "", ""},
    {1, 24310, "終了(&X)\tAlt+F4", "このプログラムを終了する"},
    {0, 0, "編集(&E)", ""},
    {1, 24323, "コピー(&C)\tCtrl+Ins", "選択範囲をクリップボードへコピーする", true},
    {1, -1, "", ""},
    {1, 101, "武装名リスト保存(&L)", "武装名リストをテキスト保存する"},
    {1, 102, "武装詳細リスト保存(&D)", "武装リストに選択されている武装の詳細を保存する"},
    {0, 0, "抽出(&X)", ""},
    {1, 200, "名前の先頭文字(&N)", "文字の範囲を指定して武装を絞り込む"},
    {1, 203, "名前に含まれる文字列(&M)", "指定した文字列を含む名前の武装を選択する"},
    {1, 201, "武装の価格(&P)", "武装の価格を指定して絞り込む"},
    {1, 202, "武装の重量(&W)", "武装の重さを絞り込む"},
    {1, -1, "", ""},
    {1, 0, "攻撃に関して...(&T)", ""},
    {2, 216, "ダメージ(&P)", "指定レンジのダメージ量を指定して絞り込む"},
    {2, 217, "命中率(&R)", "指定レンジの命中率を指定して絞り込む"},
    {2, 204, "破壊力(&D)", "破壊力を絞り込む"},
    {2, 205, "攻撃回数(&T)", "攻撃可能な回数の絞り込み"},
    {2, 206, "総弾数(&A)", "武装の装備する弾数で絞り込む"},
    {1, 0, "防御に関して...(&D)", ""},
    {2, 207, "防御率(&D)", "防御率を指定して絞り込む"},
    {2, 208, "被弾率(&H)", "武装の被弾率を指定して絞り込む"},
    {2, 209, "装甲値(&A)", "装甲値を指定して絞り込む"},
    {2, 210, "誘爆率(&E)", "誘爆率を指定して絞り込む"},
    {1, 0, "性能低下に関して..(&L)", ""},
    {2, 211, "攻撃低下率(&A)", "攻撃低下率を指定して絞り込む"},
    {2, 212, "回避低下率(&E)", "回避低下率を指定して絞り込む"},
    {2, 213, "移動低下率(&M)", "移動低下率を指定して絞り込む"},
    {2, 214, "ｺﾝﾋﾟｭｰﾀ低下率(&C)", "コンピュータ低下率を指定して絞り込む"},
    {2, 215, "ｾﾝｻｰ低下率(&S)", "センサー低下率を指定して絞り込む"},
    {1, -1, "", ""},
    {1, 250, "装備する位置(&L)", "装備する位置を指定して絞り込む"},
    {1, 251, "武装の属性(&A)", "属性を指定して絞り込む"},
    {1, -1, "", ""},
    {1, 280, "元に戻す(&U)", "抽出を１段階元に戻す"},
    {1, 281, "全ての抽出を取消す(&R)", "武装ファイルを読み込んだ状態に戻す"},
    {0, 0, "ｿｰﾄ(&S)", ""},
    {1, 300, "名前の先頭文字(&N)", "名前のコード順に並び替える"},
    {1, 301, "武装の価格(&P)", "武装の価格順に並び替える"},
    {1, 302, "武装の重量(&W)", "武装の重さ順に並び替える"},
    {1, -1, "", ""},
    {1, 0, "攻撃に関して...(&T)", ""},
    {2, 315, "ダメージ(&P)", "指定レンジのダメージ量順に並び替える"},
    {2, 316, "命中率(&R)", "指定レンジの命中率順に並び替える"},
    {2, 303, "破壊力(&D)", "破壊力順に並び替える"},
    {2, 304, "攻撃回数(&T)", "攻撃可能な回数順に並び替える"},
    {2, 305, "総弾数(&A)", "武装の装備する弾数順に並び替える"},
    {1, 0, "防御に関して...(&D)", ""},
    {2, 306, "防御率(&D)", "防御率順に並び替える"},
    {2, 307, "被弾率(&H)", "武装の被弾率順に並び替える"},
    {2, 308, "装甲値(&A)", "装甲値順に並び替える"},
    {2, 309, "誘爆率(&E)", "誘爆率順に並び替える"},
    {1, 0, "性能低下に関して..(&L)", ""},
    {2, 310, "攻撃低下率(&A)", "攻撃低下率順に並び替える"},
    {2, 311, "回避低下率(&E)", "回避低下率順に並び替える"},
    {2, 312, "移動低下率(&M)", "移動低下率順に並び替える"},
    {2, 313, "ｺﾝﾋﾟｭｰﾀ低下率(&C)", "コンピュータ低下率順に並び替える"},
    {2, 314, "ｾﾝｻｰ低下率(&S)", "センサー低下率順に並び替える"},
    {0, 0, "ｳｨﾝﾄﾞｳ(&W)", ""},
    {1, 24361, "重ねて表示(&C)", "開いているウィンドウを重ねて表示"},
    {1, 24362, "並べて表示(&T)", "開いているウィンドウを並べて表示"},
    {1, 24364, "アイコンの整列(&I)", "下端のアイコン化されたウィンドウを整列する"},
    {0, 0, "ｵﾌﾟｼｮﾝ(&O)", ""},
    {1, 0, "ソート(&S)", ""},
    {2, 400, "昇順にする(&U)", "並び替えの順番を昇順にする"},
    {2, 401, "降順にする(&D)", "並び替えの順番を降順にする"},
    {1, 0, "有効ﾀﾞﾒｰｼﾞ計算(&D)", ""},
    {2, 411, "単発・威力のみ(&1)", "ダメージ計算を（単発の威力）とする"},
    {2, 412, "単発・威力・破壊力(&2)", "ダメージ計算を（威力×破壊力）とする"},
    {2, 413, "同時攻撃・威力のみ(&3)", "ダメージ計算を（威力×同時攻撃回数）とする"},
    {2, 414, "同時攻撃・威力・破壊力(&4)", "ダメージ計算を（威力×同時攻撃回数×破壊力）とする"},
    {2, 415, "オート・威力のみ(&5)", "ダメージ計算を（威力×オート攻撃回数）とする"},
    {2, 416, "オート・威力・破壊力(&6)", "ダメージ計算を（威力×オート攻撃回数×破壊力）とする"},
    {1, -1, "", ""},
    {1, 420, "フォント指定(&F)", "表示に使用するフォントを設定する"},
    {0, 0, "ﾍﾙﾌﾟ(&H)", ""},
    {1, 2002, "目次(&C)", "ヘルプシステムの内容一覧を表示"},
    {1, 2001, "ヘルプの使い方(&U)", "ヘルプシテスムの使い方に関する情報を表示"},
    {1, -1, "", ""},
    {1, 2009, "武装カタログについて(&A)...", "このアプリケーションについて"},
};

struct Found {
  int Depth;
  QAction* Action;
  // The menu whose highlight reaches the action; null for the titles, which sit on the bar itself.
  QMenu* Owner;
};

// Walks in pre-order: an action is added before the items of its popup, which go one level deeper
// with that popup as owner. This is the order of kMenu, so entry i of both belongs together.
void Flatten(const QList<QAction*>& actions, int depth, QMenu* owner, std::vector<Found>& out) {
  for (QAction* a : actions) {
    out.push_back({depth, a, owner});
    if (a->menu()) Flatten(a->menu()->actions(), depth + 1, a->menu(), out);
  }
}

std::string Utf8(const QString& s) { return s.toStdString(); }
}  // namespace

TEST_F(ShellTest, MenuBarMatchesTheMenuTableItemByItem) {
  Start();
  std::vector<Found> found;
  Flatten(Frame().GetMenuBar()->actions(), 0, nullptr, found);
  // The loop indexes kMenu with positions of found, so unequal sizes have to stop the test here,
  // before it could read past the table.
  ASSERT_EQ(found.size(), std::size(kMenu));
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Item& want = kMenu[i];
    const Found& got = found[i];
    SCOPED_TRACE(std::string("entry ") + std::to_string(i) + " " + want.Text);
    EXPECT_EQ(got.Depth, want.Depth);
    // A separator has neither text, id nor hint to compare, only its place and depth.
    if (want.Id == -1) {
      EXPECT_TRUE(got.Action->isSeparator());
      continue;
    }
    EXPECT_EQ(Utf8(got.Action->text()), want.Text);
    // A popup carries no command, so beyond its text it only has to own a menu.
    if (want.Id == 0) {
      EXPECT_NE(got.Action->menu(), nullptr);
      continue;
    }
    EXPECT_EQ(got.Action->data().toInt(), want.Id);
    // As the resource has it, before any enabler has run.
    EXPECT_EQ(!got.Action->isEnabled(), want.Grayed);
    // Highlighting the item, as the keyboard does, shows its hint.
    Frame().GetStatusBar()->SetText("");
    // The status bar was emptied just before, so the previous item's hint cannot pass for this
    // one's. Owner is not null here: the depth 0 rows are popups and have left the loop above.
    got.Owner->setActiveAction(got.Action);
    EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), want.Hint);
  }
}

TEST_F(ShellTest, HintsClearWhenAPopupIsHighlighted) {
  Start();
  QMenu* file = Frame().GetMenuBar()->actions()[0]->menu();
  file->setActiveAction(file->actions()[0]);
  // Makes sure there is a hint to clear; otherwise the last check would pass even if the highlight
  // did nothing.
  EXPECT_FALSE(Frame().GetStatusBar()->GetText().empty());
  QMenu* filters = Frame().GetMenuBar()->actions()[2]->menu();
  // Separators count as actions: four commands take 0 to 3, the separator 4, and the first popup
  // 5.
  filters->setActiveAction(filters->actions()[5]);  // "攻撃に関して...(&T)"
  EXPECT_EQ(Frame().GetStatusBar()->GetText(), "");
}

TEST(Resources, EveryTextOfTheModuleConvertsToShiftJis) {
  // This module joins the resources with what the additions bring, so the loops below cover the
  // texts of both.
  const TModule& m = ProgramModule();
  for (const TStringEntry& s : m.Strings) EXPECT_TRUE(EncodeSjis(s.Text).Ok) << s.Id;
  for (const TMenuResource& menu : m.Menus)
    for (const TMenuEntry& e : menu.Entries)
      if (e.Text) {
        // An entry without text has a null pointer here and is skipped.
        EXPECT_TRUE(EncodeSjis(e.Text).Ok) << e.Text;
      }
  // LoadString hands back the raw pattern in Shift-JIS; the %s is still to be filled in by its
  // user.
  EXPECT_EQ(m.LoadString(IDS_CANNOT_READ_FILE), Sjis("ファイル %s を読むことができません。"));
  EXPECT_EQ(m.LoadString(IDS_ABOUT_PROGRAM), Sjis("プログラムについての情報"));
  // These three are asserted because the loop below reads through the pointers.
  ASSERT_NE(m.FindIcon(IDI_FRAME), nullptr);
  ASSERT_NE(m.FindIcon(IDI_CATALOG), nullptr);
  ASSERT_NE(m.FindCursor(IDCUR_CONTEXT_HELP), nullptr);
  // Each picture reads as Qt reads it.
  for (const char* const* xpm :
       {m.FindIcon(IDI_FRAME)->Xpm, m.FindIcon(IDI_CATALOG)->Xpm, m.FindCursor(IDCUR_CONTEXT_HELP)->Xpm}) {
    const QImage ours = ReadXpm(xpm);
    // The first string of an XPM is its header with the size, which makes a failure easy to place.
    ASSERT_EQ(ours.size(), QSize(32, 32)) << xpm[0];
    // Both sides are brought to one pixel format, since QImage takes pictures of different formats
    // as unequal even when they look alike.
    EXPECT_EQ(ours.convertToFormat(QImage::Format_ARGB32), QImage(xpm).convertToFormat(QImage::Format_ARGB32));
  }
}

TEST(Resources, AcceleratorTableHundred) {
  struct Want {
    // The modifiers that must be held, as FSHIFT, FCONTROL and FALT bits; 0 asks for the bare key.
    uint8_t Mods;
    uint16_t Key;
    unsigned Id;
  };
  const Want want[] = {{0, VK_DELETE, 24325},      {FSHIFT, VK_DELETE, 24322},   {FCONTROL, VK_INSERT, 24323},
                       {FSHIFT, VK_INSERT, 24324}, {FCONTROL, VK_DELETE, 24326}, {FALT, VK_BACK, 24321},
                       {0, VK_F3, 24353}};
  const TAccelResource* table = VelkoModule().FindAccelerators(IDA_MAIN);
  ASSERT_NE(table, nullptr);
  // Position matters below, so the table has to hold exactly these entries in this order.
  ASSERT_EQ(table->Entries.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    // Only the three modifier bits are compared; whatever else Flags carries is masked out.
    EXPECT_EQ(table->Entries[i].Flags & (FSHIFT | FCONTROL | FALT), want[i].Mods) << i;
    EXPECT_EQ(table->Entries[i].Key, want[i].Key) << i;
    EXPECT_EQ(table->Entries[i].Id, want[i].Id) << i;
  }
}

// The start makes the titles only; the first opening of a popup makes its
// items, as the table has them, with their hints.
TEST_F(ShellTest, APopupGetsItsItemsAsItFirstOpens) {
  Start();
  // Taken from the QMainWindow and not through GetMenuBar(): the tests that use GetMenuBar() find
  // a popup's items without opening it, so that route would spoil the check for an empty popup
  // below.
  QMenuBar* bar = static_cast<QMainWindow*>(Frame().GetHandle())->menuBar();
  // One action for each depth 0 row of kMenu.
  ASSERT_EQ(bar->actions().size(), 7);
  QMenu* filters = bar->actions()[2]->menu();
  ASSERT_TRUE(filters->actions().isEmpty());
  // Activating a title on the bar opens its popup, as a click would, and the items are made on
  // that occasion.
  bar->setActiveAction(bar->actions()[2]);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(filters));
  std::vector<std::string> want, got;
  const Item* item =
      std::find_if(std::begin(kMenu), std::end(kMenu), [](const Item& i) { return std::string(i.Text) == "抽出(&X)"; });
  // Starts behind the title and stops at the next depth 0 row. Only depth 1 is collected: 14 of
  // the 28 rows, among them three separators, whose empty text matches that of Qt's separator
  // actions. The depth 2 rows belong to the inner popups.
  for (++item; item != std::end(kMenu) && item->Depth > 0; ++item)
    if (item->Depth == 1) want.push_back(item->Text);
  for (QAction* a : filters->actions()) {
    got.push_back(Utf8(a->text()));
    if (a->menu()) {
      // The inner popups have to be filled together with their parent, although none of them has
      // been opened yet.
      EXPECT_FALSE(a->menu()->actions().isEmpty()) << Utf8(a->text());
    }
  }
  EXPECT_EQ(got, want);
  // With nothing highlighted yet, Down goes to the first item.
  QTest::keyClick(filters->windowHandle(), Qt::Key_Down);
  EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), "文字の範囲を指定して武装を絞り込む");
  // Closes the popup, so that it does not stay open and take the keys when the test ends.
  QTest::keyClick(filters->windowHandle(), Qt::Key_Escape);
}

TEST_F(ShellTest, KeyboardHighlightInAnOpenMenuShowsItsHint) {
  Start();
  QMenu* file = Frame().GetMenuBar()->actions()[0]->menu();
  Frame().GetMenuBar()->setActiveAction(Frame().GetMenuBar()->actions()[0]);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  QTest::keyClick(file->windowHandle(), Qt::Key_Down);
  // Qt steps over the separator, so the second Down lands on the exit item, the third action of
  // the menu.
  QTest::keyClick(file->windowHandle(), Qt::Key_Down);
  ASSERT_EQ(file->activeAction(), Frame().FindMenuAction(CM_EXIT));
  EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), "このプログラムを終了する");
  QTest::keyClick(file->windowHandle(), Qt::Key_Escape);
}

// Each command of menu 100, of the list window's context menu and of the
// additions' windows' own is carried out by exactly one row of the
// program's tables (the client's, then the application's), or by the window
// library; each row's rule answers for its ids.
TEST_F(ShellTest, EveryMenuCommandHasOneRowOnTheRoutingChainWithItsRule) {
  Start();
  // These commands must have no row in either table. One that the program takes over has to leave
  // this set when it gets its row.
  const std::set<unsigned> library = {CM_EXIT, CM_EDITCOPY, CM_CASCADECHILDREN, CM_TILECHILDREN, CM_ARRANGEICONS};
  std::set<unsigned> in_menu;
  // A further menu has to be listed here, or its commands go unchecked and any rows it has are
  // reported below as having no item.
  std::vector<unsigned> menus = {IDM_MAIN, IDM_LIST_CONTEXT};
  for (const TWindowMenu& menu : AdditionWindowMenus()) menus.push_back(menu.Id);
  for (unsigned menu_id : menus) {
    const TMenuResource* menu = ProgramModule().FindMenu(menu_id);
    ASSERT_NE(menu, nullptr) << menu_id;
    for (const TMenuEntry& entry : menu->Entries) {
      // An entry with id 0 is no command, so no row is expected for it.
      if (entry.Id == 0) continue;
      // Kept for the opposite check below, from row to menu; an id offered by several menus is
      // held once.
      in_menu.insert(entry.Id);
      // The sum over both tables has to be 1, so an id that each table answers once is caught just
      // like one that nobody answers.
      const int rows = TVkClient::Commands().RowsFor(entry.Id) + TVelko::Commands().RowsFor(entry.Id);
      EXPECT_EQ(rows, library.count(entry.Id) ? 0 : 1) << entry.Id;
    }
  }
  // Generic because the two tables act on owners of different types. It closes the circle: the
  // loop above finds commands without a row, this one rows without a command.
  const auto check_rules = [&](const auto& table, auto& owner) {
    for (unsigned id : table.Ids()) {
      EXPECT_TRUE(in_menu.count(id)) << id << " has a row but no menu item";
      // A fresh enabler for each id, so that a handled mark from the rule before cannot carry
      // over.
      TCommandEnabler ce(id);
      ASSERT_TRUE(table.Enable(owner, ce)) << id;
      EXPECT_TRUE(ce.GetHandled()) << id << ": its rule said nothing";
    }
  };
  check_rules(TVkClient::Commands(), Client());
  check_rules(TVelko::Commands(), *app_);
}

// The additions' table, row by row: an id of the program's own range, once;
// a hint, the module's string of that id; one mnemonic, which no other item
// of the context menu has; its group in one run, so that separators stand
// between groups only; and exactly one route, the row's, whose rule answers.
TEST_F(ShellTest, EveryAdditionRowHasItsIdHintMnemonicAndRoute) {
  Start();
  // Shared by all menus, unlike the mnemonics and groups, which start anew for each one.
  std::set<unsigned> ids;
  // The list's context menu first, then each window's own: a mnemonic and a
  // group are unique within their menu.
  std::vector<std::vector<const TAdditionCommand*>> menus(1);
  // All families go into the one list at index 0, because together they fill a single context menu
  // and must not clash there.
  for (std::span<const TAdditionCommand> family : AdditionFamilies())
    for (const TAdditionCommand& row : family) menus[0].push_back(&row);
  for (const TWindowMenu& menu : AdditionWindowMenus()) {
    menus.emplace_back();
    for (const TAdditionCommand& row : menu.Rows) menus.back().push_back(&row);
  }
  std::set<const TAdditionCommand*> rows;  // a window may offer a family's own rows again
  for (const std::vector<const TAdditionCommand*>& menu : menus) {
    std::set<std::string> mnemonics, groups;
    std::string group;
    for (const TAdditionCommand* row_in_menu : menu) {
      const TAdditionCommand& row = *row_in_menu;
      SCOPED_TRACE(std::to_string(row.Id) + " " + row.Text);
      EXPECT_GE(row.Id, 700u);
      EXPECT_LE(row.Id, 799u);
      // Rows are told apart by address. The same row offered in a second menu passes, while
      // another row object with an id already used fails.
      if (rows.insert(&row).second) {
        EXPECT_TRUE(ids.insert(row.Id).second) << "a second row for the id";
      }
      EXPECT_TRUE(EncodeSjis(row.Hint).Ok);
      EXPECT_GT(std::string_view(row.Hint).size(), 0u);
      EXPECT_EQ(ProgramModule().LoadString(row.Id), Sjis(row.Hint));
      const std::string_view text = row.Text;
      const std::size_t amp = text.find('&');
      ASSERT_NE(amp, std::string_view::npos) << "no mnemonic";
      // An & at the very end has no letter behind it, and the text is read at amp + 1 below.
      ASSERT_LT(amp + 1, text.size());
      // A doubled && would be refused as well, so these texts cannot show a literal ampersand.
      EXPECT_EQ(text.find('&', amp + 1), std::string_view::npos) << "two mnemonics";
      // Upper case makes &a and &A clash, since the keyboard does not tell them apart. The cast
      // matters because toupper is undefined for negative values. Only one byte is taken, so the
      // mnemonic is expected to be a single-byte letter.
      const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(text[amp + 1])));
      EXPECT_TRUE(mnemonics.insert(std::string(1, key)).second) << "mnemonic " << key << " taken";
      // A group is recorded only where it changes. A, A, B gives two entries and passes; in A, B,
      // A the third row finds A already recorded, which means that the group is split.
      if (row.Group != group) {
        EXPECT_TRUE(groups.insert(row.Group).second) << "group " << row.Group << " split";
      }
      group = row.Group;
      EXPECT_EQ(TVkClient::Commands().RowsFor(row.Id) + TVelko::Commands().RowsFor(row.Id), 1);
      TCommandEnabler ce(row.Id);
      // Only the client's table is asked, so a row routed by the application's table would pass
      // the count above and fail here.
      ASSERT_TRUE(TVkClient::Commands().Enable(Client(), ce));
      EXPECT_TRUE(ce.GetHandled());
    }
  }
  // Lower bounds against an empty table, with which the loops above would pass without checking
  // anything. A new row or window does not upset them.
  EXPECT_GE(ids.size(), 11u);
  EXPECT_GE(menus.size(), 2u);
  // The resources keep menu 100 alone; the program adds the rest.
  EXPECT_EQ(VelkoModule().FindMenu(IDM_LIST_CONTEXT), nullptr);
  // The hints of the additions are found in ProgramModule() but not in the resources' own string
  // table.
  EXPECT_EQ(VelkoModule().FindString(CM_SHOW_KEY_COLUMN), nullptr);
}

// The shell's map from menu ids to the engine's keys: each filter and sort
// command reaches the key its menu text names.
TEST(KeyCommands, EachFilterAndSortCommandReachesItsKey) {
  struct Row {
    unsigned Filter, Sort;
    const char* Label;  // the range dialog's caption of the key
  };
  const Row rows[] = {
      {CM_FILTER_PRICE, CM_SORT_PRICE, "価格"},
      {CM_FILTER_WEIGHT, CM_SORT_WEIGHT, "重量"},
      {CM_FILTER_DESTRUCTION, CM_SORT_DESTRUCTION, "破壊力"},
      {CM_FILTER_ATTACKS, CM_SORT_ATTACKS, "攻撃回数"},
      {CM_FILTER_ROUNDS, CM_SORT_ROUNDS, "総弾数"},
      {CM_FILTER_DEFENCE, CM_SORT_DEFENCE, "防御率"},
      {CM_FILTER_HIT_TAKEN, CM_SORT_HIT_TAKEN, "被弾率"},
      {CM_FILTER_ARMOUR, CM_SORT_ARMOUR, "装甲値"},
      {CM_FILTER_INDUCTION, CM_SORT_INDUCTION, "誘爆率"},
      {CM_FILTER_ATTACK_DOWN, CM_SORT_ATTACK_DOWN, "攻撃低下率"},
      {CM_FILTER_EVASION_DOWN, CM_SORT_EVASION_DOWN, "回避低下率"},
      {CM_FILTER_MOVE_DOWN, CM_SORT_MOVE_DOWN, "移動低下率"},
      {CM_FILTER_COMPUTER_DOWN, CM_SORT_COMPUTER_DOWN, "ｺﾝﾋﾟｭｰﾀ低下率"},
      {CM_FILTER_SENSOR_DOWN, CM_SORT_SENSOR_DOWN, "ｾﾝｻｰ低下率"},
      {CM_FILTER_DAMAGE, CM_SORT_DAMAGE, "威力の合計値"},
      {CM_FILTER_HIT_RATE, CM_SORT_HIT_RATE, "命中率の合計値"},
  };
  for (const Row& row : rows) {
    // The key is reached from the filter id first, and its caption is then looked up through
    // LabelIndex, so a wrong index shows as a wrong label. The captions are stored in Shift-JIS.
    const TNumericKey* key = FilterKeyOf(row.Filter);
    ASSERT_NE(key, nullptr) << row.Label;
    EXPECT_EQ(DecodeSjis(RangeLabels[key->LabelIndex].str()), row.Label);
    ASSERT_NE(SortKeyOf(row.Sort), nullptr) << row.Label;
    // Compared by address: the filter and the sort command have to share one key object, not two
    // with equal contents.
    EXPECT_EQ(SortKeyOf(row.Sort)->Key, key) << row.Label;
    // The way back from key to command has to be the inverse of the way there, for the filter and
    // the sort alike.
    EXPECT_EQ(FilterCommandOf(*key), row.Filter);
    EXPECT_EQ(SortCommandOf(*SortKeyOf(row.Sort)), row.Sort);
  }
  // Sorting by name has an entry of its own, but one without a numeric key, so users of SortKeyOf
  // have to expect a null Key.
  EXPECT_EQ(SortKeyOf(CM_SORT_NAME)->Key, nullptr);
  // The name filter has no numeric key at all, and a sort id is not accepted as a filter id: both
  // give null.
  EXPECT_EQ(FilterKeyOf(CM_FILTER_NAME_CONTAINS), nullptr);
  EXPECT_EQ(FilterKeyOf(CM_SORT_PRICE), nullptr);
}

// The menu bar from the keyboard: F10 or Alt alone highlights its first
// title with no menu open, Escape lets go; a letter two items share moves
// between them without opening either, and Enter chooses.
TEST_F(ShellTest, F10AndALoneAltSelectTheMenuBar) {
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(2));
  Start();
  QMenuBar* bar = Frame().GetMenuBar();
  QWindow* w = Frame().GetHandle()->windowHandle();
  // Plays a chord: every key goes down in the order given and comes up in reverse, so the first
  // one is held the longest.
  const auto press = [&](const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& keys) {
    for (auto [key, mods] : keys) QTest::keyPress(w, key, mods);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) QTest::keyRelease(w, it->first, it->second);
    QApplication::processEvents();
  };
  // Pass 0 uses F10, pass 1 Alt alone; both have to end in the same state.
  for (int way = 0; way < 2; ++way) {
    if (way == 0)
      QTest::keyClick(w, Qt::Key_F10);
    else
      press({{Qt::Key_Alt, Qt::AltModifier}});
    EXPECT_EQ(bar->activeAction(), bar->actions()[0]) << way;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << way;
    // Sent to the bar itself, which is active now. It also clears the highlight, so the second
    // pass starts from nothing selected.
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr) << way;
  }
  // Alt with another key between is no lone Alt.
  press({{Qt::Key_Alt, Qt::AltModifier}, {Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier}});
  // Alt went down first and came up last, just as when struck alone; only the Shift between the
  // two tells the cases apart.
  EXPECT_EQ(bar->activeAction(), nullptr);
}

TEST_F(ShellTest, ALetterTwoItemsShareMovesBetweenThemAndEnterChooses) {
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(2));
  Start();
  QMenu* filters = Frame().GetMenuBar()->actions()[2]->menu();
  Frame().GetMenuBar()->setActiveAction(Frame().GetMenuBar()->actions()[2]);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(filters));
  QAction* lowering = nullptr;
  // Two items of this menu have the letter L, but only one of them owns a popup, so the test for
  // menu() singles it out.
  for (QAction* a : filters->actions())
    if (a->menu() && a->text().endsWith(QStringLiteral("(&L)"))) lowering = a;
  ASSERT_NE(lowering, nullptr);
  QTest::keyClick(filters->windowHandle(), Qt::Key_L);
  EXPECT_EQ(filters->activeAction(), lowering);
  // A letter that belongs to one item alone would choose it at once; a shared one may only move
  // the highlight.
  EXPECT_FALSE(lowering->menu()->isVisible());
  QTest::keyClick(filters->windowHandle(), Qt::Key_L);
  EXPECT_EQ(filters->activeAction(), Frame().FindMenuAction(CM_FILTER_PLACE));
  QTest::keyClick(filters->windowHandle(), Qt::Key_L);
  EXPECT_EQ(filters->activeAction(), lowering);
  // The highlight went popup, place item, popup; this fourth L puts it back on the place item,
  // which is what Enter then has to choose.
  QTest::keyClick(filters->windowHandle(), Qt::Key_L);
  // Enter chooses: the place dialog opens.
  const std::string title = AnswerModal([&] { QTest::keyClick(filters->windowHandle(), Qt::Key_Return); },
                                        [](QWidget* dialog) { dialog->close(); });
  // The title shows which command ran; an empty one would mean that Enter opened no dialog.
  EXPECT_EQ(title, "装備個所の選択");
}
