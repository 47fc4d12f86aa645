#include "resources/version_resource.h"

#include <array>

#include "base/licence.h"

namespace {

constexpr TVersionString kStrings[] = {
    {"CompanyName", "KR Catalog Team"},
    {"FileDescription", "VELKO for Windows"},
    {"FileVersion", "1.0"},
    {"InternalName", "VELKO"},
    {"LegalCopyright", kCopyrightLine},
    {"LegalTrademarks", "Windows (TM) is a trademark of Microsoft Corporation"},
    {"OriginalFilename", "VELKO.EXE"},
    {"ProductName", "velko"},
    {"ProductVersion", "1.0"},
};

constexpr TVersionResource kVersionResource{{1, 0, 0, 0}, {1, 0, 0, 0}, VOS__WINDOWS16, VFT_APP,
                                            0x0411,       0x03A4,       kStrings};

constexpr auto MakeImage() {
  std::array<uint8_t, FramedVersionSize(kVersionResource)> image{};
  WriteFramedVersion(kVersionResource, image.data());
  return image;
}

// Built at compile time, so the file holds the block verbatim; kept even if
// nothing in this image happened to reach it.
[[gnu::used]] constexpr auto kImage = MakeImage();

}  // namespace

const TVersionResource& ProgramVersionResource() { return kVersionResource; }

std::span<const uint8_t> ProgramVersionImage() { return kImage; }
