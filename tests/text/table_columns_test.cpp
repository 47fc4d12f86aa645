// The columns of the table window and of vkcat table --columns: their names
// read back, their cells, the sorts they stand for, and the table's own
// order for the columns the engine cannot sort by.
#include "text/table_columns.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "tests/support/fixtures.h"
#include "text/selection_table.h"

namespace {

using Kind = TTableColumn::TKind;

// Round-trips the names of the columns in both lists and of three columns over distances, then
// checks which single names and lists of names are refused.
TEST(TableColumns, EveryNameReadsBackAndNoOtherDoes) {
  std::vector<TTableColumn> all = ExportTableColumns();
  // A column may stand in both lists; each entry is checked by itself, so a repeat does no harm.
  for (const TTableColumn& c : OfferedTableColumns()) all.push_back(c);
  // These kinds carry a distance range, so they are made here with one, 3 to 5.
  for (const Kind kind : {Kind::Damage, Kind::HitRateSum, Kind::ExpectedDamage})
    all.push_back(OverDistances(kind, 3, 5));
  for (const TTableColumn& c : all) {
    const std::string name = ColumnName(c);
    const std::optional<TTableColumn> back = ColumnNamed(name);
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(back) << name;
    EXPECT_TRUE(*back == c) << name;
    EXPECT_FALSE(ColumnLabel(c).empty()) << name;
  }
  EXPECT_EQ(ColumnName(OverDistances(Kind::ExpectedDamage, 1, 9)), "ExpectedDamage@1..9");
  // A range needs both ends, must not run backwards and must stay within 1 to 9. Also refused are
  // a range on a column that takes none, HitRate without a distance or with 10, and a name with a
  // trailing blank.
  for (const char* bad : {"", "price", "Damage", "Damage@", "Damage@0..3", "Damage@5..2", "Damage@1..10", "Damage@3",
                          "Price@1..2", "Record@1..1", "HitRate", "HitRate10", "ShownName "})
    EXPECT_FALSE(ColumnNamed(bad)) << bad;

  const TColumnList list = ColumnsNamed("Record,Damage@2..2,ShownName");
  ASSERT_FALSE(list.Unknown);
  EXPECT_EQ(list.Columns.size(), 3u);
  // One unknown name, or an empty one beside a comma, refuses the whole list: Columns stays empty
  // although Record alone would read back.
  for (const char* bad : {"Record,Foo,Price", "Record,,Price", "Record,", ""}) {
    const TColumnList refused = ColumnsNamed(bad);
    EXPECT_TRUE(refused.Unknown) << bad;
    EXPECT_TRUE(refused.Columns.empty()) << bad;
  }
  // Unknown holds just the name that failed, not the list it stood in.
  EXPECT_EQ(*ColumnsNamed("Record,Foo,Price").Unknown, "Foo");
  // What velko.ini kept, names since dropped passed over.
  const TColumnList kept = ColumnsNamed("Colour,Price,,Record", true);
  EXPECT_FALSE(kept.Unknown);
  // With the second argument true, unknown and empty names are skipped and the rest keep their
  // order.
  EXPECT_EQ(kept.Columns, (std::vector<TTableColumn>{*ColumnNamed("Price"), *ColumnNamed("Record")}));
}

// Loads three weapons and sets the damage formula before each test. The cells checked below are
// mostly those of weapons[1], record index 1.
class TableCellsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<TWeaponFields> weapons = PlausibleWeapons(3);
    TWeaponFields& w = weapons[1];
    // The blank matters: ShownName and ShownComment are expected to stop at it, while Name and
    // Comment keep the whole text.
    w.Name = Sjis("ライフル Mk2");
    w.Comment = Sjis("対空用 改良型");
    w.Attribute = Sjis("盾Ｍ");
    w.Place = TEquipPlace::Hand;
    w.HandKind = 1;
    w.BeamCoating = 1;
    w.HitTaken = 7;
    w.Rounds = 10;
    w.Induction = 5;
    // Index 0 is distance 1, so Damage@1..3 takes 100, 200 and 300.
    w.Power = {100, 200, 300, 0, 0, 0, 0, 0, 0};
    w.HitRate = {50, 50, 10, 0, 0, 0, 0, 0, 0};
    weapons[2].Place = TEquipPlace::Shoulder;
    // ColumnCell is given a record index and no weapons, so the fixture must be loaded before a
    // cell is read.
    ASSERT_TRUE(LoadFixture(weapons).Ok());
    SetDamageMode(1);  // times Destruction 40
  }
};

TEST_F(TableCellsTest, EachColumnShowsItsValueAsVkcatTableWritesIt) {
  const struct {
    const char* Column;
    const char* Cell;
  } cases[] = {
      {"Record", "2"},
      {"Name", "ライフル Mk2"},
      {"ShownName", "ライフル"},
      {"Comment", "対空用 改良型"},
      {"ShownComment", "対空用"},
      {"ShownAttribute", "盾Ｍ"},
      {"Place", "手"},
      {"HandKind", "1"},
      {"PlaceLabel", "両手／片手兼用"},
      {"BeamCoating", "1"},
      {"CoatingLabel", "有"},
      {"HitTaken", "7"},
      {"HitTakenRate", "3"},
      {"DefenceRate", "7"},
      {"Induction", "5"},
      {"InductionAsLoaded", "50"},
      {"Power2", "200"},
      {"Damage@1..3", "24000"},         // (100 + 200 + 300) × 40
      {"HitRateSum@2..3", "60"},        // no formula
      {"ExpectedDamage@1..3", "7200"},  // (5000 + 10000 + 3000) / 100 × 40
  };
  for (const auto& c : cases) {
    const std::optional<TTableColumn> column = ColumnNamed(c.Column);
    ASSERT_TRUE(column) << c.Column;
    // The index counts from 0 and the Record cell from 1, so index 1 shows "2".
    EXPECT_EQ(ColumnCell(*column, 1), c.Cell) << c.Column;
  }
  EXPECT_EQ(ColumnCell(*ColumnNamed("PlaceLabel"), 2), "肩");
  EXPECT_EQ(ColumnCell(*ColumnNamed("Record"), 3), "");  // past the loaded weapons
  EXPECT_EQ(ColumnCell(*ColumnNamed("Record"), -1), "");
}

TEST_F(TableCellsTest, AColumnSortsTheListByItsKeyWhereTheEngineHasOne) {
  // A sort step stands for the shown or derived value: InductionAsLoaded has one, while the plain
  // Induction field does not.
  const struct {
    const char* Column;
    const char* Sort;  // null: the table's own order only
  } cases[] = {
      {"Price", "price"},
      {"ShownName", "name"},
      {"InductionAsLoaded", "induction"},
      {"HitTakenRate", "hit-taken"},
      {"DefenceRate", "defence"},
      {"Damage@2..4", "damage"},
      {"HitRateSum@1..1", "hit-rate"},
      {"ExpectedDamage@9..9", "expected"},
      {"Power3", nullptr},
      {"Induction", nullptr},
      {"Name", nullptr},
      {"Record", nullptr},
      {"AutoRounds", nullptr},
  };
  for (const auto& c : cases) {
    const TTableColumn column = *ColumnNamed(c.Column);
    const std::optional<TCatalogStep> step = ColumnSortStep(column);
    // This must stop the test on a mismatch, since the lines below read both the step and c.Sort.
    ASSERT_EQ(step.has_value(), c.Sort != nullptr) << c.Column;
    if (!step) continue;
    EXPECT_EQ(step->Kind, TCatalogStep::TKind::Sort);
    EXPECT_STREQ(step->Sort->Name, c.Sort) << c.Column;
    // A step carries the column's range, or 0 to 0 for a column without distances.
    EXPECT_EQ(step->From, HasDistances(column) ? column.From : 0) << c.Column;
    EXPECT_EQ(step->To, HasDistances(column) ? column.To : 0) << c.Column;
  }
}

TEST_F(TableCellsTest, TheTablesOwnOrderIsByValueAndKeepsTies) {
  std::vector<int16_t> records = {2, 0, 1};
  // Weights 22, 20, 21 by record; HitTaken 10, 7, 10.
  SortRecordsByColumn(records, *ColumnNamed("HitTaken"), true);
  EXPECT_EQ(records, (std::vector<int16_t>{1, 2, 0}));  // 2 before 0 as they stood
  // Descending is not the ascending list reversed: 2 still stands before 0, because equal values
  // keep their places in both directions.
  SortRecordsByColumn(records, *ColumnNamed("HitTaken"), false);
  EXPECT_EQ(records, (std::vector<int16_t>{2, 0, 1}));
  SortRecordsByColumn(records, *ColumnNamed("Power2"), true);  // 280, 200, 280
  EXPECT_EQ(records, (std::vector<int16_t>{1, 2, 0}));
  // Names compare as text: after the common ライフル, a blank sorts before the digit 0, which puts
  // record 1 first.
  SortRecordsByColumn(records, *ColumnNamed("Name"), true);  // ライフル0, ライフル Mk2, ライフル2
  EXPECT_EQ(records, (std::vector<int16_t>{1, 0, 2}));
}

TEST_F(TableCellsTest, ATableOfChosenColumnsHoldsTheirNamesAndCells) {
  const TColumnList list = ColumnsNamed("ShownName,Price,CoatingLabel");
  const std::vector<int16_t> records = {2, 1};
  // Rows follow the order of the records given, here 2 then 1, and not the order of the file.
  EXPECT_EQ(TableText(SelectionTableOf(list.Columns, records), TTableFormat::Tsv),
            "ShownName\tPrice\tCoatingLabel\nライフル2\t1020\t無\nライフル\t1010\t有\n");
  // JSON writes Price as a bare number and quotes the two text columns.
  EXPECT_EQ(TableText(SelectionTableOf(list.Columns, records), TTableFormat::Json),
            "[\n  {\"ShownName\": \"ライフル2\", \"Price\": 1020, \"CoatingLabel\": \"無\"},\n"
            "  {\"ShownName\": \"ライフル\", \"Price\": 1010, \"CoatingLabel\": \"有\"}\n]\n");
}

}  // namespace
