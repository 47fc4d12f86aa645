// Scenarios run through the program's menus and dialogs, from the chain
// file saved from them (in the program and with vkcat --steps), and through
// vkcat's steps, against one expected list: the front ends share one step
// runner, and each scenario says once what the user ends up seeing.
#include <QLineEdit>
#include <QString>
#include <QTest>

#include "base/sjis.h"
#include "resources/ids.h"
#include "shell/table_window.h"
#include "tests/cli/vkcat_call.h"
#include "tests/shell/shell_fixture.h"
#include "text/list_text.h"
#include "text/saved_lists.h"

namespace {

// A menu command with its dialogs' answers, or (with no id) a text typed
// into the table window's search box and entered.
struct MenuCommand {
  unsigned Id;
  // Answers stand in the order the dialogs open: a damage filter asks for its distances first and
  // for its bounds second, as in {RangeAnswer("1", "2"), RangeAnswer("4000", "")}.
  std::vector<Answer> Answers;
  QString Searched = {};
};

struct Scenario {
  const char* Name;
  std::vector<MenuCommand> Menu;
  std::vector<std::string> Steps;  // vkcat's words for the same
  std::vector<int> Listed;         // weapons by file position, in list order
  // Sorting by itself gives nothing to undo, while going back to all does. After three filters,
  // two undos use up the kept steps even though the weight filter still holds.
  bool Undoable;                   // the menu offers undo afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Scenario's namespace.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.Name; }

// Eight weapons, "ライフル0".."ライフル7", whose keys differ from one to
// the next.
std::vector<TWeaponFields> Catalog() {
  std::vector<TWeaponFields> weapons = PlausibleWeapons(8);
  for (int n = 0; n < 8; ++n) {
    TWeaponFields& w = weapons[static_cast<std::size_t>(n)];
    // Since 5 and 8 share no factor, each price from 1000 to 1700 occurs once and a sort by price
    // has no ties: weapons 0 to 7 cost 1000, 1500, 1200, 1700, 1400, 1100, 1600 and 1300, which
    // gives the rising order 0, 5, 2, 7, 4, 1, 6, 3.
    w.Price = static_cast<int16_t>(1000 + 100 * ((n * 5) % 8));
    // Weight repeats every three weapons, armour every four and attacks every two, so successive
    // filters each drop something: weight 20..21 leaves 0, 1, 3, 4, 6, 7; armour 0..2 then leaves
    // 0, 1, 4, 6; attacks 2..2 leaves 1.
    w.Weight = static_cast<int16_t>(20 + n % 3);
    w.Armour = static_cast<int16_t>(n % 4);
    w.Attacks = static_cast<int16_t>(1 + n % 2);
    w.Destruction = static_cast<int16_t>(30 + n % 3);
    w.Power[0] = static_cast<int16_t>(100 + 10 * (n % 3));
    // Rises with the file position where Power[0] cycles, so a result for distance 2 alone can be
    // told from one that takes in distance 1.
    w.Power[1] = static_cast<int16_t>(7 * n);
    if (n % 3 == 0) w.Attribute = Sjis("盾");
    if (n == 6) w.Place = TEquipPlace::Shoulder;
    // The searched text begins the second word, here in full-width kana, while the scenario types
    // it in half-width, so a match needs the two widths treated alike.
    if (n % 3 == 0) w.Comment = Sjis("旧式 プロトタイプ");
  }
  return weapons;
}

std::vector<std::string> Names(const std::vector<int>& numbers) {
  std::vector<std::string> names;
  for (int n : numbers) names.push_back("ライフル" + std::to_string(n));
  return names;
}

// The first word of each line of a name list in Shift-JIS.
std::vector<std::string> ListedNames(const std::string& sjis) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < sjis.size()) {
    // Shift-JIS trail bytes start at 0x40, so a byte search for a line break or a space can't hit
    // the middle of a double-byte character. That is why the text is cut first and decoded
    // afterwards.
    const std::size_t end = sjis.find("\r\n", at);
    const std::string line = sjis.substr(at, end - at);
    names.push_back(DecodeSjis(line.substr(0, line.find(' '))));
    if (end == std::string::npos) break;
    // Steps over both bytes of the break. After a closing "\r\n" the position equals the size, so
    // the loop ends without adding an empty name.
    at = end + 2;
  }
  return names;
}

class Scenarios : public ShellTest, public testing::WithParamInterface<Scenario> {
 protected:
  void Take(const MenuCommand& command) {
    if (command.Id != 0) {
      Choose(command.Id, command.Answers);
      return;
    }
    TTableWindow& table = TTableWindow::Of(Client());
    if (!table.Shown()) Choose(CM_WEAPON_TABLE);
    // findChild without a name takes the first QLineEdit it meets below the table's widget, so a
    // second line edit there could be picked instead of the search box.
    auto* box = table.Table()->GetHandle()->findChild<QLineEdit*>();
    Type(box, command.Searched);
    Answering([&] { QTest::keyClick(box, Qt::Key_Return); });
  }
};

TEST_P(Scenarios, TheMenusAndVkcatEndOnTheSameList) {
  const Scenario& s = GetParam();
  const std::string data = WriteDataFile(work_.File("wepon.dat"), Catalog());
  Start();
  ASSERT_EQ(Client().Loaded, 1);
  for (const MenuCommand& command : s.Menu) Take(command);
  const std::string shown = NameListBytes(drive_->ListLines());
  const std::string details = DetailListBytes(static_cast<int>(drive_->ListLines().size()));
  // Has to be read before the commands below, since their price filter would itself add a step to
  // undo.
  EXPECT_EQ(Action(CM_UNDO_FILTER)->isEnabled(), s.Undoable);

  // The chain saved, then run from elsewhere, under the other direction and
  // another formula.
  const std::string chain = work_.File("chain.txt");
  Choose(CM_SAVE_STEPS, {FileAnswer(QString::fromStdString(chain))});
  EXPECT_TRUE(ReadBytes(chain).starts_with("# ＫＲ武装カタログ: steps on wepon.dat\n")) << ReadBytes(chain);
  Choose(CM_SORT_DESCENDING);
  Choose(CM_DAMAGE_POWER + 5);
  // Narrows the list to weapons among 1, 3 and 6, so a saved chain that ran on from the list in
  // view, not from the whole catalog, would lose the cheaper ones.
  Choose(CM_FILTER_PRICE, {RangeAnswer("1500", "")});
  Choose(CM_RUN_STEPS, {FileAnswer(QString::fromStdString(chain))});
  EXPECT_EQ(NameListBytes(drive_->ListLines()), shown) << ReadBytes(chain);
  EXPECT_EQ(DetailListBytes(static_cast<int>(drive_->ListLines().size())), details);
  drive_->Stop();  // vkcat loads the catalog afresh

  const Outcome replayed = Vkcat({"list", "--sjis", data, "--steps", chain});
  ASSERT_EQ(replayed.Status, 0) << replayed.Err;
  EXPECT_EQ(replayed.Out, shown);

  std::vector<std::string> args = {"list", "--sjis", data};
  // The order of the words matters, because --descending turns a later sort but not an earlier
  // one: before --sort price it gives 3, 6, 1 and so on, after it the list stays 0, 5, 2 and so
  // on.
  args.insert(args.end(), s.Steps.begin(), s.Steps.end());
  const Outcome printed = Vkcat(args);
  ASSERT_EQ(printed.Status, 0) << printed.Err;
  EXPECT_EQ(printed.Out, shown);
  // The checks above would pass if every front end were wrong in the same way, so this one holds
  // the list to the positions written in the scenario.
  EXPECT_EQ(shown.empty() ? std::vector<std::string>{} : ListedNames(shown), Names(s.Listed));
}

// For damage over two distances, power times destruction is summed over distances 1 and 2: 110*31
// + 7*31 = 3627 for weapon 1 misses 4000, and 120*32 + 14*32 = 4288 for weapon 2 passes. Sorting
// on distance 2 alone then ranks 448, 868, 1120, 1260 and 1519 for weapons 2, 4, 5, 6 and 7. Of
// the bounds typed as "abc" and "1300x", the first reads as 0 and the second as 1300.
INSTANTIATE_TEST_SUITE_P(
    OneTable, Scenarios,
    testing::Values(Scenario{"a_direction_waits_for_the_next_sort",
                             {{CM_SORT_PRICE, {}}, {CM_SORT_DESCENDING, {}}},
                             {"--sort", "price", "--descending"},
                             {0, 5, 2, 7, 4, 1, 6, 3},
                             false},
                    Scenario{"descending_then_sorted",
                             {{CM_SORT_DESCENDING, {}}, {CM_SORT_PRICE, {}}},
                             {"--descending", "--sort", "price"},
                             {3, 6, 1, 4, 7, 2, 5, 0},
                             false},
                    Scenario{"three_filters_a_sort_and_an_undo_show_the_second_step_in_file_order",
                             {{CM_FILTER_WEIGHT, {RangeAnswer("20", "21")}},
                              {CM_FILTER_ARMOUR, {RangeAnswer("0", "2")}},
                              {CM_FILTER_ATTACKS, {RangeAnswer("2", "2")}},
                              {CM_SORT_PRICE, {}},
                              {CM_UNDO_FILTER, {}}},
                             {"--filter", "weight=20..21", "--filter", "armour=0..2", "--filter", "attacks=2..2",
                              "--sort", "price", "--undo"},
                             {0, 1, 4, 6},
                             true},
                    Scenario{"two_undos_reach_the_earliest_step_kept",
                             {{CM_FILTER_WEIGHT, {RangeAnswer("20", "21")}},
                              {CM_FILTER_ARMOUR, {RangeAnswer("0", "2")}},
                              {CM_FILTER_ATTACKS, {RangeAnswer("2", "2")}},
                              {CM_UNDO_FILTER, {}},
                              {CM_UNDO_FILTER, {}}},
                             {"--filter", "weight=20..21", "--filter", "armour=0..2", "--filter", "attacks=2..2",
                              "--undo", "--undo"},
                             {0, 1, 3, 4, 6, 7},
                             false},
                    Scenario{"typed_bounds_read_as_the_box_reads_them",
                             {{CM_FILTER_PRICE, {RangeAnswer("abc", "1300x")}}},
                             {"--filter", "price=0..1300"},
                             {0, 2, 5, 7},
                             true},
                    Scenario{"damage_over_two_distances_with_a_formula",
                             {{CM_DAMAGE_POWER_DESTRUCTION, {}},
                              {CM_FILTER_DAMAGE, {RangeAnswer("1", "2"), RangeAnswer("4000", "")}},
                              {CM_SORT_DAMAGE, {RangeAnswer("2", "2")}}},
                             {"--damage-mode", "1", "--filter", "damage@1..2=4000..", "--sort", "damage@2..2"},
                             {2, 4, 5, 6, 7},
                             true},
                    Scenario{"expected_damage_at_one_distance_filtered_and_sorted_down",
                             {{CM_FILTER_EXPECTED_DAMAGE, {RangeAnswer("2", "2"), RangeAnswer("20", "")}},
                              {CM_SORT_DESCENDING, {}},
                              {CM_SORT_EXPECTED_DAMAGE, {RangeAnswer("2", "2")}}},
                             {"--filter", "expected@2..2=20..", "--descending", "--sort", "expected@2..2"},
                             {7, 6, 5, 4},
                             true},
                    // 40 and 62 thousand, and more, at once: the bounds are not held to 16 bits.
                    Scenario{"expected_damage_bounds_past_16_bits",
                             {{CM_DAMAGE_ATTACKS_DESTRUCTION, {}},
                              {CM_FILTER_EXPECTED_DAMAGE, {RangeAnswer("1", "9"), RangeAnswer("33000", "65000")}}},
                             {"--damage-mode", "3", "--filter", "expected@1..9=33000..65000"},
                             {1, 2, 3},
                             true},
                    Scenario{"a_search_typed_in_the_table",
                             {{CM_SORT_DESCENDING, {}}, {CM_SORT_PRICE, {}}, {0, {}, QStringLiteral("ﾌﾟﾛﾄ")}},
                             {"--descending", "--sort", "price", "--search", "ﾌﾟﾛﾄ"},
                             {3, 6, 0},
                             true},
                    Scenario{"shields_on_the_shoulder_or_sorted_by_name",
                             {{CM_FILTER_ATTRIBUTE, {TickAnswer({IDC_ATTR_FIRST})}},
                              {CM_FILTER_PLACE, {TickAnswer({IDC_PLACE_HAND, IDC_PLACE_SHOULDER})}},
                              {CM_SORT_NAME, {}}},
                             {"--filter", "attr=盾", "--filter", "place=one-hand,one-or-both,both-hands,shoulder",
                              "--sort", "name"},
                             {0, 3, 6},
                             true},
                    Scenario{"a_name_range_and_a_contained_text",
                             {{CM_FILTER_NAME_RANGE, {RangeAnswer("ラ", "ラ")}},
                              {CM_FILTER_NAME_CONTAINS, {TextAnswer("ル7")}}},
                             {"--filter", "name-range=ラ..ラ", "--filter", "name-contains=ル7"},
                             {7},
                             true},
                    Scenario{"back_to_all_after_a_filter",
                             {{CM_FILTER_ARMOUR, {RangeAnswer("3", "3")}}, {CM_BACK_TO_ALL, {}}},
                             {"--filter", "armour=3..3", "--reset"},
                             {0, 1, 2, 3, 4, 5, 6, 7},
                             true}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.Name); });

}  // namespace
