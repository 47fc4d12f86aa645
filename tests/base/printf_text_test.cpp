#include "base/printf_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(AppendFormatted, AppendsAndCountsWidthsInBytes) {
  std::string out = "kept:";
  AppendFormatted(out, "%3d|%-6s|%5.1f", 7, "\x8F\x82\xB1", 2.25);
  // The two-byte 盾 and the one-byte ｱ fill three of the six columns.
  EXPECT_EQ(out, "kept:  7|\x8F\x82\xB1   |  2.2");
}

TEST(AppendFormatted, PassesShiftJisFormatBytesThrough) {
  std::string out;
  // 表 ends in 0x5C, the ASCII backslash; it is no directive either.
  AppendFormatted(out, "\x95\x5C%d\x95\x5C", 42);
  EXPECT_EQ(out,
            "\x95\x5C"
            "42\x95\x5C");
}

TEST(AppendFormatted, AnEmptyResultLeavesTheTextAndALongOneComesWhole) {
  std::string out = "abc";
  AppendFormatted(out, "%s", "");
  EXPECT_EQ(out, "abc");
  const std::string long_text(100000, 'x');
  AppendFormatted(out, "%s!", long_text.c_str());
  EXPECT_EQ(out, "abc" + long_text + "!");
  // Around the room the text is first written into.
  for (const std::size_t n : {254u, 255u, 256u, 257u}) {
    std::string around = "<";
    AppendFormatted(around, "%s>", std::string(n, 'y').c_str());
    EXPECT_EQ(around, "<" + std::string(n, 'y') + ">") << n;
  }
}

// The program's own directives, written without the C library, give what
// it gives; formats with other directives still go to it.
TEST(AppendFormatted, WritesAsSnprintfDoes) {
  struct Case {
    const char* Format;
    int Number;
    const char* Text;
  };
  const Case cases[] = {
      {"No. %03d|%s", 7, "a"},
      {"%03d|%s", -5, ""},
      {"%03d|%s", 12345, "x"},
      {"%4d%%|%-36s|", -32768, ""},
      {"%5d|%-6s|", 0, "\x8F\x82\xB1"},
      {"%d|%4s|", -2147483647 - 1, "longer"},
      {"%-5d|%-s", 42, "rest"},
      {"%-05d|%2s", -3, "abc"},
      {"%x|%s", 255, "hex"},
      {"%+d|%.2s", 9, "cut"},
      {"100%%|%d|%s", 1, "t"},
  };
  for (const Case& c : cases) {
    char want[256];
    std::snprintf(want, sizeof want, c.Format, c.Number, c.Text);
    std::string got = "<";
    AppendFormatted(got, c.Format, c.Number, c.Text);
    EXPECT_EQ(got, std::string("<") + want) << c.Format;
  }
}

}  // namespace
