/*
 * Carves one block into pieces chained by offset, not address, so the chain holds even if a later
 * lock returns another base. Create obtains the block, the first Lock writes it as one free piece,
 * and Alloc then cuts pieces from the top of a free one, which keeps the chain in offset order.
 * Mark copies the headers and GiveBack writes them back, undoing the carves in between.
 */
#include "data/record_pool.h"

#include <cstdlib>
#include <cstring>
#include <limits>

TRecordPool RecordPool;

namespace {

void* CallocBlock(std::size_t bytes) { return std::calloc(1, bytes); }
void* LockInPlace(void* memory) { return memory; }
void UnlockInPlace(void*) {}
void FreeBlock(void* memory) { std::free(memory); }

constexpr TPoolPlatform kHeapPlatform{CallocBlock, LockInPlace, UnlockInPlace, FreeBlock};

int64_t PageOf(int64_t offset) { return offset / TRecordPool::kPage; }

}  // namespace

const TPoolPlatform& DefaultPoolPlatform() { return kHeapPlatform; }

// Release comes before platform_ changes, as the old block must go back through its own hooks.
// Only the address of `platform` is kept, so it must outlive the block. A request of 100 obtains
// 96 + 64 = 160 bytes.
void TRecordPool::Create(uint32_t request, const TPoolPlatform& platform) {
  if (Memory != nullptr) Release();
  platform_ = &platform;
  Base = nullptr;
  FirstBlock = LastBlock = Cursor = Rover = -1;
  const uint64_t size = uint64_t{request} - request % 32 + 64;
  // Offsets are signed 32-bit: a larger block could not be addressed.
  PoolSize = size <= uint64_t{std::numeric_limits<int32_t>::max()} ? static_cast<uint32_t>(size) : 0;
  Memory = PoolSize != 0 ? platform.Obtain(PoolSize) : nullptr;
  State = Memory != nullptr ? PoolFresh : PoolNoMemory;
}

int16_t TRecordPool::Lock() {
  if ((State != PoolFresh && State != PoolUnlocked) || Memory == nullptr) return 0;
  void* address = platform_->Lock(Memory);
  if (address == nullptr) return 0;
  Base = static_cast<unsigned char*>(address);
  if (State == PoolFresh) {
    const auto size = static_cast<int32_t>(PoolSize);
    Put(0, TPoolBlock{-1, -1, size - kHeader, kHeader, size - 1, 0});
    FirstBlock = LastBlock = Rover = 0;
  }
  State = PoolLocked;
  return 1;
}

int16_t TRecordPool::Unlock() {
  if (State != PoolLocked) return 0;
  platform_->Unlock(Memory);
  Base = nullptr;
  State = PoolUnlocked;
  return 1;
}

void TRecordPool::Release() {
  if (State == PoolLocked) platform_->Unlock(Memory);
  if (Memory != nullptr) platform_->Free(Memory);
  Memory = nullptr;
  Base = nullptr;
  State = PoolReleased;
}

void* TRecordPool::At(int32_t offset) const {
  if (Base == nullptr || offset < 0 || static_cast<uint32_t>(offset) >= PoolSize) return nullptr;
  return Base + offset;
}

TPoolBlock TRecordPool::Block(int32_t offset) const {
  TPoolBlock block;
  std::memcpy(&block, Base + offset, sizeof block);
  return block;
}

void TRecordPool::Put(int32_t offset, const TPoolBlock& block) { std::memcpy(Base + offset, &block, sizeof block); }

void TRecordPool::LinkAfter(int32_t after, int32_t offset, TPoolBlock block) {
  TPoolBlock prev = Block(after);
  block.PrevBlock = after;
  block.NextBlock = prev.NextBlock;
  if (prev.NextBlock != -1) {
    TPoolBlock next = Block(prev.NextBlock);
    next.PrevBlock = offset;
    Put(prev.NextBlock, next);
  } else {
    LastBlock = offset;
  }
  prev.NextBlock = offset;
  Put(after, prev);
  Put(offset, block);
}

int32_t TRecordPool::Alloc(uint32_t bytes) {
  if (State != PoolLocked) return -1;
  // Adds 1 to 4 bytes: 180 becomes 184, 0 becomes 4. The sum is 64-bit so that a huge request
  // cannot wrap past the size check.
  const int64_t data = int64_t{bytes} - bytes % 4 + 4;
  if (data + kHeader > int64_t{PoolSize}) return -1;

  // The search starts at Rover and follows PrevBlock only, so free pieces at higher offsets are
  // not tried.
  Cursor = Rover;
  for (;;) {
    if (Cursor == -1) return -1;
    TPoolBlock free_piece = Block(Cursor);
    while (free_piece.InUse != 0) {
      Cursor = free_piece.PrevBlock;
      if (Cursor == -1) return -1;
      free_piece = Block(Cursor);
    }
    int32_t d = static_cast<int32_t>(data);
    int32_t need = d + kHeader;
    if (free_piece.DataSize < need) {
      Cursor = free_piece.PrevBlock;
      continue;
    }
    const int32_t end = free_piece.BlockEnd;
    int32_t offset = end - need + 1;
    // Bytes of the piece that lie above the page line the new piece would
    // cross; zero when it crosses none or is exempt from the rule.
    int32_t above = 0;
    if (need < static_cast<int32_t>(kPage) && PageOf(offset) != PageOf(end)) {
      above = static_cast<int32_t>(end % kPage) + 1;
    }
    // Moving the piece below the line must not carve into the free piece's
    // own header: then this piece cannot hold the request.
    if (free_piece.DataSize < need + above) {
      Cursor = free_piece.PrevBlock;
      continue;
    }

    const int32_t from = Cursor;
    Rover = from;
    int32_t piece_end = end;
    // A tail this long becomes a free piece of its own, where the next search starts. For 180
    // bytes and an end of 65599, need is 206 and above is 64: the tail starts at 65536 and the new
    // piece fills 65330 to 65535.
    if (above >= 55) {
      const int32_t page_start = end - above + 1;
      LinkAfter(from, page_start, TPoolBlock{-1, -1, above - kHeader, page_start + kHeader, end, 0});
      TPoolBlock shrunk = Block(from);
      shrunk.BlockEnd -= above;
      shrunk.DataSize -= above;
      Put(from, shrunk);
      piece_end = shrunk.BlockEnd;
      offset -= above;
      Rover = page_start;
    } else if (above > 0) {
      // A shorter tail joins the new piece as slack. With an end of 65575, above is 40: data
      // starts at 65352, so its 184 bytes still end at 65535.
      d += above;
      need += above;
      offset -= above;
    }
    LinkAfter(from, offset, TPoolBlock{-1, -1, d, offset + kHeader, piece_end, 1});
    // Read again because LinkAfter changed this header's NextBlock; writing free_piece back would
    // unlink the new piece.
    TPoolBlock shrunk = Block(from);
    shrunk.BlockEnd -= need;
    shrunk.DataSize -= need;
    Put(from, shrunk);
    return offset + kHeader;
  }
}

TPoolMark TRecordPool::Mark() const {
  TPoolMark mark;
  mark.FirstBlock = FirstBlock;
  mark.LastBlock = LastBlock;
  mark.Rover = Rover;
  if (Base == nullptr) return mark;
  for (int32_t at = FirstBlock; at != -1;) {
    const TPoolBlock block = Block(at);
    mark.Pieces.emplace_back(at, block);
    at = block.NextBlock;
  }
  return mark;
}

// Restoring the marked headers is enough: later carves lay inside pieces then free and drop out of
// the chain. Data bytes are not cleared, and a mark taken while not locked changes nothing.
void TRecordPool::GiveBack(const TPoolMark& mark) {
  if (State != PoolLocked || mark.Pieces.empty()) return;
  for (const auto& [offset, block] : mark.Pieces) Put(offset, block);
  FirstBlock = mark.FirstBlock;
  LastBlock = mark.LastBlock;
  Rover = mark.Rover;
  Cursor = -1;
}
