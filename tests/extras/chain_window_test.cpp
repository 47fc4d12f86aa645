// The chain window 手順の一覧 in the real program: it lists a menu session's
// steps, shows the list after each step as vkcat lists it, edits replay as
// the edited chain run anew, Ctrl+Z and Ctrl+Y in it, the menus' undo as it
// always was, chain files with disabled steps, another data file in place of
// the loaded one, and its place kept.
#include "shell/chain_window.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "base/sjis.h"
#include "platform/controls.h"
#include "resources/ids.h"
#include "selection/step_error.h"
#include "shell/vk_windows.h"
#include "tests/cli/vkcat_call.h"
#include "tests/shell/shell_fixture.h"
#include "text/chain_text.h"
#include "text/list_text.h"
#include "text/saved_lists.h"

namespace {

using Words = std::vector<std::string>;

// Twelve weapons whose prices, weights and places differ.
std::vector<TWeaponFields> Catalog() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(12);
  for (int i = 0; i < 12; ++i) {
    TWeaponFields& w = weapons[static_cast<std::size_t>(i)];
    w.Price = static_cast<int16_t>(500 * ((i * 7) % 12));
    w.Weight = static_cast<int16_t>(10 + i % 4);
    w.Place = i % 3 == 0 ? TEquipPlace::Shoulder : i % 3 == 1 ? TEquipPlace::Arm : TEquipPlace::Hand;
  }
  return weapons;
}

// A line's words as a chain file's lines: one step per line.
std::string ChainFileLines(const std::string& words) {
  std::string lines;
  std::size_t at = 0;
  for (std::size_t next; (next = words.find(" --", at)) != std::string::npos; at = next + 1)
    lines += words.substr(at, next - at) + "\n";
  return lines + words.substr(at) + "\n";
}

// The range dialog's boxes as it opened, then these texts put in and OK.
Answer OpenedRangeAnswer(std::vector<std::string>& opened, const QString& lower, const QString& upper) {
  return [&opened, lower, upper](QWidget* dialog) {
    for (int id : {IDC_RANGE_LOWER, IDC_RANGE_UPPER})
      opened.push_back(Control<QLineEdit>(dialog, id)->text().toStdString());
    PastedRangeAnswer(lower, upper)(dialog);
  };
}

}  // namespace

class ChainWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    data_ = WriteDataFile(work_.File("wepon.dat"), Catalog());
    Start();
  }
  TChainWindow& Chain() { return TChainWindow::Of(Client()); }
  QListWidget* Lines() { return qobject_cast<QListWidget*>(Chain().LineList()->GetHandle()); }
  std::vector<std::string> LinesShown() {
    std::vector<std::string> lines;
    for (int i = 0; i < Chain().LineList()->GetCount(); ++i)
      lines.push_back(DecodeSjis(Chain().LineList()->GetStringAt(i)));
    return lines;
  }
  // The lines as the window makes them anew.
  std::vector<std::string> LinesMadeAnew() {
    std::vector<std::string> lines;
    for (const std::string& line : ChainWindowLines(Chain().Editor().Lines(), static_cast<int16_t>(12)))
      lines.push_back(DecodeSjis(line));
    return lines;
  }
  std::vector<std::string> WordsShown() {
    std::vector<std::string> words;
    for (const TChainLine& line : Chain().Editor().Lines()) words.push_back(line.Words);
    return words;
  }
  void Open() {
    ASSERT_FALSE(Chain().Shown());
    Trigger(Action(CM_CHAIN_WINDOW));
    QApplication::processEvents();
    ASSERT_TRUE(Chain().Shown());
  }
  // As a click on the line does.
  void ChooseLine(int line) {
    Lines()->setFocus();
    Lines()->setCurrentRow(line);
    QApplication::processEvents();
  }
  // A key as the keyboard gives it, with the window's lines holding the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Lines()->setFocus();
    QTest::keyClick(Frame().GetHandle()->windowHandle(), key, modifiers);
    QApplication::processEvents();
  }
  std::string ListCaption() { return DecodeSjis(Client().ListChild->GetWindowTextString()); }
  std::string PlainCaption() { return DecodeSjis(::ListCaption(static_cast<int>(drive_->ListLines().size()))); }
  // What vkcat lists for the words, the program stopped (the catalog is program-wide).
  std::string Vkcat(Words args) {
    args.insert(args.begin(), {"list", "--sjis", data_});
    const Outcome listed = ::Vkcat(args);
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    return listed.Out;
  }
  std::string Listed() { return NameListBytes(drive_->ListLines()); }

  std::string data_;
};

// The steps of a session through the menus, one line each with the weapons
// after it; each line chosen shows the list after its step, the caption
// saying which, the same list vkcat gives for the steps up to it.
TEST_F(ChainWindowTest, ListsAMenuSessionAndShowsTheListAfterEachStepAsVkcatDoes) {
  Choose(CM_FILTER_PRICE, {RangeAnswer("1000", "5000")});
  Choose(CM_SORT_DESCENDING);
  Choose(CM_SORT_WEIGHT);
  Choose(CM_FILTER_PLACE, {TickAnswer({IDC_PLACE_ARM, IDC_PLACE_SHOULDER})});
  const std::string end = Listed();
  Open();
  EXPECT_EQ(DecodeSjis(Chain().Frame()->GetWindowTextString()), "手順の一覧");
  EXPECT_TRUE(Action(CM_CHAIN_WINDOW)->isChecked());
  QApplication::activePopupWidget()->close();
  const std::vector<std::string> lines = LinesShown();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(WordsShown(),
            (Words{"--filter price=1000..5000", "--descending --sort weight", "--filter place=arm,shoulder"}));
  const std::string words[] = {"全武装", "--filter price=1000..5000", "--descending --sort weight",
                               "--filter place=arm,shoulder"};
  // The arrows stand in one column of a fixed-pitch font: one Shift-JIS byte each.
  const std::size_t arrow = Chain().LineList()->GetStringAt(0).find(Sjis("→"));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_TRUE(lines[k].starts_with(std::to_string(k) + "  " + words[k] + "   ")) << lines[k];
    EXPECT_EQ(Chain().LineList()->GetStringAt(static_cast<int>(k)).find(Sjis("→")), arrow) << lines[k];
  }
  EXPECT_EQ(Lines()->currentRow(), 3) << "the last line: the list as it is";
  EXPECT_EQ(ListCaption(), PlainCaption());

  std::vector<std::string> after(4);
  for (int k : {2, 0, 1, 3}) {
    ChooseLine(k);
    after[static_cast<std::size_t>(k)] = Listed();
    EXPECT_TRUE(lines[static_cast<std::size_t>(k)].ends_with("→ " + std::to_string(drive_->ListLines().size())))
        << lines[static_cast<std::size_t>(k)];
    if (k < 3) {
      EXPECT_EQ(ListCaption(), "［手順 " + std::to_string(k) + "/3 まで］ " + PlainCaption());
    } else {
      EXPECT_EQ(ListCaption(), PlainCaption()) << "the caption as it always is";
    }
  }
  EXPECT_EQ(after[3], end);
  ChooseLine(1);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Lines()->currentRow(), 3);
  EXPECT_EQ(ListCaption(), PlainCaption());
  EXPECT_EQ(Listed(), end);

  drive_->Stop();
  std::string chain = "# steps\n";
  for (std::size_t k = 0; k < 4; ++k) {
    if (k > 0) chain += ChainFileLines(words[k]);
    WriteBytes(work_.File("prefix.txt"), chain);
    EXPECT_EQ(Vkcat({"--steps", work_.File("prefix.txt")}), after[k]) << chain;
  }
}

// 変更 (Enter) opens the step's dialog on its values; the list and the saved
// name list are then those of the edited chain run anew, and the list is
// back at its end.
TEST_F(ChainWindowTest, AnEditOfStepTwoIsTheSameChainRunAnew) {
  Choose(CM_FILTER_PRICE, {RangeAnswer("1000", "5000")});
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("10", "12")});
  Choose(CM_SORT_PRICE);
  Open();
  ChooseLine(2);
  std::vector<std::string> opened;
  const std::vector<Shown> shown =
      drive_->Answering([&] { Key(Qt::Key_Return); }, {OpenedRangeAnswer(opened, "11", "13")});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(opened, (Words{"10", "12"}));
  EXPECT_EQ(WordsShown(), (Words{"--filter price=1000..5000", "--filter weight=11..13", "--sort price"}));
  EXPECT_EQ(Lines()->currentRow(), 3);
  EXPECT_EQ(ListCaption(), PlainCaption());
  const std::string listed = Listed();
  Choose(CM_SAVE_NAME_LIST, {FileAnswer(QString::fromStdString(work_.File("vk_name.txt")))});
  Choose(CM_SAVE_STEPS, {FileAnswer(QString::fromStdString(work_.File("chain.txt")))});
  // Cancelled, or given the same values, it changes nothing.
  ChooseLine(1);
  drive_->Answering([&] { Key(Qt::Key_Return); }, {CancelAnswer()});
  EXPECT_EQ(Listed(), listed);
  EXPECT_TRUE(Chain().Editor().CanUndo());
  drive_->Stop();

  const std::string anew = Vkcat({"--filter", "price=1000..5000", "--filter", "weight=11..13", "--sort", "price"});
  EXPECT_EQ(listed, anew);
  EXPECT_EQ(ReadBytes(work_.File("vk_name.txt")), anew);
  EXPECT_EQ(Vkcat({"--steps", work_.File("chain.txt")}), anew);
}

// Delete, Space, Alt+↑ and Ctrl+Z / Ctrl+Y in the window: each edit and
// each step of the menus comes back undone and done again.
TEST_F(ChainWindowTest, CtrlZAndCtrlYUndoAndRedoEditsAndSteps) {
  Choose(CM_FILTER_PRICE, {RangeAnswer("", "4000")});
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("11", "")});
  Choose(CM_SORT_PRICE);
  Open();
  std::vector<std::pair<std::vector<std::string>, std::string>> seen = {{WordsShown(), Listed()}};
  const auto note = [&] {
    Key(Qt::Key_Escape);
    seen.emplace_back(WordsShown(), Listed());
  };
  ChooseLine(1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(WordsShown(), (Words{"--filter weight=11..", "--sort price"}));
  EXPECT_EQ(Lines()->currentRow(), 1) << "on the step after the one deleted, the list after it";
  note();
  ChooseLine(2);
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(WordsShown(), (Words{"--sort price", "--filter weight=11.."}));
  EXPECT_EQ(Lines()->currentRow(), 1);
  note();
  ChooseLine(1);
  Key(Qt::Key_Space);
  EXPECT_TRUE(Chain().Editor().Steps()[0].Disabled);
  EXPECT_NE(LinesShown()[1].find("[--sort price]"), std::string::npos);
  note();
  Choose(CM_FILTER_PLACE, {TickAnswer({IDC_PLACE_ARM})});
  note();
  ASSERT_EQ(seen.size(), 5u);
  for (std::size_t k = seen.size() - 1; k-- > 0;) {
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(WordsShown(), seen[k].first) << k;
    EXPECT_EQ(Listed(), seen[k].second) << k;
  }
  // Further back: the steps themselves, made before the window opened.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(WordsShown(), (Words{"--filter price=..4000", "--filter weight=11.."}));
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Listed(), seen[0].second);
  for (std::size_t k = 1; k < seen.size(); ++k) {
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(WordsShown(), seen[k].first) << k;
    EXPECT_EQ(Listed(), seen[k].second) << k;
  }
}

// 元に戻す and 全ての抽出を取消す run as they always did: two steps back at
// most, the menu items grayed by the ring's rule; after an edit the ring
// holds what the same steps through the menus after a load would leave.
TEST_F(ChainWindowTest, TheMenusUndoIsAsItAlwaysWas) {
  Open();
  Choose(CM_FILTER_PRICE, {RangeAnswer("", "5000")});
  const std::string one = Listed();
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("11", "")});
  // A line more for a step, in the columns the lines stand in (wider words
  // move them).
  EXPECT_EQ(LinesShown(), LinesMadeAnew());
  Choose(CM_FILTER_PLACE, {TickAnswer({IDC_PLACE_ARM, IDC_PLACE_SHOULDER})});
  EXPECT_EQ(LinesShown(), LinesMadeAnew());
  EXPECT_EQ(LinesShown().size(), 4u);
  Choose(CM_UNDO_FILTER);
  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(Listed(), one);
  EXPECT_FALSE(Action(CM_UNDO_FILTER)->isEnabled()) << "the ring holds two steps back";
  EXPECT_FALSE(Action(CM_BACK_TO_ALL)->isEnabled());
  EXPECT_EQ(WordsShown(), Words{"--filter price=..5000"});
  EXPECT_TRUE(Chain().Editor().CanUndo()) << "the window reaches further";

  // The first of three deleted: the menus go back over the other two only.
  Key(Qt::Key_Y, Qt::ControlModifier);
  Key(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_EQ(WordsShown().size(), 3u);
  ChooseLine(1);
  Key(Qt::Key_Delete);
  Key(Qt::Key_Escape);
  const std::string edited = Listed();
  ASSERT_TRUE(Action(CM_UNDO_FILTER)->isEnabled());
  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(WordsShown(), Words{"--filter weight=11.."});
  const std::string weight = Listed();
  Choose(CM_UNDO_FILTER);
  EXPECT_EQ(drive_->ListLines().size(), 12u);
  EXPECT_FALSE(Action(CM_UNDO_FILTER)->isEnabled());
  EXPECT_EQ(WordsShown(), Words{});
  drive_->Stop();
  EXPECT_EQ(edited, Vkcat({"--filter", "weight=11..", "--filter", "place=arm,shoulder"}));
  EXPECT_EQ(weight, Vkcat({"--filter", "weight=11.."}));
}

// While a line before the last is chosen, commands act on the list shown,
// which the ring holds; a step goes back to the end first and is taken
// there, so the chain behind it never changes.
TEST_F(ChainWindowTest, CommandsWhileAnEarlierListIsShown) {
  Choose(CM_FILTER_PRICE, {RangeAnswer("1000", "5000")});
  Choose(CM_FILTER_WEIGHT, {RangeAnswer("10", "12")});
  Open();
  ChooseLine(1);
  const std::string after_one = Listed();
  Choose(CM_SAVE_NAME_LIST, {FileAnswer(QString::fromStdString(work_.File("shown.txt")))});
  EXPECT_EQ(ReadBytes(work_.File("shown.txt")), after_one);
  Choose(CM_SORT_NAME);
  EXPECT_EQ(WordsShown(), (Words{"--filter price=1000..5000", "--filter weight=10..12", "--sort name"}));
  EXPECT_EQ(Lines()->currentRow(), 3);
  EXPECT_EQ(ListCaption(), PlainCaption());
  const std::string listed = Listed();
  // Closed, it shows the end too.
  ChooseLine(0);
  Chain().Frame()->GetHandle()->close();
  QApplication::processEvents();
  EXPECT_FALSE(Chain().Shown());
  EXPECT_EQ(Listed(), listed);
  EXPECT_EQ(ListCaption(), PlainCaption());
  drive_->Stop();
  EXPECT_EQ(listed, Vkcat({"--filter", "price=1000..5000", "--filter", "weight=10..12", "--sort", "name"}));
  EXPECT_EQ(after_one, Vkcat({"--filter", "price=1000..5000"}));
}

// 手順を実行 shows the file's chain here, its disabled lines kept and not
// run; one enabled that the file refuses is shown with the reason and
// passed over; the window's 保存 writes them back as they stand.
TEST_F(ChainWindowTest, AChainFileRunShowsItsDisabledStepsAndARefusal) {
  WriteBytes(work_.File("in.txt"),
             "# ＫＲ武装カタログ: steps on wepon.dat\n"
             "--filter price=1000..5000\n"
             "#disabled: --descending --sort price\n"
             "#disabled: --filter attr=Ｘ\n"
             "--filter weight=10..12\n");
  Choose(CM_RUN_STEPS, {FileAnswer(QString::fromStdString(work_.File("in.txt")))});
  ASSERT_TRUE(Chain().Shown()) << "the run shows its chain";
  EXPECT_EQ(Client().GetActiveMDIChild(), Client().ListChild) << "the list keeps the keyboard";
  std::vector<std::string> lines = LinesShown();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[2].find("[--descending --sort price]"), std::string::npos) << lines[2];
  EXPECT_TRUE(lines[2].ends_with("（無効）")) << lines[2];
  const std::string listed = Listed();

  ChooseLine(3);
  Key(Qt::Key_Space);
  lines = LinesShown();
  EXPECT_TRUE(lines[3].ends_with("（実行できません：属性「Ｘ」はこのファイルにありません）")) << lines[3];
  Key(Qt::Key_Escape);
  EXPECT_EQ(Listed(), listed) << "passed over";
  drive_->Route(CM_CHAIN_SAVE, {FileAnswer(QString::fromStdString(work_.File("out.txt")))});
  EXPECT_EQ(ReadBytes(work_.File("out.txt")),
            "# ＫＲ武装カタログ: steps on wepon.dat\n"
            "--filter price=1000..5000\n"
            "#disabled: --descending --sort price\n"
            "--filter attr=Ｘ\n"
            "--filter weight=10..12\n");
  drive_->Stop();
  EXPECT_EQ(listed, Vkcat({"--filter", "price=1000..5000", "--filter", "weight=10..12"}));
}

// 別のデータを開く: the chain replayed on the new file is counted on it as
// vkcat explain counts it there. On a file that refuses a step the list
// starts from every weapon, and the chain before it, refusal and all, is a
// Ctrl+Z away.
TEST_F(ChainWindowTest, AnotherFileCountsTheChainAnewAndKeepsWhatItCannotRun) {
  const std::string steps = work_.File("in.txt");
  WriteBytes(steps, "--filter price=1000..5000\n--filter attr=Ｂ\n--descending\n--sort price\n");
  Choose(CM_RUN_STEPS, {FileAnswer(QString::fromStdString(steps))});
  ASSERT_TRUE(Chain().Shown());
  const auto explained = [&] {
    std::string out;
    for (const TChainLine& line : Chain().Editor().Lines()) {
      out += std::to_string(line.Count) + "\t" + line.Words;
      if (line.Refusal) out += "\trefused: " + EnglishReason(*line.Refusal);
      out += "\n";
    }
    return out;
  };
  const auto message_boxes = [](const std::vector<Shown>& shown) {
    std::vector<std::string> told;
    for (const Shown& s : shown)
      if (!s.Text.empty()) told.push_back(s.Text);
    return told;
  };

  std::vector<TWeaponFields> fewer = Catalog();
  fewer.resize(8);
  const std::string fewer_file = WriteDataFile(work_.File("fewer.dat"), fewer);
  EXPECT_TRUE(message_boxes(Choose(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(fewer_file))})).empty());
  const std::string on_fewer = explained(), listed_on_fewer = Listed();

  std::vector<TWeaponFields> other = Catalog();
  for (TWeaponFields& w : other) w.Attribute = Sjis("Ｃ");
  const std::string other_file = WriteDataFile(work_.File("other.dat"), other);
  const std::vector<std::string> told =
      message_boxes(Choose(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(other_file))}));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].starts_with("新しいデータでは手順をたどれない")) << told[0];
  EXPECT_EQ(WordsShown(), Words{}) << "every weapon, as the list";
  EXPECT_EQ(drive_->ListLines().size(), 12u);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(WordsShown(), (Words{"--filter price=1000..5000", "--filter attr=Ｂ", "--descending --sort price"}));
  const std::string on_other = explained(), listed_on_other = Listed();
  drive_->Stop();

  const auto vkcat = [](Words args) {
    const Outcome run = ::Vkcat(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
  };
  EXPECT_EQ(on_fewer, vkcat({"explain", fewer_file, "--steps", steps}));
  EXPECT_EQ(listed_on_fewer, vkcat({"list", "--sjis", fewer_file, "--steps", steps}));
  EXPECT_EQ(on_other, vkcat({"explain", other_file, "--steps", steps}));
  EXPECT_NE(on_other.find("refused"), std::string::npos) << on_other;
  EXPECT_EQ(listed_on_other,
            vkcat({"list", "--sjis", other_file, "--filter", "price=1000..5000", "--descending", "--sort", "price"}));
}

// The window's own menu, from Shift+F10 on its lines: its rows, their hints,
// 無効にする checked on a disabled step; its items run on the chosen line.
TEST_F(ChainWindowTest, ItsContextMenuOffersItsCommandsForTheChosenLine) {
  Choose(CM_FILTER_PRICE, {RangeAnswer("1000", "5000")});
  Choose(CM_SORT_PRICE);
  Open();
  ChooseLine(2);
  Key(Qt::Key_Space);
  Key(Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  std::vector<QAction*> items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items.push_back(a);
  const std::span<const TAdditionCommand> rows = TChainWindow::WindowCommands();
  ASSERT_EQ(items.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(items[i]->data().toUInt(), rows[i].Id);
    EXPECT_EQ(items[i]->text().toStdString(), rows[i].Text);
    menu->setActiveAction(items[i]);
    EXPECT_EQ(DecodeSjis(Frame().GetStatusBar()->GetText()), rows[i].Hint);
  }
  const auto item = [&](unsigned id) {
    for (QAction* a : items)
      if (a->data().toUInt() == id) return a;
    return static_cast<QAction*>(nullptr);
  };
  EXPECT_TRUE(item(CM_CHAIN_DISABLE)->isChecked());
  EXPECT_FALSE(item(CM_CHAIN_CHANGE)->isEnabled()) << "a price sort has no dialog";
  EXPECT_FALSE(item(CM_CHAIN_DOWN)->isEnabled()) << "the last step";
  EXPECT_TRUE(item(CM_CHAIN_UP)->isEnabled());
  EXPECT_FALSE(item(CM_CHAIN_REDO)->isEnabled());
  Trigger(item(CM_CHAIN_DELETE));
  QApplication::processEvents();
  EXPECT_EQ(WordsShown(), Words{"--filter price=1000..5000"});
  // On the line of every weapon there is no step to act on.
  ChooseLine(0);
  TCommandEnabler ce(CM_CHAIN_DELETE);
  app_->RouteCommandEnable(ce);
  EXPECT_FALSE(ce.IsEnabled());
}

TEST_F(ChainWindowTest, ItsPlaceAndWhetherItWasOpenComeBackAfterARestart) {
  Open();
  Chain().Frame()->MoveWindow(15, 25, 420, 260);
  ASSERT_TRUE(app_->CanClose());
  app_.reset();
  EXPECT_EQ(Setting("Extras", "Chain"), "1");
  EXPECT_EQ(Setting("Extras", "ChainRect"), "15 25 420 260");
  Start();
  ASSERT_TRUE(Chain().Shown());
  const TRect r = Chain().Frame()->GetNormalRect();
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.Width(), r.Height()}), (std::vector<int>{15, 25, 420, 260}));
  EXPECT_EQ(Client().GetActiveMDIChild(), Client().ListChild);
  EXPECT_EQ(LinesShown().size(), 1u) << "every weapon, no step yet";
  Trigger(Action(CM_CHAIN_WINDOW));
  QApplication::processEvents();
  EXPECT_FALSE(Chain().Shown());
  ASSERT_TRUE(app_->CanClose());
  app_.reset();
  EXPECT_EQ(Setting("Extras", "Chain"), "0");
}
