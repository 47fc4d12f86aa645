/*
 * Writes everything the detail view says about one weapon as Shift-JIS text with CR LF. DetailText
 * fills seven format pieces in order from the loaded record and its derived rates. BuildDetailText
 * starts from a line of the list instead, finds its record through LineRecord and checks both
 * before it calls DetailText.
 */
#include "text/detail_text.h"

#include <string>

#include "base/printf_text.h"
#include "base/sjis.h"
#include "data/catalog.h"
#include "data/derived.h"
#include "text/labels.h"
#include "text/list_text.h"

namespace {

// The seven pieces, one wsprintf each.
const TSjisText kPiece[7] = {
    TSjisText("  No. %03d\r\n  武器名:%-36s値段:%5d       重量: %4d\r\n装備個所:%-16s武器タイプ:%-24s破壊力: %4d\r\n"),
    TSjisText("  総弾数:%4d      通常攻撃可能回数:%4d      オート射撃時使用弾数: %4d\r\n  被弾率:%4d%%     "
              "敵攻撃能力低下率:%4d%%     敵センサー能力低下率: 1/%2d\r\n"),
    TSjisText("  装甲値:%4d      敵移動能力低下率:%4d%%     敵ｺﾝﾋﾟｭｰﾀｰ能力低下率: 1/%2d\r\n  誘爆率:%4d%%     "
              "敵回避能力低下率:%4d%%     対ビームコーティング: %4s\r\n"),
    TSjisText("  防御率:%4d%%\r\n射程距離:   1   2   3   4   5   6   7   8   9\r\n"),
    TSjisText("  命中率:%4d%4d%4d%4d%4d%4d%4d%4d%4d\r\n"),
    TSjisText("    威力:%4d%4d%4d%4d%4d%4d%4d%4d%4d\r\n"),
    TSjisText("コメント:%-s\r\n"),
};

// Makes a copy that ends in a null, which %s needs and a string_view does not promise.
std::string Text(std::string_view field) { return std::string(field); }

}  // namespace

// The index is not checked here: it must name a loaded weapon, as its table entry is dereferenced
// at once.
std::string DetailText(int16_t record) {
  const TWeaponRecord& w = *WeaponTable[record];
  std::string text;
  AppendFormatted(text, kPiece[0].c_str(), w.Number, Text(ListName(w)).c_str(), w.Price, w.Weight,
                  PlaceText(PlaceCodeOf(w)).c_str(), Text(FieldText(w.Attribute)).c_str(), w.Destruction);
  AppendFormatted(text, kPiece[1].c_str(), w.Rounds, w.Attacks, w.AutoRounds, HitTakenRate(w), w.AttackDown,
                  w.SensorDown);
  AppendFormatted(text, kPiece[2].c_str(), w.Armour, w.MoveDown, w.ComputerDown, w.Induction, w.EvasionDown,
                  CoatingText(w.BeamCoating).c_str());
  AppendFormatted(text, kPiece[3].c_str(), DefenceRate(w));
  const int16_t* h = w.HitRate;
  AppendFormatted(text, kPiece[4].c_str(), h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8]);
  const int16_t* p = w.Power;
  AppendFormatted(text, kPiece[5].c_str(), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
  AppendFormatted(text, kPiece[6].c_str(), Text(FieldText(w.Comment)).c_str());
  return text;
}

// The text is cleared first, so a line without a weapon leaves it empty rather than showing the
// previous one.
void BuildDetailText(std::string& text, int16_t line) {
  text.clear();
  // This check has to come before LineRecord is indexed.
  if (line < 0 || line >= kMaxWeapons) return;
  const int16_t record = LineRecord[line];
  if (record < 0 || record >= WeaponCount) return;
  text = DetailText(record);
}
