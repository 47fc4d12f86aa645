// Text folded for searching, so that what a reader takes for the same word
// is the same bytes: ｿｰﾄ, ソート and そーと all fold to そーと, ＡＢＣ and Abc to
// abc. Fold the text and the query alike, then compare bytes.
//
// What folds, character by character (UTF-8 in, UTF-8 out):
// - full-width ASCII (！..～) to ASCII, the ideographic blank to a blank;
// - half-width katakana to full-width, a following ﾞ or ﾟ (or ゛゜, or the
//   combining marks) joined to the kana it voices: ｶﾞ is ガ, ﾊﾟ is パ;
// - katakana to hiragana (ヴ to ゔ; ヷヸヹヺ, which have none, to わ゛ ゐ゛ ゑ゛ を゛);
// - a voicing mark left over to ゛ or ゜;
// - Latin, Greek and Cyrillic capitals to small letters.
// Everything else is kept; bytes that are not UTF-8 become U+FFFD each.
#pragma once

#include <string>
#include <string_view>

std::string FoldForSearch(std::string_view utf8);

// The same for a Shift-JIS text (decoded first); the result is UTF-8.
std::string FoldSjisForSearch(std::string_view sjis);
