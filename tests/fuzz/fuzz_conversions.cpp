// The conversions of typed texts: numeric bounds, distances and the name
// range never crash, and what they accept is in order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "selection/damage.h"
#include "selection/filters.h"
#include "selection/range_transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two texts split at the first NUL, each as a dialog box would return it.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string lower = input.substr(0, cut);
  const std::string upper = cut == std::string::npos ? std::string() : input.substr(cut + 1);

  RangeTransfer = TRangeTransfer{};
  if (ConvertRangeTexts(lower.c_str(), upper.c_str()) && RangeTransfer.LowerBound > RangeTransfer.UpperBound) {
    std::abort();
  }
  if (ConvertNameRange(lower.c_str(), upper.c_str()) &&
      static_cast<uint16_t>(RangeTransfer.LowerBound) > static_cast<uint16_t>(RangeTransfer.UpperBound)) {
    std::abort();
  }
  if (ConvertDistanceTexts(lower.c_str(), upper.c_str()) &&
      !(0 <= RangeTransfer.FromDistance && RangeTransfer.FromDistance <= RangeTransfer.ToDistance &&
        RangeTransfer.ToDistance <= 8)) {
    std::abort();
  }
  SetContainsText(upper.c_str());
  if (RangeTransfer.UpperText[kTransferText - 1] != '\0') std::abort();
  return 0;
}
