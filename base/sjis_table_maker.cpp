// Writes, at build time, the tables by which DecodeSjis and EncodeSjis work
// without a converter call: for every byte and every lead byte followed by
// any byte, the character the system's CP932 converter makes of it, or 0
// where it makes none (a byte it refuses, or a pair it does not take whole);
// and for every character of the first 65,536, its bytes, or 0.
//
//   vk_sjis_table_maker > sjis_table.inc
#include <iconv.h>

#include <cstdio>
#include <cstdlib>

namespace {

// What the converter makes of all of `bytes` at once, into `made`; the
// number of bytes it made, or -1 where it does not take them all.
int Convert(iconv_t cd, const char* bytes, std::size_t n, unsigned char (&made)[16]) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in_buffer[4] = {};
  for (std::size_t i = 0; i < n && i < sizeof in_buffer; ++i) in_buffer[i] = bytes[i];
  char* in = in_buffer;
  std::size_t in_left = n;
  char* out = reinterpret_cast<char*>(made);
  std::size_t out_left = sizeof made;
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return -1;
  return static_cast<int>(sizeof made - out_left);
}

// The one character `bytes` decode to, all of them taken; 0 otherwise. The
// table holds 16-bit characters: CP932 has none beyond them.
unsigned long Decode(iconv_t cd, const unsigned char* bytes, std::size_t n) {
  unsigned char made[16];
  if (Convert(cd, reinterpret_cast<const char*>(bytes), n, made) != 4) return 0;  // not one character
  return static_cast<unsigned long>(made[0]) << 24 | static_cast<unsigned long>(made[1]) << 16 |
         static_cast<unsigned long>(made[2]) << 8 | made[3];
}

// The Shift-JIS bytes the converter makes of the one character `code`, as
// one number (a single byte, or lead byte times 256 plus the second); 0
// where it makes none.
unsigned long Encode(iconv_t cd, unsigned long code) {
  char utf8[3];
  std::size_t n = 0;
  if (code < 0x80) {
    utf8[n++] = static_cast<char>(code);
  } else if (code < 0x800) {
    utf8[n++] = static_cast<char>(0xC0 | (code >> 6));
    utf8[n++] = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    utf8[n++] = static_cast<char>(0xE0 | (code >> 12));
    utf8[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    utf8[n++] = static_cast<char>(0x80 | (code & 0x3F));
  }
  unsigned char made[16];
  const int length = Convert(cd, utf8, n, made);
  if (length == 1) return made[0];
  if (length == 2 && made[0] >= 0x80) return static_cast<unsigned long>(made[0]) << 8 | made[1];
  return 0;
}

}  // namespace

int main() {
  iconv_t cd = iconv_open("UCS-4BE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open CP932");
    return EXIT_FAILURE;
  }
  std::printf("// Made by vk_sjis_table_maker from the system's CP932 converter.\n");
  bool fits = true;
  auto put = [&fits](unsigned long c, const char* after) {
    fits = fits && c < 0x10000;
    std::printf("0x%lX,%s", c, after);
  };
  std::printf("constexpr char16_t kSjisSingle[256] = {\n");
  for (int b = 0; b < 256; ++b) {
    const unsigned char byte = static_cast<unsigned char>(b);
    put(Decode(cd, &byte, 1), b % 16 == 15 ? "\n" : "");
  }
  std::printf("};\n");
  // Rows by lead byte, 0x80..0xFF; columns by the second byte, 0x00..0xFF.
  std::printf("constexpr char16_t kSjisPair[128][256] = {\n");
  for (int lead = 0x80; lead < 0x100; ++lead) {
    std::printf("{");
    for (int trail = 0; trail < 256; ++trail) {
      const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      put(Decode(cd, pair, 2), "");
    }
    std::printf("},\n");
  }
  std::printf("};\n");
  // By character, U+0000..U+FFFF: what the converter writes for it; NUL and
  // the surrogates, which are no characters of their own, 0.
  iconv_t back = iconv_open("CP932", "UTF-8");
  if (back == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open UTF-8");
    return EXIT_FAILURE;
  }
  std::printf("constexpr char16_t kSjisOf[0x10000] = {\n");
  for (unsigned long code = 0; code < 0x10000; ++code) {
    const bool none = code == 0 || (code >= 0xD800 && code <= 0xDFFF);
    put(none ? 0 : Encode(back, code), code % 16 == 15 ? "\n" : "");
  }
  std::printf("};\n");
  iconv_close(back);
  iconv_close(cd);
  if (!fits) std::fprintf(stderr, "a CP932 character beyond 16 bits\n");
  return fits ? EXIT_SUCCESS : EXIT_FAILURE;
}
