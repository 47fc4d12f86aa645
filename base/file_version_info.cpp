/*
 * Finds a version block framed by two markers inside a file, copies it out, and looks up values in
 * the copy by path. The two file calls each map the file and run the same search; the first hands
 * out the marker's position as a handle, which lets the second go straight to the block. Queries
 * never touch the file: they descend the node tree in the caller's buffer, so the pointers they
 * return last only as long as that buffer.
 */
#include "base/file_version_info.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace version_detail;

// Read through a volatile so that the plain markers are made at run time and
// never stand in this library's own image.
volatile uint8_t MarkerKey = kMarkerKey;

// XOR with the same key undoes itself: 0x0C ^ 0x5A gives 0x56, 'V'.
std::array<uint8_t, kMarkerSize> Unscramble(const uint8_t (&scrambled)[kMarkerSize]) {
  std::array<uint8_t, kMarkerSize> plain{};
  for (std::size_t i = 0; i < kMarkerSize; ++i) plain[i] = scrambled[i] ^ MarkerKey;
  return plain;
}

// Built byte by byte, low byte first, so the pointer needs no alignment: 34 12 reads as 0x1234.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) { return ReadU16(p) | static_cast<uint32_t>(ReadU16(p + 2)) << 16; }

// A read-only view of a whole file.
class TMappedFile {
 public:
  explicit TMappedFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    // An empty file is left out because mmap rejects a zero length; data_ then stays null, as
    // after any other failure.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<const uint8_t*>(p);
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    // The mapping outlives the descriptor.
    close(fd);
  }
  ~TMappedFile() {
    if (data_) munmap(const_cast<uint8_t*>(data_), size_);
  }
  // A copy would unmap the same pages twice.
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  const uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

struct TLocated {
  std::size_t Offset = 0;  // of the block itself
  uint32_t Size = 0;
};

// A framed block is the begin marker, its length, the block, the end marker,
// and the block's root node spans exactly that length.
bool FramedAt(const TMappedFile& file, std::size_t marker, TLocated& found) {
  const std::size_t head = marker + kMarkerSize;
  if (head + 4 > file.size()) return false;
  const uint32_t size = ReadU32(file.data() + head);
  const std::size_t block = head + 4;
  // The root's own length field has 16 bits, so no larger block can be valid. With the marker at
  // 1000, the length is at 1016 and the block at 1020.
  if (size < kHeaderSize || size > 0xFFFF || block + size + kMarkerSize > file.size()) return false;
  static const auto kEnd = Unscramble(kScrambledEnd);
  if (!std::equal(kEnd.begin(), kEnd.end(), file.data() + block + size)) return false;
  if (ReadU16(file.data() + block) != size) return false;
  found = {block, size};
  return true;
}

bool Locate(const TMappedFile& file, uint32_t hint, TLocated& found) {
  if (!file.data()) return false;
  static const auto kBegin = Unscramble(kScrambledBegin);
  // The hint is the marker's offset plus one, leaving 0 to mean none. One that leads to no valid
  // frame falls back to the full search.
  if (hint > 0 && FramedAt(file, hint - 1, found)) return true;
  const std::boyer_moore_horspool_searcher searcher(kBegin.begin(), kBegin.end());
  const uint8_t* from = file.data();
  const uint8_t* last = file.data() + file.size();
  for (;;) {
    const uint8_t* hit = std::search(from, last, searcher);
    if (hit == last) return false;
    if (FramedAt(file, static_cast<std::size_t>(hit - file.data()), found)) return true;
    // Moves on by one byte only, so a marker overlapping the rejected hit is still found.
    from = hit + 1;
  }
}

struct TNode {
  const uint8_t* Start;
  uint16_t Length;
  uint16_t ValueLength;
  const char* Key;
  const uint8_t* Value;
  const uint8_t* Children;
  const uint8_t* End;
};

std::size_t AlignUp(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Reads the node at `at` inside [base, limit); false when it does not fit.
bool ReadNode(const uint8_t* base, const uint8_t* at, const uint8_t* limit, TNode& node) {
  if (at + kHeaderSize > limit) return false;
  node.Start = at;
  node.Length = ReadU16(at);
  node.ValueLength = ReadU16(at + 2);
  // The minimum length also guarantees that a walk over siblings advances.
  if (node.Length < kHeaderSize || at + node.Length > limit) return false;
  node.End = at + node.Length;
  const uint8_t* key = at + kHeaderSize;
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(key, 0, static_cast<std::size_t>(node.End - key)));
  if (!nul) return false;
  node.Key = reinterpret_cast<const char*>(key);
  // Padding counts from the block's start, not the node's. A node at 40 with the key "Translation"
  // has its value at 60 (40 + 6 + 12 = 58, rounded up).
  node.Value = base + AlignUp(static_cast<std::size_t>(nul + 1 - base));
  if (node.Value + node.ValueLength > node.End) return false;
  node.Children = base + AlignUp(static_cast<std::size_t>(node.Value + node.ValueLength - base));
  return true;
}

}  // namespace

uint32_t GetFileVersionInfoSize(const char* path, uint32_t* handle) {
  if (handle) *handle = 0;
  if (!path) return 0;
  TMappedFile file(path);
  TLocated found;
  if (!Locate(file, 0, found)) return 0;
  // Turns the block's offset back into the marker's, plus one: 1020 gives 1001.
  if (handle) *handle = static_cast<uint32_t>(std::min<std::size_t>(found.Offset - 4 - kMarkerSize + 1, UINT32_MAX));
  return found.Size;
}

bool GetFileVersionInfo(const char* path, uint32_t handle, uint32_t size, void* data) {
  if (!path || !data) return false;
  TMappedFile file(path);
  TLocated found;
  if (!Locate(file, handle, found)) return false;
  std::memcpy(data, file.data() + found.Offset, std::min(size, found.Size));
  // A short buffer still receives the first bytes, but the call reports failure.
  return size >= found.Size;
}

bool VerQueryValue(const void* block, const char* sub_block, void** buffer, unsigned* length) {
  if (!block || !sub_block || !buffer) return false;
  const auto* base = static_cast<const uint8_t*>(block);
  TNode node;
  // The limit comes from the block's own length field, so the buffer must hold the whole block.
  if (!ReadNode(base, base, base + ReadU16(base), node)) return false;
  std::string_view path(sub_block);
  while (!path.empty()) {
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    if (path.empty()) break;
    const std::string_view name = path.substr(0, path.find('\\'));
    path.remove_prefix(name.size());
    bool matched = false;
    TNode child;
    // Without children this may start at or past End, and the loop does not run.
    for (const uint8_t* at = node.Children; at < node.End;
         at = base + AlignUp(static_cast<std::size_t>(child.End - base))) {
      if (!ReadNode(base, at, node.End, child)) return false;
      // The name is not NUL-terminated where its component ends, hence the length comparison
      // first.
      if (std::strlen(child.Key) == name.size() && strncasecmp(child.Key, name.data(), name.size()) == 0) {
        matched = true;
        break;
      }
    }
    if (!matched) return false;
    node = child;
  }
  *buffer = const_cast<uint8_t*>(node.Value);
  if (length) *length = node.ValueLength;
  return true;
}
