/*
 * Checks the Shift-JIS helpers against two kinds of expectation: tables of hand-worked bytes, and
 * results taken straight from iconv's CP932 converter. Searching, cutting, replacing and the
 * constant type have fixed cases only, while plain decoding and encoding are also compared with
 * iconv over exhaustive and random input. OnePass and EncodedInOnePass produce those reference
 * results, so the functions under test may work in any way that ends in the same bytes or the same
 * refusal. The random tests use a fixed seed, which makes a failing text come up again on the next
 * run.
 */
#include "base/sjis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

// The texts are std::string so that a case can hold a NUL. A plain literal would be cut at its
// first NUL on conversion, which is why such cases carry the s suffix.
struct FindCase {
  const char* What;
  std::string Text;
  std::string Pattern;
  bool Found;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FindCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.What; }

class SjisFindTest : public testing::TestWithParam<FindCase> {};

// The search has to step by whole characters. In E0 41 41 the first two bytes are one character,
// so a single 41 is left and the pattern 41 41 is not there. The pattern stops at its first NUL:
// "b\0zz" searches for "b" alone.
TEST_P(SjisFindTest, FollowsTheShiftJisRules) {
  const FindCase& c = GetParam();
  EXPECT_EQ(SjisFind(c.Text, c.Pattern), c.Found) << c.What;
}

// 盾 = 8F 82; 撃 = 8C 82; "8C 8F 82 ..." hides 8F 82 on a trailing byte.
INSTANTIATE_TEST_SUITE_P(
    Table, SjisFindTest,
    testing::Values(FindCase{"empty pattern in empty text", "", "", true},
                    FindCase{"empty pattern in any text", "abc", "", true}, FindCase{"empty text", "", "a", false},
                    FindCase{"text shorter than pattern", "\x8F", "\x8F\x82", false},
                    FindCase{"whole match", "\x8F\x82", "\x8F\x82", true},
                    FindCase{"match after an ASCII byte", "A\x8F\x82", "\x8F\x82", true},
                    FindCase{"match would start on a trailing byte", "\x8C\x8F\x82\x40", "\x8F\x82", false},
                    FindCase{"second character found", "\x8C\x82\x8F\x82", "\x8F\x82", true},
                    FindCase{"lead byte followed by NUL ends the text", "\x8C\0\x8F\x82"s, "\x8F\x82", false},
                    FindCase{"lead byte as the last byte", "a\x8F", "\x8F", true},
                    FindCase{"half-width katakana are single bytes", "\xB6\xC5", "\xC5", true},
                    FindCase{"half-width katakana pair", "\xB1\xB6\xC5", "\xB6\xC5", true},
                    FindCase{"E0 row lead byte skips its trail", "\xE0\x41\x41", "\x41\x41", false},
                    FindCase{"ASCII inside", "beam rifle", "rif", true},
                    FindCase{"pattern ends at its NUL", "abc", "b\0zz"s, true}));

TEST(SjisPrefix, NeverEndsInsideACharacter) {
  // The literal is split before the b because a hex escape takes in as many hex digits as follow
  // it, and "\x82b" would be read as one escape.
  const std::string text =
      "a\x8F\x82"
      "b";  // a 盾 b
  EXPECT_EQ(SjisPrefix(text, 0), "");
  EXPECT_EQ(SjisPrefix(text, 1), "a");
  // The limit counts bytes. Byte 2 lies between 8F and 82, so the cut falls back to the end of
  // "a"; a limit of 3 has room for the whole character.
  EXPECT_EQ(SjisPrefix(text, 2), "a");
  EXPECT_EQ(SjisPrefix(text, 3), "a\x8F\x82");
  EXPECT_EQ(SjisPrefix(text, 10), text);
  // A lead byte with nothing after it counts as a character of its own and is kept.
  EXPECT_EQ(SjisPrefix("\x8F", 5), "\x8F");
}

struct DecodeCase {
  const char* What;
  std::string Sjis;
  std::string Utf8;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.What; }

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

// DecodeSjis returns only text, so bad input must show up as U+FFFD in it. In 81 20 78 the 20
// cannot be a second byte: 81 alone is replaced, and the blank and the x are decoded as usual.
TEST_P(DecodeTest, DecodesAndNeverFails) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeSjis(c.Sjis), c.Utf8) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeTest,
    testing::Values(DecodeCase{"ASCII", "Beam 01", "Beam 01"}, DecodeCase{"kanji", "\x8F\x82", "盾"},
                    DecodeCase{"half-width katakana", "\xBC\xDE\xAC\xDD\xB8", "ｼﾞｬﾝｸ"},
                    DecodeCase{"IBM extension row via NEC-selected code", "\xEE\xEC", "黑"},
                    DecodeCase{"IBM extension row", "\xFB\xFC", "髙"}, DecodeCase{"NEC special row", "\x87\x40", "①"},
                    DecodeCase{"full-width blank", "\x81\x40", "\u3000"},
                    DecodeCase{"lone lead byte at the end", "a\x8F", "a\uFFFD"},
                    DecodeCase{"lead byte with a bad trail: one U+FFFD, trail kept", "\x81\x20x", "\uFFFD x"},
                    DecodeCase{"undefined single bytes", "\xA0\xFD\xFE\xFF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
                    DecodeCase{"NUL is kept", "a\0b"s, "a\0b"s}));

// Decoding in one converter pass, each refused byte one U+FFFD: what the
// decoder must give for every text, however it does the work.
std::string OnePass(std::string_view sjis) {
  // iconv_open takes the target encoding first and the source second.
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out;
  // iconv asks for a pointer to non-const char, though it only reads the input.
  char* in = const_cast<char*>(sjis.data());
  std::size_t left = sjis.size();
  while (left > 0) {
    // A text that needs more than 256 bytes of output takes several rounds. E2BIG then only means
    // that the buffer is full: in and left have already moved on, and the next round continues
    // from there.
    char buffer[256];
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &left, &to, &room);
    // Appended before the error is looked at, because iconv may have converted some characters
    // before it stopped. For "a\x8F" the "a" would otherwise be lost.
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "\uFFFD";
      // iconv leaves in at the start of the refused sequence. Stepping over one byte gives the
      // following byte its own chance as a character, and it also guarantees that the loop ends.
      ++in;
      --left;
    }
  }
  iconv_close(cd);
  return out;
}

// Covers 256 single bytes and 65536 pairs. The single bytes are tested separately because a lead
// byte at the end of the text is a different case from one with something after it.
TEST(DecodeSjis, EveryByteAndPairAsOnePassDecodesIt) {
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    ASSERT_EQ(DecodeSjis(one), OnePass(one)) << first;
    for (int second = 0; second < 256; ++second) {
      // Followed by a letter, so a refused pair's second byte is seen
      // starting a character of its own.
      const std::string pair{static_cast<char>(first), static_cast<char>(second), 'x'};
      ASSERT_EQ(DecodeSjis(pair), OnePass(pair)) << first << " " << second;
    }
  }
}

TEST(DecodeSjis, DecodesAsOnePassWouldOnRandomTexts) {
  // Bytes where a decoder's shortcuts could go wrong: ASCII that is also a
  // second byte, lead bytes, refused bytes, half-width katakana, NUL.
  const unsigned char bytes[] = {0x20, 0x41, 0x5C, 0x7E, 0x7F, 0x00, 0x80, 0x81, 0x82, 0x85,
                                 0x9F, 0xA0, 0xB1, 0xDF, 0xE0, 0xEE, 0xFC, 0xFD, 0x40, 0xA1};
  std::mt19937 random(20261221);
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 11, so the empty text is included.
    std::string text(random() % 12, '\0');
    for (char& c : text) c = static_cast<char>(bytes[random() % std::size(bytes)]);
    ASSERT_EQ(DecodeSjis(text), OnePass(text)) << testing::PrintToString(text);
  }
}

// Encoding in one converter pass: its bytes, or where it stopped.
TSjisEncoding EncodedInOnePass(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  TSjisEncoding e;
  char* in = const_cast<char*>(utf8.data());
  std::size_t left = utf8.size();
  // CP932 uses at most two bytes for a character, so this room cannot run out. A result of -1
  // therefore means refused input and not a full buffer.
  std::string out(utf8.size() * 2 + 8, '\0');
  char* to = out.data();
  std::size_t room = out.size();
  // Only -1 is a failure; other results count characters converted in a non-reversible way, and
  // the output stands. After a failure, in points at the first byte of the refused sequence, which
  // gives BadOffset.
  e.Ok = iconv(cd, &in, &left, &to, &room) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (e.Ok)
    e.Bytes.assign(out.data(), static_cast<std::size_t>(to - out.data()));
  else
    e.BadOffset = static_cast<std::size_t>(in - utf8.data());
  return e;
}

// An ASSERT here leaves only this helper, so the caller's loop goes on and can report further
// texts. Bytes are compared only on success and BadOffset only on failure, since each has a
// meaning only then.
void ExpectAsOnePass(const std::string& utf8) {
  const TSjisEncoding mine = EncodeSjis(utf8), theirs = EncodedInOnePass(utf8);
  ASSERT_EQ(mine.Ok, theirs.Ok) << testing::PrintToString(utf8);
  if (mine.Ok)
    ASSERT_EQ(mine.Bytes, theirs.Bytes) << testing::PrintToString(utf8);
  else
    ASSERT_EQ(mine.BadOffset, theirs.BadOffset) << testing::PrintToString(utf8);
}

TEST(EncodeSjis, EveryCharacterAsOnePassEncodesIt) {
  for (unsigned code = 0; code < 0x10000; ++code) {
    // Written out even where UTF-8 has no such character (the surrogates),
    // between letters, so that a refusal's place is seen too.
    std::string utf8 = "a";
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      // Two-byte form: U+00E9 gives C0|3 = C3 and 80|29 = A9.
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      // Three-byte form: U+76FE (盾) gives E0|7 = E7, then 80|1B = 9B and 80|3E = BE.
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    ExpectAsOnePass(utf8 + "z");
  }
}

TEST(EncodeSjis, EncodesAsOnePassWouldOnRandomTexts) {
  // Pieces where an encoder's shortcuts could go wrong: overlong forms, cut
  // and stray continuation bytes, a surrogate, an emoji, NUL, characters
  // CP932 lacks beside ones it has.
  const std::string pieces[] = {"a",    "\\",       "~",      std::string(1, '\0'), "盾",
                                "ｱ",    "～",       "\u00e9", "\xC0\x80",           "\xE0\x80\x80",
                                "\xC3", "\xE3\x81", "\x80",   "\xED\xA0\x80",       "\xF0\x9F\x98\x80",
                                "\xFF", "①",        "\u2252"};
  std::mt19937 random(20261221);
  for (int round = 0; round < 20000; ++round) {
    std::string utf8;
    // Joins zero to five pieces. Neighbours can complete each other: "\xC3" followed by "\x80" is
    // the valid character U+00C0, so a piece that is bad alone may be good here.
    for (int n = static_cast<int>(random() % 6); n > 0; --n) utf8 += pieces[random() % std::size(pieces)];
    ExpectAsOnePass(utf8);
  }
}

// Compares the text and not the bytes, because CP932 has more than one code for some characters, 黑
// among them, and either code is a correct encoding.
TEST(EncodeSjis, RoundTripsEveryDecodableCharacter) {
  for (const char* utf8 : {"盾", "黑", "①", "ｼﾞｬﾝｸ", "ＫＲ武装カタログ", "～", "－"}) {
    const TSjisEncoding e = EncodeSjis(utf8);
    ASSERT_TRUE(e.Ok) << utf8;
    EXPECT_EQ(DecodeSjis(e.Bytes), utf8);
  }
}

TEST(EncodeSjis, ReportsACharacterCp932CannotHold) {
  const TSjisEncoding e = EncodeSjis("ab\xF0\x9F\x98\x80z");  // an emoji
  EXPECT_FALSE(e.Ok);
  // The offset counts UTF-8 bytes: "a" and "b" take bytes 0 and 1, so the emoji starts at 2. Bytes
  // stays empty, without the "ab" that did fit.
  EXPECT_EQ(e.BadOffset, 2u);
  EXPECT_TRUE(e.Bytes.empty());
  EXPECT_FALSE(EncodeSjis("\xC3\x28").Ok);  // invalid UTF-8
}

// The count goes by character and not by byte: the four bytes F0 9F 98 80 become one "?", and so
// do the two bytes of the cut-off E3 81. A byte that cannot start a character costs just itself.
TEST(EncodeSjisReplacing, OneQuestionMarkForEachCharacterThatDoesNotFit) {
  const struct {
    const char* What;
    std::string Utf8;
    std::string Sjis;
  } cases[] = {
      {"all fits", "盾ｱa",
       "\x8F\x82\xB1"
       "a"},
      {"empty", "", ""},
      {"two-byte character CP932 lacks", "a\xC3\xA9z", "a?z"},
      {"four-byte emoji between characters", "盾\xF0\x9F\x98\x80ｱ", "\x8F\x82?\xB1"},
      {"two in a row", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "??"},
      {"stray byte: the next one is kept", "a\xFF.dat", "a?.dat"},
      {"cut-off character at the end", "ab\xE3\x81", "ab?"},
      {"lone continuation byte",
       "\x80"
       "b",
       "?b"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeSjisReplacing(c.Utf8), c.Sjis) << c.What;
}

TEST(SjisText, ConvertsOnceAndStopsTheProgramOnAConstantThatDoesNotFit) {
  const TSjisText label("盾ｱ");
  EXPECT_EQ(label.str(), "\x8F\x82\xB1");
  EXPECT_EQ(std::string_view(label), "\x8F\x82\xB1");
  // é is not in CP932; the wave dash 〜 encodes, but comes back as ～.
  EXPECT_DEATH(TSjisText("a\xC3\xA9"), "without loss: a\xC3\xA9");
  // EXPECT_DEATH runs the statement in a child process and matches the text against its standard
  // error. Here the encoding succeeds and it is the comparison after decoding that must stop the
  // program.
  EXPECT_DEATH(TSjisText("\xE3\x80\x9C"), "without loss");
}

}  // namespace
