// The weapon editor 武装の編集 in the real program: an edit as the user makes
// it through the window's own controls, the list and detail following,
// saves and their faults, the close query, new, copy and remove, undo and
// redo, and input the fields refuse.
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <sstream>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "base/sjis.h"
#include "cli/vkcat.h"
#include "data/catalog.h"
#include "data/edit_recovery.h"
#include "data/weapon_edit.h"
#include "platform/qt_text.h"
#include "resources/ids.h"
#include "shell/editor_form.h"
#include "shell/vk_windows.h"
#include "shell/weapon_editor.h"
#include "tests/shell/shell_fixture.h"
#include "text/detail_text.h"

namespace fs = std::filesystem;

namespace {

const QString kApply = QStringLiteral("適用");
const QString kRevert = QStringLiteral("元に戻す");
const QString kNew = QStringLiteral("新しい武装");
const QString kCopy = QStringLiteral("複製");
const QString kDelete = QStringLiteral("削除");
const QString kSave = QStringLiteral("データを保存");
const QString kSaveAs = QStringLiteral("名前を付けて保存...");

std::string FileValue(const std::string& path, int weapon, const char* field) {
  const TWeaponFile file(ReadBytes(path));
  if (static_cast<std::size_t>(weapon) >= file.Count()) return "<no weapon>";
  return FieldValue(file.Record(static_cast<std::size_t>(weapon)), *EditFieldNamed(field));
}

class EditorTest : public ShellTest {
 protected:
  std::string StartWith(std::vector<TWeaponFields> weapons) {
    const std::string path = WriteDataFile(work_.File("wepon.dat"), weapons);
    original_ = ReadBytes(path);
    Start();
    return path;
  }
  TWeaponEditor& Editor() const { return TWeaponEditor::Of(Client()); }
  // 武装を編集 from the list's context menu, on line `line`.
  std::vector<Shown> OpenOn(int line, std::vector<Answer> answers = {}) {
    Client().ListWnd->SetSelIndex(line);
    QApplication::processEvents();
    return Choose(CM_EDIT_WEAPONS, std::move(answers));
  }
  QWidget* Field(const char* name) const { return Editor().Form()->ControlOf(name)->GetHandle(); }
  // Typed over what the field holds, key by key.
  void TypeInto(const char* name, const QString& text) const {
    QWidget* w = Field(name);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    Type(w, text);
  }
  QString Showing(const char* name) const {
    QWidget* w = Field(name);
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return QString::number(spin->value());
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* box = qobject_cast<QCheckBox*>(w)) return box->isChecked() ? "1" : "0";
    return "?";
  }
  std::vector<Shown> Press(const QString& button, std::vector<Answer> answers = {}) {
    return Answering(
        [&] {
          for (QAbstractButton* b : Editor().Form()->GetHandle()->findChildren<QAbstractButton*>())
            if (b->text() == button) QTest::mouseClick(b, Qt::LeftButton);
          QApplication::processEvents();
        },
        std::move(answers));
  }
  void Key(int key) {
    QTest::keyClick(Field("Name"), static_cast<Qt::Key>(key), Qt::ControlModifier);
    QApplication::processEvents();
  }
  std::string ListCaption() const { return DecodeSjis(drive_->Caption()); }
  std::string FrameCaption() const { return Frame().GetWindowTextString(); }

  std::string original_;
};

}  // namespace

// The user's own path: choose a weapon, open the editor, type a price,
// apply, save. The list and the detail follow at once, the list's caption
// says there is something to save, and a new run reads the new value.
TEST_F(EditorTest, AnEditedPriceShowsInTheListAndDetailAndIsSaved) {
  const std::string path = StartWith(PlausibleWeapons(5));
  const std::string frame_caption = FrameCaption();
  EXPECT_TRUE(OpenOn(2).empty());
  ASSERT_NE(Editor().Frame(), nullptr);
  EXPECT_EQ(Editor().Weapon(), 2);
  EXPECT_EQ(Showing("Price"), QString::number(PlausibleWeapons(5)[2].Price));
  TypeInto("Price", "4321");
  EXPECT_TRUE(Press(kApply).empty());
  EXPECT_EQ(WeaponTable[2]->Price, 4321);
  EXPECT_NE(drive_->ListLines()[2].find("4321"), std::string::npos) << drive_->ListLines()[2];
  EXPECT_NE(drive_->DetailText().find("値段: 4321"), std::string::npos) << drive_->DetailText();
  EXPECT_TRUE(ListCaption().ends_with(" *")) << ListCaption();
  EXPECT_EQ(FrameCaption(), frame_caption);
  EXPECT_EQ(ReadBytes(path), original_) << "nothing is written before a save";

  EXPECT_TRUE(Press(kSave).empty());
  EXPECT_FALSE(ListCaption().ends_with(" *"));
  EXPECT_EQ(FileValue(path, 2, "Price"), "4321");
  EXPECT_EQ(ReadBytes(path + "~"), original_);
  std::ostringstream out, err;
  EXPECT_EQ(RunVkcat({"diff", path + "~", path}, out, err), 1);
  EXPECT_EQ(out.str(), "~ No.003 " + DecodeSjis(PlausibleWeapons(5)[2].Name) +
                           "\n  Price: " + std::to_string(PlausibleWeapons(5)[2].Price) + " → 4321\n");
  // Only the price's two bytes changed.
  const std::string saved = ReadBytes(path);
  for (std::size_t at = 0; at < saved.size(); ++at)
    if (at != 2 * kRecordSize + 52 && at != 2 * kRecordSize + 53) {
      ASSERT_EQ(saved[at], original_[at]) << at;
    }

  drive_->Stop();
  Start();
  EXPECT_EQ(WeaponTable[2]->Price, 4321);
}

// Files full of bytes the viewer does not show (text after a blank, names
// filling their width, byte 57, a trailing piece), through the window's own
// controls: applying what a weapon shows changes nothing, a save with no
// edit writes the same bytes, and one field typed changes its bytes only.
TEST_F(EditorTest, TheFormKeepsEveryByteItWasNotAskedToChange) {
  struct Edit {
    const char* Field;
    const char* Typed;
  };
  const Edit edits[] = {{"Weight", "77"}, {"Name", "改"},      {"Comment", "新しい説明"},
                        {"Power9", "-5"}, {"Attribute", "光"}, {"Induction", "9"}};
  std::mt19937 rng(2026);
  for (const Edit& e : edits) {
    const int count = 5;
    const std::string path =
        WriteBytes(work_.File("wepon.dat"), HiddenBytesDataFile(rng, count, rng() % 2 ? 0 : 1 + rng() % 179));
    original_ = ReadBytes(path);
    Start();
    for (int line = 0; line < count; ++line) {
      OpenOn(line);
      EXPECT_TRUE(Press(kApply).empty()) << e.Field << ", line " << line;
    }
    EXPECT_FALSE(Editor().Unsaved()) << e.Field;
    EXPECT_TRUE(Press(kSave).empty()) << e.Field;
    ASSERT_EQ(ReadBytes(path), original_) << e.Field;

    OpenOn(static_cast<int>(rng() % count));
    const auto weapon = static_cast<std::size_t>(Editor().Weapon());
    TypeInto(e.Field, QString::fromUtf8(e.Typed));
    EXPECT_TRUE(Press(kApply).empty()) << e.Field;
    EXPECT_TRUE(Press(kSave).empty()) << e.Field;
    // The field as the engine sets it (hidden text after the blank kept
    // where there is room), and not one byte more.
    TWeaponFile expected(original_);
    RecordBytes record = expected.Record(weapon);
    ASSERT_EQ(SetField(record, *EditFieldNamed(e.Field), e.Typed), std::nullopt) << e.Field;
    expected.Replace(weapon, record);
    const std::string saved = ReadBytes(path), wanted = expected.Bytes();
    ASSERT_EQ(saved.size(), wanted.size()) << e.Field;
    for (std::size_t at = 0; at < saved.size(); ++at)
      ASSERT_EQ(saved[at], wanted[at]) << "byte " << at << " after " << e.Field << "=" << e.Typed;
    EXPECT_EQ(FileValue(path, static_cast<int>(weapon), e.Field), e.Typed);
    drive_->Stop();
  }
}

TEST_F(EditorTest, TheCloseQuerySavesDiscardsOrStays) {
  struct Case {
    const char* Button;
    bool Closes;
    bool Saved;
  };
  for (const Case& c : {Case{"保存", true, true}, Case{"保存しない", true, false}, Case{"キャンセル", false, false}}) {
    const std::string path = StartWith(PlausibleWeapons(3));
    OpenOn(0);
    TypeInto("Weight", "99");
    QTest::keyClick(Field("Weight"), Qt::Key_Return);  // Enter applies
    ASSERT_TRUE(Editor().Unsaved());
    bool closes = false;
    const std::vector<Shown> shown =
        Answering([&] { closes = app_->CanClose(); }, {ButtonAnswer(QString::fromUtf8(c.Button))});
    ASSERT_EQ(shown.size(), 1u) << c.Button;
    EXPECT_NE(shown[0].Text.find("保存されていません"), std::string::npos) << shown[0].Text;
    EXPECT_EQ(closes, c.Closes) << c.Button;
    EXPECT_EQ(FileValue(path, 0, "Weight"), c.Saved ? "99" : std::to_string(PlausibleWeapons(3)[0].Weight)) << c.Button;
    EXPECT_EQ(Editor().Unsaved(), !c.Saved) << c.Button;
    drive_->Stop();
  }
}

// Typed but not applied counts as not saved too: 保存 applies it first.
TEST_F(EditorTest, ValuesTypedAndNotAppliedAreAskedAboutAndSavedWithTheRest) {
  const std::string path = StartWith(PlausibleWeapons(2));
  OpenOn(1);
  TypeInto("Name", "未適用");
  ASSERT_TRUE(Editor().Pending());
  bool closes = false;
  Answering([&] { closes = app_->CanClose(); }, {ButtonAnswer("保存")});
  EXPECT_TRUE(closes);
  EXPECT_EQ(FileValue(path, 1, "Name"), "未適用");
}

TEST_F(EditorTest, NewCopyAndDeleteChangeTheCatalogAndUndoAndRedoTakeThemBackAndForth) {
  const std::string path = StartWith(PlausibleWeapons(3));
  OpenOn(1);
  Press(kNew);
  ASSERT_EQ(WeaponCount, 4);
  EXPECT_EQ(Editor().Weapon(), 3);
  EXPECT_EQ(Showing("Name"), "");
  EXPECT_EQ(Showing("Place"), "手");
  EXPECT_EQ(Showing("HandKind"), "片手専用");
  EXPECT_EQ(Client().ListWnd->GetCount(), 4);

  Client().ListWnd->SetSelIndex(0);
  QApplication::processEvents();
  EXPECT_EQ(Editor().Weapon(), 0) << "the editor follows the list's choice";
  Press(kCopy);
  ASSERT_EQ(WeaponCount, 5);
  EXPECT_EQ(Editor().Weapon(), 1);
  EXPECT_EQ(std::string(FieldText(WeaponTable[1]->Name)), std::string(FieldText(WeaponTable[0]->Name)));

  // The question first; No keeps the weapon.
  std::vector<Shown> asked = Press(kDelete, {NoAnswer()});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].Text.find("削除しますか"), std::string::npos);
  EXPECT_EQ(WeaponCount, 5);
  Press(kDelete, {YesAnswer()});
  EXPECT_EQ(WeaponCount, 4);

  const std::string after = TWeaponFile(std::string(FileRecords[0], WeaponCount * kRecordSize)).Bytes();
  Key(Qt::Key_Z);  // the delete
  EXPECT_EQ(WeaponCount, 5);
  Key(Qt::Key_Z);  // the copy
  Key(Qt::Key_Z);  // the new one
  EXPECT_EQ(WeaponCount, 3);
  EXPECT_FALSE(ListCaption().ends_with(" *")) << "back to the file as loaded";
  Key(Qt::Key_Z);  // nothing left to undo
  EXPECT_EQ(WeaponCount, 3);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Y);
  EXPECT_EQ(WeaponCount, 4);
  EXPECT_EQ(std::string(FileRecords[0], WeaponCount * kRecordSize), after);
  EXPECT_TRUE(ListCaption().ends_with(" *"));
  EXPECT_EQ(ReadBytes(path), original_);
}

// What a field cannot hold never gets in: the keystroke is refused and
// the field keeps what it had; a record the reader would refuse is not
// applied and says why.
TEST_F(EditorTest, RefusedInputKeepsTheField) {
  StartWith(PlausibleWeapons(2));
  OpenOn(0);
  TypeInto("Name", "銃😀改");
  EXPECT_EQ(Showing("Name"), "銃改");
  TypeInto("Name", QString(16, QChar(0x8853)));  // 術, two bytes each: the 16th does not fit
  EXPECT_EQ(Showing("Name"), QString(15, QChar(0x8853)));
  TypeInto("Name", "a b");
  EXPECT_EQ(Showing("Name"), "ab");
  TypeInto("Attribute", "盾ｱM光");
  EXPECT_EQ(Showing("Attribute"), "盾光");
  TypeInto("Price", "40000");
  EXPECT_EQ(Showing("Price"), "4000");

  // An arm whose byte 56 says nothing a hand-held weapon can be.
  Press(kApply);
  auto* place = qobject_cast<QComboBox*>(Field("Place"));
  auto* hand = qobject_cast<QComboBox*>(Field("HandKind"));
  place->setCurrentIndex(1);
  EXPECT_FALSE(hand->isEnabled());
  hand->setCurrentIndex(-1);
  place->setCurrentIndex(0);
  EXPECT_TRUE(hand->isEnabled());
  const std::vector<Shown> told = Press(kApply);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].Text.find("持ち方"), std::string::npos) << told[0].Text;
  EXPECT_TRUE(Editor().Pending());
  EXPECT_EQ(Showing("Place"), "手");
  Press(kRevert);
  EXPECT_FALSE(Editor().Pending());
  EXPECT_EQ(Showing("HandKind"), "片手専用");
}

TEST_F(EditorTest, TheLoadedInductionStandsBesideTheFilesOwn) {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(1);
  weapons[0].Attribute = Sjis("実");
  weapons[0].Rounds = 12;
  weapons[0].Induction = 3;
  StartWith(weapons);
  OpenOn(0);
  QWidget* form = Editor().Form()->GetHandle();
  auto loaded = [&] {
    for (QLabel* label : form->findChildren<QLabel*>())
      if (label->text().startsWith("読み込み後")) return label->text();
    return QString();
  };
  EXPECT_EQ(loaded(), "読み込み後 3");
  TypeInto("Attribute", "実Ｍ");
  EXPECT_EQ(loaded(), "読み込み後 36");
  Press(kApply);
  EXPECT_EQ(WeaponTable[0]->Induction, 36);
  EXPECT_EQ(Showing("Induction"), "3") << "the file's own value";
}

// Saves that cannot be made keep the old file and the edits, and say why.
class EditorSaveFaults : public EditorTest {
 protected:
  // Starts on a data file in a tmpfs of its own, one weapon edited.
  bool StartInTmpfs(const char* options) {
    mount_ = std::make_unique<TmpfsMount>(work_.File("fs"), options);
    if (!mount_->Mounted()) return false;
    path_ = WriteDataFile(work_.File("fs/wepon.dat"), PlausibleWeapons(4));
    original_ = ReadBytes(path_);
    fs::current_path(work_.File("fs"));
    Start();
    OpenOn(1);
    TypeInto("Price", "7");
    Press(kApply);
    return true;
  }
  void ExpectToldAndKept(const std::vector<Shown>& shown) {
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().Text.find("ファイルに保存できませんでした。"), 0u) << shown.back().Text;
    EXPECT_EQ(ReadBytes(path_), original_);
    EXPECT_TRUE(Editor().Unsaved());
    EXPECT_TRUE(ListCaption().ends_with(" *"));
  }
  std::unique_ptr<TmpfsMount> mount_;
  std::string path_;
};

TEST_F(EditorSaveFaults, AReadOnlyFolder) {
  if (!StartInTmpfs("size=256k")) GTEST_SKIP() << "this process cannot mount a file system";
  ASSERT_TRUE(mount_->RemountReadOnly());
  ExpectToldAndKept(Press(kSave));
  EXPECT_FALSE(fs::exists(path_ + "~"));
}

TEST_F(EditorSaveFaults, AFullDisk) {
  if (!StartInTmpfs("size=64k")) GTEST_SKIP() << "this process cannot mount a file system";
  mount_->Fill(work_.File("fs/fill"));
  ExpectToldAndKept(Press(kSave));
  for (const auto& entry : fs::directory_iterator(work_.File("fs"))) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "wepon.dat" || name == "fill") << name << " was left behind";
  }
}

// Another program (or another viewer) wrote the file after it was loaded:
// the save asks first; no keeps theirs, yes keeps theirs as NAME~.
TEST_F(EditorTest, AFileChangedOnDiskIsAskedAboutBeforeItIsReplaced) {
  const std::string path = StartWith(PlausibleWeapons(3));
  OpenOn(0);
  TypeInto("Price", "11");
  Press(kApply);
  const std::string theirs = DataFileBytes(PlausibleWeapons(5));
  WriteBytes(path, theirs);
  std::vector<Shown> asked = Press(kSave, {NoAnswer()});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].Text.find("変更されています"), std::string::npos) << asked[0].Text;
  EXPECT_EQ(ReadBytes(path), theirs);
  EXPECT_TRUE(Editor().Unsaved());
  Press(kSave, {YesAnswer()});
  EXPECT_EQ(FileValue(path, 0, "Price"), "11");
  EXPECT_EQ(TWeaponFile(ReadBytes(path)).Count(), 3u);
  EXPECT_EQ(ReadBytes(path + "~"), theirs);
}

TEST_F(EditorTest, SaveAsWritesAnotherNameWhichIsThenTheFileEdited) {
  const std::string path = StartWith(PlausibleWeapons(2));
  OpenOn(1);
  TypeInto("Comment", "別名で保存");
  Press(kApply);
  const std::string other = work_.File("other.dat");
  EXPECT_EQ(Press(kSaveAs, {FileAnswer(QString::fromStdString(other))}).size(), 1u);
  EXPECT_EQ(FileValue(other, 1, "Comment"), "別名で保存");
  EXPECT_EQ(ReadBytes(path), original_);
  TypeInto("Comment", "二度目");
  Press(kApply);
  Press(kSave);
  EXPECT_EQ(FileValue(other, 1, "Comment"), "二度目");
  EXPECT_EQ(ReadBytes(path), original_);
  EXPECT_FALSE(fs::exists(other + "~"));
}

TEST_F(EditorTest, WithEditBackupOffNoOldFileIsKept) {
  WriteIni("[Extras]\nEditBackup=0\n");
  const std::string path = StartWith(PlausibleWeapons(2));
  OpenOn(0);
  TypeInto("Armour", "5");
  Press(kApply);
  Press(kSave);
  EXPECT_EQ(FileValue(path, 0, "Armour"), "5");
  EXPECT_FALSE(fs::exists(path + "~"));
}

// Another file loaded in place of the edited one asks first, as a close
// does: キャンセル keeps the edits and the file; 保存しない gives them up and
// the editor goes on with the new file.
TEST_F(EditorTest, AnotherFileLoadedInPlaceAsksAboutUnsavedEdits) {
  StartWith(PlausibleWeapons(3));
  const std::string other = WriteDataFile(work_.File("other.dat"), PlausibleWeapons(6));
  OpenOn(0);
  TypeInto("Price", "5");
  Press(kApply);
  const QString path = QString::fromStdString(other);
  std::vector<Shown> shown = Choose(CM_OPEN_OTHER_DATA, {FileAnswer(path), ButtonAnswer("キャンセル")});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].Text.find("保存されていません"), std::string::npos) << shown[1].Text;
  EXPECT_EQ(WeaponCount, 3);
  EXPECT_EQ(WeaponTable[0]->Price, 5);
  EXPECT_TRUE(Editor().Unsaved());

  Choose(CM_OPEN_OTHER_DATA, {FileAnswer(path), ButtonAnswer("保存しない")});
  EXPECT_EQ(WeaponCount, 6);
  EXPECT_FALSE(Editor().Unsaved());
  EXPECT_FALSE(ListCaption().ends_with(" *"));
  EXPECT_EQ(Editor().Session().Path(), other);
  TypeInto("Name", "新しいファイルで");
  Press(kApply);
  Press(kSave);
  EXPECT_EQ(FileValue(other, Editor().Weapon(), "Name"), "新しいファイルで");
  EXPECT_EQ(ReadBytes(work_.File("wepon.dat")), original_);
}

// Ended by a signal or the session, the program must end: no question
// waits for an answer, and the file stays as it was last saved.
TEST_F(EditorTest, AnEndBySignalAsksNothingAndLeavesTheFileAsSaved) {
  const std::string path = StartWith(PlausibleWeapons(2));
  OpenOn(0);
  TypeInto("Price", "3");
  Press(kApply);
  ASSERT_TRUE(Editor().Unsaved());
  EXPECT_TRUE(Answering([&] { app_->EndRequested(); }).empty());
  EXPECT_EQ(ReadBytes(path), original_);
}

// What a signal's end could not ask about is kept beside velko.ini, the
// owner's only, and the next start on that file offers it back: はい takes
// it into the editor unsaved (applied and typed values alike), いいえ gives
// it up; the data file changes only at the user's save.
TEST_F(EditorTest, AnEndBySignalKeepsTheEditsForTheNextStartToOffer) {
  const std::string path = StartWith(PlausibleWeapons(3));
  const std::string kept = config_.File(kRecoveryFile);
  OpenOn(1);
  TypeInto("Price", "3");
  Press(kApply);
  TypeInto("Weight", "7");  // typed, not applied
  EXPECT_TRUE(Answering([&] { app_->EndRequested(); }).empty());
  EXPECT_EQ(ReadBytes(path), original_);
  struct stat st {};
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  for (const bool take : {false, true}) {
    const std::string recovery = ReadBytes(kept);
    drive_->Stop();
    const std::vector<Shown> asked = StartAnswering({take ? YesAnswer() : NoAnswer()});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].Text.find("保存されなかった"), std::string::npos) << asked[0].Text;
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(ReadBytes(path), original_);
    if (!take) {
      EXPECT_FALSE(Editor().Unsaved());
      EXPECT_EQ(WeaponTable[1]->Price, PlausibleWeapons(3)[1].Price);
      WriteBytes(kept, recovery);  // the same end again, for the next round
      continue;
    }
    ASSERT_TRUE(Editor().Unsaved());
    EXPECT_EQ(Editor().Weapon(), 1);  // the weapon changed, shown
    EXPECT_EQ(WeaponTable[1]->Price, 3);
    EXPECT_EQ(WeaponTable[1]->Weight, 7);
    EXPECT_TRUE(Press(kSave).empty());
    EXPECT_EQ(FileValue(path, 1, "Price"), "3");
    EXPECT_EQ(FileValue(path, 1, "Weight"), "7");
  }
}

// Kept edits of another file wait for a start on that file.
TEST_F(EditorTest, KeptEditsOfAnotherFileAreNotOfferedAndStay) {
  StartWith(PlausibleWeapons(2));
  const std::string other = WriteDataFile(work_.File("other.dat"), PlausibleWeapons(2));
  ASSERT_TRUE(WriteRecovery(config_.File(kRecoveryFile), {other, ReadBytes(other)}).Ok);
  drive_->Stop();
  EXPECT_TRUE(StartAnswering().empty());
  EXPECT_TRUE(fs::exists(config_.File(kRecoveryFile)));
}
