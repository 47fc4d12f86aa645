// The window library's own rules: the command table, the text boundary,
// controls, notifications, and the file dialogs' data.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <type_traits>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

#include "base/sjis.h"
#include "platform/accessible_names.h"
#include "platform/box_window.h"
#include "platform/command_table.h"
#include "platform/commands.h"
#include "platform/controls.h"
#include "platform/file_name.h"
#include "platform/message_box.h"
#include "platform/open_save_dialog.h"
#include "platform/paint_window.h"
#include "platform/panel.h"
#include "platform/qt_text.h"
#include "platform/xpm.h"
#include "tests/support/fixtures.h"

namespace {
// The object the command tables of these tests act on: Record notes in Ran which ids were run, and
// Rule copies Allowed into the enabler.
struct Owner {
  std::vector<unsigned> Ran;
  bool Allowed = true;
};

void Record(Owner& o, unsigned id) { o.Ran.push_back(id); }
void Rule(Owner& o, TCommandEnabler& ce) { ce.Enable(o.Allowed); }

// Runs `act` on the next modal window (of the kind that `accept` takes).
void OnNextModal(
    const std::function<void(QWidget*)>& act, std::function<bool(QWidget*)> accept = [](QWidget*) { return true; }) {
  // On the heap because this function returns before the window opens. Call it ahead of the call
  // that opens the window: that call blocks, and its event loop is what fires the timer. With no
  // matching window it goes on polling every 10 ms.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act, accept] {
    if (QWidget* w = QApplication::activeModalWidget(); w && accept(w)) {
      // Stopped before act runs, since act may open a further window whose event loop would fire
      // the timer again. deleteLater is used because this code runs inside the timer's own signal.
      timer->stop();
      timer->deleteLater();
      act(w);
    }
  });
  timer->start();
}

// A parent that records the notifications of its controls.
class TRecorder : public TWindow {
 public:
  // The size is set in Attr ahead of Create, which the tests call themselves once the child
  // controls have been constructed.
  TRecorder() : TWindow(nullptr) {
    Attr.W = 300;
    Attr.H = 200;
  }
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned code) override {
    // Only notifications from a control carry its window; a plain command has none and is left
    // out. Each note is the control's id and the notification code, in order of arrival.
    if (hWndCtl) Notes.push_back({id, code});
    return true;
  }
  std::vector<std::pair<unsigned, unsigned>> Notes;
};
}  // namespace

// A row is complete or it is no row: a missing or null handler or rule is
// refused by the compiler.
template <class Row>
concept RowWithRule = requires {
  Row{1u, 1u, Record, Rule};
};
// Row is a template parameter so that braces which do not compile make the concept false. Written
// with the concrete type, they would stop the build instead.
template <class Row>
concept RowWithAlways = requires {
  Row{1u, 1u, Record, Always<Owner>};
};
template <class Row>
concept RowWithoutRule = requires {
  Row{1u, 1u, Record};
};
template <class Row>
concept RowWithNullRule = requires {
  Row{1u, 1u, Record, nullptr};
};
// Checked while compiling: the complete rows must be accepted, or the refusals on the next line
// could hold merely because no row compiles at all.
static_assert(RowWithRule<TCommandRow<Owner>> && RowWithAlways<TCommandRow<Owner>>);
static_assert(!RowWithoutRule<TCommandRow<Owner>> && !RowWithNullRule<TCommandRow<Owner>>);
// A null pointer is refused for the rule here and for the handler on the next line, so a row
// cannot hold an empty call.
static_assert(!std::is_constructible_v<TRowFunction<void(Owner&, TCommandEnabler&)>, std::nullptr_t>);
static_assert(!std::is_constructible_v<TRowFunction<void(Owner&, unsigned)>, std::nullptr_t>);
// It has no default state either, so there is no TRowFunction without a function.
static_assert(!std::is_default_constructible_v<TRowFunction<void(Owner&, TCommandEnabler&)>>);

TEST(CommandTable, EachRowAnswersForItsIdsWithItsOwnRule) {
  // Both ends of the id range belong to the row: 201 and 202 are answered, 200 is not.
  const TCommandRow<Owner> family[] = {{201, 202, Record, Rule}};
  const TCommandRow<Owner> single[] = {{420, 420, Record, Always<Owner>}};
  const TCommandTable<Owner> table{family, single};
  Owner o;
  // Answered is what Enable returns, Enabled what the enabler holds afterwards. They differ for
  // 202 with Allowed false: the row answers for the id and its rule says no. For 420 Always
  // enables even though Allowed is false.
  struct Case {
    unsigned Id;
    bool Allowed;
    bool Answered;
    bool Enabled;
  } cases[] = {{200, true, false, false},  // no row: not answered here
               {201, true, true, true},
               {202, false, true, false},
               {420, false, true, true},
               {999, true, false, false}};
  for (const Case& c : cases) {
    o.Allowed = c.Allowed;
    // A fresh enabler for each case. One that no row answers for stays disabled, as 200 and 999
    // show.
    TCommandEnabler ce(c.Id);
    EXPECT_EQ(table.Enable(o, ce), c.Answered) << c.Id;
    EXPECT_EQ(ce.IsEnabled(), c.Enabled) << c.Id;
  }
  // Allowed is true from here on, left so by the last case, so 202 is dispatched while its rule
  // permits it.
  EXPECT_FALSE(table.Dispatch(o, 200));
  EXPECT_TRUE(table.Dispatch(o, 202));
  EXPECT_TRUE(table.Dispatch(o, 420));
  // Ids in the order they were dispatched; the unanswered 200 leaves no trace.
  EXPECT_EQ(o.Ran, (std::vector<unsigned>{202, 420}));
  EXPECT_TRUE(table.DuplicateHandlers().empty());
  EXPECT_EQ(table.RowsFor(201), 1);
  TCommandTable<Owner> twice{family, single};
  // This row overlaps the family's range 201 to 202 in one id, so 202 now has two rows and is
  // reported, while 201 still has one and is not.
  const TCommandRow<Owner> again[] = {{202, 202, Record, Rule}};
  twice.Add(again);
  EXPECT_EQ(twice.DuplicateHandlers(), std::vector<unsigned>{202});
  EXPECT_EQ(twice.RowsFor(202), 2);
}

TEST(TextBoundary, ShiftJisInAndOut) {
  EXPECT_EQ(FromSjis(Sjis("武装")), QStringLiteral("武装"));
  // An invalid byte shows as one replacement character and decoding goes on.
  EXPECT_EQ(FromSjis(std::string("A\xFF"
                                 "B")),
            QStringLiteral("A\uFFFDB"));
  // A character CP932 cannot hold becomes '?', the rest converts.
  EXPECT_EQ(ToSjis(QStringLiteral("盾😀ｱ")), Sjis("盾") + "?" + Sjis("ｱ"));
  EXPECT_EQ(ToSjis(QString()), "");
  // The byte that does not decode becomes one question mark and the rest of the name, extension
  // included, is kept.
  EXPECT_EQ(FileNameToSjis("a\xFF.dat"), "a?.dat");
}

// What a screen reader hears of a text as shown: the marks for the keyboard
// and the padding go, the text stays.
TEST(TextBoundary, AccessibleNamesLoseMnemonicsAcceleratorsAndPadding) {
  // Each pair is the text as shown and the text as heard. The doubled ampersand stands for a real
  // one, so "R&&D (&R)" is heard as "R&D", and "(C)" stays because it holds no mnemonic.
  const std::pair<const char*, const char*> names[] = {
      {"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ"},
      {"終了(&X)\tAlt+F4", "終了"},
      {"攻撃に関して...(&T)", "攻撃に関して..."},
      {"&Save", "Save"},
      {"R&&D (&R)", "R&D"},
      {"ライフル0        Ｂ     1000   20", "ライフル0 Ｂ 1000 20"},
      {"  武装数： 3  (名前/属性)  ", "武装数： 3 (名前/属性)"},
      {"全角　空白", "全角　空白"},  // a full-width blank is part of the text
      {"(C) 2026", "(C) 2026"},
      {"", ""},
  };
  for (const auto& [shown, heard] : names)
    EXPECT_EQ(AccessibleText(QString::fromUtf8(shown)), QString::fromUtf8(heard)) << shown;
  // A caption also loses the colon at its end, the ASCII one after a mnemonic as well as the
  // full-width one.
  EXPECT_EQ(CaptionName(QStringLiteral("フォント名(&F):")), QStringLiteral("フォント名"));
  EXPECT_EQ(CaptionName(QStringLiteral("下限の価格：")), QStringLiteral("下限の価格"));
}

TEST(Controls, GetWindowTextNeverSplitsACharacter) {
  TRecorder parent;
  TEdit edit(&parent, 10, nullptr, 0, 0, 100, 20);
  parent.Create();
  edit.SetWindowText(Sjis("ab武装").c_str());  // 2 + 4 bytes
  char buffer[16];
  // Size counts the terminating zero. With 4 there is room for three bytes, "ab" and half of the
  // next character, so only "ab" is given; with 5 the whole character fits. 6 would again split
  // one, and 7 holds all six bytes.
  const struct {
    int Size;
    const char* Want;
  } cases[] = {{1, ""}, {3, "ab"}, {4, "ab"}, {5, "ab\x95\x90"}, {6, "ab\x95\x90"}, {7, "ab\x95\x90\x91\x95"}};
  for (const auto& c : cases) {
    // Filled with a letter so that a missing terminating zero shows up in the comparison instead
    // of being hidden by an old one.
    std::memset(buffer, 'x', sizeof buffer);
    const int n = edit.GetWindowText(buffer, c.Size);
    EXPECT_STREQ(buffer, c.Want) << c.Size;
    // The return value is the number of bytes copied, without the zero.
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.Want))) << c.Size;
  }
  // No room even for the zero.
  EXPECT_EQ(edit.GetWindowText(buffer, 0), 0);
  // Bytes, not characters: 2 + 2 * 2 = 6.
  EXPECT_EQ(edit.GetWindowTextLength(), 6);
}

TEST(Controls, AnEditLimitCountsShiftJisBytes) {
  TRecorder parent;
  // The typed letters take 1 + 2 + 2 = 5 bytes, which fills the box, so the final b is refused.
  // Counted in characters, all four would have fitted.
  TEdit edit(&parent, 10, nullptr, 0, 0, 200, 20, 6);  // 5 bytes and the zero
  parent.Create();
  auto* line = qobject_cast<QLineEdit*>(edit.GetHandle());
  ASSERT_NE(line, nullptr);
  line->setFocus();
  for (QChar ch : QStringLiteral("a武装b")) {  // typed one by one, as an input method hands them over
    // The key itself is unknown and the character travels as the event's text, which is what the
    // line edit inserts.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(line, &press);
  }
  EXPECT_EQ(edit.GetWindowTextString(), "a" + Sjis("武装"));
  EXPECT_EQ(parent.Notes.back(), (std::pair<unsigned, unsigned>{10, EN_CHANGE}));
}

// Typed one character at a time, as an input method hands them over.
void Type(QWidget* widget, const QString& text) {
  // Goes by UTF-16 units, so a character outside the basic plane would arrive in two halves; the
  // tests pass none. sendEvent returns after the widget has handled the key, so the text can be
  // read at once.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
  }
}

TEST(Controls, ATextRuleRefusesWhatBreaksItAndCutsAPasteToWhatKeepsIt) {
  TRecorder parent;
  TEdit edit(&parent, 10, nullptr, 0, 0, 200, 20, 99);
  // At most four characters, none of them x.
  edit.SetTextRule([](const std::string& utf8) {
    // True keeps the text. The rule is handed the whole text as UTF-8, so it is turned back into a
    // QString to count characters and not bytes.
    return utf8.find('x') == std::string::npos && QString::fromStdString(utf8).size() <= 4;
  });
  parent.Create();
  auto* line = qobject_cast<QLineEdit*>(edit.GetHandle());
  ASSERT_NE(line, nullptr);
  line->setFocus();
  // Only the x is refused; the b after it is taken, since "ab" keeps the rule.
  Type(line, QStringLiteral("axb"));
  EXPECT_EQ(line->text(), QStringLiteral("ab"));
  QApplication::clipboard()->setText(QStringLiteral("cdxe"));
  // Pasted after "ab", the text may grow to "abc" and "abcd", and the x breaks the rule. What fits
  // before it is kept, so the paste is neither refused whole nor taken whole.
  line->paste();
  EXPECT_EQ(line->text(), QStringLiteral("abcd"));
  // The box already holds four characters, so now the length half of the rule refuses.
  Type(line, QStringLiteral("f"));
  EXPECT_EQ(line->text(), QStringLiteral("abcd"));
  // The program's own text is taken whole.
  edit.SetWindowText("xxxxxx");
  // Six times x breaks both halves of the rule, yet it stays, because SetWindowText does not ask
  // the rule.
  EXPECT_EQ(edit.GetWindowTextString(), "xxxxxx");
}

TEST(Controls, ComboAndNumberBoxesHoldTheirChoiceAndTellChanges) {
  TRecorder parent;
  TComboBox combo(&parent, 20, 0, 0, 100, 20);
  TNumberBox number(&parent, 21, -32768, 32767, 0, 30, 80, 20);
  combo.AddString(Sjis("手").c_str());  // before the widget is made
  combo.SetSelIndex(0);
  // Like the combo's first line and choice, this value is given before Create and must be there
  // once the widget exists.
  number.SetValue(-5);
  parent.Create();
  combo.AddString(Sjis("腕").c_str());
  EXPECT_EQ(combo.GetCount(), 2);
  EXPECT_EQ(combo.GetSelIndex(), 0);
  EXPECT_EQ(number.GetValue(), -5);
  // Forgets what creation and filling may have sent, so that only the two changes below are
  // compared.
  parent.Notes.clear();
  combo.SetSelIndex(1);
  number.SetValue(12);
  // Changes made by the program are told too, once each and in the order made.
  EXPECT_EQ(parent.Notes, (std::vector<std::pair<unsigned, unsigned>>{{20, kCbnSelchange}, {21, EN_CHANGE}}));
  // -1 takes the choice away, and the getter then answers LB_ERR.
  combo.SetSelIndex(-1);
  EXPECT_EQ(combo.GetSelIndex(), LB_ERR);

  // A digit that would leave the range is refused as it is typed.
  auto* spin = number.GetHandle();
  spin->setFocus();
  number.SetValue(0);
  // Selects the 0 already there, so the first digit typed replaces it.
  QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
  Type(spin, QStringLiteral("40000"));
  // 4, 40, 400 and 4000 are within the range; the last 0 would make 40000, above 32767, and is
  // dropped while the digits before it stay.
  EXPECT_EQ(number.GetValue(), 4000);
  Type(spin, QStringLiteral("x"));
  EXPECT_EQ(number.GetValue(), 4000);
}

TEST(Controls, APanelHoldsItsControlsAndScrollsThemWhenSmaller) {
  TRecorder parent;
  TPanel panel(&parent);
  // Placed through the panel's own conversion to pixels, as is the content size below, so the
  // button at 300, 200 with its 60 by 20 pixels is measured against a content of 340 by 220 in the
  // same units.
  TButton button(&panel, 5, "far", panel.XToPixels(300), panel.YToPixels(200), 60, 20);
  parent.Create();
  panel.MoveWindow(0, 0, 200, 100);
  panel.SetContentSize(panel.XToPixels(340), panel.YToPixels(220));
  // The scroll area may put widgets of its own between, so the button is sought as a descendant
  // and not as a direct child.
  EXPECT_TRUE(panel.GetHandle()->isAncestorOf(button.GetHandle()));
  EXPECT_EQ(panel.GetBaseUnits().CharHeight, 16);
  // Shown before the ranges are read, as a scroll area works out its scroll bars when it is laid
  // out.
  parent.Show(SW_SHOW);
  auto* scroll = qobject_cast<QScrollArea*>(panel.GetHandle());
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST(Controls, MultiLineTextsKeepTheirLineEnds) {
  TRecorder parent;
  TEdit edit(&parent, 0, nullptr, 0, 0, 200, 100, 0, true);
  parent.Create();
  edit.SetWindowText("one\r\ntwo\r\n");
  EXPECT_EQ(edit.GetWindowTextString(), "one\r\ntwo\r\n");
  edit.SetReadOnly(true);
  // Selects "one". Copy needs a selection to be enabled, so without this line its refusal would
  // say nothing about the box being read-only.
  edit.SetSelection(0, 3);
  TCommandEnabler copy(CM_EDITCOPY), cut(CM_EDITCUT), paste(CM_EDITPASTE);
  // Read-only takes away cut and paste but leaves copy. The text is compared again after Clear,
  // which must not change it either.
  EXPECT_TRUE(edit.EvCommandEnable(copy));
  edit.EvCommandEnable(cut);
  edit.EvCommandEnable(paste);
  EXPECT_TRUE(copy.IsEnabled());
  EXPECT_FALSE(cut.IsEnabled());
  EXPECT_FALSE(paste.IsEnabled());
  edit.Clear();
  EXPECT_EQ(edit.GetWindowTextString(), "one\r\ntwo\r\n");
}

TEST(Controls, AWritableBoxRunsEachEditCommandWhenItCan) {
  TRecorder parent;
  TEdit edit(&parent, 0, nullptr, 0, 0, 200, 20);
  parent.Create();
  // Each case starts on "abcdef" with "bc" selected (or nothing) and "XY"
  // on the clipboard.
  const struct {
    // DELETE removes the selected text and needs a selection; CLEAR empties the whole box and
    // needs none.
    unsigned Id;
    bool Selected;
    bool Enabled;
    const char* Text;  // after the command, when enabled
  } cases[] = {
      {CM_EDITCUT, true, true, "adef"},
      {CM_EDITCUT, false, false, nullptr},
      {CM_EDITCOPY, true, true, "abcdef"},
      {CM_EDITCOPY, false, false, nullptr},
      {CM_EDITPASTE, true, true, "aXYdef"},
      {CM_EDITPASTE, false, true, "abcdefXY"},
      {CM_EDITDELETE, true, true, "adef"},
      {CM_EDITDELETE, false, false, nullptr},
      {CM_EDITCLEAR, false, true, ""},
      {CM_EDITUNDO, true, false, nullptr},  // a text set by the program leaves nothing to undo
  };
  for (const auto& c : cases) {
    edit.SetWindowText("abcdef");
    // 1 to 3 selects "bc". 6 to 6 selects nothing and puts the caret at the end, which is why a
    // paste without a selection gives "abcdefXY".
    edit.SetSelection(c.Selected ? 1 : 6, c.Selected ? 3 : 6);
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    TCommandEnabler ce(c.Id);
    ASSERT_TRUE(edit.EvCommandEnable(ce)) << c.Id;
    EXPECT_EQ(ce.IsEnabled(), c.Enabled) << c.Id << (c.Selected ? " with a selection" : " without one");
    // A disabled command is not run, and its expected text is null, which must not reach the
    // comparison below.
    if (!c.Enabled) continue;
    EXPECT_TRUE(edit.EvCommand(c.Id, nullptr, 0)) << c.Id;
    EXPECT_EQ(edit.GetWindowTextString(), c.Text) << c.Id;
  }
  // What was cut goes to the clipboard, and the cut can be undone.
  edit.SetWindowText("abcdef");
  edit.SetSelection(1, 3);
  edit.EvCommand(CM_EDITCUT, nullptr, 0);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bc"));
  // The cut is an edit that can be taken back, unlike the text set by the program in the last case
  // above.
  TCommandEnabler undo(CM_EDITUNDO);
  edit.EvCommandEnable(undo);
  ASSERT_TRUE(undo.IsEnabled());
  edit.EvCommand(CM_EDITUNDO, nullptr, 0);
  EXPECT_EQ(edit.GetWindowTextString(), "abcdef");
  // Other ids are not the box's to answer.
  TCommandEnabler other(CM_EXIT);
  // False says that the box does not know the id. A command it knows but cannot run now is
  // answered with true and left disabled.
  EXPECT_FALSE(edit.EvCommandEnable(other));
}

// Lines of their own widths: a long line among short ones scrolls whole
// instead of being cut to the width of the others.
TEST(Controls, AListBoxThatMeasuresItsLinesCutsNoneShort) {
  TRecorder parent;
  TListBox box(&parent, 1, 0, 0, 120, 100);
  // The style is changed before Create, while the window has yet to be made from it.
  box.Attr.Style &= ~LBS_SORT;
  parent.Create();
  box.MeasureLines();
  auto* list = qobject_cast<QListWidget*>(box.GetHandle());
  ASSERT_NE(list, nullptr);
  list->show();
  // Pending events are handled and the layout is forced, as the list may put it off, and only then
  // is the line's rectangle read.
  const auto shown_width = [&](int row) {
    QApplication::processEvents();
    list->doItemsLayout();
    return list->visualItemRect(list->item(row)).width();
  };
  box.AddString("0  short");
  ASSERT_GT(shown_width(0), 0);
  const std::string longer(80, 'x');
  box.AddString(longer.c_str());
  // The width of the 80 letters in the list's own font, far more than the 120 pixels of the box.
  const int needed = list->fontMetrics().horizontalAdvance(QString::fromStdString(longer));
  box.AddString("2  short");  // the view takes its lines' width from the last one
  EXPECT_GE(shown_width(1), needed);
  EXPECT_EQ(shown_width(0), shown_width(1)) << "every line as wide as the widest";
  box.ClearList();
  box.AddString("0  short");
  // The widest line seen before must be forgotten, or the short one would still be as wide as the
  // 80 letters.
  EXPECT_LT(shown_width(0), needed) << "cleared, the lines are measured anew";
}

TEST(Controls, ListBoxKeepsOrderUnlessSortedAndTellsSelections) {
  TRecorder parent;
  TListBox sorted(&parent, 1, 0, 0, 100, 100);
  TListBox plain(&parent, 2, 0, 0, 100, 100);
  // Sorting is on unless this style is cleared, so the first box, left as it is, sorts.
  plain.Attr.Style &= ~LBS_SORT;
  parent.Create();
  for (const char* s : {"b", "c", "a"}) {
    sorted.AddString(s);
    plain.AddString(s);
  }
  EXPECT_EQ(sorted.GetStringAt(0), "a");
  EXPECT_EQ((std::vector<std::string>{plain.GetStringAt(0), plain.GetStringAt(1), plain.GetStringAt(2)}),
            (std::vector<std::string>{"b", "c", "a"}));
  // Bytes come back exactly, even those that do not decode.
  plain.AddString("\xFF\x81");
  char buffer[8];
  EXPECT_EQ(plain.GetString(buffer, 3), 2);
  EXPECT_STREQ(buffer, "\xFF\x81");
  // There are four lines, so 9 is past the end.
  EXPECT_EQ(plain.GetStringLen(9), LB_ERR);
  EXPECT_EQ(plain.GetSelIndex(), LB_ERR);
  parent.Notes.clear();
  plain.SetSelIndex(1);
  EXPECT_EQ(plain.GetSelIndex(), 1);
  EXPECT_EQ(parent.Notes, (std::vector<std::pair<unsigned, unsigned>>{{2, LBN_SELCHANGE}}));
  parent.Notes.clear();
  plain.ClearList();
  // A line was selected when the list was cleared, and still no change of selection is told.
  EXPECT_TRUE(parent.Notes.empty());
  EXPECT_EQ(plain.GetCount(), 0);
}

TEST(Controls, ListBoxTakesAllLinesAtOnceAsAddingEachWould) {
  TRecorder parent;
  TListBox list(&parent, 1, 0, 0, 100, 100);
  list.Attr.Style &= ~LBS_SORT;
  parent.Create();
  auto* widget = qobject_cast<QListWidget*>(list.GetHandle());
  list.AddString("old");
  // The box starts with a line and a column, so that SetStrings has both to clear away.
  list.SetColumn("key", {"1"});
  // Compares the bytes the box gives back and the text its widget shows, since the two are kept
  // apart: bad does not decode and shows replacement characters. A failed ASSERT in here leaves
  // the lambda only, not the test.
  auto expect_lines = [&](const std::vector<std::string_view>& lines) {
    ASSERT_EQ(list.GetCount(), static_cast<int>(lines.size()));
    for (int i = 0; i < list.GetCount(); ++i) {
      EXPECT_EQ(list.GetStringAt(i), lines[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(widget->item(i)->text(), FromSjis(lines[static_cast<std::size_t>(i)])) << i;
    }
    EXPECT_FALSE(list.HasColumn());
    EXPECT_EQ(list.GetSelIndex(), LB_ERR);
    if (!lines.empty()) {
      // The first line is the current one for the keyboard although no line is selected, hence
      // LB_ERR above.
      EXPECT_EQ(widget->currentRow(), 0);
    }
  };
  // Named strings, because the vectors passed below hold only views of them.
  const std::string shield = Sjis("盾Ａ"), beam = "beam 01", bad = "\xFF\x81", light = Sjis("光");
  parent.Notes.clear();
  list.SetStrings(std::vector<std::string_view>{shield, beam, bad});
  expect_lines({shield, beam, bad});
  // Known lines in a new order beside a new one: each shows its own text.
  list.SetStrings(std::vector<std::string_view>{bad, light, shield});
  expect_lines({bad, light, shield});
  EXPECT_TRUE(parent.Notes.empty());
  // An empty set of lines empties the box.
  list.SetStrings({});
  EXPECT_EQ(list.GetCount(), 0);
}

// The column is as wide as its widest cell laid out as text, header and
// minus signs included, and a font change measures it anew.
TEST(Controls, ListBoxColumnHoldsItsWidestCell) {
  TRecorder parent;
  TListBox list(&parent, 1, 0, 0, 300, 100);
  list.Attr.Style &= ~LBS_SORT;
  parent.Create();
  auto* widget = qobject_cast<QListWidget*>(list.GetHandle());
  const std::string line = "beam";
  // Three lines for the three cells given to SetColumn below.
  list.SetStrings(std::vector<std::string_view>{line, line, line});
  for (const int pixels : {16, 31}) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
    // Called after the font is set, so the second round must not keep the width found at 16
    // pixels.
    list.SetColumn("k", {"7", "-32768", "123"});
    const QFontMetrics metrics(font);
    const QStyleOptionViewItem option;
    // Asked of row 0, whose own cell is only "7". The width must still hold "-32768" from row 1,
    // as the column is one width for all lines.
    const int width = widget->itemDelegate()->sizeHint(option, widget->model()->index(0, 0)).width();
    EXPECT_GE(width,
              metrics.horizontalAdvance(QStringLiteral("beam")) + metrics.horizontalAdvance(QStringLiteral("-32768")))
        << pixels;
    // An upper bound as well, or a column of any excessive width would pass.
    EXPECT_LE(width, metrics.horizontalAdvance(QStringLiteral("beam")) +
                         2 * metrics.horizontalAdvance(QStringLiteral("-32768")))
        << pixels;
  }
}

// Children one above the other, the stretched one taking the height left,
// all as wide as the box however long their texts; a row's notifications
// reach the window that holds the boxes.
TEST(Controls, ABoxLaysOutItsChildrenAsItIsSized) {
  TRecorder parent;
  auto* column = new TBoxWindow(&parent);
  auto* caption =
      new TStatic(column, 1, "a caption far longer than the box is wide, which must not widen it", 0, 0, 0, 0);
  // A row inside the column, so that the tick's notification has two boxes to pass on its way to
  // the parent.
  auto* row = new TBoxWindow(column, TBoxWindow::TDirection::Row);
  auto* tick = new TCheckBox(row, 2, "tick", 0, 0, 0, 0);
  auto* list = new TListBox(column, 3, 0, 0, 0, 0);
  column->SetStretched(list);
  parent.Create();
  parent.Show(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.GetHandle()));
  // Narrower and taller the second time, so the children must shrink in one direction and grow in
  // the other.
  for (const auto& [width, height] : {std::pair{300, 200}, std::pair{160, 400}}) {
    column->MoveWindow(0, 0, width, height);
    QApplication::processEvents();
    const QRect c = caption->GetHandle()->geometry(), r = row->GetHandle()->geometry(),
                l = list->GetHandle()->geometry();
    // QRect::bottom is the last row of pixels inside, so "less than top" means that the two do not
    // overlap.
    EXPECT_LT(c.bottom(), r.top()) << width;
    EXPECT_LT(r.bottom(), l.top()) << width;
    // The last pixel row is height - 1 and the margin takes 6 more: a height of 400 puts the
    // list's bottom at 393. The margins left and right together are the 12 in the widths below.
    EXPECT_EQ(l.bottom(), height - 1 - 6) << width;  // the margin
    EXPECT_EQ(c.width(), width - 12) << width;
    EXPECT_EQ(l.width(), width - 12) << width;
    EXPECT_GT(tick->GetHandle()->width(), 0) << width;
  }
  EXPECT_EQ(column->GetHandle()->width(), 160);
  // Near the left edge, where the tick box is drawn; the widget is wider than its label and the
  // middle may lie outside both.
  QTest::mouseClick(tick->GetHandle(), Qt::LeftButton, {}, QPoint(6, tick->GetHandle()->height() / 2));
  EXPECT_EQ(parent.Notes, (std::vector<std::pair<unsigned, unsigned>>{{2, BN_CLICKED}}));
}

TEST(Controls, CheckBoxBoundToAnExistingWidgetToggles) {
  TRecorder parent;
  parent.Create();
  auto* widget = new QCheckBox(QStringLiteral("box"), parent.GetHandle());
  widget->setGeometry(10, 10, 100, 20);
  // Gives a plain Qt widget the id by which FindControl finds it below.
  TWindow::SetControlId(widget, 601);
  TCheckBox box(&parent, 601);
  // The state is remembered and must reach the widget when AttachHandle binds it.
  box.SetCheck(BF_CHECKED);  // before it is bound
  box.AttachHandle(TWindow::FindControl(parent.GetHandle(), 601));
  EXPECT_EQ(box.GetHandle(), widget);
  parent.Show(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.GetHandle()));
  EXPECT_TRUE(widget->isChecked());
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 10));  // on the box itself
  // The widget was checked beforehand, so one click unchecks it.
  EXPECT_EQ(box.GetCheck(), BF_UNCHECKED);
  EXPECT_EQ(parent.Notes, (std::vector<std::pair<unsigned, unsigned>>{{601, BN_CLICKED}}));
}

// The PNG bytes of a picture decode to that picture, pixel for pixel: a
// smooth gradient with anti-aliased strokes, a picture of noise whose
// packed rows outgrow the encoder's output buffer, one pixel, one column.
TEST(Pictures, PngKeepsEveryPixel) {
  QImage drawn(301, 203, QImage::Format_RGB32);
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) drawn.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  {
    // The painter lives in a block of its own so that it has finished with the picture before the
    // picture is read.
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 2.5));
    painter.drawEllipse(QPointF(150, 100), 90.3, 60.7);
    painter.drawText(QPointF(20, 40), QStringLiteral("威力 123"));
  }
  QImage noise(400, 300, QImage::Format_RGB32);
  // A fixed seed gives the same noise on every run.
  std::mt19937 random(7);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random() | 0xFF000000u);
  QImage dot(1, 1, QImage::Format_RGB32);
  dot.fill(qRgb(1, 2, 3));
  // Three bytes per pixel instead of four, so a second input format is tried. Both sides are
  // converted to one format before they are compared.
  QImage column(1, 70, QImage::Format_RGB888);
  column.fill(qRgb(200, 100, 50));
  for (const QImage& picture : {drawn, noise, dot, column}) {
    const std::string png = PngOf(picture);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"))
        << picture.width() << "x" << picture.height();
    // The pictures are opaque, and the PNG must not bring in transparency.
    EXPECT_FALSE(decoded.hasAlphaChannel());
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32))
        << picture.width() << "x" << picture.height();
  }
  // Makes sure the noise is a large case: 400 * 300 pixels with three random bytes each are 360000
  // bytes that hardly compress, well above the 65536 asked for.
  EXPECT_GT(PngOf(noise).size(), std::size_t{1} << 16);
  EXPECT_TRUE(PngOf(QImage()).empty());
}

// XPM pictures read as Qt reads them: those of one character per pixel and
// #RRGGBB or None directly, any other kind by Qt.
TEST(Pictures, XpmReadsAsQtDoes) {
  // The first string gives width, height, number of colours and characters per pixel. "#FFeE01"
  // mixes upper and lower case digits, and None makes the picture transparent in places.
  static const char* const kSimple[] = {"4 3 3 1", ". c None", "a c #102030", "B c #FFeE01", "..aB", "aBBa", "B..."};
  static const char* const kOpaque[] = {"2 2 2 1", "x c #000000", "y c #ffffff", "xy", "yx"};
  static const char* const kTwoPerPixel[] = {"2 1 2 2", "aa c #FF0000", "bb c None", "aabb"};
  static const char* const kNamed[] = {"2 1 2 1", "w c white", "k c black", "wk"};
  // The header promises three pixels and the row has two. Whatever Qt makes of it, null or not,
  // ReadXpm must do the same.
  static const char* const kShortRow[] = {"3 1 1 1", "a c #123456", "aa"};
  for (const char* const* xpm : {kSimple, kOpaque, kTwoPerPixel, kNamed, kShortRow}) {
    const QImage qt(xpm);
    const QImage ours = ReadXpm(xpm);
    ASSERT_EQ(ours.isNull(), qt.isNull()) << xpm[0];
    // Both are null by now, so there are no pixels to compare.
    if (qt.isNull()) continue;
    EXPECT_EQ(ours.convertToFormat(QImage::Format_ARGB32), qt.convertToFormat(QImage::Format_ARGB32)) << xpm[0];
    EXPECT_EQ(ours.hasAlphaChannel(), qt.hasAlphaChannel()) << xpm[0];
  }
  EXPECT_TRUE(ReadXpm(nullptr).isNull());
}

TEST(MessageBoxes, AnswersFollowTheButtons) {
  // Set up before the call below, which does not return until the box is answered.
  OnNextModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
  EXPECT_EQ(MessageBox(nullptr, "?", "t", MB_YESNO | MB_ICONQUESTION), IDNO);
  OnNextModal([](QWidget* w) { w->close(); });
  // Closed without a button, a box that has only OK still answers IDOK.
  EXPECT_EQ(MessageBox(nullptr, Sjis("ファイル").c_str(), "t", MB_OK | MB_ICONEXCLAMATION), IDOK);
}

TEST(MessageBoxes, AChoiceOfButtonsOfItsOwnAnswersByIndexAndEscapeCancels) {
  const std::string save = Sjis("保存"), discard = Sjis("保存しない"), cancel = Sjis("キャンセル");
  for (int pick = 0; pick < 3; ++pick) {
    QStringList seen;
    OnNextModal([pick, &seen](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      for (QAbstractButton* b : box->buttons()) seen << b->text();
      // The first text given is the default button.
      EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("保存"));
      for (QAbstractButton* b : box->buttons())
        if (b->text() ==
            QStringList{QStringLiteral("保存"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")}[pick])
          b->click();
    });
    EXPECT_EQ(AskChoice(nullptr, "?", "t", MB_ICONQUESTION, {save.c_str(), discard.c_str(), cancel.c_str()}), pick);
    // The order in which the box lists its buttons need not be the order given, so both sides are
    // sorted.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("保存"), QStringLiteral("保存しない")}));
  }
  OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  // Escape answers 2, the index of the last text, which is the cancel one.
  EXPECT_EQ(AskChoice(nullptr, "?", "t", MB_ICONQUESTION, {save.c_str(), discard.c_str(), cancel.c_str()}), 2);
}

TEST(FileDialogs, DataParsesTheFilterAndGrowsForLongNames) {
  // Captions and patterns alternate between the bars, and the bars at the end add no third entry.
  TOpenSaveDialog::TData data(OFN_OVERWRITEPROMPT, Sjis("ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||").c_str());
  const auto entries = data.FilterEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{Sjis("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"), "*.txt"}));
  EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{Sjis("すべてのﾌｧｲﾙ (*.*)"), "*.*"}));
  EXPECT_EQ(data.MaxPath, kDefaultMaxPath);
  // 1005 characters, which must come back whole, with MaxPath raised to make room.
  const std::string long_name = "/tmp/" + std::string(1000, 'x');
  data.SetFileName(long_name.c_str());
  EXPECT_EQ(data.FileName, long_name);
  EXPECT_GE(data.MaxPath, 1001);
}

TEST(FileDialogs, SaveAsAsksBeforeReplacingAFile) {
  TempDir dir;
  const std::string existing = WriteBytes(dir.File("vk_name.txt"), "old");
  TOpenSaveDialog::TData data(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, Sjis("ﾃｷｽﾄ (*.txt)|*.txt|").c_str());
  data.SetInitialDir(dir.Path().c_str());
  data.SetFileName("vk_name.txt");
  TFileSaveDialog dialog(nullptr, data);
  bool asked = false;
  OnNextModal([&](QWidget* w) {
    auto* file = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->selectedFiles().value(0), QString::fromStdString(existing));
    // Set up now, while the file dialog is still open, because the question comes up only once
    // that dialog is accepted.
    OnNextModal([&](QWidget* box) {
      asked = qobject_cast<QMessageBox*>(box) != nullptr;
      static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    });
    // Queued, so that it runs after this function has returned to the event loop; called directly,
    // the question would open inside it. It goes by name because accept is protected in
    // QFileDialog.
    QMetaObject::invokeMethod(file, "accept", Qt::QueuedConnection);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(asked);
  // The choice is read from data, which the dialog fills in.
  EXPECT_EQ(data.FileName, existing);
}

// A name typed without an extension gets the chosen type's when a default
// extension is given (the default's for a type of every file), and the
// question before replacing asks about that name; without one the name is
// taken as typed, as the saved lists take it.
TEST(FileDialogs, ABareNameTakesTheChosenTypesExtensionBeforeTheQuestion) {
  TempDir dir;
  // The name exists with these three extensions but not bare, nor as "exp2.v1" or "new.csv", so
  // the cases with those names expect no question.
  for (const char* name : {"exp2.tsv", "exp2.csv", "exp2.txt"}) WriteBytes(dir.File(name), "someone's work");
  struct Case {
    const char* DefExt;
    int Type;           // 1-based, of TSV, CSV, every file
    std::string Typed;  // into the name box
    std::string Chosen;
    bool Asked;
  };
  // "exp2" as type 2 becomes "exp2.csv" even with tsv as the default; type 3 has no extension of
  // its own and takes the default. A name that has an extension keeps it, so "exp2.csv" stays as
  // it is under type 1.
  const Case cases[] = {
      {"tsv", 1, "exp2", "exp2.tsv", true},    {"tsv", 2, "exp2", "exp2.csv", true},
      {"tsv", 3, "exp2", "exp2.tsv", true},    {"tsv", 2, "new", "new.csv", false},
      {"tsv", 1, "exp2.v1", "exp2.v1", false}, {"tsv", 1, "exp2.csv", "exp2.csv", true},
      {"", 1, "exp2", "exp2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed + " as type " + std::to_string(c.Type) + " with '" + c.DefExt + "'");
    TOpenSaveDialog::TData data(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                                "TSV (*.tsv)|*.tsv|CSV (*.csv)|*.csv|All (*.*)|*.*||", nullptr, dir.Path().c_str(),
                                c.DefExt);
    data.FilterIndex = c.Type;
    TFileSaveDialog dialog(nullptr, data);
    // Each question of this case answered yes and recorded, and no other.
    QString asked;
    // A timer local to the case instead of OnNextModal. In a case without a question that helper
    // would stay armed and take the next case's file dialog for its box.
    QTimer questions;
    questions.setInterval(10);
    QObject::connect(&questions, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->button(QMessageBox::Yes)->click();
      }
    });
    questions.start();
    OnNextModal([&](QWidget* w) {
      auto* file = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(file, nullptr);
      // The name box is found by the object name Qt's own dialog gives it.
      file->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(c.Typed));
      QMetaObject::invokeMethod(file, "accept", Qt::QueuedConnection);
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(data.FileName, dir.File(c.Chosen));
    EXPECT_EQ(!asked.isEmpty(), c.Asked) << asked.toStdString();
    if (c.Asked) {
      // The question must name the file with its extension, the one that would be replaced, and
      // not the name as typed.
      EXPECT_TRUE(asked.contains(QString::fromStdString(c.Chosen))) << asked.toStdString();
    }
  }
}

TEST(FileDialogs, OpenWithMustExistRefusesAMissingName) {
  TempDir dir;
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST, Sjis("すべてのﾌｧｲﾙ (*.*)|*.*|").c_str());
  data.SetInitialDir(dir.Path().c_str());
  TFileOpenDialog dialog(nullptr, data);
  OnNextModal([&](QWidget* w) {
    auto* file = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(file, nullptr);
    file->findChild<QLineEdit*>()->setText(QStringLiteral("nowhere.dat"));
    // The dialog says the file is not there and stays open.
    OnNextModal(
        [file](QWidget* box) {
          // The file dialog is itself modal and still active while its accept is queued, so the
          // filter below waits for a message box.
          box->close();
          // Runs once the warning is gone. The dialog must still be visible then, and it is
          // rejected because Execute would otherwise never return.
          QTimer::singleShot(0, file, [file] {
            EXPECT_TRUE(file->isVisible());
            file->reject();
          });
        },
        [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
    QMetaObject::invokeMethod(file, "accept", Qt::QueuedConnection);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_STREQ(data.FileName, "");
}

namespace {
// A picture that wants at least 400 x 300, a black square at 10..20 and a
// record of where the pointer went.
class TSquare : public TPaintWindow {
 public:
  using TPaintWindow::TPaintWindow;
  // Drawn in the picture's own lengths whatever the scale; the white ground comes first so that
  // only the square is dark.
  void Paint(TDC& dc, int width, int height) override {
    dc.FillRect({0, 0}, {double(width), double(height)}, {0xFF, 0xFF, 0xFF});
    dc.FillRect({10, 10}, {20, 20}, {0, 0, 0});
  }
  // Never below 400 by 300, and as large as the window when that is larger. This is what makes the
  // small window scroll and the large one fill.
  TSize PictureSize(int width, int height) const override { return {std::max(width, 400), std::max(height, 300)}; }
  void EvMouseMove(int x, int y) override { Moves.push_back({x, y}); }
  std::vector<std::pair<int, int>> Moves;
};

// Counts pixels darker than middle grey. right() and bottom() of a QRect lie inside it, hence the
// <=.
int DarkPixels(const QImage& image, QRect where) {
  int dark = 0;
  for (int y = where.top(); y <= where.bottom(); ++y)
    for (int x = where.left(); x <= where.right(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}
}  // namespace

// A window smaller than its picture scrolls it; the pointer is told in the
// picture's coordinates; a picture made at scale 2 has twice the pixels,
// drawn where the same lengths land.
TEST(PaintWindows, APictureLargerThanItsWindowScrollsAndPaintsAtAnyScale) {
  TRecorder parent;
  TSquare square(&parent);
  square.Attr.W = 200, square.Attr.H = 150;
  parent.Create();
  square.GetHandle()->setGeometry(0, 0, 200, 150);
  parent.Show(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.GetHandle()));
  // At most, since a scroll bar may take some of the width.
  EXPECT_LE(square.ClientWidth(), 200);
  EXPECT_EQ(square.ShownSize().Width, 400);
  EXPECT_EQ(square.ShownSize().Height, 300);
  auto* area = qobject_cast<QScrollArea*>(square.GetHandle());
  ASSERT_NE(area, nullptr);
  EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
  // A point near the far corner, out of sight in a window of 200 by 150, so the view has to scroll
  // to it.
  square.ShowPoint(390, 290);
  QApplication::processEvents();
  EXPECT_GT(area->horizontalScrollBar()->value(), 0);
  // Sent to the widget that scrolls inside the area, whose coordinates are those of the picture.
  QTest::mouseMove(area->widget(), QPoint(380, 280));
  ASSERT_FALSE(square.Moves.empty());
  EXPECT_EQ(square.Moves.back(), (std::pair<int, int>{380, 280}));

  // Wider than the picture asks for: the picture fills the window.
  square.GetHandle()->setGeometry(0, 0, 600, 500);
  QApplication::processEvents();
  EXPECT_EQ(square.ShownSize().Width, square.ClientWidth());

  QImage twice;
  // The size asked for is taken as it is, without the minimum of PictureSize: 50 by 40 at scale 2
  // gives 100 by 80 pixels.
  const std::string png = square.PaintPng(50, 40, 2);
  ASSERT_TRUE(twice.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(twice.size(), QSize(100, 80));
  // The square from 10 to 20 lands on 20 to 40, which is 20 * 20 = 400 pixels. The same count over
  // the whole picture shows that nothing else is dark.
  EXPECT_EQ(DarkPixels(twice, QRect(20, 20, 20, 20)), 400);
  EXPECT_EQ(DarkPixels(twice, QRect(0, 0, 100, 80)), 400);
  // A scale of 0 gives no picture and an empty string.
  EXPECT_TRUE(square.PaintPng(50, 40, 0).empty());
  square.ShowTip(5, 5, Sjis("威力 30000"));
  EXPECT_EQ(square.ShownTip(), Sjis("威力 30000"));
}

// A further question asked under the file type (a picture's size): its
// choices offered, a typed answer returned; the next request without one
// shows no such row.
TEST(FileDialogs, AFurtherQuestionIsAskedUnderTheFileTypeAndAnswered) {
  TempDir dir;
  TOpenSaveDialog::TData data(OFN_OVERWRITEPROMPT, Sjis("PNG (*.png)|*.png|").c_str());
  data.SetInitialDir(dir.Path().c_str());
  data.SetFileName("chart.png");
  data.ChoiceCaption = Sjis("大きさ(&Z):");
  data.Choices = {Sjis("表示中の大きさ (624×402)"), "720x540"};
  // One of the choices is set beforehand and must be the one shown when the dialog opens.
  data.Choice = data.Choices[0];
  TFileSaveDialog dialog(nullptr, data);
  OnNextModal([&](QWidget* w) {
    auto* box = w->findChild<QComboBox*>(QStringLiteral("vk_file_choice"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText().toStdString(), "表示中の大きさ (624×402)");
    // A text that is not among the two choices; it comes back in data.Choice as typed.
    box->setCurrentText(QStringLiteral("1000x750"));
    QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(data.Choice, "1000x750");

  // No caption and no choices this time.
  TOpenSaveDialog::TData plain(OFN_OVERWRITEPROMPT, Sjis("PNG (*.png)|*.png|").c_str());
  plain.SetInitialDir(dir.Path().c_str());
  TFileSaveDialog again(nullptr, plain);
  OnNextModal([&](QWidget* w) {
    auto* box = w->findChild<QComboBox*>(QStringLiteral("vk_file_choice"));
    // The row may be absent or merely hidden; either will do.
    EXPECT_TRUE(!box || !box->isVisible());
    qobject_cast<QDialog*>(w)->reject();
  });
  EXPECT_EQ(again.Execute(), IDCANCEL);
}
