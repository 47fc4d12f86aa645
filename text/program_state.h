// Starts every program-wide object afresh, as at program start with the
// record pool created and locked. Tests call it so that no load leaks into
// the next test.
#pragma once

#include <cstdint>

constexpr uint32_t kRecordPoolRequest = 106384;

void ResetProgramState();
