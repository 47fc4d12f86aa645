// The program's version resource as it is stored in the executable.
#pragma once

#include <cstdint>
#include <span>

#include "base/file_version_info.h"

// What the version resource says, for tests that build files like it.
const TVersionResource& ProgramVersionResource();
// The framed block compiled into the program file.
std::span<const uint8_t> ProgramVersionImage();
