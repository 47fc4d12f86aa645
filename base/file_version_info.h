// Version information of a program file. The program carries its version
// resource as a small tree of keyed values (a fixed part, StringFileInfo with
// one string table per translation, VarFileInfo with Translation), stored in
// the executable between two markers; the calls below find it in a file and
// query it by path.
//
// Node layout, every node aligned to 4 bytes from the block's start:
//   uint16 length        the whole node with its children, padding included
//   uint16 value length  in bytes (a text value counts its NUL)
//   uint16 type          0 binary value, 1 text value
//   key                  NUL-terminated, padded to 4
//   value                padded to 4
//   children
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct VS_FIXEDFILEINFO {
  uint32_t dwSignature;
  uint32_t dwStrucVersion;
  uint32_t dwFileVersionMS;
  uint32_t dwFileVersionLS;
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
  uint32_t dwFileFlagsMask;
  uint32_t dwFileFlags;
  uint32_t dwFileOS;
  uint32_t dwFileType;
  uint32_t dwFileSubtype;
  uint32_t dwFileDateMS;
  uint32_t dwFileDateLS;
};

constexpr uint32_t VS_FFI_SIGNATURE = 0xFEEF04BDu;
constexpr uint32_t VOS__WINDOWS16 = 0x00000001u;
constexpr uint32_t VFT_APP = 0x00000001u;

// Size of the version data in the file at `path`, 0 when the file cannot be
// read or carries none. `handle` receives a hint for GetFileVersionInfo.
uint32_t GetFileVersionInfoSize(const char* path, uint32_t* handle);
// Copies the version data (at most `size` bytes) into `data`.
bool GetFileVersionInfo(const char* path, uint32_t handle, uint32_t size, void* data);
// Finds the value at `subBlock` ("\" is the fixed part; names are compared
// without regard to case). `buffer` points into `block`.
bool VerQueryValue(const void* block, const char* sub_block, void** buffer, unsigned* length);

// ---- Building a version block (the program's resource, and test files) ----

struct TVersionString {
  std::string_view Key;
  std::string_view Value;
};

struct TVersionResource {
  uint16_t FileVersion[4];
  uint16_t ProductVersion[4];
  uint32_t FileOS;
  uint32_t FileType;
  uint16_t Language;
  uint16_t CodePage;
  std::span<const TVersionString> Strings;
};

namespace version_detail {

// The markers are kept scrambled so that only a real block, built at compile
// time, holds them in plain form.
constexpr uint8_t kMarkerKey = 0x5A;
constexpr std::size_t kMarkerSize = 16;
// "VELKO:VERSION:{{" and "}}:VERSION:VELKO", each byte XOR kMarkerKey.
constexpr uint8_t kScrambledBegin[kMarkerSize] = {0x0C, 0x1F, 0x16, 0x11, 0x15, 0x60, 0x0C, 0x1F,
                                                  0x08, 0x09, 0x13, 0x15, 0x14, 0x60, 0x21, 0x21};
constexpr uint8_t kScrambledEnd[kMarkerSize] = {0x27, 0x27, 0x60, 0x0C, 0x1F, 0x08, 0x09, 0x13,
                                                0x15, 0x14, 0x60, 0x0C, 0x1F, 0x16, 0x11, 0x15};
constexpr std::size_t kHeaderSize = 6;

class TWriter {
 public:
  constexpr explicit TWriter(uint8_t* out) : out_(out) {}
  constexpr void Byte(uint8_t b) {
    if (out_) out_[pos_] = b;
    ++pos_;
  }
  constexpr void U16(uint16_t v) {
    Byte(static_cast<uint8_t>(v));
    Byte(static_cast<uint8_t>(v >> 8));
  }
  constexpr void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  constexpr void Text(std::string_view s) {
    for (char c : s) Byte(static_cast<uint8_t>(c));
    Byte(0);
  }
  constexpr void Align() {
    while (pos_ % 4 != 0) Byte(0);
  }
  constexpr void PatchU16(std::size_t at, uint16_t v) {
    if (out_) {
      out_[at] = static_cast<uint8_t>(v);
      out_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
  constexpr std::size_t Pos() const { return pos_; }

 private:
  uint8_t* out_;
  std::size_t pos_ = 0;
};

// Opens a node; returns where its length goes. Its key is written; the caller
// writes the value and children, then closes it.
constexpr std::size_t OpenNode(TWriter& w, std::string_view key, uint16_t value_length, uint16_t type) {
  w.Align();
  const std::size_t start = w.Pos();
  w.U16(0);
  w.U16(value_length);
  w.U16(type);
  w.Text(key);
  w.Align();
  return start;
}

constexpr void CloseNode(TWriter& w, std::size_t start) {
  w.Align();
  w.PatchU16(start, static_cast<uint16_t>(w.Pos() - start));
}

constexpr char HexDigit(unsigned v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10)); }

constexpr void WriteBlock(TWriter& w, const TVersionResource& resource) {
  const std::size_t root = OpenNode(w, "VS_VERSION_INFO", sizeof(VS_FIXEDFILEINFO), 0);
  w.U32(VS_FFI_SIGNATURE);
  w.U32(0x00010000u);
  w.U32(static_cast<uint32_t>(resource.FileVersion[0]) << 16 | resource.FileVersion[1]);
  w.U32(static_cast<uint32_t>(resource.FileVersion[2]) << 16 | resource.FileVersion[3]);
  w.U32(static_cast<uint32_t>(resource.ProductVersion[0]) << 16 | resource.ProductVersion[1]);
  w.U32(static_cast<uint32_t>(resource.ProductVersion[2]) << 16 | resource.ProductVersion[3]);
  w.U32(0x3F);
  w.U32(0);
  w.U32(resource.FileOS);
  w.U32(resource.FileType);
  w.U32(0);
  w.U32(0);
  w.U32(0);

  const std::size_t strings = OpenNode(w, "StringFileInfo", 0, 1);
  char table_key[8] = {};
  const uint32_t translation = static_cast<uint32_t>(resource.Language) << 16 | resource.CodePage;
  for (int i = 0; i < 8; ++i) table_key[i] = HexDigit((translation >> (28 - 4 * i)) & 0xF);
  const std::size_t table = OpenNode(w, std::string_view(table_key, 8), 0, 1);
  for (const TVersionString& s : resource.Strings) {
    const std::size_t entry = OpenNode(w, s.Key, static_cast<uint16_t>(s.Value.size() + 1), 1);
    w.Text(s.Value);
    CloseNode(w, entry);
  }
  CloseNode(w, table);
  CloseNode(w, strings);

  const std::size_t vars = OpenNode(w, "VarFileInfo", 0, 1);
  const std::size_t trans = OpenNode(w, "Translation", 4, 0);
  w.U16(resource.Language);
  w.U16(resource.CodePage);
  CloseNode(w, trans);
  CloseNode(w, vars);
  CloseNode(w, root);
}

}  // namespace version_detail

// The block alone, as GetFileVersionInfo returns it.
constexpr std::size_t VersionBlockSize(const TVersionResource& resource) {
  version_detail::TWriter w(nullptr);
  version_detail::WriteBlock(w, resource);
  return w.Pos();
}

// The block with its markers and length, as it is stored in a program file.
constexpr std::size_t FramedVersionSize(const TVersionResource& resource) {
  return 2 * version_detail::kMarkerSize + 4 + VersionBlockSize(resource);
}

constexpr void WriteFramedVersion(const TVersionResource& resource, uint8_t* out) {
  using namespace version_detail;
  const std::size_t size = VersionBlockSize(resource);
  TWriter w(out);
  for (uint8_t b : kScrambledBegin) w.Byte(b ^ kMarkerKey);
  w.U32(static_cast<uint32_t>(size));
  TWriter block(out + w.Pos());
  WriteBlock(block, resource);
  TWriter tail(out + w.Pos() + size);
  for (uint8_t b : kScrambledEnd) tail.Byte(b ^ kMarkerKey);
}
