#include "base/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

std::string_view UpToNul(std::string_view s) {
  const auto nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

// One iconv descriptor per direction, opened on first use. The program has
// one GUI thread; thread_local keeps tests and tools that use threads safe.
class TConverter {
 public:
  TConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~TConverter() { iconv_close(cd_); }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  // Converts as much as possible; returns false and leaves `in` at the
  // offending byte when a sequence is invalid or incomplete.
  bool Run(const char*& in, std::size_t& in_left, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (in_left > 0) {
      // Room for all that is left at once (no character takes more than
      // four bytes either way): given less, the converter converts the same
      // input again for each piece of output.
      const std::size_t start = out.size();
      const std::size_t room = in_left * 4 + 16;
      out.resize(start + room);
      char* out_ptr = out.data() + start;
      std::size_t out_left = room;
      char* in_ptr = const_cast<char*>(in);
      const std::size_t rc = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      out.resize(start + (room - out_left));
      in = in_ptr;
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

TConverter& Decoder() {
  thread_local TConverter decoder("UTF-8", "CP932");
  return decoder;
}

TConverter& Encoder() {
  thread_local TConverter encoder("CP932", "UTF-8");
  return encoder;
}

}  // namespace

bool SjisFind(std::string_view text, std::string_view pattern) {
  text = UpToNul(text);
  pattern = UpToNul(pattern);
  if (pattern.empty()) return true;
  if (text.size() < pattern.size()) return false;
  const std::size_t last = text.size() - pattern.size();
  std::size_t i = 0;
  while (i <= last) {
    if (text.compare(i, pattern.size(), pattern) == 0) return true;
    const bool double_byte =
        IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() && text[i + 1] != '\0';
    i += double_byte ? 2 : 1;
  }
  return false;
}

std::string_view SjisPrefix(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t width = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + width > limit) break;
    i += width;
  }
  return text.substr(0, i);
}

namespace {
#include "sjis_table.inc"

// Whether the converter takes every ASCII byte but NUL as itself, as CP932
// does: then a run of them is copied without a look at the table.
constexpr bool kAsciiIsItself = [] {
  for (int b = 1; b < 0x80; ++b)
    if (kSjisSingle[b] != b) return false;
  return true;
}();

// Writes `c` as UTF-8 at `to`; returns the end.
char* PutUtf8(char* to, char16_t c) {
  if (c < 0x80) {
    *to++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *to++ = static_cast<char>(0xC0 | (c >> 6));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *to++ = static_cast<char>(0xE0 | (c >> 12));
    *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return to;
}

// One converter pass over the rest of a text: a byte it refuses becomes one
// U+FFFD, and the pass goes on at the next byte.
void DecodeRest(std::string_view sjis, std::string& out) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  const char* in = sjis.data();
  std::size_t left = sjis.size();
  while (!Decoder().Run(in, left, out)) {
    out += kReplacement;
    ++in;
    --left;
  }
}
}  // namespace

std::string DecodeSjis(std::string_view sjis) {
  // Character by character from the converter's own table, made at build
  // time; from the first byte it refuses on, the converter itself, so that
  // where a bad byte ends and the next character starts is decided exactly
  // as it decides it. No byte makes more than three of UTF-8.
  std::string out(sjis.size() * 3, '\0');
  char* to = out.data();
  for (std::size_t at = 0; at < sjis.size();) {
    auto byte = static_cast<unsigned char>(sjis[at]);
    if (kAsciiIsItself && byte - 1u < 0x7Fu) {
      // Blanks, digits and Latin names: most of a list line.
      do {
        *to++ = static_cast<char>(byte);
        if (++at == sjis.size()) break;
        byte = static_cast<unsigned char>(sjis[at]);
      } while (byte - 1u < 0x7Fu);
      continue;
    }
    const bool pair = IsSjisLeadByte(byte) && at + 1 < sjis.size();
    const char16_t c = pair ? kSjisPair[byte - 0x80][static_cast<unsigned char>(sjis[at + 1])] : kSjisSingle[byte];
    if (c == 0 && byte != 0) {
      out.resize(static_cast<std::size_t>(to - out.data()));
      DecodeRest(sjis.substr(at), out);
      return out;
    }
    to = PutUtf8(to, c);  // NUL stands for itself
    at += pair ? 2 : 1;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

TSjisEncoding EncodeSjis(std::string_view utf8) {
  // Character by character from the converter's own table; from the first
  // character not in it (NUL, one it refuses, bytes that are no UTF-8), the
  // converter itself, so that what it refuses and where is its own answer.
  // No character takes more bytes in Shift-JIS than in UTF-8.
  TSjisEncoding result;
  std::string& out = result.Bytes;
  out.resize(utf8.size());
  char* to = out.data();
  const auto byte = [utf8](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const auto follows = [&](std::size_t i) { return i < utf8.size() && (byte(i) & 0xC0) == 0x80; };
  std::size_t at = 0;
  while (at < utf8.size()) {
    const unsigned lead = byte(at);
    unsigned code = 0;
    std::size_t length = 0;
    if (lead < 0x80) {
      code = lead, length = 1;
    } else if (lead >= 0xC2 && lead < 0xE0 && follows(at + 1)) {
      code = (lead & 0x1Fu) << 6 | (byte(at + 1) & 0x3Fu), length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0 && follows(at + 1) && follows(at + 2)) {
      code = (lead & 0x0Fu) << 12 | (byte(at + 1) & 0x3Fu) << 6 | (byte(at + 2) & 0x3Fu);
      if (code >= 0x800) length = 3;  // no overlong form; surrogates are 0 in the table
    }
    const char16_t sjis = length ? kSjisOf[code] : 0;
    if (sjis == 0) break;
    if (sjis >= 0x100) *to++ = static_cast<char>(sjis >> 8);
    *to++ = static_cast<char>(sjis & 0xFF);
    at += length;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  if (at < utf8.size()) {
    const char* in = utf8.data() + at;
    std::size_t left = utf8.size() - at;
    if (!Encoder().Run(in, left, out)) {
      out.clear();
      result.BadOffset = static_cast<std::size_t>(in - utf8.data());
      return result;
    }
  }
  result.Ok = true;
  return result;
}

TUtf8Character Utf8CharacterAt(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return {};
  const auto lead = static_cast<unsigned char>(text[offset]);
  const std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF8 ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
  if (length == 0 || offset + length > text.size()) return {};
  uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[offset + i]);
    if ((next & 0xC0) != 0x80) return {};
    code = (code << 6) | (next & 0x3F);
  }
  return {text.substr(offset, length), code};
}

std::string EncodeSjisReplacing(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const TSjisEncoding whole = EncodeSjis(utf8);
    if (whole.Ok) return out + whole.Bytes;
    const std::size_t bad = std::min(whole.BadOffset, utf8.size() - 1);
    out += EncodeSjis(utf8.substr(0, bad)).Bytes;
    out += '?';
    const auto lead = static_cast<unsigned char>(utf8[bad]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Never step past a byte that does not continue the character.
    std::size_t n = 1;
    while (n < length && bad + n < utf8.size() && (static_cast<unsigned char>(utf8[bad + n]) & 0xC0) == 0x80) ++n;
    utf8.remove_prefix(bad + n);
  }
  return out;
}

TSjisText::TSjisText(const char* utf8) {
  TSjisEncoding encoded = EncodeSjis(utf8);
  if (!encoded.Ok || DecodeSjis(encoded.Bytes) != utf8) {
    std::fprintf(stderr, "Japanese constant does not convert to Shift-JIS without loss: %s\n", utf8);
    std::abort();
  }
  sjis_ = std::move(encoded.Bytes);
}
