// The catalog commands that ask first, chosen from the program's menus and
// answered through the dialogs' own widgets.
#include <sys/stat.h>
#include <sys/types.h>

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <set>

#include "data/catalog.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "shell/key_commands.h"
#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"
#include "text/list_text.h"
#include "text/saved_lists.h"
#include "base/sjis.h"
#include "resources/ids.h"
#include "platform/input_dialog.h"

namespace {

// Weapons whose keys differ from one to the next, so that each filter keeps
// a set of its own.
std::vector<WeaponFields> VariedWeapons() {
  std::vector<WeaponFields> weapons = PlausibleWeapons(8);
  for (int n = 0; n < 8; ++n) {
    WeaponFields& w = weapons[static_cast<std::size_t>(n)];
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
    if (n == 6) w.Place = EquipPlace::Shoulder;
  }
  return weapons;
}

class CommandsTest : public ShellTest {
 protected:
  void Load(const std::vector<WeaponFields>& weapons) {
    WriteDataFile(Work.File("wepon.dat"), weapons);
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
  for (const TNumericKey& key : NumericKeys) {
    if (Action(CM_BACK_TO_ALL)->isEnabled()) Choose(CM_BACK_TO_ALL);  // back to all weapons
    std::vector<std::string> captions;
    std::vector<Answer> answers;
    if (key.needsDistance) answers.push_back(RangeAnswer("1", "1"));
    // Bounds equal to the key of the weapon in file position 1.
    RangeTransfer.FromDistance = RangeTransfer.ToDistance = 0;
    const int16_t value = key.value(*WeaponTable[1]);
    answers.push_back(RangeAnswer(QString::number(value), QString::number(value), &captions));
    Choose(FilterCommandOf(key), answers);

    const std::string label = DecodeSjis(RangeLabels[key.labelIndex].str());
    EXPECT_EQ(captions, (std::vector<std::string>{"下限の" + label, "上限の" + label})) << key.name;
    std::vector<std::string> expected;
    for (int r = 0; r < WeaponCount; ++r)
      if (key.value(*WeaponTable[r]) == value) expected.push_back(r == 5 ? "Alpha" : "ライフル" + std::to_string(r));
    EXPECT_EQ(Listed(), expected) << key.name;
  }
}

TEST_F(CommandsTest, RangeBoundsFollowTheConversionsAndEndSilentlyWhenReversed) {
  std::vector<WeaponFields> weapons = PlausibleWeapons(4);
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
  const std::vector<Shown> shown = Choose(CM_FILTER_NAME_CONTAINS, {[](QWidget* dialog) {
                                                  EXPECT_EQ(Control<QPushButton>(dialog, IDCANCEL)->text().toStdString(),
                                                            "ｷｬﾝｾﾙ");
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
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.begin() + 3), std::set<std::string>(weakest.begin(), weakest.end()));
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
  const std::string names = Work.File("names.txt");
  const std::string details = Work.File("details.txt");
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
  const std::string taken = Work.File("vk_name.txt");
  ASSERT_EQ(mkfifo(taken.c_str(), 0644), 0);
  std::string told, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  const std::vector<Shown> shown = Choose(
      CM_SAVE_NAME_LIST, {SaveAs(taken, "武装名リストの保存", "vk_name.txt"),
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
  EXPECT_EQ(caption, DecodeSjis(App->GetName()));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_NE(told.find("保存できませんでした"), std::string::npos) << told;
  EXPECT_NE(told.find(taken), std::string::npos) << told;
  struct stat st;
  ASSERT_EQ(stat(taken.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Client().ListWnd->GetCount(), 8);

  // A cancelled dialog writes nothing and tells nothing.
  EXPECT_EQ(Choose(CM_SAVE_DETAIL_LIST, {CancelAnswer()}).size(), 1u);
  EXPECT_NE(stat(Work.File("vk_data.txt").c_str(), &st), 0);
}

}  // namespace
