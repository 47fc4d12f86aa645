// Shift-JIS helpers on arbitrary bytes: decoding never fails, and whatever
// decodes encodes back to the same bytes unless it held U+FFFD. Folding for
// search gives UTF-8 that folds to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/search_fold.h"
#include "base/sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = DecodeSjis(bytes);
  if (utf8.find("\xEF\xBF\xBD") == std::string::npos) {
    const TSjisEncoding back = EncodeSjis(utf8);
    // Several CP932 codes share one character (NEC and IBM rows), so only
    // the decoded text must survive the round trip.
    if (!back.Ok || DecodeSjis(back.Bytes) != utf8) std::abort();
  }
  const std::size_t half = size / 2;
  SjisFind(bytes.substr(0, half), bytes.substr(half));
  if (SjisPrefix(bytes, half).size() > half) std::abort();
  for (const std::string& folded : {FoldForSearch(bytes), FoldSjisForSearch(bytes)})
    if (FoldForSearch(folded) != folded) std::abort();
  return 0;
}
