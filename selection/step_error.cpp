/*
 * Words a TStepError in English or Japanese. The error's Kind selects a row of kWordings, and its
 * Value and Other, shortened where they are long, are filled into the row's pattern. The two
 * Reason functions give the cause alone, and the two Text functions put the line or step number in
 * front of it.
 */
#include "selection/step_error.h"

#include <string_view>

#include "base/printf_text.h"

namespace {

using TKind = TStepError::TKind;

// {v} stands for the value at fault, {o} for the second value.
struct TWording {
  TKind Kind;
  std::string_view English, Japanese;
};

// Rows are found by Kind, so their order is free except that the first is also the fallback. A
// pattern may use a value twice: NeedsDistances with "damage" reads "damage needs distances:
// damage@FROM..TO".
constexpr TWording kWordings[] = {
    {TKind::UnknownStep, "unknown step", "知らない手順です（{v}）"},
    {TKind::TakesNoArgument, "takes no argument", "{v} は引数を取りません"},
    {TKind::ArgumentMissing, "its argument is missing", "{v} の引数がありません"},
    {TKind::NotShiftJis, "\"{v}\" holds a character that Shift-JIS (CP932) cannot hold",
     "「{v}」には Shift-JIS で表せない文字があります"},
    {TKind::BoundNotWhole, "bound \"{v}\" is not a whole number in {o}", "範囲「{v}」が {o} の整数ではありません"},
    {TKind::DistancesNotFromTo, "distances \"{v}\" are not FROM..TO",
     "距離「{v}」が「始め..終わり」の形ではありません"},
    {TKind::DistancesOutOfRange, "distances \"{v}\" are not both in 1..9", "距離「{v}」が 1..9 に収まっていません"},
    {TKind::DistancesReversed, "the first distance {v} is above the last {o}",
     "始めの距離 {v} が終わりの距離 {o} より大きくなっています"},
    {TKind::NeedsDistances, "{v} needs distances: {v}@FROM..TO", "{v} には距離が要ります（{v}@始め..終わり）"},
    {TKind::TakesNoDistances, "{v} takes no distances", "{v} は距離を取りません"},
    {TKind::NotKeyValue, "expected KEY=VALUE", "「キー=値」の形ではありません"},
    {TKind::NotFirstLast, "\"{v}\" is not FIRST..LAST", "「{v}」が「最初..最後」の形ではありません"},
    {TKind::TextTooLong, "the text is {v} bytes in Shift-JIS; at most {o} fit",
     "文字列が Shift-JIS で {v} バイトあります（入るのは {o} バイトまで）"},
    {TKind::UnknownPlace, "place \"{v}\" is not one of one-hand, one-or-both, both-hands, arm, shoulder",
     "知らない装備場所です（{v}）"},
    {TKind::PlaceMissing, "a place name is missing after the last comma", "最後のコンマの後に装備場所がありません"},
    {TKind::UnknownFilterKey, "unknown filter key \"{v}\"", "知らない絞り込みのキーです（{v}）"},
    {TKind::NotLowHigh, "\"{v}\" is not LOW..HIGH", "「{v}」が「下限..上限」の形ではありません"},
    {TKind::BoundsInOrder, "the lower bound {v} is above the upper {o}", "下限 {v} が上限 {o} より大きくなっています"},
    {TKind::UnknownSortKey, "unknown sort key \"{v}\"", "知らない並べ替えのキーです（{v}）"},
    {TKind::DamageModeUnknown, "damage mode \"{v}\" is not one of 0..5",
     "ダメージ計算式「{v}」は 0..5 のどれでもありません"},
    {TKind::TooManySteps, "a chain holds at most {o} steps that change the list", "一覧を変える手順は {o} 個までです"},
    {TKind::DisabledNotAStep, "a disabled line holds one filter or sort, after its direction or formula",
     "無効にした行には抽出か並び替えを1つ（その前に向きか計算式）だけ書きます"},
    {TKind::NothingToUndo, "there is no earlier step", "戻す手順がありません"},
    {TKind::DistancesNotARange, "the distances are not a range in 1..9", "距離が 1..9 の範囲になっていません"},
    {TKind::BoundsReversed, "the lower bound is above the upper", "下限が上限より大きくなっています"},
    {TKind::NameRangeReversed, "the first character comes after the last in code order",
     "最初の文字が文字コードの順で最後の文字より後ろにあります"},
    {TKind::AttributeNotInFile, "attribute \"{v}\" does not occur in the file",
     "属性「{v}」はこのファイルにありません"},
};

const TWording& WordingOf(TKind kind) {
  for (const TWording& w : kWordings) {
    if (w.Kind == kind) return w;
  }
  // A kind without a row reads as an unknown step, so a new kind needs its own row here.
  return kWordings[0];
}

// What is quoted of a line or a value: a chain file's line may be
// megabytes long, and a message is read, not scrolled.
constexpr std::size_t kQuotedBytes = 200;
constexpr std::string_view kCut = "…";

std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedBytes) return std::string(text);
  // Leaves room for the mark, which is three bytes in UTF-8, so the cut starts at 197 and the
  // result stays within 200. The loop then moves back while the first dropped byte is a UTF-8
  // continuation byte, so that no character is split. A three-byte character at 195 to 197 is
  // dropped whole, which gives 195 bytes and the mark.
  std::size_t end = kQuotedBytes - kCut.size();
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + std::string(kCut);
}

std::string Filled(std::string_view pattern, const TStepError& error) {
  // The values are shortened before filling, so the pattern's own words are not cut.
  return FillWording(pattern, Quoted(error.Value), Quoted(error.Other));
}

}  // namespace

std::string EnglishReason(const TStepError& error) { return Filled(WordingOf(error.Kind).English, error); }
std::string JapaneseReason(const TStepError& error) { return Filled(WordingOf(error.Kind).Japanese, error); }

std::string EnglishText(const TStepError& error) {
  const std::string where =
      error.Line != 0 ? "line " + std::to_string(error.Line) : "step " + std::to_string(error.Step);
  return where + " (" + Quoted(error.Typed) + "): " + EnglishReason(error);
}

std::string JapaneseText(const TStepError& error) {
  const std::string where =
      error.Line != 0 ? std::to_string(error.Line) + "行目" : std::to_string(error.Step) + "番目の手順";
  return where + ": " + JapaneseReason(error);
}
