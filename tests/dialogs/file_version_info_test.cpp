/*
 * Writes framed version blocks into temporary files, finds them again with GetFileVersionInfoSize
 * and GetFileVersionInfo, and looks values up in them with VerQueryValue. ReadBlock and Value wrap
 * that sequence for the tests that need only the text. The other tests call the functions directly
 * to check the handle, small buffers and damaged trees, and the last one reads the block from the
 * running test program.
 */
#include "base/file_version_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/module.h"
#include "resources/version_resource.h"
#include "tests/support/fixtures.h"

namespace {

// WriteFramedVersion gets no length, so the buffer must first be sized by FramedVersionSize for
// the same resource.
std::vector<uint8_t> Framed(const TVersionResource& resource) {
  std::vector<uint8_t> bytes(FramedVersionSize(resource));
  WriteFramedVersion(resource, bytes.data());
  return bytes;
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A fixed pattern, 11, 48, 85 and so on modulo 256, so that a failure repeats on each run. As 37
// is odd, all 256 byte values occur before the pattern starts over.
std::string Junk(std::size_t n) {
  std::string junk(n, '\0');
  for (std::size_t i = 0; i < n; ++i) junk[i] = static_cast<char>(i * 37 + 11);
  return junk;
}

// The size call comes first because it supplies both the buffer size and the handle for the second
// call. A file without a block, or a failed read, gives an empty vector.
std::vector<uint8_t> ReadBlock(const std::string& path) {
  uint32_t handle = 0;
  const uint32_t size = GetFileVersionInfoSize(path.c_str(), &handle);
  std::vector<uint8_t> data(size);
  if (size == 0 || !GetFileVersionInfo(path.c_str(), handle, size, data.data())) return {};
  return data;
}

std::string Value(const std::vector<uint8_t>& block, const char* path) {
  void* value = nullptr;
  unsigned length = 0;
  if (!VerQueryValue(block.data(), path, &value, &length)) return "<none>";
  return std::string(static_cast<const char*>(value));
}

class VersionFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(VersionFileTest, FindsTheProgramsBlockAmidOtherBytes) {
  const std::string path =
      WriteBytes(dir_.File("program"), Junk(5000) + AsText(Framed(ProgramVersionResource())) + Junk(300));
  const std::vector<uint8_t> block = ReadBlock(path);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(Value(block, "\\StringFileInfo\\041103A4\\ProductName"), "velko");
  // Block and key names compare without regard to case.
  EXPECT_EQ(Value(block, "\\stringfileinfo\\041103a4\\PRODUCTVERSION"), "1.0");
  EXPECT_EQ(Value(block, "\\StringFileInfo\\041103a4\\FileDescription"), "VELKO for Windows");
  EXPECT_EQ(Value(block, "\\StringFileInfo\\041103a4\\SpecialBuild"), "<none>");
  EXPECT_EQ(Value(block, "\\StringFileInfo\\040904e4\\ProductName"), "<none>");

  void* value = nullptr;
  unsigned length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  // Two 16-bit words, language then code page; written in hex one after the other they are the
  // 041103A4 that names the string table. They are copied out since a value inside a byte buffer
  // need not be aligned.
  ASSERT_EQ(length, 4u);
  uint16_t words[2];
  std::memcpy(words, value, sizeof words);
  EXPECT_EQ(words[0], 0x0411);
  EXPECT_EQ(words[1], 0x03A4);

  // A lone backslash asks for the root, whose value is the fixed part.
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
  // The major number is in the high word and the minor in the low, so 1.0 is 0x00010000.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwFileOS, VOS__WINDOWS16);
  EXPECT_EQ(fixed.dwFileType, VFT_APP);
}

TEST_F(VersionFileTest, FilesWithoutAWholeBlockHaveNoVersionData) {
  const std::vector<uint8_t> framed = Framed(ProgramVersionResource());
  // The first 16 bytes of a framed block are its begin marker, and the last 16 its end marker. The
  // last two cases damage only the end: one is a byte short, the other keeps its length but has
  // junk for a marker.
  const std::string begin = AsText(framed).substr(0, 16);
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"plain", Junk(4096)},
      {"empty", ""},
      {"marker only", Junk(100) + begin},
      {"cut short", AsText(framed).substr(0, framed.size() - 1)},
      {"no end marker", AsText(framed).substr(0, framed.size() - 16) + Junk(16)},
  };
  for (const auto& c : cases) {
    const std::string path = WriteBytes(dir_.File("f"), c.Bytes);
    // Starts at 99 to show that the handle is set to 0 even when the call fails.
    uint32_t handle = 99;
    EXPECT_EQ(GetFileVersionInfoSize(path.c_str(), &handle), 0u) << c.Name;
    EXPECT_EQ(handle, 0u) << c.Name;
  }
  // A missing file and a directory also give 0, and the handle pointer may be null.
  EXPECT_EQ(GetFileVersionInfoSize(dir_.File("missing").c_str(), nullptr), 0u);
  EXPECT_EQ(GetFileVersionInfoSize(dir_.Path().c_str(), nullptr), 0u);
}

TEST_F(VersionFileTest, ALoneMarkerBeforeTheBlockIsPassedOver) {
  const std::string framed = AsText(Framed(ProgramVersionResource()));
  // The search must go on after the first marker leads nowhere: the real block starts at offset 16
  // + 64 = 80.
  const std::string path = WriteBytes(dir_.File("decoy"), framed.substr(0, 16) + Junk(64) + framed);
  EXPECT_EQ(Value(ReadBlock(path), "\\StringFileInfo\\041103a4\\InternalName"), "VELKO");
}

TEST_F(VersionFileTest, AMissingKeyIsNotFoundWhileTheOthersAre) {
  const TVersionString strings[] = {{"ProductName", "velko"}, {"LegalCopyright", "(C) us"}};
  const TVersionResource resource{{1, 0, 0, 0}, {1, 0, 0, 0}, VOS__WINDOWS16, VFT_APP, 0x0409, 0x04E4, strings};
  const std::vector<uint8_t> block = ReadBlock(WriteBytes(dir_.File("partial"), AsText(Framed(resource))));
  EXPECT_EQ(Value(block, "\\StringFileInfo\\040904E4\\ProductName"), "velko");
  EXPECT_EQ(Value(block, "\\StringFileInfo\\040904E4\\LegalCopyright"), "(C) us");
  EXPECT_EQ(Value(block, "\\StringFileInfo\\040904E4\\ProductVersion"), "<none>");
  // ProductName is a string with nothing beneath it, so a path that goes further must fail and not
  // return the string.
  EXPECT_EQ(Value(block, "\\StringFileInfo\\040904E4\\ProductName\\Deeper"), "<none>");
}

TEST_F(VersionFileTest, ABufferTooSmallFailsWithoutWritingPastIt) {
  const std::string path = WriteBytes(dir_.File("program"), AsText(Framed(ProgramVersionResource())));
  uint32_t handle = 0;
  const uint32_t size = GetFileVersionInfoSize(path.c_str(), &handle);
  ASSERT_GT(size, 16u);
  // The buffer has the full size although only 16 bytes are declared, so a write past the limit
  // lands in owned memory and changes data[16].
  std::vector<uint8_t> data(size, 0xEE);
  EXPECT_FALSE(GetFileVersionInfo(path.c_str(), handle, 16, data.data()));
  EXPECT_EQ(data[16], 0xEE);
}

TEST(VersionQuery, ACorruptTreeAnswersNothing) {
  std::vector<uint8_t> block = Framed(ProgramVersionResource());
  // VerQueryValue takes the block without its framing, here 20 bytes of which the first 16 are the
  // begin marker.
  block.erase(block.begin(), block.begin() + 20);  // the block alone
  // A child claiming more room than its parent has.
  std::vector<uint8_t> broken = block;
  const std::size_t table = 24 + sizeof(VS_FIXEDFILEINFO);  // StringFileInfo follows the fixed part
  // The child starts with its length, low byte first: FF FF claims 65535 bytes, and the 02 00
  // further down claims 2.
  broken[table] = 0xFF;
  broken[table + 1] = 0xFF;
  void* value = nullptr;
  EXPECT_FALSE(VerQueryValue(broken.data(), "\\StringFileInfo\\041103a4\\ProductName", &value, nullptr));
  // A node too short to hold its own header.
  broken = block;
  broken[table] = 2;
  broken[table + 1] = 0;
  EXPECT_FALSE(VerQueryValue(broken.data(), "\\StringFileInfo\\041103a4\\ProductName", &value, nullptr));
  // The undamaged block still answers the same query, so the failures above come from the changed
  // bytes.
  EXPECT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\041103a4\\ProductName", &value, nullptr));
}

TEST(ProgramFile, TheRunningProgramCarriesTheBlockItWasBuiltWith) {
  // This test program links the program's resources.
  ASSERT_FALSE(ProgramVersionImage().empty());
  char path[4096];
  ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0);
  const std::vector<uint8_t> block = ReadBlock(path);
  EXPECT_EQ(Value(block, "\\StringFileInfo\\041103a4\\ProductName"), "velko");
  // A path that does not fit gives 0 and an empty string, not a shortened path.
  char tiny[4];
  EXPECT_EQ(GetModuleFileName(nullptr, tiny, sizeof tiny), 0);
  EXPECT_EQ(tiny[0], '\0');
}

}  // namespace
