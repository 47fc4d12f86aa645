#include "base/search_fold.h"

#include "base/sjis.h"

namespace {

constexpr char32_t kBad = 0xFFFD;
constexpr char32_t kVoiced = 0x309B, kSemiVoiced = 0x309C;  // ゛ ゜

// One code point from the front of `s`, which it consumes; a byte that does
// not begin a well-formed sequence is consumed alone as U+FFFD.
char32_t NextCodePoint(std::string_view& s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t c = 0, least = 0;
  if (lead < 0x80) {
    s.remove_prefix(1);
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  }
  if (length == 0 || s.size() < length) {
    s.remove_prefix(1);
    return kBad;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      s.remove_prefix(1);
      return kBad;
    }
    c = (c << 6) | (byte(i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    s.remove_prefix(1);
    return kBad;
  }
  s.remove_prefix(length);
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Half-width katakana U+FF61..U+FF9F in order, as their full-width forms.
constexpr char16_t kHalfWidthKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};

// Widths made one: full-width ASCII and half-width katakana; every voicing
// mark as ゛ or ゜.
char32_t OneWidth(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21;
  if (c == 0x3000) return ' ';
  if (c >= 0xFF61 && c <= 0xFF9F) return kHalfWidthKana[c - 0xFF61];
  if (c == 0x3099) return kVoiced;
  if (c == 0x309A) return kSemiVoiced;
  return c;
}

bool IsUnvoicedKatakana(char32_t c) {  // カ..チ every second, ツ テ ト
  return (c >= 0x30AB && c <= 0x30C1 && (c - 0x30AB) % 2 == 0) || c == 0x30C4 || c == 0x30C6 || c == 0x30C8;
}
bool IsHaRow(char32_t c) { return c >= 0x30CF && c <= 0x30DB && (c - 0x30CF) % 3 == 0; }

// The katakana `c` voiced by `mark`, or 0 when it has no such form.
char32_t Voiced(char32_t c, char32_t mark) {
  if (mark == kVoiced) {
    if (IsUnvoicedKatakana(c) || IsHaRow(c)) return c + 1;
    if (c == u'ウ') return u'ヴ';
    if (c >= u'ワ' && c <= u'ヲ') return c - u'ワ' + u'ヷ';
  } else if (mark == kSemiVoiced && IsHaRow(c)) {
    return c + 2;
  }
  return 0;
}

void AppendHiragana(std::string& out, char32_t c) {
  if (c >= u'ヷ' && c <= u'ヺ') {  // no hiragana of their own: the kana and its mark
    AppendUtf8(out, c - u'ヷ' + u'わ');
    AppendUtf8(out, kVoiced);
    return;
  }
  if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE) c -= 0x60;
  AppendUtf8(out, c);
}

char32_t SmallLetter(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;     // Latin-1
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic
  if (c == 0x401) return 0x451;                                 // Ё
  return c;
}

}  // namespace

std::string FoldForSearch(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  char32_t pending = 0;  // a kana that a voicing mark after it may still change
  const auto flush = [&] {
    if (pending) AppendHiragana(out, pending);
    pending = 0;
  };
  for (std::string_view rest = utf8; !rest.empty();) {
    // A run of ASCII, most of a help file, folds to itself but for its
    // capitals.
    std::size_t ascii = 0;
    while (ascii < rest.size() && static_cast<unsigned char>(rest[ascii]) < 0x80) ++ascii;
    if (ascii > 0) {
      flush();
      const std::size_t from = out.size();
      out.append(rest.substr(0, ascii));
      for (std::size_t i = from; i < out.size(); ++i)
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + 0x20);
      rest.remove_prefix(ascii);
      continue;
    }
    const char32_t c = OneWidth(NextCodePoint(rest));
    if (pending) {
      if (const char32_t voiced = Voiced(pending, c)) {
        pending = voiced;
        flush();
        continue;
      }
      flush();
    }
    // A hiragana is voiced as its katakana is.
    const char32_t kana = c >= 0x3041 && c <= 0x3096 ? c + 0x60 : c;
    if (kana >= 0x30A1 && kana <= 0x30FA)
      pending = kana;
    else
      AppendHiragana(out, SmallLetter(c));
  }
  flush();
  return out;
}

std::string FoldSjisForSearch(std::string_view sjis) { return FoldForSearch(DecodeSjis(sjis)); }
