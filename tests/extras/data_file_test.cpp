// Another data file in the real program: 別のデータを開く puts it in place of
// the loaded one (the chain, the compared and the chosen weapons found
// again), a file it cannot load leaves everything as it was, and 版の比較
// shows what vkcat diff tells, its lines choosing weapons in the list.
#include <sys/stat.h>

#include <regex>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "base/sjis.h"
#include "data/catalog.h"
#include "platform/qt_text.h"
#include "resources/ids.h"
#include "selection/comparison.h"
#include "selection/step_chain.h"
#include "selection/step_words.h"
#include "shell/comparison_window.h"
#include "shell/version_diff_window.h"
#include "shell/vk_windows.h"
#include "tests/cli/vkcat_call.h"
#include "tests/shell/shell_fixture.h"
#include "text/detail_text.h"
#include "text/list_text.h"

namespace {

std::vector<std::string> Chain() {
  std::vector<std::string> lines;
  for (const TChainStep& s : CurrentChain().Steps()) lines.push_back(StepLine(s.Step));
  return lines;
}

std::vector<int16_t> Listed() {
  const int count = SelectionRing.SlotCount[SelectionRing.Current];
  return std::vector<int16_t>(LineRecord, LineRecord + count);
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// What the user was told in message boxes (UTF-8).
std::vector<std::string> Told(const std::vector<Shown>& shown) {
  std::vector<std::string> told;
  for (const Shown& s : shown)
    if (!s.Text.empty()) told.push_back(s.Text);
  return told;
}

}  // namespace

class DataFileTest : public ShellTest {
 protected:
  TVkClient& StartWith(const std::vector<TWeaponFields>& weapons) {
    WriteDataFile(work_.File("wepon.dat"), weapons);
    Start();
    return Client();
  }
  void Take(const std::vector<std::string>& words) {
    const TStepParse parsed = ParseStepWords(words);
    ASSERT_FALSE(parsed.Error);
    for (const TCatalogStep& step : parsed.Steps) ASSERT_EQ(Client().RunStep(step), TStepRefusal::None);
  }
  void ChooseRecord(int16_t record) {
    ASSERT_TRUE(Client().ChooseWeapon(record));
    QApplication::processEvents();
  }
  void Compare(int16_t record) {
    ChooseRecord(record);
    Choose(CM_COMPARE_ADD);
  }
  std::string DetailOf(int16_t record) {
    const std::vector<int16_t> listed = Listed();
    const auto line = std::find(listed.begin(), listed.end(), record) - listed.begin();
    std::string text;
    BuildDetailText(text, static_cast<int16_t>(line));
    // As the driver reads the window: UTF-8, LF.
    text = DecodeSjis(text);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }
  std::string LoadedFile() const {
    const char* name = app_->OpenFileData.FileName;
    return name ? name : "";
  }
  TVersionDiffWindow& Diff() { return TVersionDiffWindow::Of(Client()); }
  QListWidget* DiffList() { return qobject_cast<QListWidget*>(Diff().Pane()->Lines().GetHandle()); }
  std::vector<std::string> DiffLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < DiffList()->count(); ++i) lines.push_back(DecodeSjis(ToSjis(DiffList()->item(i)->text())));
    return lines;
  }
  void ChooseDiffLine(int line) {
    DiffList()->setCurrentRow(line);
    QApplication::processEvents();
  }
  std::string StatusText() const { return DecodeSjis(Frame().GetStatusBar()->GetText()); }
};

TEST_F(DataFileTest, AnotherFileTakesThePlaceOfTheLoadedOneWithTheChainAndTheWeaponsFoundAgain) {
  const std::vector<TWeaponFields> a = PlausibleWeapons(6);  // ライフル0..5 at 1000, 1010, ... 1050
  StartWith(a);
  Compare(2);
  Compare(4);
  Take({"--filter", "price=1010..1040", "--descending", "--sort", "price"});
  ChooseRecord(3);
  const std::vector<std::string> chain = Chain();

  // A weapon before all the others moves every number; ライフル2 dearer,
  // ライフル4 gone.
  TWeaponFields cannon = PlausibleWeapon(9);
  cannon.Name = Sjis("ビーム砲");
  cannon.Price = 1015;
  std::vector<TWeaponFields> b = {cannon, a[0], a[1], a[2], a[3], a[5]};
  b[3].Price = 1035;
  const std::string other = WriteDataFile(work_.File("patched.dat"), b);

  const std::vector<Shown> shown = Choose(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(other))});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Title, "別のデータを開く");
  EXPECT_EQ(Told(shown), std::vector<std::string>{});
  ASSERT_EQ(WeaponCount, 6);
  EXPECT_EQ(std::string(NameTable[0]), Sjis("ビーム砲"));
  EXPECT_EQ(LoadedFile(), other);
  // The chain again on the new file: 1010..1040, dearest first.
  EXPECT_EQ(Chain(), chain);
  EXPECT_EQ(Listed(), (std::vector<int16_t>{3, 4, 0, 2}));
  // The new file's lines, not the old one's in the new order.
  std::vector<std::string> lines;
  for (const int16_t r : Listed()) lines.push_back(ListLine(r));
  EXPECT_EQ(drive_->ListLines(), lines);
  EXPECT_TRUE(DecodeSjis(drive_->Caption()).starts_with("武装数： 4 ")) << DecodeSjis(drive_->Caption());
  EXPECT_EQ(Comparison.Weapons(), (std::vector<int16_t>{3}));
  EXPECT_NE(ToSjis(qobject_cast<QPlainTextEdit*>(TComparisonWindow::Of(Client()).Text()->GetHandle())->toPlainText())
                .find("1035"),
            std::string::npos);
  EXPECT_EQ(Client().ChosenWeapon(), 4);
  EXPECT_EQ(drive_->DetailText(), DetailOf(4));
  // Menu 100's open command stays grayed; another file can follow.
  EXPECT_FALSE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
  EXPECT_TRUE(Action(CM_OPEN_OTHER_DATA)->isEnabled());
  EXPECT_TRUE(Told(Choose(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(work_.File("wepon.dat")))})).empty());
  EXPECT_EQ(std::string(NameTable[0]), a[0].Name);
  EXPECT_EQ(Listed(), (std::vector<int16_t>{4, 3, 2, 1}));
}

TEST_F(DataFileTest, AFileThatCannotBeLoadedLeavesTheLoadedOneAsItWas) {
  StartWith(PlausibleWeapons(5));
  Compare(1);
  Take({"--filter", "price=1010..1030"});
  ChooseRecord(2);
  const std::vector<std::string> lines = drive_->ListLines(), chain = Chain();
  const std::string detail = drive_->DetailText(), loaded = LoadedFile();

  std::string malformed = DataFileBytes(PlausibleWeapons(3));
  malformed[2 * kRecordSize + offsetof(TWeaponRecord, Place)] = ' ';
  const std::string bad = WriteBytes(work_.File("bad.dat"), malformed);
  const std::vector<Shown> shown = Choose(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(bad))});
  EXPECT_EQ(Told(shown), std::vector<std::string>{"武装データファイルの形式が不正です"});
  EXPECT_EQ(WeaponCount, 5);
  EXPECT_EQ(drive_->ListLines(), lines);
  EXPECT_EQ(Chain(), chain);
  EXPECT_EQ(drive_->DetailText(), detail);
  EXPECT_EQ(Client().ChosenWeapon(), 2);
  EXPECT_EQ(Comparison.Weapons(), (std::vector<int16_t>{1}));
  EXPECT_EQ(LoadedFile(), loaded);
  EXPECT_TRUE(SelectionRing.CanUndo());

  // One that cannot be read at all: a FIFO, which the reader turns away
  // rather than wait on.
  const std::string fifo = work_.File("fifo.dat");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Told(Choose(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(fifo))})),
            std::vector<std::string>{"ファイル " + fifo + " を読むことができません。"});
  EXPECT_EQ(drive_->ListLines(), lines);
  EXPECT_EQ(LoadedFile(), loaded);

  // Nothing chosen in the dialog: nothing happens either.
  EXPECT_TRUE(Told(Choose(CM_OPEN_OTHER_DATA, {CancelAnswer()})).empty());
  EXPECT_EQ(drive_->ListLines(), lines);
}

TEST_F(DataFileTest, AChainTheNewFileCannotRunStartsFromAllWeaponsAndSaysSo) {
  std::vector<TWeaponFields> a = PlausibleWeapons(4);
  a[1].Attribute = Sjis("Ｍ");
  StartWith(a);
  Take({"--filter", "attr=Ｍ", "--sort", "price"});
  ASSERT_EQ(Listed().size(), 1u);
  const std::string other = WriteDataFile(work_.File("other.dat"), PlausibleWeapons(5));

  const std::vector<std::string> told = Told(Choose(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(other))}));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0],
            "新しいデータでは手順をたどれないため、全ての武装を表示します。\n"
            "1番目の手順: 属性「Ｍ」はこのファイルにありません\n"
            "手順：属性Ｍ ＞ 価格↑");
  EXPECT_EQ(Listed(), (std::vector<int16_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(Chain().empty());
  EXPECT_FALSE(SelectionRing.CanUndo());
}

TEST_F(DataFileTest, TheComparisonListsWhatVkcatDiffTellsAndItsLinesChooseWeapons) {
  std::vector<TWeaponFields> a = PlausibleWeapons(6);
  a[4].Name = Sjis("ガトリング");
  StartWith(a);
  // The start-up load reads it from the current folder, by that name.
  const std::string loaded = "wepon.dat";
  // The older file: without ライフル5, with one weapon since removed, other
  // values for ライフル1 and ライフル3, and ガトリング under its old name.
  TWeaponFields retired = PlausibleWeapon(20);
  retired.Name = Sjis("旧式砲");
  std::vector<TWeaponFields> older = {a[0], a[1], retired, a[2], a[3], a[4]};
  older[1].Price = 900;
  older[1].Attribute = Sjis("実");
  older[4].Weight = 99;
  older[5].Name = Sjis("ガトリング試作");
  // Renamed in place only when its number stays: here it moved, so it is
  // one removed and one added, as vkcat says too.
  const std::string before = WriteDataFile(work_.File("older.dat"), older);

  const std::vector<Shown> shown = Choose(CM_COMPARE_OTHER_DATA, {FileAnswer(QString::fromStdString(before))});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Title, "比べるデータを開く");
  ASSERT_NE(Diff().Frame(), nullptr);
  EXPECT_EQ(DecodeSjis(Diff().Frame()->GetWindowTextString()), "版の比較");
  EXPECT_EQ(Client().GetActiveMDIChild(), Diff().Frame());
  EXPECT_EQ(DecodeSjis(Diff().Pane()->Heading(0).GetWindowTextString()), "比べたデータ：" + before + "（6件）");
  EXPECT_EQ(DecodeSjis(Diff().Pane()->Heading(1).GetWindowTextString()), "読み込み中のデータ：" + loaded + "（6件）");
  EXPECT_EQ(DecodeSjis(Diff().Pane()->Heading(2).GetWindowTextString()), "追加 2件・削除 2件・変更 2件");

  // Each line is vkcat's, numbers followed by their difference.
  const Outcome vkcat = Vkcat({"diff", before, work_.File(loaded)});
  ASSERT_EQ(vkcat.Status, 1) << vkcat.Err;
  const std::vector<std::string> told = Split(vkcat.Out.substr(0, vkcat.Out.size() - 1));
  const std::vector<std::string> lines = DiffLines();
  ASSERT_EQ(lines.size(), told.size());
  const std::regex with_difference(R"(  (\w+): (-?\d+) → (-?\d+) \(([-+]\d+)\))");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::smatch m;
    if (std::regex_match(lines[k], m, with_difference)) {
      EXPECT_EQ(std::stoi(m[4]), std::stoi(m[3]) - std::stoi(m[2])) << lines[k];
      EXPECT_EQ(lines[k].substr(0, lines[k].rfind(" (")), told[k]);
    } else {
      EXPECT_EQ(lines[k], told[k]);
    }
  }
  EXPECT_EQ(lines[0], "~ No.002 ライフル1");
  EXPECT_EQ(lines[1], "  Attribute: 実 → Ｂ");
  EXPECT_EQ(lines[2], "  Price: 900 → 1010 (+110)");

  // The filters hide their kind; a changed weapon's lines go with it.
  QTest::mouseClick(qobject_cast<QCheckBox*>(Diff().Pane()->KindBox(TChangeKind::Changed).GetHandle()), Qt::LeftButton,
                    {}, QPoint(6, 8));
  EXPECT_FALSE(Diff().Showing(TChangeKind::Changed));
  for (const std::string& line : DiffLines()) EXPECT_TRUE(line[0] == '+' || line[0] == '-') << line;
  EXPECT_EQ(DiffLines().size(), 4u);
  Diff().Show(TChangeKind::Changed, true);
  EXPECT_EQ(DiffLines(), lines);

  // A changed weapon, by its line or a value's line: chosen in the list,
  // its details shown.
  for (const int line : {0, 2}) {
    Client().ListWnd->SetSelIndex(-1);
    ChooseDiffLine(line);
    EXPECT_EQ(Client().ChosenWeapon(), 1) << line;
    EXPECT_EQ(drive_->DetailText(), DetailOf(1)) << line;
  }
  const auto line_of = [&](const std::string& text) {
    return static_cast<int>(std::find(lines.begin(), lines.end(), text) - lines.begin());
  };
  ChooseDiffLine(line_of("- No.003 旧式砲"));
  EXPECT_EQ(StatusText(), "削除された武装は読み込み中のデータにありません。");
  EXPECT_EQ(Client().ChosenWeapon(), 1);
  Take({"--filter", "price=..1020"});
  ChooseDiffLine(line_of("~ No.004 ライフル3"));
  EXPECT_EQ(StatusText(), "この武装は今の一覧にありません（全ての抽出を取消すと選べます）。");
  ChooseDiffLine(line_of("+ No.005 ガトリング"));
  EXPECT_EQ(StatusText(), "この武装は今の一覧にありません（全ての抽出を取消すと選べます）。");

  // Loading the older file in place of the newer one: the window compares
  // the same files again.
  EXPECT_TRUE(Told(Choose(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(before))})).empty());
  EXPECT_EQ(DecodeSjis(Diff().Pane()->Heading(1).GetWindowTextString()), "読み込み中のデータ：" + before + "（6件）");
  EXPECT_EQ(DecodeSjis(Diff().Pane()->Heading(2).GetWindowTextString()), "違いはありません。");
  EXPECT_TRUE(DiffLines().empty());
}

// However long the other file, its first 400 weapons are compared, as a
// load reads them, and the reader's notice is told.
TEST_F(DataFileTest, AFileBeyondTheCatalogsCapacityIsComparedAsLoadedAndSaysSo) {
  StartWith(PlausibleWeapons(3));
  const std::string big = WriteDataFile(work_.File("big.dat"), PlausibleWeapons(401));
  EXPECT_EQ(Told(Choose(CM_COMPARE_OTHER_DATA, {FileAnswer(QString::fromStdString(big))})),
            std::vector<std::string>{"武装データが400件を超えています。最初の400件だけを読み込みました。"});
  ASSERT_NE(Diff().Frame(), nullptr);
  EXPECT_EQ(DecodeSjis(Diff().Pane()->Heading(0).GetWindowTextString()), "比べたデータ：" + big + "（400件）");
  EXPECT_EQ(DiffLines().size(), 397u);
  EXPECT_EQ(DiffLines().back(), "- No.400 ライフル399");
}

TEST_F(DataFileTest, AFileThatCannotBeComparedIsToldAndTheWindowKeepsItsPlace) {
  StartWith(PlausibleWeapons(3));
  std::string malformed = DataFileBytes(PlausibleWeapons(1));
  malformed[offsetof(TWeaponRecord, Place)] = ' ';
  const std::string bad = WriteBytes(work_.File("bad.dat"), malformed);
  EXPECT_EQ(Told(Choose(CM_COMPARE_OTHER_DATA, {FileAnswer(QString::fromStdString(bad))})),
            std::vector<std::string>{"武装データファイルの形式が不正です"});
  EXPECT_EQ(Diff().Frame(), nullptr);

  const std::string same = WriteDataFile(work_.File("same.dat"), PlausibleWeapons(3));
  Choose(CM_COMPARE_OTHER_DATA, {FileAnswer(QString::fromStdString(same))});
  ASSERT_NE(Diff().Frame(), nullptr);
  Diff().Frame()->MoveWindow(15, 25, 420, 310);
  // Its close box hides it; comparing again shows it where it was.
  Diff().Frame()->EvClose();
  EXPECT_FALSE(Diff().Frame()->IsWindowVisible());
  Choose(CM_COMPARE_OTHER_DATA, {FileAnswer(QString::fromStdString(same))});
  EXPECT_TRUE(Diff().Frame()->IsWindowVisible());
  ASSERT_TRUE(app_->CanClose());
  EXPECT_EQ(Setting("Extras", "DiffRect"), "15 25 420 310");
  EXPECT_EQ(Setting("Extras", "Diffflags"), "0");
}
