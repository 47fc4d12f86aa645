// The catalog commands that ask first, chosen from the program's menus and
// answered through the dialogs' own widgets.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "base/sjis.h"
#include "data/catalog.h"
#include "platform/dialog_units.h"
#include "platform/frame.h"
#include "platform/input_dialog.h"
#include "platform/system_metrics.h"
#include "resources/ids.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/step_words.h"
#include "shell/addition.h"
#include "shell/key_commands.h"
#include "shell/list_extras.h"
#include "shell/vk_windows.h"
#include "spreadsheet/table_file.h"
#include "tests/shell/shell_fixture.h"
#include "text/list_text.h"
#include "text/saved_lists.h"

namespace {

// Weapons whose keys differ from one to the next, so that each filter keeps
// a set of its own.
std::vector<TWeaponFields> VariedWeapons() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(8);
  for (int n = 0; n < 8; ++n) {
    TWeaponFields& w = weapons[static_cast<std::size_t>(n)];
    w.Price = static_cast<int16_t>(1000 + 100 * ((n * 5) % 8));  // not in file order
    w.Weight = static_cast<int16_t>(20 + n % 3);
    w.Armour = static_cast<int16_t>(n % 4);
    w.Attacks = static_cast<int16_t>(1 + n % 2);
    w.Rounds = static_cast<int16_t>(5 + n % 5);
    w.Destruction = static_cast<int16_t>(30 + n % 3);
    w.AttackDown = static_cast<int16_t>(n % 2);
    w.EvasionDown = static_cast<int16_t>(n % 3);
    w.MoveDown = static_cast<int16_t>(n % 4);
    w.ComputerDown = static_cast<int16_t>(1 + n % 2);
    w.SensorDown = static_cast<int16_t>(1 + n % 3);
    w.HitTaken = static_cast<int16_t>(5 + n);
    w.Induction = static_cast<int16_t>(n % 2);
    w.Power[0] = static_cast<int16_t>(100 + 10 * (n % 3));
    w.HitRate[0] = static_cast<int16_t>(50 + n % 4);
    if (n % 3 == 0) w.Attribute = Sjis("盾");
    if (n == 5) w.Name = "Alpha";  // begins with an ASCII letter
    if (n == 6) w.Place = TEquipPlace::Shoulder;
  }
  return weapons;
}

class CommandsTest : public ShellTest {
 protected:
  void Load(const std::vector<TWeaponFields>& weapons) {
    WriteDataFile(work_.File("wepon.dat"), weapons);
    Start();
    ASSERT_EQ(Client().Loaded, 1);
  }

  // The names on the list, in its order.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    const TVkList* list = Client().ListWnd;
    for (int i = 0; i < list->GetCount(); ++i) {
      const std::string line = list->GetStringAt(i);
      names.push_back(DecodeSjis(line.substr(0, line.find(' '))));
    }
    return names;
  }

  bool CanUndo() { return Action(CM_UNDO_FILTER)->isEnabled() && Action(CM_BACK_TO_ALL)->isEnabled(); }
};

std::vector<std::string> Names(std::initializer_list<int> numbers) {
  std::vector<std::string> names;
  for (int n : numbers) names.push_back(n == 5 ? "Alpha" : "ライフル" + std::to_string(n));
  return names;
}

TEST_F(CommandsTest, EveryNumericFilterAsksWithItsCaptionsAndKeepsTheExactKey) {
  Load(VariedWeapons());
  for (const TNumericKey& key : kNumericKeys) {
    if (Action(CM_BACK_TO_ALL)->isEnabled()) Choose(CM_BACK_TO_ALL);  // back to all weapons
    std::vector<std::string> captions;
    std::vector<Answer> answers;
    if (key.NeedsDistance) answers.push_back(RangeAnswer("1", "1"));
    // Bounds equal to the key of the weapon in file position 1.
    RangeTransfer.FromDistance = RangeTransfer.ToDistance = 0;
    const int16_t value = key.Value(*WeaponTable[1]);
    answers.push_back(RangeAnswer(QString::number(value), QString::number(value), &captions));
    Choose(FilterCommandOf(key), answers);

    const std::string label = DecodeSjis(RangeLabels[key.LabelIndex].str());
    EXPECT_EQ(captions, (std::vector<std::string>{"下限の" + label, "上限の" + label})) << key.Name;
    std::vector<std::string> expected;
    for (int r = 0; r < WeaponCount; ++r)
      if (key.Value(*WeaponTable[r]) == value) expected.push_back(r == 5 ? "Alpha" : "ライフル" + std::to_string(r));
    EXPECT_EQ(Listed(), expected) << key.Name;
  }
}

// One range dialog serves every command, and each opening looks as a new
// dialog would: both boxes empty whatever the last opening left in them,
// the command's captions, the keyboard in the top box, centred however it
// was moved.
TEST_F(CommandsTest, TheRangeDialogIsMadeOnceAndOpensAfreshEachTime) {
  Load(VariedWeapons());
  struct Opening {
    QWidget* Dialog;
    std::string Top, Bottom, TopCaption, BottomCaption;
    bool KeyboardInTop, Centred;
  };
  std::vector<Opening> seen;
  auto look = [&](QWidget* dialog) {
    auto* top = Control<QLineEdit>(dialog, IDC_RANGE_LOWER);
    auto* bottom = Control<QLineEdit>(dialog, IDC_RANGE_UPPER);
    auto caption = [&](int id) { return Control<QLabel>(dialog, id)->text().toStdString(); };
    // Centred by its window rectangle as the window system knew it at
    // set-up: the first time, never shown yet, without its frame.
    const QSize size = seen.empty() ? dialog->size() : dialog->frameGeometry().size();
    const QPoint centre(CentredOrigin(GetSystemMetrics(SM_CXFULLSCREEN), size.width()),
                        CentredOrigin(GetSystemMetrics(SM_CYFULLSCREEN), size.height()));
    seen.push_back({dialog, top->text().toStdString(), bottom->text().toStdString(), caption(IDC_RANGE_LOWER_LABEL),
                    caption(IDC_RANGE_UPPER_LABEL), dialog->focusWidget() == top,
                    dialog->geometry().topLeft() == centre});
  };
  Choose(CM_FILTER_PRICE, {[&](QWidget* d) {
           look(d);
           RangeAnswer("10", "20")(d);
         }});
  Choose(CM_FILTER_WEIGHT, {[&](QWidget* d) {
           look(d);
           Type(Control(d, IDC_RANGE_LOWER), QStringLiteral("7"));
           Type(Control(d, IDC_RANGE_UPPER), QStringLiteral("8"));
           Control(d, IDC_RANGE_UPPER)->setFocus();
           d->move(3, 4);
           Click(d, IDCANCEL);
         }});
  Choose(CM_FILTER_PRICE, {[&](QWidget* d) {
           look(d);
           Click(d, IDCANCEL);
         }});
  ASSERT_EQ(seen.size(), 3u);
  const char* const captions[][2] = {
      {"下限の価格", "上限の価格"}, {"下限の重量", "上限の重量"}, {"下限の価格", "上限の価格"}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].Dialog, seen[0].Dialog) << "opening " << i << ": the same dialog";
    EXPECT_EQ((std::vector<std::string>{seen[i].Top, seen[i].Bottom}), (std::vector<std::string>{"", ""})) << i;
    EXPECT_EQ((std::vector<std::string>{seen[i].TopCaption, seen[i].BottomCaption}),
              (std::vector<std::string>{captions[i][0], captions[i][1]}))
        << i;
    EXPECT_TRUE(seen[i].KeyboardInTop) << i;
    EXPECT_TRUE(seen[i].Centred) << i;
  }
  // The texts of the last OK stay until the next OK.
  EXPECT_STREQ(RangeTransfer.LowerText, "10");
  EXPECT_STREQ(RangeTransfer.UpperText, "20");
}

TEST_F(CommandsTest, RangeBoundsFollowTheConversionsAndEndSilentlyWhenReversed) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(4);
  weapons[0].Price = -5;
  weapons[1].Price = 100;
  weapons[2].Price = 200;
  weapons[3].Price = 300;
  Load(weapons);

  Choose(CM_FILTER_PRICE, {RangeAnswer("", "")});  // 0..32767
  EXPECT_EQ(Listed(), Names({1, 2, 3}));
  EXPECT_TRUE(CanUndo());
  Choose(CM_UNDO_FILTER);

  Choose(CM_FILTER_PRICE, {RangeAnswer("abc", "200")});  // not a number: 0
  EXPECT_EQ(Listed(), Names({1, 2}));

  Choose(CM_FILTER_PRICE, {RangeAnswer("200", "100")});  // reversed: no step, no refill
  EXPECT_EQ(Listed(), Names({1, 2}));
  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3}));
  EXPECT_FALSE(CanUndo());  // the reversed bounds made no step to undo

  Choose(CM_FILTER_PRICE, {CancelAnswer()});
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3}));
  EXPECT_FALSE(CanUndo());
}

TEST_F(CommandsTest, NameRangeCountsAOneLetterBoxAsEmpty) {
  Load(VariedWeapons());
  std::vector<std::string> captions;
  Choose(CM_FILTER_NAME_RANGE, {RangeAnswer("", "", &captions)});
  EXPECT_EQ(captions, (std::vector<std::string>{"開始の文字", "終了の文字"}));
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3, 4, 6, 7}));  // "Alpha" begins with ASCII
  Choose(CM_BACK_TO_ALL);
  Choose(CM_FILTER_NAME_RANGE, {RangeAnswer("A", "")});
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3, 4, 6, 7}));
}

TEST_F(CommandsTest, ADistanceRangeInTheWrongOrderShowsNoSecondDialog) {
  Load(VariedWeapons());
  const std::vector<Shown> shown = Choose(CM_FILTER_DAMAGE, {RangeAnswer("5", "2")});
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_FALSE(CanUndo());
  for (const char* bad : {"0", "10", ""}) {
    EXPECT_EQ(Choose(CM_FILTER_HIT_RATE, {RangeAnswer(bad, "3")}).size(), 1u) << bad;
    EXPECT_EQ(Choose(CM_SORT_DAMAGE, {RangeAnswer("1", bad)}).size(), 1u) << bad;
  }
  EXPECT_FALSE(CanUndo());
}

TEST_F(CommandsTest, NameContainsTakesTheTypedText) {
  Load(VariedWeapons());
  const std::vector<Shown> shown =
      Choose(CM_FILTER_NAME_CONTAINS, {[](QWidget* dialog) {
               EXPECT_EQ(Control<QPushButton>(dialog, IDCANCEL)->text().toStdString(), "ｷｬﾝｾﾙ");
               Type(Control(dialog, IDC_INPUT_EDIT), QString::fromUtf8("ル3"));
               Click(dialog, IDOK);
             }});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Title, "武装名の選択");
  EXPECT_EQ(Listed(), Names({3}));
  Choose(CM_FILTER_NAME_CONTAINS, {CancelAnswer()});
  EXPECT_EQ(Listed(), Names({3}));
}

TEST_F(CommandsTest, PlaceAndAttributeFiltersKeepWhatWasTicked) {
  Load(VariedWeapons());
  Choose(CM_FILTER_PLACE, {[](QWidget* dialog) {
           Click(dialog, IDC_PLACE_SHOULDER);  // shoulder only
           Click(dialog, IDOK);
         }});
  EXPECT_EQ(Listed(), Names({6}));
  Choose(CM_UNDO_FILTER);
  Choose(CM_FILTER_ATTRIBUTE, {[](QWidget* dialog) {
           // The file's attributes in order of first appearance: 盾, then Ｂ.
           EXPECT_EQ(Control<QCheckBox>(dialog, IDC_ATTR_FIRST)->text().toStdString(), "盾");
           EXPECT_EQ(Control<QCheckBox>(dialog, IDC_ATTR_FIRST + 1)->text().toStdString(), "Ｂ");
           EXPECT_FALSE(Control(dialog, IDC_ATTR_FIRST + 2)->isEnabled());
           Click(dialog, IDC_ATTR_FIRST);
           Click(dialog, IDOK);
         }});
  EXPECT_EQ(Listed(), Names({0, 3, 6}));
}

TEST_F(CommandsTest, DamageSortAsksTheDistanceFirst) {
  Load(VariedWeapons());
  EXPECT_EQ(Choose(CM_SORT_DAMAGE, {CancelAnswer()}).size(), 1u);
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3, 4, 5, 6, 7}));
  Choose(CM_SORT_DAMAGE, {RangeAnswer("1", "1")});  // power at distance 1: 100 + 10 * (n mod 3)
  const std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), 8u);
  const std::vector<std::string> weakest = Names({0, 3, 6});
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.begin() + 3),
            std::set<std::string>(weakest.begin(), weakest.end()));
}

// The Save As dialog: checks what it proposes, then names `path`.
Answer SaveAs(const std::string& path, const char* title, const char* proposed) {
  return [=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), title);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::currentPath());
    EXPECT_EQ(dialog->nameFilters().size(), 2);
    EXPECT_TRUE(dialog->nameFilters().value(0).startsWith(QString::fromUtf8("ﾃｷｽﾄﾌｧｲﾙ (*.txt)")));
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().toStdString(), proposed);
    // Typed into the name box, as a user would.
    name->setText(QString::fromStdString(path));
    // Later, so that a question it asks is answered by the next answer.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

TEST_F(CommandsTest, TheTwoSavesWriteWhatTheEngineWritesForTheListedWeapons) {
  Load(VariedWeapons());
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("20", "21")});
  Choose(CM_SORT_WEIGHT);
  const std::string names = work_.File("names.txt");
  const std::string details = work_.File("details.txt");
  Choose(CM_SAVE_NAME_LIST, {SaveAs(names, "武装名リストの保存", "vk_name.txt")});
  Choose(CM_SAVE_DETAIL_LIST, {SaveAs(details, "武装データ詳細リストの保存", "vk_data.txt")});
  const int count = Client().ListWnd->GetCount();
  EXPECT_EQ(count, 6);
  EXPECT_EQ(ReadBytes(names), NameListBytes(CurrentListLines()));
  EXPECT_EQ(ReadBytes(details), DetailListBytes(count));

  // An existing file is replaced only after the question is answered.
  Choose(CM_BACK_TO_ALL);
  Choose(CM_SAVE_NAME_LIST, {SaveAs(names, "武装名リストの保存", "vk_name.txt"), [](QWidget* question) {
                               auto* box = qobject_cast<QMessageBox*>(question);
                               ASSERT_NE(box, nullptr);
                               box->button(QMessageBox::Yes)->click();
                             }});
  EXPECT_EQ(ReadBytes(names), NameListBytes(CurrentListLines()));
  EXPECT_EQ(Client().ListWnd->GetCount(), 8);
}

// Running as root, no folder refuses a write; a name held by something that
// is not a file does, and it must survive the attempt.
TEST_F(CommandsTest, ASaveThatCannotBeWrittenIsToldAndHarmsNothing) {
  Load(VariedWeapons());
  const std::string taken = work_.File("vk_name.txt");
  ASSERT_EQ(mkfifo(taken.c_str(), 0644), 0);
  std::string told, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  const std::vector<Shown> shown =
      Choose(CM_SAVE_NAME_LIST,
             {SaveAs(taken, "武装名リストの保存", "vk_name.txt"),
              [](QWidget* question) { qobject_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click(); },
              [&](QWidget* box) {
                auto* message = qobject_cast<QMessageBox*>(box);
                ASSERT_NE(message, nullptr);
                told = message->text().toStdString();
                caption = message->windowTitle().toStdString();
                icon = message->icon();
                message->accept();
              }});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(caption, DecodeSjis(app_->GetName()));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_NE(told.find("保存できませんでした"), std::string::npos) << told;
  EXPECT_NE(told.find(taken), std::string::npos) << told;
  struct stat st;
  ASSERT_EQ(stat(taken.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Client().ListWnd->GetCount(), 8);

  // A cancelled dialog writes nothing and tells nothing.
  EXPECT_EQ(Choose(CM_SAVE_DETAIL_LIST, {CancelAnswer()}).size(), 1u);
  EXPECT_NE(stat(work_.File("vk_data.txt").c_str(), &st), 0);
}

// ---- the key column and the list window's context menu

// Damages past 16 bits in 威力×破壊力 over distances 3..5, prices apart.
std::vector<TWeaponFields> HeavyWeapons() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(4);
  const int16_t power[] = {300, 90, 200, 120};  // at each of distances 3, 4, 5
  for (int n = 0; n < 4; ++n) {
    TWeaponFields& w = weapons[static_cast<std::size_t>(n)];
    w.Power = {1, 1, power[n], power[n], power[n], 1, 1, 1, 1};
    w.Destruction = 100;
    w.Price = static_cast<int16_t>(4000 - 1000 * n);
  }
  return weapons;
}

class KeyColumnTest : public CommandsTest {
 protected:
  // The column as the list shows it: header, then the cells in line order.
  std::vector<std::string> Column() const {
    const TVkList& list = *Client().ListWnd;
    if (!list.HasColumn()) return {};
    std::vector<std::string> shown{DecodeSjis(list.GetColumnHeader())};
    for (int i = 0; i < list.GetCount(); ++i) shown.push_back(list.GetColumnCell(i));
    return shown;
  }
  // The lines hold exactly what the list lines are, nothing of the column.
  void ExpectPlainLines() const {
    const TVkList& list = *Client().ListWnd;
    const std::vector<std::string> lines = CurrentListLines();
    ASSERT_EQ(list.GetCount(), static_cast<int>(lines.size()));
    for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetStringAt(i), lines[static_cast<std::size_t>(i)]);
  }
  // The list widget, its window sized so, after a price sort made the column.
  QListWidget* SortedByPriceIn(int width, int height) {
    Load(HeavyWeapons());
    Client().ListChild->GetHandle()->resize(width, height);
    Choose(CM_SORT_PRICE);
    return qobject_cast<QListWidget*>(Client().ListWnd->GetHandle());
  }
  // Dark pixels of what `widget` shows, in columns from..to (to < 0: from the right edge).
  static int InkOf(QWidget* widget, int from = 0, int to = 0) {
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = from; x < image.width() + to; ++x) ink += qGray(image.pixel(x, y)) < 128;
    return ink;
  }
};

TEST_F(KeyColumnTest, FollowsTheSortTheFilterUndoAndBackToAll) {
  Load(HeavyWeapons());
  EXPECT_EQ(Column(), std::vector<std::string>{}) << "the file order has no key";
  Choose(CM_DAMAGE_POWER_DESTRUCTION);
  RangeTransfer.SortAscending = 0;
  Choose(CM_SORT_DAMAGE, {RangeAnswer("3", "5")});
  const std::vector<std::string> damage = {"ダメージ 3-5 威力×破壊力", "90000", "60000", "36000", "27000"};
  EXPECT_EQ(Column(), damage);
  EXPECT_EQ(Listed(), Names({0, 2, 3, 1}));
  ExpectPlainLines();

  Choose(CM_FILTER_PRICE, {RangeAnswer("1500", "")});
  EXPECT_EQ(Column(), (std::vector<std::string>{"価格", "4000", "2000", "3000"}));
  ExpectPlainLines();

  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(Column(), damage);
  Choose(CM_FILTER_DAMAGE, {RangeAnswer("3", "5"), RangeAnswer("30000", "")});
  EXPECT_EQ(Column(), (std::vector<std::string>{"ダメージ 3-5 威力×破壊力", "90000", "60000", "36000"}))
      << "an empty upper box keeps damages past 32767";
  Choose(CM_BACK_TO_ALL);
  EXPECT_EQ(Column(), std::vector<std::string>{});
  ExpectPlainLines();
}

// The list window's context menu, however it is opened, shows the
// additions' rows in order, a separator between two groups, each row's
// text, and its hint while highlighted.
TEST_F(KeyColumnTest, ContextMenuItemsHintsAndRules) {
  Load(HeavyWeapons());
  struct Item {
    unsigned Id;  // 0: a separator
    std::string Text, Hint;
  };
  std::vector<Item> items;
  std::string group;
  for (std::span<const TAdditionCommand> family : AdditionFamilies())
    for (const TAdditionCommand& row : family) {
      if (!group.empty() && group != row.Group) items.push_back({0, "", ""});
      group = row.Group;
      items.push_back({row.Id, row.Text, row.Hint});
    }
  ASSERT_GE(items.size(), 15u);  // the rows of this round, with their four separators
  Client().ListWnd->SetFocus();
  for (MenuOpening how : {MenuOpening::RightClick, MenuOpening::ShiftF10, MenuOpening::MenuKey}) {
    QMenu* menu = OpenListMenu(how);
    ASSERT_NE(menu, nullptr) << static_cast<int>(how);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
      QAction* a = actions[static_cast<qsizetype>(i)];
      EXPECT_EQ(a->isSeparator(), items[i].Id == 0) << i;
      if (items[i].Id == 0) continue;
      EXPECT_EQ(a->data().toUInt(), items[i].Id);
      EXPECT_EQ(a->text().toStdString(), items[i].Text);
      if (items[i].Id < CM_COMPARE_ADD || items[i].Id >= CM_SAVE_STEPS) {
        EXPECT_TRUE(a->isEnabled()) << items[i].Id;
      }
      menu->setActiveAction(a);
      EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), items[i].Hint);
    }
    EXPECT_TRUE(actions[0]->isChecked());
    menu->close();
    EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), "手順：全武装")
        << "the hint goes with the menu, and the list's chain of steps shows again";
  }
  Trigger(Action(CM_SHOW_KEY_COLUMN));
  EXPECT_FALSE(Action(CM_SHOW_KEY_COLUMN)->isChecked());
  QApplication::activePopupWidget()->close();

  // Without a catalog the filter and the sort are grayed, the display choice is not.
  app_.reset();
  std::remove(work_.File("wepon.dat").c_str());
  Start();
  ASSERT_EQ(Client().Loaded, 0);
  for (const auto& [id, enabled] : {std::pair{CM_SHOW_KEY_COLUMN, true}, std::pair{CM_FILTER_EXPECTED_DAMAGE, false},
                                    std::pair{CM_SORT_EXPECTED_DAMAGE, false}}) {
    TCommandEnabler ce(id);
    app_->RouteCommandEnable(ce);
    EXPECT_EQ(ce.IsEnabled(), enabled) << id;
  }
}

TEST_F(KeyColumnTest, HiddenAndShownFromTheMenuAndKeptAcrossARestart) {
  Load(HeavyWeapons());
  Choose(CM_SORT_PRICE);
  ASSERT_FALSE(Column().empty());
  Choose(CM_SHOW_KEY_COLUMN);
  EXPECT_EQ(Column(), std::vector<std::string>{});
  EXPECT_EQ(Setting("Extras", "KeyColumn"), "0");
  ExpectPlainLines();

  ASSERT_TRUE(app_->CanClose());
  const std::string option = Setting("Option", "Select");
  app_.reset();
  Start();
  EXPECT_FALSE(TListExtras::Of(Client()).KeyColumnShown());
  Choose(CM_SORT_PRICE);
  EXPECT_EQ(Column(), std::vector<std::string>{});
  Choose(CM_SHOW_KEY_COLUMN);
  EXPECT_EQ(Column(), (std::vector<std::string>{"価格", "1000", "2000", "3000", "4000"}))
      << "shown again at once, for the current slot";
  EXPECT_EQ(Setting("Extras", "KeyColumn"), "1");
  EXPECT_EQ(Setting("Option", "Select"), option) << "the specified keys stay as they were";
}

TEST_F(KeyColumnTest, SavedNameListIsTheSameWithTheColumnShown) {
  Load(HeavyWeapons());
  Choose(CM_DAMAGE_POWER_DESTRUCTION);
  Choose(CM_SORT_DAMAGE, {RangeAnswer("3", "5")});
  ASSERT_TRUE(Client().ListWnd->HasColumn());
  const std::string shown = work_.File("shown.txt"), hidden = work_.File("hidden.txt");
  Choose(CM_SAVE_NAME_LIST, {SaveAs(shown, "武装名リストの保存", "vk_name.txt")});
  Choose(CM_SHOW_KEY_COLUMN);
  ASSERT_FALSE(Client().ListWnd->HasColumn());
  Choose(CM_SAVE_NAME_LIST, {SaveAs(hidden, "武装名リストの保存", "vk_name.txt")});
  EXPECT_EQ(ReadBytes(shown), ReadBytes(hidden));
  EXPECT_EQ(ReadBytes(shown), NameListBytes(CurrentListLines()));
}

TEST_F(KeyColumnTest, ExpectedDamageFromTheContextMenu) {
  std::vector<TWeaponFields> weapons = HeavyWeapons();
  const int16_t rates[] = {10, 100, 33, 0};
  for (int n = 0; n < 4; ++n)
    weapons[static_cast<std::size_t>(n)].HitRate = {0, 0, rates[n], rates[n], rates[n], 0, 0, 0, 0};
  Load(weapons);
  Choose(CM_DAMAGE_POWER_DESTRUCTION);
  RangeTransfer.SortAscending = 0;
  Choose(CM_SORT_EXPECTED_DAMAGE, {RangeAnswer("3", "5")});
  // 3 × power × rate × 100 / 100: 9000, 27000, 19800, 0
  EXPECT_EQ(Column(), (std::vector<std::string>{"期待ダメージ 3-5 威力×破壊力", "27000", "19800", "9000", "0"}));
  std::vector<std::string> captions;
  Choose(CM_FILTER_EXPECTED_DAMAGE, {RangeAnswer("3", "5"), RangeAnswer("9000", "20000", &captions)});
  EXPECT_EQ(captions, (std::vector<std::string>{"下限の期待ダメージ", "上限の期待ダメージ"}));
  EXPECT_EQ(Column(), (std::vector<std::string>{"期待ダメージ 3-5 威力×破壊力", "19800", "9000"}));
  // Shift+F1, then the menu item: its topic instead of the command.
  app_->HelpMode = 1;
  Trigger(Action(CM_SHOW_KEY_COLUMN));
  EXPECT_EQ(help_calls_, (std::vector<HelpCall>{{HELP_CONTEXT, CM_SHOW_KEY_COLUMN}}));
  EXPECT_TRUE(TListExtras::Of(Client()).KeyColumnShown());
  // F1 on a highlighted item of the open menu explains it; no dialog opens.
  QMenu* menu = OpenListMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  for (QAction* a : menu->actions())
    if (a->data().toUInt() == CM_SORT_EXPECTED_DAMAGE) menu->setActiveAction(a);
  const std::string opened = AnswerModal(
      [&] {
        QTest::keyClick(menu->windowHandle(), Qt::Key_F1);
        QTest::qWait(50);
      },
      [](QWidget* w) { w->close(); });
  EXPECT_EQ(opened, "");
  EXPECT_EQ(help_calls_.back(), (HelpCall{HELP_CONTEXT, CM_SORT_EXPECTED_DAMAGE}));
}

// The column is painted beside the lines, right of the widest line: ink there
// while it is shown, none once it is hidden.
TEST_F(KeyColumnTest, IsDrawnRightOfTheLines) {
  QListWidget* view = SortedByPriceIn(1200, 400);
  ASSERT_NE(view, nullptr);
  int text_right = 0;
  for (int i = 0; i < view->count(); ++i)
    text_right = std::max(text_right, view->fontMetrics().horizontalAdvance(view->item(i)->text()));
  ASSERT_LT(text_right + 200, view->viewport()->width()) << "the list is wide enough for the column";
  EXPECT_GT(InkOf(view, text_right + 10, -30), 50);
  Choose(CM_SHOW_KEY_COLUMN);
  EXPECT_EQ(InkOf(view, text_right + 10, -30), 0);
}

// In a list too narrow for the column, the strip above the lines points to
// the values at its right edge, (… →), never an empty band nor the key's name
// over a column that is not the key. Scrolled to the values, the name ends
// where they end.
TEST_F(KeyColumnTest, HeaderPointsToTheValuesWhileTheyAreScrolledAway) {
  Load(HeavyWeapons());
  Client().ListChild->GetHandle()->resize(260, 300);
  Choose(CM_DAMAGE_POWER_DESTRUCTION);
  Choose(CM_SORT_DAMAGE, {RangeAnswer("3", "5")});
  auto* view = qobject_cast<QListWidget*>(Client().ListWnd->GetHandle());
  QWidget* strip = view->findChild<QWidget*>(QStringLiteral("keyColumnHeader"));
  ASSERT_NE(strip, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(strip->isVisible());
  // The dark columns of the strip, left and right.
  const auto ink_span = [&] {
    QApplication::processEvents();
    const QImage image = strip->grab().toImage();
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) left = std::min(left, x), right = std::max(right, x);
    return std::pair{left, right};
  };
  const QFontMetrics metrics = view->fontMetrics();
  const int pointer = metrics.horizontalAdvance(QStringLiteral("(… →)"));
  const int name = metrics.horizontalAdvance(QStringLiteral("(ダメージ 3-5 威力×破壊力)"));
  ASSERT_EQ(view->horizontalScrollBar()->value(), 0);
  auto [left, right] = ink_span();
  EXPECT_GT(right, strip->width() - 8) << "at the right edge";
  EXPECT_LE(right - left, pointer) << "the pointer, not the key's name";

  view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
  std::tie(left, right) = ink_span();
  EXPECT_GT(right - left, name * 3 / 4) << "the key's name";
  const int column_right = view->visualItemRect(view->item(0)).left() + view->sizeHintForColumn(0);
  EXPECT_NEAR(right, column_right, 12) << "over the values' right edge";
}

// ---- the chain of steps and the export (the list's context menu)

// The file dialog: names `path` in its name box, on the file type whose
// label starts with `type` when one is given.
Answer PickFile(const std::string& path, QFileDialog::AcceptMode mode, const char* title, const char* type = nullptr) {
  return [=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), title);
    EXPECT_EQ(dialog->acceptMode(), mode);
    if (type) {
      for (const QString& filter : dialog->nameFilters())
        if (filter.startsWith(QString::fromUtf8(type))) dialog->selectNameFilter(filter);
    }
    QApplication::processEvents();  // typed once the dialog has settled, as FileAnswer does
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

Answer RunSteps(const std::string& path) { return PickFile(path, QFileDialog::AcceptOpen, "手順の実行"); }

TEST_F(CommandsTest, AChainFileWithABadLineIsToldByLineAndChangesNothing) {
  Load(VariedWeapons());
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("20", "21")});
  Choose(CM_SORT_DESCENDING);
  const std::vector<std::string> before = Listed();
  const std::string caption = Client().ListChild->GetCaptionTip();
  // The reason in Japanese, on its own line between the file and the last.
  std::string too_long = "# long\n";
  for (std::size_t i = 0; i <= kMaxSteps; ++i) too_long += "--sort price\n";
  const std::pair<std::string, std::string> cases[] = {
      {"# mine\n\n--foo\n", "3行目: 知らない手順です（--foo）"},
      {"--filter price=..\n--sort colour\n", "2行目: 知らない並べ替えのキーです（colour）"},
      {"# mine\n--filter price=abc..5\n", "2行目: 範囲「abc」が -32768..32767 の整数ではありません"},
      {"--filter price=1..2\n\n--filter price=9..2\n", "3行目: 下限 9 が上限 2 より大きくなっています"},
      {"--undo now\n", "1行目: --undo は引数を取りません"},
      {"--filter damage=1..2\n", "1行目: damage には距離が要ります（damage@始め..終わり）"},
      {"--filter price=1..2\n\n--filter attr=盾光\n", "3行目: 属性「光」はこのファイルにありません"},
      {too_long, "2002行目: 一覧を変える手順は 2000 個までです"},
  };
  for (const auto& [file, says] : cases) {
    WriteBytes(work_.File("bad.txt"), file);
    const std::vector<Shown> shown = Choose(CM_RUN_STEPS, {RunSteps(work_.File("bad.txt"))});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Icon, QMessageBox::Warning);
    EXPECT_EQ(shown[1].Text,
              "手順を実行できませんでした。\n" + work_.File("bad.txt") + "\n" + says + "\n一覧はそのままです。");
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(Client().ListChild->GetCaptionTip(), caption);
    EXPECT_EQ(RangeTransfer.SortAscending, 0);
  }
}

// The dialog is reused from one opening to the next; what it shows must be
// what the request proposes, not what the last opening was left with.
TEST_F(CommandsTest, TheFileDialogShowsOnlyTheNameTheRequestProposes) {
  Load(VariedWeapons());
  WriteBytes(work_.File("bad.txt"), "--foo\n");
  ASSERT_EQ(Choose(CM_RUN_STEPS, {RunSteps(work_.File("bad.txt"))}).size(), 2u);
  std::vector<std::pair<std::string, qsizetype>> seen;  // the name box, and how many lines the view selects
  const Answer look = [&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();  // what a person sees once it has settled
    seen.emplace_back(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString(),
                      view->selectionModel()->selectedIndexes().size());
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
  };
  Choose(CM_RUN_STEPS, {look});
  Choose(CM_SAVE_STEPS, {look});
  Choose(CM_RUN_STEPS, {look});
  const std::vector<std::pair<std::string, qsizetype>> expected = {{"", 0}, {"vk_steps.txt", 0}, {"", 0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(CommandsTest, TheChainShowsInTheStatusBarWhileTheListHasTheFocus) {
  Load(VariedWeapons());
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("20", "21")});
  Client().ListWnd->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Client().ListWnd->HasFocus());
  EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), "手順：重量 20..21");
  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), "手順：全武装");
  Client().DetailWnd->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(Frame().GetStatusBar()->GetText(), "");
  EXPECT_EQ(DecodeSjis(Client().ListChild->GetCaptionTip()), "手順：全武装") << "the tooltip stays";
}

// The file type chosen in the dialog decides the format and the extension;
// what is written is the table of the listed weapons as vkcat makes it.
TEST_F(CommandsTest, TheExportWritesTheChosenFormatAndTellsAFailure) {
  Load(VariedWeapons());
  Choose(CM_FILTER_PRICE, {RangeAnswer("1000", "1500")});
  // A workbook holds the time it was made; a fixed one makes two comparable.
  ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1798761600", 1), 0);
  const std::tuple<const char*, TTableFormat, const char*, const char*> types[] = {
      {"TSV", TTableFormat::Tsv, "list", "list.tsv"},
      {"CSV ﾌｧｲﾙ", TTableFormat::Csv, "list", "list.csv"},
      {"CSV (Excel)", TTableFormat::CsvExcel, "excel", "excel.csv"},
      {"JSON", TTableFormat::Json, "list", "list.json"},
      {"Excel", TTableFormat::Xlsx, "book", "book.xlsx"}};
  for (const auto& [type, format, typed, written] : types) {
    Choose(CM_EXPORT_LIST, {PickFile(work_.File(typed), QFileDialog::AcceptSave, "一覧の書き出し", type)});
    const TTableFile expected = SelectionTableFile(format);
    ASSERT_TRUE(expected.Ok) << expected.Error;
    EXPECT_EQ(ReadBytes(work_.File(written)), expected.Bytes) << type;
  }
  unsetenv("SOURCE_DATE_EPOCH");
  // A name with an extension keeps it, whatever the type.
  Choose(CM_EXPORT_LIST, {PickFile(work_.File("mine.txt"), QFileDialog::AcceptSave, "一覧の書き出し", "CSV ﾌｧｲﾙ")});
  EXPECT_EQ(ReadBytes(work_.File("mine.txt")), SelectionTable(TTableFormat::Csv));

  const std::vector<Shown> shown = Choose(
      CM_EXPORT_LIST, {PickFile(work_.File("none/list.csv"), QFileDialog::AcceptSave, "一覧の書き出し", "CSV ﾌｧｲﾙ")});
  ASSERT_EQ(shown.size(), 2u);
  const std::string& told = shown[1].Text;
  EXPECT_NE(told.find("ファイルに保存できませんでした。"), std::string::npos) << told;
  EXPECT_NE(told.find("none/list.csv"), std::string::npos) << told;
}

// A typed extension that names one of the export's types decides the
// format, whatever type is chosen (the chosen one when it shares it, as the
// two CSVs do); any other keeps the chosen type, and the status bar says so.
TEST_F(CommandsTest, ATypedExtensionNamingAFormatWinsOverTheChosenType) {
  Load(VariedWeapons());
  ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1798761600", 1), 0);
  const std::pair<const char*, TTableFormat> types[] = {{"TSV", TTableFormat::Tsv},
                                                        {"CSV ﾌｧｲﾙ", TTableFormat::Csv},
                                                        {"CSV (Excel)", TTableFormat::CsvExcel},
                                                        {"JSON", TTableFormat::Json},
                                                        {"Excel", TTableFormat::Xlsx}};
  const std::pair<const char*, std::optional<TTableFormat>> typed[] = {
      {"tsv", TTableFormat::Tsv},   {"csv", TTableFormat::Csv}, {"json", TTableFormat::Json},
      {"xlsx", TTableFormat::Xlsx}, {"TSV", TTableFormat::Tsv}, {"foo", std::nullopt}};
  int n = 0;
  for (const auto& [type, chosen] : types)
    for (const auto& [extension, named] : typed) {
      const std::string name = "t" + std::to_string(++n) + "." + extension;
      SCOPED_TRACE(name + " as " + type);
      Choose(CM_EXPORT_LIST, {PickFile(work_.File(name), QFileDialog::AcceptSave, "一覧の書き出し", type)});
      TTableFormat expected = named.value_or(chosen);
      if (chosen == TTableFormat::CsvExcel && named == TTableFormat::Csv) expected = TTableFormat::CsvExcel;
      EXPECT_EQ(ReadBytes(work_.File(name)), SelectionTableFile(expected).Bytes);
      const std::string status = DecodeSjis(Frame().GetStatusBar()->GetText());
      EXPECT_EQ(status.find("拡張子がどの種類にも当たらない") != std::string::npos, !named) << status;
      Frame().GetStatusBar()->SetText("");
    }
  unsetenv("SOURCE_DATE_EPOCH");
}

// Every save asks before it replaces a file, about the name it writes: the
// additions complete a bare name with the chosen type's extension first;
// the saved lists of 編集 take the name as typed.
TEST_F(CommandsTest, EverySaveAsksAboutTheNameItWrites) {
  Load(VariedWeapons());
  Client().ListWnd->SetSelIndex(0);
  Choose(CM_RANGE_CHART);
  struct Case {
    unsigned Command;
    const char* Title;
    const char* Typed;
    const char* Written;  // the name asked about
  };
  const Case cases[] = {
      {CM_EXPORT_LIST, "一覧の書き出し", "exp2", "exp2.tsv"},
      {CM_SAVE_STEPS, "手順の保存", "mychain", "mychain.txt"},
      {CM_SAVE_RANGE_CHART, "射程グラフの保存", "chart", "chart.png"},
      {CM_SAVE_NAME_LIST, "武装名リストの保存", "names", "names"},
      {CM_SAVE_DETAIL_LIST, "武装データ詳細リストの保存", "details", "details"},
  };
  const std::string work = "9 bytes!\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    const std::string written = WriteBytes(work_.File(c.Written), work);
    const std::string other = WriteBytes(work_.File(std::string(c.Written) + ".txt"), work);
    // No: the dialog stays for another name, and is cancelled; nothing written.
    const Answer no_then_cancel = [](QWidget* question) {
      NoAnswer()(question);
      QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
      });
    };
    std::vector<Shown> shown =
        Choose(c.Command, {PickFile(work_.File(c.Typed), QFileDialog::AcceptSave, c.Title), no_then_cancel});
    ASSERT_GE(shown.size(), 2u);
    EXPECT_NE(shown[1].Text.find(c.Written), std::string::npos) << shown[1].Text;
    EXPECT_EQ(ReadBytes(written), work);
    // Yes: the name asked about is the one replaced, and only it.
    shown = Choose(c.Command, {PickFile(work_.File(c.Typed), QFileDialog::AcceptSave, c.Title), YesAnswer()});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(ReadBytes(written), work);
    EXPECT_EQ(ReadBytes(other), work);
  }
  // The saved lists never complete a name: a bare one is written as it is,
  // beside a file of that name and .txt, which is not asked about.
  std::remove(work_.File("names").c_str());
  const std::vector<Shown> shown =
      Choose(CM_SAVE_NAME_LIST, {PickFile(work_.File("names"), QFileDialog::AcceptSave, "武装名リストの保存")});
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(ReadBytes(work_.File("names.txt")), work);
  EXPECT_FALSE(ReadBytes(work_.File("names")).empty());
}

// Each addition's file dialog opens in the folder last used for its kind,
// the run of a chain in the folder of its saves, and after a restart too;
// a folder that is gone gives the current folder again.
TEST_F(CommandsTest, EachKindOfFileOpensInTheFolderLastUsedForIt) {
  Load(VariedWeapons());
  Choose(CM_RANGE_CHART);
  for (const char* folder : {"exports", "chains"}) ASSERT_EQ(mkdir(work_.File(folder).c_str(), 0700), 0);
  Choose(CM_EXPORT_LIST, {PickFile(work_.File("exports/a.tsv"), QFileDialog::AcceptSave, "一覧の書き出し")});
  Choose(CM_SAVE_STEPS, {PickFile(work_.File("chains/c.txt"), QFileDialog::AcceptSave, "手順の保存")});
  auto folder_of = [&](unsigned command) {
    std::string seen;
    Choose(command, {[&](QWidget* modal) {
             auto* dialog = qobject_cast<QFileDialog*>(modal);
             ASSERT_NE(dialog, nullptr);
             seen = dialog->directory().absolutePath().toStdString();
             QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
           }});
    return seen;
  };
  EXPECT_EQ(folder_of(CM_EXPORT_LIST), work_.File("exports"));
  EXPECT_EQ(folder_of(CM_RUN_STEPS), work_.File("chains"));
  EXPECT_EQ(folder_of(CM_SAVE_STEPS), work_.File("chains"));
  EXPECT_EQ(folder_of(CM_SAVE_RANGE_CHART), work_.Path());
  EXPECT_EQ(folder_of(CM_SAVE_NAME_LIST), work_.Path());  // as it always was
  EXPECT_EQ(folder_of(CM_COMPARE_OTHER_DATA), work_.Path());
  WriteDataFile(work_.File("chains/other.dat"), VariedWeapons());
  Choose(CM_COMPARE_OTHER_DATA,
         {PickFile(work_.File("chains/other.dat"), QFileDialog::AcceptOpen, "比べるデータを開く")});
  EXPECT_EQ(folder_of(CM_OPEN_OTHER_DATA), work_.File("chains"));  // the two share their kind
  EXPECT_TRUE(app_->CanClose());
  EXPECT_EQ(Setting("Extras", "ExportFolder"), work_.File("exports"));
  drive_->Stop();
  Start();
  EXPECT_EQ(folder_of(CM_EXPORT_LIST), work_.File("exports"));
  std::filesystem::remove_all(work_.File("exports"));
  EXPECT_EQ(folder_of(CM_EXPORT_LIST), work_.Path());
}

// A folder the next start would read as another name (velko.ini trims the
// blanks around a value, and a stray NUL ends it) is not kept: the key stays
// as it was instead of changing at every exit.
TEST_F(CommandsTest, AFolderTheNextStartWouldReadOtherwiseIsNotKept) {
  using namespace std::string_literals;
  WriteIni("[Extras]\nChainFolder=/tmp\f\0x\n"s);
  Load(VariedWeapons());
  ASSERT_EQ(mkdir(work_.File("blank ").c_str(), 0700), 0);
  Choose(CM_EXPORT_LIST, {PickFile(work_.File("blank /a.tsv"), QFileDialog::AcceptSave, "一覧の書き出し")});
  ASSERT_TRUE(app_->CanClose());
  EXPECT_EQ(Setting("Extras", "ExportFolder"), "<none>");
  const std::string closed = ReadIni();
  EXPECT_NE(closed.find("ChainFolder=/tmp\f\0x\n"s), std::string::npos);
  drive_->Stop();
  Start();
  ASSERT_TRUE(app_->CanClose());
  EXPECT_EQ(ReadIni(), closed);
}

}  // namespace
