// Writing the text fields of RangeTransfer.
#pragma once

#include <string_view>

#include "selection/range_transfer.h"

// field = first + second, cut to what the field holds with its NUL and never
// inside a double-byte character.
void SetTransferText(char (&field)[kTransferText], std::string_view first, std::string_view second = {});
