/*
 * Joins both texts before cutting, so the limit applies to their sum, and ends the field with a
 * NUL.
 */
#include "selection/transfer_text.h"

#include <cstring>
#include <string>

#include "base/sjis.h"

void SetTransferText(char (&field)[kTransferText], std::string_view first, std::string_view second) {
  std::string joined(first);
  joined += second;
  const std::string_view kept = SjisPrefix(joined, kTransferText - 1);
  std::memcpy(field, kept.data(), kept.size());
  field[kept.size()] = '\0';
}
