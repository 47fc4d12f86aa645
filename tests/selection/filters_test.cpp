/*
 * Checks how typed texts become bounds and how the filters use them to narrow the list of weapons.
 * A test loads weapons, sets up RangeTransfer with bounds, distances, flags or a damage mode,
 * applies a filter and compares the indexes still listed. Each accepted filter adds an undoable
 * step to SelectionRing and works on the list left by the step before, so table-driven tests call
 * Start to return to the full list between cases. Rejected bounds add no step. Both RangeTransfer
 * and SelectionRing are global and carry their state from one case to the next.
 */
#include "selection/filters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "selection/damage.h"
#include "selection/keys.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/typed_number.h"
#include "tests/selection/selection_fixture.h"
#include "tests/support/fixtures.h"

namespace {

// Converts the name from UTF-8 to Shift-JIS. Tests that need raw or already encoded bytes assign
// Name afterwards, so that those bytes are not converted.
TWeaponFields Weapon(const std::string& utf8_name) {
  TWeaponFields w = PlausibleWeapon();
  w.Name = Sjis(utf8_name);
  return w;
}

TEST(ReadTypedNumber, ReadsLikeAtoiButClamps) {
  struct Case {
    const char* Text;
    int16_t Value;
  };
  // Blanks and one sign may come first, and reading stops at the first character that is no digit.
  // Leading zeros do not count as overflow: the long text ending in 7 is still -7, while twenty
  // nines are held at 32767.
  const Case cases[] = {
      {"", 0},
      {"12", 12},
      {"  12", 12},
      {"\t-3", -3},
      {"+7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"- 5", 0},
      {"--5", 0},
      {"1 2", 1},
      {"32767", 32767},
      {"-32768", -32768},
      {"40000", 32767},
      {"65537", 32767},
      {"-40000", -32768},
      {"99999999999999999999", 32767},
      {"-00000000000000000000007", -7},
      {"\x82\x4F", 0},  // a full-width zero is no digit
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTypedNumber(c.Text), c.Value) << '"' << c.Text << '"';
  // A null text reads as 0, like an empty one.
  EXPECT_EQ(ReadTypedNumber(nullptr), 0);
}

TEST(ConvertRangeTexts, EmptyBoxesAndOrder) {
  struct Case {
    const char* Lower;
    const char* Upper;
    bool Ok;
    int16_t Low = 0, High = 0;
  };
  // An empty or null lower text stands for 0 and an empty or null upper text for 32767. The order
  // is checked after clamping: -40000 becomes -32768, which equals the upper bound and is
  // accepted.
  const Case cases[] = {
      {"", "", true, 0, 32767},
      {nullptr, nullptr, true, 0, 32767},
      {"5", "5", true, 5, 5},
      {"-5", "", true, -5, 32767},
      {"", "-1", false},      // empty lower is 0, above -1
      {"", " ", true, 0, 0},  // a blank is not empty: it reads 0
      {"x", "3", true, 0, 3},
      {"10", "5", false},
      {"0", "40000", true, 0, 32767},  // would wrap to -25536 and make no step
      {"-40000", "-32768", true, -32768, -32768},
  };
  for (const Case& c : cases) {
    // No row yields 111 or 222, so these show whether a rejected pair left both bounds as they
    // were.
    RangeTransfer.LowerBound = 111;
    RangeTransfer.UpperBound = 222;
    EXPECT_EQ(ConvertRangeTexts(c.Lower, c.Upper), c.Ok);
    EXPECT_EQ(RangeTransfer.LowerBound, c.Ok ? c.Low : 111);
    EXPECT_EQ(RangeTransfer.UpperBound, c.Ok ? c.High : 222);
  }
}

// One weapon whose numeric fields all differ, so a key reading the wrong
// field shows.
TWeaponFields Distinct() {
  TWeaponFields w = Weapon("識別");
  w.Price = 101;
  w.Weight = 102;
  w.Armour = 103;
  w.Attacks = 104;
  w.Rounds = 105;
  w.Destruction = 106;
  w.AttackDown = 107;
  w.SensorDown = 108;
  w.ComputerDown = 109;
  w.EvasionDown = 110;
  w.MoveDown = 111;
  w.Induction = 112;
  w.HitTaken = 113;
  w.AutoRounds = 3;
  // Powers of two give each set of distances its own sum. Distances 2..4 make 2 + 4 + 8 = 14,
  // while a span one place too low would make 7.
  w.Power = {1, 2, 4, 8, 16, 32, 64, 128, 256};
  w.HitRate = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
  return w;
}

struct KeyCase {
  const char* Name;
  bool NeedsDistance;
  const char* Label;  // UTF-8
  int16_t Value;      // of Distinct(), distances 2..4, mode 2 (× Attacks)
};

// GoogleTest finds this overload by argument lookup and prints the key's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }

class NumericKeyTest : public testing::TestWithParam<KeyCase> {};

// Runs once per key. It looks the key up by name, reads its value from the loaded record, checks
// both captions and then filters by that same value.
TEST_P(NumericKeyTest, RowReadsItsFieldAndCaptionsItsLabel) {
  const KeyCase& c = GetParam();
  Load({Distinct()});
  const TNumericKey* key = NumericKeyNamed(c.Name);
  ASSERT_NE(key, nullptr);
  // The sort table must point to the same key object, not to an equal copy.
  EXPECT_EQ(SortKeyNamed(c.Name)->Key, key);
  EXPECT_EQ(key->NeedsDistance, c.NeedsDistance);

  // Mode and distances affect only the damage and hit-rate rows, but they are set for each row so
  // that one test body serves them all.
  SetDamageMode(2);
  ASSERT_TRUE(ConvertDistanceTexts("2", "4"));
  EXPECT_EQ(key->Value(*WeaponTable[0]), c.Value);

  SetKeyRangeLabels(*key);
  EXPECT_EQ(std::string(RangeTransfer.LowerLabel), Sjis(std::string("下限の") + c.Label));
  EXPECT_EQ(std::string(RangeTransfer.UpperLabel), Sjis(std::string("上限の") + c.Label));

  // The predicate of the row keeps exactly its own value.
  const std::string v = std::to_string(c.Value);
  // With the value as both bounds, the filter must agree with what Value returned.
  EXPECT_TRUE(ApplyKeyRangeFilter(*key, v.c_str(), v.c_str()));
  EXPECT_EQ(Listed(), Indices{0});
  const std::string above = std::to_string(c.Value + 1);
  // This filter works on the list left by the one above, so the single weapon drops out once the
  // lower bound is one higher.
  EXPECT_TRUE(ApplyKeyRangeFilter(*key, above.c_str(), ""));
  EXPECT_EQ(Listed(), Indices{});
}

// The defence row expects 0 because the weapon has no 盾 in its attribute, and for the same reason
// hit-taken gives the stored 113 unhalved. The damage row is 14 × 104 = 1456.
INSTANTIATE_TEST_SUITE_P(
    AllSixteen, NumericKeyTest,
    testing::Values(KeyCase{"price", false, "価格", 101}, KeyCase{"weight", false, "重量", 102},
                    KeyCase{"armour", false, "装甲値", 103}, KeyCase{"attacks", false, "攻撃回数", 104},
                    KeyCase{"rounds", false, "総弾数", 105}, KeyCase{"defence", false, "防御率", 0},
                    KeyCase{"destruction", false, "破壊力", 106}, KeyCase{"attack-down", false, "攻撃低下率", 107},
                    KeyCase{"sensor-down", false, "ｾﾝｻｰ低下率", 108},
                    KeyCase{"computer-down", false, "ｺﾝﾋﾟｭｰﾀ低下率", 109},
                    KeyCase{"evasion-down", false, "回避低下率", 110}, KeyCase{"move-down", false, "移動低下率", 111},
                    KeyCase{"induction", false, "誘爆率", 112}, KeyCase{"hit-taken", false, "被弾率", 113},
                    KeyCase{"damage", true, "威力の合計値", (2 + 4 + 8) * 104},
                    KeyCase{"hit-rate", true, "命中率の合計値", 2000 + 3000 + 4000}));

TEST(KeyTables, SortRowsAgreeWithTheKeys) {
  for (int i = 0; i < kSortKeyCount; ++i) {
    // The name order has a row but no numeric key, so the pointer must be tested before its name
    // is read.
    if (kSortKeys[i].Key != nullptr) {
      EXPECT_STREQ(kSortKeys[i].Key->Name, kSortKeys[i].Name);
    }
  }
  EXPECT_EQ(kSortKeys[0].Key, nullptr);  // the name order
  EXPECT_EQ(SortKeyNamed("name"), &kSortKeys[0]);
  // An unknown name gives a null pointer, so callers must check the result before they use it.
  EXPECT_EQ(SortKeyNamed("colour"), nullptr);
  EXPECT_EQ(NumericKeyNamed("name-contains"), nullptr);  // no numeric key
  EXPECT_EQ(NumericKeyNamed("name"), nullptr);
}

class RangeFilterTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<TWeaponFields> weapons;
    // The list index follows this order: 0 is -5, 1 is 0, 2 is 100 and 3 is 32767. The expected
    // lists below depend on it.
    for (int16_t price : {int16_t{-5}, int16_t{0}, int16_t{100}, int16_t{32767}}) {
      TWeaponFields w = PlausibleWeapon(static_cast<int>(weapons.size()));
      w.Price = price;
      weapons.push_back(w);
    }
    Load(weapons);
    price_ = NumericKeyNamed("price");
  }
  const TNumericKey* price_ = nullptr;
};

TEST_F(RangeFilterTest, BoundsAreInclusive) {
  struct Case {
    const char* Lower;
    const char* Upper;
    Indices Kept;
  };
  // In the last row 40000 is clamped to 32767, so the weapon at exactly 32767 is still kept.
  const Case cases[] = {
      {"", "", {1, 2, 3}},  // negative keys drop out of 0..32767
      {"100", "100", {2}}, {"-5", "0", {0, 1}}, {"-32768", "", {0, 1, 2, 3}}, {"1", "40000", {2, 3}},
  };
  for (const Case& c : cases) {
    SelectionRing.Start();
    EXPECT_TRUE(ApplyKeyRangeFilter(*price_, c.Lower, c.Upper));
    EXPECT_EQ(Listed(), c.Kept) << c.Lower << ".." << c.Upper;
  }
}

TEST_F(RangeFilterTest, ReversedBoundsMakeNoStep) {
  ASSERT_TRUE(ApplyKeyRangeFilter(*price_, "0", ""));
  const Indices before = Listed();
  const int16_t current = SelectionRing.Current;
  EXPECT_FALSE(ApplyKeyRangeFilter(*price_, "200", "100"));
  EXPECT_EQ(SelectionRing.Current, current);
  EXPECT_EQ(Listed(), before);
  // One undo takes back the first filter. Nothing is left to undo after it, which shows that the
  // reversed bounds added no hidden step.
  SelectionRing.Undo();
  EXPECT_FALSE(SelectionRing.CanUndo());
}

TEST_F(RangeFilterTest, KeepingNothingIsStillAStep) {
  // No price lies in 1..99. An empty result is a valid outcome, unlike reversed bounds, and it can
  // be undone.
  EXPECT_TRUE(ApplyKeyRangeFilter(*price_, "1", "99"));
  EXPECT_EQ(Listed(), Indices{});
  EXPECT_TRUE(SelectionRing.CanUndo());
}

// The exact damage, held to -32768..32767, meets the 16-bit bounds: the
// widest bounds keep every value past them.
TEST(DamageFilter, ComparesTheExactValueClampedToTheBounds) {
  std::vector<TWeaponFields> weapons;
  // Power at distance 1 × Destruction: -40000, -32768, 0, 32767, 40000.
  const int16_t factors[][2] = {{-200, 200}, {-128, 256}, {0, 9}, {32767, 1}, {200, 200}};
  // Each pair is Power at distance 1 and Destruction: -200 × 200 is -40000 and -128 × 256 is
  // exactly -32768. The other distances are 0, so they add nothing.
  for (const auto& f : factors) {
    TWeaponFields w = PlausibleWeapon(static_cast<int>(weapons.size()));
    w.Power = {f[0], 0, 0, 0, 0, 0, 0, 0, 0};
    w.Destruction = f[1];
    weapons.push_back(w);
  }
  Load(weapons);
  const TNumericKey* damage = NumericKeyNamed("damage");
  ASSERT_NE(damage, nullptr);
  struct Case {
    const char* Lower;
    const char* Upper;
    Indices Kept;
  };
  const Case cases[] = {
      {"", "", {2, 3, 4}},  // an empty upper box keeps 40000
      {"20000", "", {3, 4}},
      {"32767", "32767", {3, 4}},
      {"-32768", "-32768", {0, 1}},  // the lowest bound keeps -40000
      {"-32768", "", {0, 1, 2, 3, 4}},
      {"-32767", "32766", {2}},
  };
  // Mode 1 multiplies by Destruction; in mode 0 the values would be the bare Power figures.
  SetDamageMode(1);
  for (const Case& c : cases) {
    SelectionRing.Start();
    // The damage key needs distances, so they are set before the filter runs. The span 1..1 reads
    // only the one Power value that the test fills in.
    ASSERT_TRUE(ConvertDistanceTexts("1", "1"));
    EXPECT_TRUE(ApplyKeyRangeFilter(*damage, c.Lower, c.Upper));
    EXPECT_EQ(Listed(), c.Kept) << c.Lower << ".." << c.Upper;
  }
  // This test has no fixture to reset RangeTransfer, so it puts the mode back itself.
  SetDamageMode(0);
}

TEST(ShieldKeys, DefenceAndHitTakenDependOnTheShieldCharacter) {
  TWeaponFields shield = Weapon("盾");
  shield.Attribute = Sjis("Ｂ盾");
  shield.HitTaken = 7;
  TWeaponFields negative = shield;
  negative.HitTaken = -7;
  TWeaponFields plain = Weapon("銃");
  plain.HitTaken = 7;
  // The bytes form the two characters 8C 8F and 82 60. A plain byte search would find 盾, which is
  // 8F 82, across their border and take this weapon for a shield.
  TWeaponFields hidden = Weapon("偽");
  hidden.Attribute = "\x8C\x8F\x82\x60";  // 8F 82 only across two characters
  hidden.HitTaken = 7;
  Load({shield, negative, plain, hidden});

  const TNumericKey& defence = *NumericKeyNamed("defence");
  const TNumericKey& hit_taken = *NumericKeyNamed("hit-taken");
  // With 盾 in the attribute, defence is the whole HitTaken and hit-taken is half of it, rounded
  // toward zero: 7 gives 3 and -7 gives -3, where rounding down would give -4. Without it, defence
  // is 0 and hit-taken is the stored value.
  const int16_t expected[4][2] = {{7, 3}, {-7, -3}, {0, 7}, {0, 7}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(defence.Value(*WeaponTable[i]), expected[i][0]) << i;
    EXPECT_EQ(hit_taken.Value(*WeaponTable[i]), expected[i][1]) << i;
  }
  // The bound 1 drops the shield with -7 as well as the two weapons whose defence is 0.
  EXPECT_TRUE(ApplyKeyRangeFilter(defence, "1", ""));
  EXPECT_EQ(Listed(), Indices{0});
  SelectionRing.Start();
  EXPECT_TRUE(ApplyKeyRangeFilter(defence, "0", "0"));
  EXPECT_EQ(Listed(), (Indices{2, 3}));
}

TEST(NameRange, KeysAreTheLeadingBytesUnsigned) {
  const std::string full30 = Sjis("ビームライフル改良型試作機ＸＹ");
  // Fifteen two-byte characters fill the 30 bytes. The check guards the test data, since another
  // length would no longer cover a completely filled name.
  ASSERT_EQ(full30.size(), 30u);
  TWeaponFields ascii = Weapon("x");
  ascii.Name = "Beam";
  TWeaponFields half = Weapon("x");
  half.Name = Sjis("ｱｯｶﾞｲ");             // B1 AF
  TWeaponFields digit = Weapon("０式");  // 82 4F: the lowest kept by empty boxes
  TWeaponFields kanji = Weapon("漢");    // 8A BF
  TWeaponFields last = Weapon("x");
  last.Name = "\xEE\xEC";  // the highest kept by empty boxes
  TWeaponFields beyond = Weapon("x");
  beyond.Name = "\xEE\xED";
  TWeaponFields full = Weapon("x");
  full.Name = full30;
  Load({ascii, half, digit, kanji, last, beyond, full});

  struct Case {
    std::string Lower, Upper;
    bool Ok;
    Indices Kept;
  };
  // The first two bytes are compared as one unsigned number, high byte first: "Beam" is 0x4265.
  // Taken as signed, 0xB1B1 would be negative and the third row would look reversed. The last row
  // really is reversed, 0x8ABF..0x824F.
  const Case cases[] = {
      {"", "", true, {1, 2, 3, 4, 6}},
      {"A", "z", true, {1, 2, 3, 4, 6}},          // single bytes count as empty
      {"AA", Sjis("ｱｱ"), true, {0, 1, 2, 3, 6}},  // 0x4141..0xB1B1, unsigned
      {Sjis("ビ"), Sjis("ビ"), true, {6}},
      {Sjis("漢字"), Sjis("漢"), true, {3}},  // only the first two bytes count
      {Sjis("漢"), Sjis("０"), false, {}},
  };
  for (const Case& c : cases) {
    // Start also leaves nothing to undo, which is what lets the rejected case below check CanUndo.
    SelectionRing.Start();
    EXPECT_EQ(ApplyNameRangeFilter(c.Lower.c_str(), c.Upper.c_str()), c.Ok);
    if (c.Ok)
      EXPECT_EQ(Listed(), c.Kept) << DecodeSjis(c.Lower) << ".." << DecodeSjis(c.Upper);
    else
      EXPECT_FALSE(SelectionRing.CanUndo());
  }
  SetNameRangeLabels();
  EXPECT_EQ(std::string(RangeTransfer.LowerLabel), Sjis("開始の文字"));
  EXPECT_EQ(std::string(RangeTransfer.UpperLabel), Sjis("終了の文字"));
}

TEST(NameContains, SearchesTheRecordsNameByCharacters) {
  TWeaponFields full = Weapon("x");
  full.Name = Sjis("ビームライフル改良型試作機ＸＹ");  // 30 bytes, no NUL in the record
  // The text ＸＹ followed by byte 03 would match if the search ran past the name into this code.
  full.Place = TEquipPlace::Arm;                       // code 3 follows the name
  TWeaponFields hidden = Weapon("x");
  hidden.Name = "\x8C\x8F\x82\x60";  // 8F 82 (盾) only across two characters
  TWeaponFields shield = Weapon("大盾");
  Load({full, hidden, shield});

  struct Case {
    std::string Text;
    Indices Kept;
  };
  const Case cases[] = {
      {"", {0, 1, 2}},       {Sjis("盾"), {2}},           {Sjis("ＸＹ"), {0}},  // the last bytes of a full field
      {Sjis("ＸＹＺ"), {}},  {Sjis("ＸＹ") + "\x03", {}},                       // nothing is read past the field
      {Sjis("ビーム"), {0}},
  };
  for (const Case& c : cases) {
    SelectionRing.Start();
    ApplyNameContainsFilter(c.Text.c_str());
    EXPECT_EQ(Listed(), c.Kept) << DecodeSjis(c.Text);
    // Each search adds a step, even the empty text that keeps every weapon.
    EXPECT_TRUE(SelectionRing.CanUndo());
  }
}

TEST(PlaceFilter, KeepsTheCheckedPlaceCodes) {
  std::vector<TWeaponFields> weapons;
  // Together with the two places below, the three hand kinds give each place code one weapon, and
  // its list index equals its code. That is why the expected lists can be read straight off the
  // flags.
  for (int kind = 0; kind < 3; ++kind) {
    TWeaponFields w = PlausibleWeapon(kind);
    w.HandKind = static_cast<unsigned char>(kind);
    weapons.push_back(w);
  }
  for (TEquipPlace place : {TEquipPlace::Arm, TEquipPlace::Shoulder}) {
    TWeaponFields w = PlausibleWeapon(static_cast<int>(weapons.size()));
    w.Place = place;
    weapons.push_back(w);
  }
  Load(weapons);  // place codes 0, 1, 2, 3, 4

  struct Case {
    int16_t Flags[kPlaceCodes];
    Indices Kept;
  };
  // Any value other than 0 counts as checked, as -1 does in the last row. With no flag set,
  // nothing is kept.
  const Case cases[] = {
      {{0, 0, 0, 1, 0}, {3}},
      {{1, 0, 1, 0, 1}, {0, 2, 4}},
      {{0, 0, 0, 0, 0}, {}},
      {{1, -1, 1, 1, 1}, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SelectionRing.Start();
    // A raw byte copy, so both arrays must have the same element type and order of codes.
    std::memcpy(RangeTransfer.PlaceFlags, c.Flags, sizeof c.Flags);
    ApplyPlaceFilter();
    EXPECT_EQ(Listed(), c.Kept);
  }
}

TEST(AttributeFilter, AnyCheckedCharacterKeeps) {
  TWeaponFields mg = Weapon("a");
  mg.Attribute = Sjis("ＭＧ");
  TWeaponFields gr = Weapon("b");
  gr.Attribute = Sjis("ＧＲ");
  TWeaponFields shield = Weapon("c");
  shield.Attribute = Sjis("盾");
  TWeaponFields full = Weapon("d");
  full.Attribute = Sjis("ＢＳＡＣＤＥＦＨ盾");  // 18 bytes, 盾 in the last two
  Load({mg, gr, shield, full});
  // The alphabet holds each character once, in the order it first appears in the loaded weapons.
  // The case positions rely on that order, so the test stops here if it differs.
  ASSERT_EQ(std::string(AttrAlphabet), Sjis("ＭＧＲ盾ＢＳＡＣＤＥＦＨ"));

  struct Case {
    std::vector<int> Checked;  // positions in AttrAlphabet
    Indices Kept;
  };
  // Position 1 is Ｇ, found in both ＭＧ and ＧＲ. Positions 2 and 3 are Ｒ and 盾, which together keep
  // the last three weapons, since one match is enough.
  const Case cases[] = {
      {{}, {}}, {{0}, {0}}, {{1}, {0, 1}}, {{2, 3}, {1, 2, 3}}, {{4}, {3}},
  };
  for (const Case& c : cases) {
    SelectionRing.Start();
    // The flags are global, so those of the case before must be cleared first.
    std::memset(RangeTransfer.AttrFlags, 0, sizeof RangeTransfer.AttrFlags);
    for (int i : c.Checked) RangeTransfer.AttrFlags[i] = 1;
    ApplyAttributeFilter();
    EXPECT_EQ(Listed(), c.Kept);
  }
}

TEST(AttributeFilter, FlagsBeyondTheAlphabetAreIgnored) {
  TWeaponFields w = Weapon("a");
  w.Attribute = Sjis("Ｂ");
  Load({w});
  // Filling each byte with 1 makes every flag nonzero, whatever its width. Ｂ is the only loaded
  // attribute and sits at position 0, which is then cleared, so all flags still set lie beyond the
  // alphabet and must match nothing.
  std::memset(RangeTransfer.AttrFlags, 1, sizeof RangeTransfer.AttrFlags);
  RangeTransfer.AttrFlags[0] = 0;
  ApplyAttributeFilter();
  EXPECT_EQ(Listed(), Indices{});
}

TEST(TransferTexts, LongTextsAreCutWithoutSplittingACharacter) {
  // The text holds at most 126 bytes. 125 letters and a two-byte character make 127, so the
  // character is dropped whole instead of leaving its first byte behind.
  SetContainsText((std::string(125, 'a') + Sjis("盾")).c_str());
  EXPECT_EQ(std::string(RangeTransfer.UpperText), std::string(125, 'a'));
  std::string kanji;
  // 63 characters of two bytes fill the 126 bytes exactly. All of them stay and only the added
  // letter is cut.
  for (int i = 0; i < 63; ++i) kanji += Sjis("漢");
  SetContainsText((kanji + "b").c_str());
  EXPECT_EQ(std::string(RangeTransfer.UpperText), kanji);
  // A null text clears the one stored before.
  SetContainsText(nullptr);
  EXPECT_STREQ(RangeTransfer.UpperText, "");
}

}  // namespace
