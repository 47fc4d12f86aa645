#include "base/terminal_text.h"

#include <cstdio>

namespace {

void AppendEscape(std::string& out, unsigned value) {
  char hex[12];  // room for any unsigned, though callers pass bytes
  std::snprintf(hex, sizeof hex, "\\x%02x", value);
  out += hex;
}

// The length of the well-formed UTF-8 character at the start of `s`, 0 when
// it is not one, or -1 when `s` ends inside one that may still be whole.
int CharacterLength(std::string_view s, unsigned& code) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  int length;
  unsigned min;
  if (b0 < 0x80) {
    code = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, code = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, code = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, code = b0 & 0x07;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsControl(unsigned code) {
  return (code < 0x20 && code != '\t' && code != '\n') || code == 0x7F || (code >= 0x80 && code <= 0x9F);
}

// Converts what is whole in `s`; returns how many bytes it used. With
// `all`, a character cut off at the end counts as bytes that are not UTF-8.
bool IsPlainAscii(char c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n'; }

std::size_t Convert(std::string_view s, bool all, std::string& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    // What may pass as it is, plain ASCII and whole characters alike, is
    // copied in one piece.
    std::size_t run = i;
    unsigned code = 0;
    int length = 0;
    for (;;) {
      while (run < s.size() && IsPlainAscii(s[run])) ++run;
      if (run == s.size()) break;
      // Most of what is not ASCII is three bytes that can hold no control
      // and need no further check (Japanese, U+FFFD); the rest is checked.
      const auto lead = static_cast<unsigned char>(s[run]);
      if (((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) && run + 2 < s.size() &&
          (static_cast<unsigned char>(s[run + 1]) & 0xC0) == 0x80 &&
          (static_cast<unsigned char>(s[run + 2]) & 0xC0) == 0x80) {
        run += 3;
        continue;
      }
      length = CharacterLength(s.substr(run), code);
      if (length <= 0 || IsControl(code)) break;
      run += static_cast<std::size_t>(length);
    }
    out.append(s, i, run - i);
    i = run;
    if (i == s.size()) break;
    if (length < 0 && !all) break;
    if (length <= 0) {
      AppendEscape(out, static_cast<unsigned char>(s[i]));
      ++i;
    } else {
      AppendEscape(out, code);
      i += static_cast<std::size_t>(length);
    }
  }
  return i;
}

}  // namespace

std::string VisibleText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Convert(utf8, true, out);
  return out;
}

TVisibleStreamBuf::~TVisibleStreamBuf() {
  Pass(true);
  Flush();
}

// A target that cannot be written fails this stream too, so that a writer
// streaming without end stops.
TVisibleStreamBuf::int_type TVisibleStreamBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  Pass(false);
  return target_ ? c : traits_type::eof();
}

std::streamsize TVisibleStreamBuf::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<std::size_t>(n));
  Pass(false);
  return target_ ? n : 0;
}

int TVisibleStreamBuf::sync() {
  Flush();
  return target_ ? 0 : -1;
}

void TVisibleStreamBuf::Pass(bool all) {
  const std::size_t used = Convert(pending_, all, out_);
  pending_.erase(0, used);
  // Passed on in pieces: the target may well be an unbuffered stderr.
  if (out_.size() >= kPiece) Flush();
}

void TVisibleStreamBuf::Flush() {
  target_.write(out_.data(), static_cast<std::streamsize>(out_.size()));
  out_.clear();
  target_.flush();
}
