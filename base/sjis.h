// Shift-JIS (code page 932) helpers. The engine keeps every text as
// Shift-JIS bytes; these are the only places that know the encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 0x81-0x9F and 0xE0-0xFC begin a double-byte character.
constexpr bool IsSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Substring test that never lets a match start on the trailing byte of a
// double-byte character. Both texts end at their first NUL or at their view's
// end, whichever comes first.
bool SjisFind(std::string_view text, std::string_view pattern);

// Longest prefix of `text` of at most `limit` bytes that does not end inside
// a double-byte character.
std::string_view SjisPrefix(std::string_view text, std::size_t limit);

// Shift-JIS to UTF-8. Never fails: every byte that does not begin a valid
// CP932 character becomes one U+FFFD and decoding goes on after it.
std::string DecodeSjis(std::string_view sjis);

struct TSjisEncoding {
  std::string Bytes;  // the Shift-JIS text, when ok
  bool Ok = false;
  std::size_t BadOffset = 0;  // byte offset in the UTF-8 input of the first
                              // character CP932 cannot hold (or invalid UTF-8)
};

// UTF-8 to Shift-JIS. A character that CP932 cannot hold is reported, never
// replaced.
TSjisEncoding EncodeSjis(std::string_view utf8);

// The UTF-8 character that begins at `offset` and its code point, for
// naming a character that cannot be encoded; an empty text when the bytes
// there are not UTF-8.
struct TUtf8Character {
  std::string_view Text;
  uint32_t Code = 0;
};
TUtf8Character Utf8CharacterAt(std::string_view text, std::size_t offset);

// UTF-8 to Shift-JIS for showing a text that may not fit, such as a typed
// text or a file name: each character CP932 cannot hold, and each piece that
// is not UTF-8, becomes one '?'; everything else converts exactly.
std::string EncodeSjisReplacing(std::string_view utf8);

// A Japanese constant written readably in UTF-8 source and converted once to
// Shift-JIS. A text that does not survive the round trip is a fault in the
// source: the program stops at start-up naming it, so every program checks
// exactly the constants it links.
class TSjisText {
 public:
  explicit TSjisText(const char* utf8);
  TSjisText(const TSjisText&) = delete;
  TSjisText& operator=(const TSjisText&) = delete;

  const std::string& str() const { return sjis_; }
  const char* c_str() const { return sjis_.c_str(); }
  std::size_t size() const { return sjis_.size(); }
  operator std::string_view() const { return sjis_; }

 private:
  std::string sjis_;
};
