// What the programs write for a person to read reaches a terminal, which
// takes control characters as commands: an ESC in a weapon's name, a file
// name, a TSV cell or a typed option could recolour it or worse. They are
// shown as escapes instead.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// `utf8` with C0 controls (but tab and line feed), DEL, C1 controls and
// bytes that are not UTF-8 written as \xHH (a C1 control by its code point,
// \x9b for U+009B).
std::string VisibleText(std::string_view utf8);

// Passes what is written through it on to `target` as VisibleText, holding
// back the start of a character until the rest of it comes.
class TVisibleStreamBuf : public std::streambuf {
 public:
  explicit TVisibleStreamBuf(std::ostream& target) : target_(target) {}
  ~TVisibleStreamBuf() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Pass(bool all);
  void Flush();

  static constexpr std::size_t kPiece = 65536;
  std::ostream& target_;
  std::string pending_;  // the start of a character still cut off
  std::string out_;      // converted, not yet passed on
};
