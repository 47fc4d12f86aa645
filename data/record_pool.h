// The one block of memory from which the catalog's storage is carved: the
// name table and every record. Pieces are cut from the top of a free piece
// and never given back one by one; the whole block goes back with Release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

enum TPoolState : int16_t {
  PoolNotCreated = -2,  // before Create: no block, every call refuses
  PoolNoMemory = -1,
  PoolFresh = 0,
  PoolLocked = 1,
  PoolUnlocked = 2,
  PoolReleased = 3,
};

// The header at the start of every piece, stored unaligned inside the block.
#pragma pack(push, 1)
struct TPoolBlock {
  int32_t NextBlock;
  int32_t PrevBlock;
  int32_t DataSize;
  int32_t DataStart;
  int32_t BlockEnd;
  int16_t InUse;
};
#pragma pack(pop)
static_assert(sizeof(TPoolBlock) == 22);

// Where the block comes from. The default obtains it zero-filled with calloc;
// tests substitute hooks that refuse to obtain or to lock it.
struct TPoolPlatform {
  void* (*Obtain)(std::size_t bytes);  // zero-filled block, or null
  void* (*Lock)(void* memory);         // its address, or null when the lock fails
  void (*Unlock)(void* memory);
  void (*Free)(void* memory);
};
const TPoolPlatform& DefaultPoolPlatform();

// What a load attempt took, so that a failed attempt can give all of it back.
struct TPoolMark {
  int32_t FirstBlock = -1;
  int32_t LastBlock = -1;
  int32_t Rover = -1;
  std::vector<std::pair<int32_t, TPoolBlock>> Pieces;  // offset and header of each piece
};

class TRecordPool {
 public:
  static constexpr int32_t kHeader = sizeof(TPoolBlock);
  static constexpr uint32_t kPage = 65536;

  TRecordPool() = default;
  TRecordPool(const TRecordPool&) = delete;
  TRecordPool& operator=(const TRecordPool&) = delete;
  // Does not give the block back: only Release does.
  ~TRecordPool() = default;

  // Obtains a block of the request rounded down to 32 bytes, plus 64. A pool
  // that already holds a block releases it first.
  void Create(uint32_t request, const TPoolPlatform& platform = DefaultPoolPlatform());
  int16_t Lock();
  int16_t Unlock();
  // Offset of the new piece's data, or -1.
  int32_t Alloc(uint32_t bytes);
  void Release();

  // Address of an offset handed out by Alloc; null unless locked.
  void* At(int32_t offset) const;
  // Header of the piece at `offset`; the block must be locked.
  TPoolBlock Block(int32_t offset) const;

  TPoolMark Mark() const;
  // Restores the pieces as they were at `mark`: everything carved since is
  // free again. Only while locked, with a mark of this block.
  void GiveBack(const TPoolMark& mark);

  int16_t State = PoolNotCreated;
  void* Memory = nullptr;
  unsigned char* Base = nullptr;
  uint32_t PoolSize = 0;
  int32_t FirstBlock = -1;
  int32_t LastBlock = -1;
  int32_t Cursor = -1;
  int32_t Rover = -1;

 private:
  void Put(int32_t offset, const TPoolBlock& block);
  void LinkAfter(int32_t after, int32_t offset, TPoolBlock block);

  const TPoolPlatform* platform_ = nullptr;
};

extern TRecordPool RecordPool;
