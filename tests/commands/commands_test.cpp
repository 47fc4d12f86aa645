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

namespace {

using Answer = std::function<void(QWidget*)>;

template <class T = QWidget>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QStringLiteral("ctl_%1").arg(id));
}

void Type(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
  }
}

void Click(QWidget* dialog, int id) { QTest::mouseClick(Control(dialog, id), Qt::LeftButton); }

// The range dialog: two texts typed, then OK.
Answer Range(const QString& top, const QString& bottom, std::vector<std::string>* captions = nullptr) {
  return [=](QWidget* dialog) {
    if (captions) {
      captions->push_back(Control<QLabel>(dialog, 502)->text().toStdString());
      captions->push_back(Control<QLabel>(dialog, 503)->text().toStdString());
    }
    Type(Control(dialog, 504), top);
    Type(Control(dialog, 505), bottom);
    Click(dialog, IDOK);
  };
}

Answer Cancel() {
  return [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); };
}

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

  // Chooses the command from the menu and answers each modal window that
  // opens with the next answer; returns the titles of the windows shown.
  std::vector<std::string> Choose(unsigned id, std::vector<Answer> answers = {}) {
    std::vector<std::string> shown;
    QPointer<QWidget> answered;
    std::size_t next = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || (answered && modal == answered.data())) return;
      answered = modal;
      shown.push_back(modal->windowTitle().toStdString());
      if (next < answers.size()) {
        answers[next++](modal);
      } else {
        ADD_FAILURE() << "unexpected window: " << shown.back();
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      }
    });
    timer.start();
    QAction* action = Action(id);
    EXPECT_NE(action, nullptr) << id;
    EXPECT_TRUE(action && action->isEnabled()) << id;
    if (action) action->trigger();
    timer.stop();
    EXPECT_EQ(next, answers.size()) << "windows answered for command " << id;
    return shown;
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

  bool CanUndo() { return Action(280)->isEnabled() && Action(281)->isEnabled(); }
};

std::vector<std::string> Names(std::initializer_list<int> numbers) {
  std::vector<std::string> names;
  for (int n : numbers) names.push_back(n == 5 ? "Alpha" : "ライフル" + std::to_string(n));
  return names;
}

TEST_F(CommandsTest, EveryNumericFilterAsksWithItsCaptionsAndKeepsTheExactKey) {
  Load(VariedWeapons());
  for (const TNumericKey& key : NumericKeys) {
    if (Action(281)->isEnabled()) Choose(281);  // back to all weapons
    std::vector<std::string> captions;
    std::vector<Answer> answers;
    if (key.needsDistance) answers.push_back(Range("1", "1"));
    // Bounds equal to the key of the weapon in file position 1.
    RangeTransfer.FromDistance = RangeTransfer.ToDistance = 0;
    const int16_t value = key.value(*WeaponTable[1]);
    answers.push_back(Range(QString::number(value), QString::number(value), &captions));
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

  Choose(201, {Range("", "")});  // 0..32767
  EXPECT_EQ(Listed(), Names({1, 2, 3}));
  EXPECT_TRUE(CanUndo());
  Choose(280);

  Choose(201, {Range("abc", "200")});  // not a number: 0
  EXPECT_EQ(Listed(), Names({1, 2}));

  Choose(201, {Range("200", "100")});  // reversed: no step, no refill
  EXPECT_EQ(Listed(), Names({1, 2}));
  Choose(280);
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3}));
  EXPECT_FALSE(CanUndo());  // the reversed bounds made no step to undo

  Choose(201, {Cancel()});
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3}));
  EXPECT_FALSE(CanUndo());
}

TEST_F(CommandsTest, NameRangeCountsAOneLetterBoxAsEmpty) {
  Load(VariedWeapons());
  std::vector<std::string> captions;
  Choose(200, {Range("", "", &captions)});
  EXPECT_EQ(captions, (std::vector<std::string>{"開始の文字", "終了の文字"}));
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3, 4, 6, 7}));  // "Alpha" begins with ASCII
  Choose(281);
  Choose(200, {Range("A", "")});
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3, 4, 6, 7}));
}

TEST_F(CommandsTest, ADistanceRangeInTheWrongOrderShowsNoSecondDialog) {
  Load(VariedWeapons());
  const std::vector<std::string> shown = Choose(216, {Range("5", "2")});
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_FALSE(CanUndo());
  for (const char* bad : {"0", "10", ""}) {
    EXPECT_EQ(Choose(217, {Range(bad, "3")}).size(), 1u) << bad;
    EXPECT_EQ(Choose(315, {Range("1", bad)}).size(), 1u) << bad;
  }
  EXPECT_FALSE(CanUndo());
}

TEST_F(CommandsTest, NameContainsTakesTheTypedText) {
  Load(VariedWeapons());
  const std::vector<std::string> shown = Choose(203, {[](QWidget* dialog) {
                                                  EXPECT_EQ(Control<QPushButton>(dialog, IDCANCEL)->text().toStdString(),
                                                            "ｷｬﾝｾﾙ");
                                                  Type(Control(dialog, 4090), QString::fromUtf8("ル3"));
                                                  Click(dialog, IDOK);
                                                }});
  EXPECT_EQ(shown, (std::vector<std::string>{"武装名の選択"}));
  EXPECT_EQ(Listed(), Names({3}));
  Choose(203, {Cancel()});
  EXPECT_EQ(Listed(), Names({3}));
}

TEST_F(CommandsTest, PlaceAndAttributeFiltersKeepWhatWasTicked) {
  Load(VariedWeapons());
  Choose(250, {[](QWidget* dialog) {
           Click(dialog, 523);  // shoulder only
           Click(dialog, IDOK);
         }});
  EXPECT_EQ(Listed(), Names({6}));
  Choose(280);
  Choose(251, {[](QWidget* dialog) {
           // The file's attributes in order of first appearance: 盾, then Ｂ.
           EXPECT_EQ(Control<QCheckBox>(dialog, 601)->text().toStdString(), "盾");
           EXPECT_EQ(Control<QCheckBox>(dialog, 602)->text().toStdString(), "Ｂ");
           EXPECT_FALSE(Control(dialog, 603)->isEnabled());
           Click(dialog, 601);
           Click(dialog, IDOK);
         }});
  EXPECT_EQ(Listed(), Names({0, 3, 6}));
}

TEST_F(CommandsTest, ADirectionChangeLeavesTheOrderUntilTheNextSort) {
  Load(VariedWeapons());
  Choose(301);  // price: 1000 + 100 * (5n mod 8)
  const std::vector<std::string> ascending = Names({0, 5, 2, 7, 4, 1, 6, 3});
  EXPECT_EQ(Listed(), ascending);
  EXPECT_FALSE(CanUndo());  // a sort makes no step
  Choose(401);
  EXPECT_EQ(Listed(), ascending);
  Choose(301);
  EXPECT_EQ(Listed(), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
}

TEST_F(CommandsTest, DamageSortAsksTheDistanceFirst) {
  Load(VariedWeapons());
  EXPECT_EQ(Choose(315, {Cancel()}).size(), 1u);
  EXPECT_EQ(Listed(), Names({0, 1, 2, 3, 4, 5, 6, 7}));
  Choose(315, {Range("1", "1")});  // power at distance 1: 100 + 10 * (n mod 3)
  const std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), 8u);
  const std::vector<std::string> weakest = Names({0, 3, 6});
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.begin() + 3), std::set<std::string>(weakest.begin(), weakest.end()));
}

TEST_F(CommandsTest, ThreeFiltersASortAndAnUndoShowTheSecondStepInFileOrder) {
  Load(VariedWeapons());
  Choose(202, {Range("20", "21")});    // weight: drops 2 and 5
  Choose(209, {Range("0", "2")});      // armour: drops 3 and 7
  Choose(205, {Range("2", "2")});      // attacks: keeps the odd ones
  EXPECT_EQ(Listed(), Names({1}));
  Choose(301);
  Choose(280);
  EXPECT_EQ(Listed(), Names({0, 1, 4, 6}));
  EXPECT_TRUE(CanUndo());
  Choose(280);
  EXPECT_EQ(Listed(), Names({0, 1, 3, 4, 6, 7}));
  EXPECT_FALSE(CanUndo());  // the earliest step kept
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
  Choose(202, {Range("20", "21")});
  Choose(302);
  const std::string names = Work.File("names.txt");
  const std::string details = Work.File("details.txt");
  Choose(101, {SaveAs(names, "武装名リストの保存", "vk_name.txt")});
  Choose(102, {SaveAs(details, "武装データ詳細リストの保存", "vk_data.txt")});
  const int count = Client().ListWnd->GetCount();
  EXPECT_EQ(count, 6);
  EXPECT_EQ(ReadBytes(names), NameListBytes(CurrentListLines()));
  EXPECT_EQ(ReadBytes(details), DetailListBytes(count));

  // An existing file is replaced only after the question is answered.
  Choose(281);
  Choose(101, {SaveAs(names, "武装名リストの保存", "vk_name.txt"), [](QWidget* question) {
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
  const std::vector<std::string> shown = Choose(
      101, {SaveAs(taken, "武装名リストの保存", "vk_name.txt"),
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
  EXPECT_EQ(Choose(102, {Cancel()}).size(), 1u);
  EXPECT_NE(stat(Work.File("vk_data.txt").c_str(), &st), 0);
}

}  // namespace
