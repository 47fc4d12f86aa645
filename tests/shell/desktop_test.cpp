// The program as a desktop sees it: its command line, files dropped on the
// frame, and what a screen reader hears of its windows.
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <sstream>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QUrl>
#include <QWindow>

#include "platform/commands.h"
#include "platform/qt_text.h"
#include "resources/ids.h"
#include "resources/velko_module.h"
#include "shell/command_line.h"
#include "shell/vk_windows.h"
#include "tests/shell/shell_fixture.h"

namespace {

// --- command line

struct LineCase {
  // One row of the table: the arguments without the program name, then what the parser must make
  // of them.
  const char* Name;
  std::vector<std::string> Args;
  TCommandLine::TAction Action;
  // nullopt means that no file was named, in which case a normal start looks for the default one.
  std::optional<std::string> File;
  // Empty by default, so rows without Qt options can leave it out.
  std::vector<std::string> Qt = {};
};

class CommandLineCases : public ::testing::TestWithParam<LineCase> {};

// The parser runs on its own here, without a program or a window. Besides the three results, an
// error text must be present exactly when the action is Wrong: a refused call always has something
// to say, and an accepted one carries no stray message.
TEST_P(CommandLineCases, ParseAsTheUsageSays) {
  const TCommandLine line = ParseCommandLine(GetParam().Args);
  EXPECT_EQ(line.Action, GetParam().Action);
  EXPECT_EQ(line.File, GetParam().File);
  EXPECT_EQ(line.QtOptions, GetParam().Qt);
  EXPECT_EQ(line.Error.empty(), GetParam().Action != TCommandLine::Wrong);
}

// A value belongs to its Qt option even when it begins with a dash: after -qwindowtitle, "-x-" is
// taken as the title. A -platform at the very end has no value left and makes the call wrong. The
// "--" itself is dropped, and what follows it is a file name, so "-reverse" after it is no longer
// a Qt option. Help and version accept no company, neither a file nor each other.
INSTANTIATE_TEST_SUITE_P(
    Calls, CommandLineCases,
    ::testing::Values(LineCase{"Nothing", {}, TCommandLine::Run, std::nullopt},
                      LineCase{"AFile", {"arms.dat"}, TCommandLine::Run, "arms.dat"},
                      LineCase{"ALoneDashIsAFile", {"-"}, TCommandLine::Run, "-"},
                      LineCase{"AfterTheEndOfOptions", {"--", "-odd.dat"}, TCommandLine::Run, "-odd.dat"},
                      LineCase{"Help", {"--help"}, TCommandLine::Help, std::nullopt},
                      LineCase{"ShortHelp", {"-h"}, TCommandLine::Help, std::nullopt},
                      LineCase{"Version", {"--version"}, TCommandLine::Version, std::nullopt},
                      LineCase{"UnknownOption", {"--geometry"}, TCommandLine::Wrong, std::nullopt},
                      LineCase{"UnknownOptionAfterAFile", {"a.dat", "-x"}, TCommandLine::Wrong, std::nullopt},
                      LineCase{"TwoFiles", {"a.dat", "b.dat"}, TCommandLine::Wrong, std::nullopt},
                      LineCase{"HelpWithAFile", {"--help", "a.dat"}, TCommandLine::Wrong, std::nullopt},
                      // Qt's own options go to Qt with their values, whatever those look like.
                      LineCase{"QtOptionsBeforeAFile",
                               {"-style", "fusion", "-reverse", "-qwindowtitle", "-x-", "a.dat"},
                               TCommandLine::Run,
                               "a.dat",
                               {"-style", "fusion", "-reverse", "-qwindowtitle", "-x-"}},
                      LineCase{"QtOptionsAfterAFile",
                               {"a.dat", "-platform", "offscreen", "-style=Fusion"},
                               TCommandLine::Run,
                               "a.dat",
                               {"-platform", "offscreen", "-style=Fusion"}},
                      LineCase{"AQtOptionWithoutItsValue", {"a.dat", "-platform"}, TCommandLine::Wrong, std::nullopt},
                      LineCase{
                          "AQtOptionAfterTheEndOfOptionsIsAFile", {"--", "-reverse"}, TCommandLine::Run, "-reverse"},
                      LineCase{"VersionWithHelp", {"--version", "--help"}, TCommandLine::Wrong, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Answer {
  int Status;
  std::string Out, Err;
};

// Parses and answers within the test process, with string streams in place of the two standard
// outputs. The exit status and both texts can then be compared without starting the program.
Answer AnswerTo(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = AnswerCommandLine(ParseCommandLine(args), &VelkoModule(), out, err);
  return {status, out.str(), err.str()};
}

TEST(CommandLineAnswers, HelpAndVersionGoToStandardOutputAWrongCallToStandardError) {
  const Answer help = AnswerTo({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Out, kVelkoUsage);
  EXPECT_EQ(help.Err, "");

  // The test program carries the program's version resource, as velko does.
  const Answer version = AnswerTo({"--version"});
  EXPECT_EQ(version.Status, 0);
  // Only the beginning is compared. What follows "help file: " is left open, so the test does not
  // depend on where that file is found.
  EXPECT_TRUE(
      version.Out.starts_with("velko Version 1.0\nCopyright (C) 2026 KR Catalog Team\n"
                              "License MIT: <https://spdx.org/licenses/MIT.html>\n"
                              "This is free software: you are free to change and redistribute it.\n"
                              "There is NO WARRANTY, to the extent permitted by law.\nhelp file: "))
      << version.Out;
  EXPECT_EQ(version.Err, "");

  const Answer wrong = AnswerTo({"--frobnicate"});
  // A wrong call gives status 2 and leaves standard output empty, so that a script reading the
  // output never mistakes the usage text for a result. The message naming the option comes first,
  // then the usage.
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_EQ(wrong.Out, "");
  EXPECT_EQ(wrong.Err, std::string("velko: unknown option --frobnicate\n") + kVelkoUsage);

  // What was typed is quoted with its control characters shown, never sent.
  for (const auto& args :
       {std::vector<std::string>{"--\x1b]0;owned\a"}, std::vector<std::string>{"a.dat", "\x1b[2J\xff.dat"}}) {
    // The first call fails as an unknown option and the second as one file too many, so both
    // messages that quote an argument are covered.
    const Answer hostile = AnswerTo(args);
    EXPECT_EQ(hostile.Status, 2);
    // No raw escape, bell or 0xFF byte may reach the terminal. The next check looks for the four
    // visible characters \x1b in their place, which shows that the argument was quoted and not
    // simply dropped.
    EXPECT_EQ(hostile.Err.find_first_of("\x1b\a\xff"), std::string::npos) << hostile.Err;
    EXPECT_NE(hostile.Err.find("\\x1b"), std::string::npos) << hostile.Err;
  }
}

// --- the file to start with, and drops

class DesktopTest : public ShellTest {
 protected:
  // Starts the program as `velko FILE` would.
  std::vector<Shown> StartWith(const std::optional<std::string>& file) {
    // Returns the message boxes shown during the start, each already answered, so an empty result
    // means that nothing was told. StartFile has to be set between construction and InitInstance,
    // which is where the file is loaded.
    return Answering([&] {
      app_ = std::make_unique<TVelko>();
      app_->StartFile = file;
      app_->InitInstance();
      QApplication::processEvents();
    });
  }

  // -1 stands for "no list window", which keeps it apart from 0, the count of a loaded but empty
  // catalog.
  int Listed() const { return Client().ListWnd ? Client().ListWnd->GetCount() : -1; }

  // The caller owns the result. A drag event only points to its data, so the tests hold it in a
  // unique_ptr that outlives the events.
  static QMimeData* Files(const std::vector<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(QList<QUrl>(urls.begin(), urls.end()));
    return data;
  }

  // A drag over the middle of the frame; true when the frame takes it.
  bool DragEnters(const QMimeData& data) const {
    QWidget* frame = Frame().GetHandle();
    QDragEnterEvent enter(frame->rect().center(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the frame's answer can be read from the
    // event straight away.
    QApplication::sendEvent(frame, &enter);
    return enter.isAccepted();
  }

  // Drags in and drops, as a file manager does, and lets the program act on
  // it; true when the drop was taken.
  std::pair<bool, std::vector<Shown>> Drop(const QMimeData& data) {
    // The answer to the drag is ignored on purpose: the drop is sent even when the frame has
    // refused, so a test can show that a drop is turned down on its own account too.
    DragEnters(data);
    QWidget* frame = Frame().GetHandle();
    QDropEvent drop(QPointF(frame->rect().center()), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    // Read before the event loop runs, because taking a drop and loading its file are separate
    // steps. A file the reader rejects still counts as taken, and its message appears later.
    const bool taken = drop.isAccepted();
    // Work that the drop has put off to the event loop runs here, inside Answering, so that a box
    // it opens gets an answer. Several rounds are made because handling one event may post
    // another.
    return {taken, Answering([] {
              for (int i = 0; i < 5; ++i) QApplication::processEvents();
            })};
  }
};

TEST_F(DesktopTest, AFileNamedAtStartIsLoadedInPlaceOfWeponDat) {
  // The two files hold different numbers of weapons, 2 and 5, so the count in the list tells which
  // one was loaded.
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(2));
  const std::string named = WriteDataFile(work_.File("named.dat"), PlausibleWeapons(5));
  EXPECT_TRUE(StartWith(named).empty());
  EXPECT_EQ(Client().Loaded, 1);
  EXPECT_EQ(Listed(), 5);
  EXPECT_STREQ(app_->OpenFileData.FileName, named.c_str());
  EXPECT_FALSE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
}

TEST_F(DesktopTest, ANamedFileThatCannotBeReadIsToldAndNothingElseLoads) {
  // A good default file is present, so an empty client proves that a named file which fails is not
  // quietly replaced by wepon.dat.
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(2));
  const std::string missing = work_.File("missing.dat");
  const std::vector<Shown> shown = StartWith(missing);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "ファイル " + missing + " を読むことができません。");
  EXPECT_EQ(Client().Loaded, 0);
  EXPECT_TRUE(Client().GetMDIChildren().empty());
  EXPECT_TRUE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
}

TEST_F(DesktopTest, WithoutAFileTheStartIsAsEver) {
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  EXPECT_TRUE(StartWith(std::nullopt).empty());
  EXPECT_EQ(Listed(), 3);
  // The default is kept as a bare name relative to the working folder, whereas a file named at the
  // start keeps the path it was given.
  EXPECT_STREQ(app_->OpenFileData.FileName, "wepon.dat");
}

// A data file copied from a FAT medium is named in capitals: the one name
// that differs from wepon.dat in case only is loaded in its place.
struct FolderCase {
  const char* Name;
  std::vector<std::string> Entries;  // data files, in turn of 2, 3 ... weapons; a folder ends in '/'
  // The entry that must be loaded, or nullopt when the program has to start empty.
  std::optional<std::string> Loaded;
};

// Each row fills a fresh working folder and then starts the program without naming a file.
class DefaultFileCases : public DesktopTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(DefaultFileCases, TheOneNameThatDiffersInCaseOnlyStandsInForWeponDat) {
  std::map<std::string, int> weapons;
  for (const std::string& entry : GetParam().Entries) {
    if (entry.ends_with('/')) {
      ASSERT_EQ(mkdir(work_.File(entry).c_str(), 0700), 0);
      continue;
    }
    // Files get 2, 3, 4 ... weapons in the order listed, so the count identifies the file. In the
    // MixedCase row Wepon.Dat has 2, wepon.dat.bak 3 and WEPON.DA 4, and a list of 2 lines shows
    // that the first was chosen.
    const int count = static_cast<int>(weapons.size()) + 2;
    WriteDataFile(work_.File(entry), PlausibleWeapons(count));
    weapons[entry] = count;
  }
  // Neither a substitute name nor an undecided choice opens a message. The user learns of it only
  // from the list, or from Open still being available.
  EXPECT_TRUE(StartWith(std::nullopt).empty()) << "nothing is told";
  if (const auto& loaded = GetParam().Loaded) {
    EXPECT_STREQ(app_->OpenFileData.FileName, loaded->c_str());
    EXPECT_EQ(Listed(), weapons[*loaded]);
  } else {
    EXPECT_EQ(Client().Loaded, 0);
    EXPECT_TRUE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
  }
}

// An exact match wins over other spellings. With two other spellings and no exact one there is no
// rule to prefer either, so none is loaded. Extra characters, as in .bak, or missing ones, as in
// .DA, are more than a difference in case. The rows with two spellings need a file system that
// tells case apart.
INSTANTIATE_TEST_SUITE_P(
    Folders, DefaultFileCases,
    ::testing::Values(FolderCase{"Capitals", {"WEPON.DAT"}, "WEPON.DAT"},
                      FolderCase{"MixedCase", {"Wepon.Dat", "wepon.dat.bak", "WEPON.DA"}, "Wepon.Dat"},
                      FolderCase{"TheExactNameWins", {"WEPON.DAT", "wepon.dat"}, "wepon.dat"},
                      FolderCase{"TwoOtherCasesLeaveTheChoiceToTheUser", {"WEPON.DAT", "Wepon.dat"}, std::nullopt},
                      FolderCase{"AFolderInCapitals", {"WEPON.DAT/"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// Wayland's app id, by which the desktop finds velko.desktop for the windows.
TEST_F(DesktopTest, TheWindowsCarryTheDesktopEntrysName) {
  // The name belongs to the whole process and an earlier test may already have set it. It is
  // cleared so that the value found afterwards must come from this start.
  QGuiApplication::setDesktopFileName(QString());
  Start();
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("velko"));
}

TEST_F(DesktopTest, AFileDroppedWhileOpenIsOfferedLoadsThenFurtherDropsAreRefused) {
  Start();
  const std::string first = WriteDataFile(work_.File("first.dat"), PlausibleWeapons(4));
  const std::string second = WriteDataFile(work_.File("second.dat"), PlausibleWeapons(7));
  std::unique_ptr<QMimeData> one(Files({QUrl::fromLocalFile(QString::fromStdString(first))}));
  EXPECT_TRUE(DragEnters(*one));
  // A drop loads the file just as Open would: the list fills, FileName takes the dropped path, and
  // no message appears.
  const auto [taken, shown] = Drop(*one);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Listed(), 4);
  EXPECT_STREQ(app_->OpenFileData.FileName, first.c_str());

  // A catalog is loaded: the drag is refused and a drop changes nothing.
  std::unique_ptr<QMimeData> other(Files({QUrl::fromLocalFile(QString::fromStdString(second))}));
  // The second file is valid and has 7 weapons, so only the catalog already loaded can be the
  // reason for the refusal. The count staying at 4 shows that the file was not read in after all.
  EXPECT_FALSE(DragEnters(*other));
  EXPECT_FALSE(Drop(*other).first);
  EXPECT_EQ(Listed(), 4);
  EXPECT_STREQ(app_->OpenFileData.FileName, first.c_str());
}

TEST_F(DesktopTest, ADroppedFileTheReaderRejectsIsToldAndOpenStaysOffered) {
  Start();
  // 180 bytes is the length of one whole record, so it is the contents that the reader has to
  // reject and not an odd file size.
  const std::string bad = WriteBytes(work_.File("bad.dat"), std::string(180, '\x01'));
  std::unique_ptr<QMimeData> data(Files({QUrl::fromLocalFile(QString::fromStdString(bad))}));
  const auto [taken, shown] = Drop(*data);
  EXPECT_TRUE(taken);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "武装データファイルの形式が不正です");
  // A load that fails leaves no trace that would block the next one: Loaded is still 0, Open stays
  // enabled, and drops are still accepted.
  EXPECT_EQ(Client().Loaded, 0);
  EXPECT_TRUE(Action(CM_OPEN_WEAPON_DATA)->isEnabled());
  // And the next drop loads.
  const std::string good = WriteDataFile(work_.File("good.dat"), PlausibleWeapons(2));
  std::unique_ptr<QMimeData> next(Files({QUrl::fromLocalFile(QString::fromStdString(good))}));
  EXPECT_TRUE(Drop(*next).first);
  EXPECT_EQ(Listed(), 2);
}

TEST_F(DesktopTest, DragsThatAreNotOneLocalFileAreRefused) {
  Start();
  const QUrl a = QUrl::fromLocalFile(QString::fromStdString(WriteDataFile(work_.File("a.dat"), PlausibleWeapons(1))));
  const QUrl b = QUrl::fromLocalFile(QString::fromStdString(WriteDataFile(work_.File("b.dat"), PlausibleWeapons(1))));
  std::unique_ptr<QMimeData> two(Files({a, b}));
  std::unique_ptr<QMimeData> remote(Files({QUrl(QStringLiteral("https://example.org/wepon.dat"))}));
  // The text looks like the default file's name, but the data carries no URL, so there is no file
  // to open.
  std::unique_ptr<QMimeData> text(new QMimeData);
  text->setText(QStringLiteral("wepon.dat"));
  // Both the drag and the drop are tried for each, since the frame has to refuse either one. Two
  // files are refused as a whole; the first is not picked out of them.
  for (const QMimeData* data : {two.get(), remote.get(), text.get()}) {
    EXPECT_FALSE(DragEnters(*data));
    EXPECT_FALSE(Drop(*data).first);
  }
  EXPECT_EQ(Client().Loaded, 0);
}

// --- accessible names and roles

struct Heard {
  // NoRole is what Hear leaves when a widget has no accessible interface, so a comparison with the
  // expected role then fails.
  QAccessible::Role Role = QAccessible::NoRole;
  QString Name, Description;
  bool ReadOnly = false;
};

Heard Hear(QWidget* widget) {
  // Copies the values out at this moment, as a screen reader would hear them. A later change in
  // the widget is seen only by asking again. A null widget gives the defaults and no crash.
  QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  if (!face) return {};
  return {face->role(), face->text(QAccessible::Name), face->text(QAccessible::Description),
          bool(face->state().readOnly)};
}

TEST_F(DesktopTest, TheCatalogWindowsAreNamedByTheirCaptions) {
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  Start();
  const Heard list = Hear(Client().ListWnd->GetHandle());
  EXPECT_EQ(list.Role, QAccessible::List);
  // The name follows the caption of the list's frame, but with runs of blanks reduced to one.
  EXPECT_EQ(list.Name, QStringLiteral("武装数： 3 (名前/属性/価格/重量)"));
  const Heard detail = Hear(Client().DetailWnd->GetHandle());
  EXPECT_EQ(detail.Role, QAccessible::EditableText);
  EXPECT_EQ(detail.Name, QStringLiteral("武装データ"));
  EXPECT_TRUE(detail.ReadOnly);

  // A new caption renames the list.
  Client().ListChild->SetWindowText(Sjis("武装数： 1  (名前/属性/価格/重量)").c_str());
  // The caption set above has two blanks before the bracket and the name heard has one. The name
  // must therefore be derived from the caption again on each change, and not fixed when the window
  // is made.
  EXPECT_EQ(Hear(Client().ListWnd->GetHandle()).Name, QStringLiteral("武装数： 1 (名前/属性/価格/重量)"));
}

// Every name under `face`, depth first.
void CollectNames(QAccessibleInterface* face, std::vector<QString>& names, int depth = 0) {
  // A child may have no interface, which ends that branch. The depth limit stops the walk if the
  // tree is very deep or leads back into itself.
  if (!face || depth > 16) return;
  names.push_back(face->text(QAccessible::Name));
  for (int i = 0; i < face->childCount(); ++i) CollectNames(face->child(i), names, depth + 1);
}

// The window's own name comes first in the result. Empty names are kept, so the size counts the
// elements visited and not the names given.
std::vector<QString> NamesIn(QWidget* window) {
  std::vector<QString> names;
  CollectNames(QAccessible::queryAccessibleInterface(window), names);
  return names;
}

// A mark for the eye or the keyboard: a mnemonic as shown ("(F)", "(N):",
// "(T)..."), an ampersand, an accelerator after a tab, padding blanks.
bool Marked(const QString& name) {
  // A tab, an ampersand or two blanks in a row count anywhere in the name. A bracketed capital or
  // digit counts only at the end, optionally followed by a colon or dots. So "(T)..." is marked,
  // while a name that merely ends in dots is not.
  static const QRegularExpression kMarks(QStringLiteral("[\\t&]|  |\\([A-Z0-9]\\)(:|\\.+)?$"));
  return kMarks.match(name).hasMatch();
}

TEST_F(DesktopTest, NamesCarryNoKeyboardMarksAndNoPadding) {
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  Start();
  const std::vector<QString> names = NamesIn(Frame().GetHandle());
  for (const QString& name : names) EXPECT_FALSE(Marked(name)) << name.toStdString();
  // The menus and the list's lines are among them, padding run into one.
  const QString line = FromSjis(Client().ListWnd->GetStringAt(0)).split(QLatin1Char(' '), Qt::SkipEmptyParts).join(' ');
  ASSERT_TRUE(line.startsWith(QStringLiteral("ライフル0 "))) << line.toStdString();
  // Without this the loop above would also pass on an empty tree. Finding menu entries and a list
  // line shows that the walk went down into both the menus and the catalog window.
  for (const QString& heard : {QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("終了"), QStringLiteral("攻撃に関して..."), line})
    EXPECT_NE(std::find(names.begin(), names.end(), heard), names.end()) << heard.toStdString();

  // What the item shows for the keyboard is told as its shortcut.
  QAccessibleInterface* exit = QAccessible::queryAccessibleInterface(Action(CM_EXIT));
  // The interface is asked for the action and not for a widget, as a menu entry has no widget of
  // its own.
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->role(), QAccessible::MenuItem);
  EXPECT_EQ(exit->text(QAccessible::Name), QStringLiteral("終了"));
  EXPECT_EQ(exit->text(QAccessible::Accelerator), QStringLiteral("Alt+F4"));
  // Its parent must be the first object the action was added to, so that a reader can go from the
  // entry up to the menu it belongs to.
  EXPECT_EQ(exit->parent()->object(), Action(CM_EXIT)->associatedObjects().front());
}

TEST_F(DesktopTest, TheDialogsNameTheirControlsWithoutMarks) {
  WriteDataFile(work_.File("wepon.dat"), PlausibleWeapons(3));
  Start();
  std::map<std::string, std::vector<QString>> heard;
  QStringList font_lists;
  QString name_box;
  auto listen = [&](const char* which) {
    // The returned answer runs only after listen has returned, so `which` is copied into it. The
    // rest is captured by reference, since those variables live until the end of the test.
    return [&, which](QWidget* dialog) {
      heard[which] = NamesIn(dialog);
      // These are object names inside Qt's font dialog. In the other dialogs the search finds
      // nothing and adds no entry.
      for (const char* list : {"faceList", "styleList", "sizeList"})
        if (auto* found = dialog->findChild<QWidget*>(QLatin1String(list))) {
          QAccessibleInterface* face = QAccessible::queryAccessibleInterface(found);
          font_lists << QStringLiteral("%1 %2").arg(face->role()).arg(face->text(QAccessible::Name));
        }
      if (auto* box = dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit")))
        name_box = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
      // Rejecting ends the dialog without applying anything, so each command after it starts from
      // the same catalog, font and files.
      static_cast<QDialog*>(dialog)->reject();
    };
  };
  Choose(CM_FILTER_PRICE, {listen("range")});
  Choose(CM_FILTER_PLACE, {listen("place")});
  Choose(CM_FILTER_ATTRIBUTE, {listen("attribute")});
  Choose(CM_FILTER_NAME_CONTAINS, {listen("text")});
  Choose(CM_FONT, {listen("font")});
  Choose(CM_ABOUT, {listen("about")});
  Choose(CM_SAVE_NAME_LIST, {listen("save as")});
  // One key for each dialog. A command that opened nothing would leave its key out, and the loop
  // below would then not notice it.
  ASSERT_EQ(heard.size(), 7u);
  for (const auto& [dialog, names] : heard) {
    EXPECT_GT(names.size(), 3u) << dialog;
    for (const QString& name : names) EXPECT_FALSE(Marked(name)) << dialog << ": " << name.toStdString();
  }
  const QString list = QString::number(QAccessible::List);
  // Each entry is the role number and the name, in the order face, style, size. This checks both
  // that the lists are reported as lists and that each has its own label as its name.
  EXPECT_EQ(font_lists, QStringList({list + QStringLiteral(" フォント名"), list + QStringLiteral(" スタイル"),
                                     list + QStringLiteral(" サイズ")}));
  EXPECT_FALSE(name_box.isEmpty());
}

TEST_F(DesktopTest, TheStatusBarFieldsHaveNamesAndTheirStates) {
  Start();
  auto* bar = static_cast<QStatusBar*>(Frame().GetStatusBar()->GetHandle());
  // Only direct children are taken, so a label nested inside another widget of the bar is not
  // counted as a field.
  QList<QLabel*> fields = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<Heard> heard;
  for (QLabel* field : fields) heard.push_back(Hear(field));
  // An ASSERT, because the loop below reads five names and later lines use fields 0 and 4.
  ASSERT_EQ(heard.size(), 5u);
  const QString names[] = {QStringLiteral("メッセージ"), QStringLiteral("CAPS"), QStringLiteral("NUM"),
                           QStringLiteral("SCRL"), QStringLiteral("上書")};
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].Role, QAccessible::StaticText) << i;
    EXPECT_EQ(heard[i].Name, names[i]) << i;
  }
  EXPECT_EQ(Hear(bar).Role, QAccessible::StatusBar);

  // The message area tells the hint shown; overtype tells its state.
  Frame().GetStatusBar()->SetText(Sjis("ヒント").c_str());
  EXPECT_EQ(Hear(fields[0]).Description, QStringLiteral("ヒント"));
  // Asked anew because `heard` holds copies taken earlier. Overtype starts switched off, and this
  // is the value that the key press below has to change.
  EXPECT_EQ(Hear(fields[4]).Description, QStringLiteral("オフ"));
  QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  // Sent to the frame's window, as real keyboard input would arrive. The program's own state is
  // checked before the field, so a failure tells whether the key was missed or only its display.
  QApplication::sendEvent(Frame().GetHandle()->windowHandle(), &insert);
  ASSERT_TRUE(app_->IsOvertype());
  EXPECT_EQ(Hear(fields[4]).Description, QStringLiteral("オン"));
}

}  // namespace
