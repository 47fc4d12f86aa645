/*
 * Checks an allocator that hands out pieces of one memory block as byte offsets, with -1 when it
 * cannot. Create sizes the block, the first Lock gives it a base address and lays out one free
 * piece, and Alloc then carves from the top of a free piece, putting a 22-byte header before the
 * data. Headers are linked in address order, and Rover is where the next search starts. Data
 * shorter than 64 KB is kept from crossing offset 65536. Mark and GiveBack return the pieces to an
 * earlier state.
 */
#include "data/record_pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Gives a pool of 106432 bytes, which holds a table of 12800 bytes and 400 records of 180, with
// 11130 bytes to spare.
constexpr uint32_t kRequest = 106384;
constexpr int32_t kHeader = 22;

// A pool that gives its block back when the test ends, pass or fail.
struct Pool : TRecordPool {
  explicit Pool(uint32_t request = kRequest, const TPoolPlatform& platform = DefaultPoolPlatform()) {
    Create(request, platform);
  }
  // This may follow a Release made by the test itself; the block is still freed only once.
  ~Pool() { Release(); }
};

// The piece whose data starts at `data`.
TPoolBlock PieceOf(const TRecordPool& pool, int32_t data) { return pool.Block(data - kHeader); }
// Size of the whole piece, header included. BlockEnd is the last byte, not the one after it, hence
// the + 1: a piece with 184 data bytes gives 206.
int32_t PieceBytes(const TPoolBlock& b) { return b.BlockEnd - (b.DataStart - kHeader) + 1; }

// The chain from FirstBlock is linked both ways, in address order, with
// consistent sizes, and covers the whole block without gaps.
void ExpectChainCoversBlock(const TRecordPool& pool) {
  int32_t expected_start = 0;
  int32_t prev = -1;
  for (int32_t at = pool.FirstBlock; at != -1;) {
    const TPoolBlock b = pool.Block(at);
    // A fatal failure leaves only this function; the calling test carries on.
    ASSERT_EQ(at, expected_start);
    EXPECT_EQ(b.PrevBlock, prev);
    EXPECT_EQ(b.DataStart, at + kHeader);
    EXPECT_EQ(b.DataSize, b.BlockEnd - b.DataStart + 1);
    expected_start = b.BlockEnd + 1;
    prev = at;
    at = b.NextBlock;
  }
  EXPECT_EQ(pool.LastBlock, prev);
  EXPECT_EQ(expected_start, static_cast<int32_t>(pool.PoolSize));
}

// 106384 goes down to 106368, and 64 more make 106432. 31 goes down to 0, so only the 64 remain.
TEST(RecordPool, SizeIsRoundedDownTo32Plus64) {
  const struct {
    uint32_t Request, Size;
  } cases[] = {{106384, 106432}, {106368, 106432}, {106399, 106432}, {0, 64}, {31, 64}, {32, 96}};
  for (const auto& c : cases) {
    Pool pool(c.Request);
    EXPECT_EQ(pool.PoolSize, c.Size) << c.Request;
    EXPECT_EQ(pool.State, PoolFresh);
  }
}

TEST(RecordPool, FirstLockLaysOutOneFreePiece) {
  Pool pool;
  // Create only obtains the memory. There is no base address and no piece before the first Lock.
  EXPECT_EQ(pool.Base, nullptr);
  EXPECT_EQ(pool.FirstBlock, -1);
  ASSERT_EQ(pool.Lock(), 1);
  EXPECT_EQ(pool.State, PoolLocked);
  const TPoolBlock first = pool.Block(0);
  EXPECT_EQ(first.NextBlock, -1);
  EXPECT_EQ(first.PrevBlock, -1);
  EXPECT_EQ(first.DataStart, 22);
  EXPECT_EQ(first.BlockEnd, 106431);
  EXPECT_EQ(first.DataSize, 106410);
  EXPECT_EQ(first.InUse, 0);
  EXPECT_EQ(pool.FirstBlock, 0);
  EXPECT_EQ(pool.LastBlock, 0);
  EXPECT_EQ(pool.Rover, 0);
  // The data area is zero-filled.
  for (int32_t i = 22; i < 106432; ++i) ASSERT_EQ(pool.Base[i], 0) << i;
}

// At least one byte is added, then as many as it takes to reach a multiple of 4: 183 becomes 184,
// but 184 becomes 188. With the header a 180-byte record takes 206.
TEST(RecordPool, RequestsGrowByOneToFourBytesAndAHeader) {
  const struct {
    uint32_t Bytes;
    int32_t Data, Piece;
  } cases[] = {{180, 184, 206}, {183, 184, 206}, {184, 188, 210}, {181, 184, 206}, {12800, 12804, 12826}, {0, 4, 26}};
  for (const auto& c : cases) {
    Pool pool;
    pool.Lock();
    const int32_t data = pool.Alloc(c.Bytes);
    ASSERT_NE(data, -1);
    const TPoolBlock piece = PieceOf(pool, data);
    EXPECT_EQ(piece.DataSize, c.Data) << c.Bytes;
    EXPECT_EQ(PieceBytes(piece), c.Piece) << c.Bytes;
    EXPECT_EQ(piece.InUse, 1);
    EXPECT_EQ(piece.BlockEnd, 106431) << "carved from the top";
    EXPECT_EQ(pool.Block(0).DataSize, 106410 - c.Piece);
    ExpectChainCoversBlock(pool);
  }
}

TEST(RecordPool, AFullLoadKeepsEveryRecordOffThe64KLine) {
  Pool pool;
  pool.Lock();
  EXPECT_EQ(pool.Alloc(12800), 93628);
  std::vector<int32_t> records;
  for (int i = 0; i < 400; ++i) records.push_back(pool.Alloc(180));
  for (int i = 0; i < 400; ++i) {
    ASSERT_NE(records[i], -1) << i;
    // The first and the last of the 184 data bytes have to lie in the same 65536-byte page.
    EXPECT_EQ(records[i] / 65536, (records[i] + 183) / 65536) << "record " << i + 1;
  }
  EXPECT_EQ(records[0], 93628 - 206);
  EXPECT_EQ(records[135], 93628 - 136 * 206);
  // The 137th would cross with 54 bytes above the line: it grows by them.
  EXPECT_EQ(records[136], 65352);
  // 206 bytes plus the 54. The extra bytes lie behind the data the record asked for, from 65536 to
  // 65589.
  EXPECT_EQ(PieceBytes(PieceOf(pool, records[136])), 260);
  EXPECT_EQ(PieceOf(pool, records[136]).BlockEnd, 65589);
  EXPECT_EQ(records[137], 65352 - 22 - 206 + 22);
  EXPECT_EQ(pool.Block(0).DataSize, 11130);
  EXPECT_EQ(pool.Rover, 0);
  ExpectChainCoversBlock(pool);
}

TEST(RecordPool, FiftyFiveBytesAboveTheLineStayAFreePieceThere) {
  Pool pool;
  pool.Lock();
  ASSERT_EQ(pool.Alloc(12800), 93628);
  // Leaves the free piece ending at 65599: 64 bytes above the line.
  const int32_t big = pool.Alloc(27980);
  ASSERT_EQ(big - kHeader, 65600);
  const int32_t record = pool.Alloc(180);
  // Here 64 bytes lie above the line, enough for a free piece of their own with a header and 42
  // data bytes. The record therefore moves down to end at 65535 and does not grow.
  EXPECT_EQ(record, 65536 - 206 + kHeader);
  EXPECT_EQ(PieceOf(pool, record).BlockEnd, 65535);
  const TPoolBlock rest = pool.Block(65536);
  EXPECT_EQ(rest.InUse, 0);
  EXPECT_EQ(rest.DataStart, 65558);
  EXPECT_EQ(rest.DataSize, 64 - 22);
  EXPECT_EQ(rest.BlockEnd, 65599);
  EXPECT_EQ(rest.PrevBlock, record - kHeader);
  EXPECT_EQ(rest.NextBlock, 65600);
  EXPECT_EQ(pool.Rover, 65536);
  EXPECT_EQ(pool.Block(0).BlockEnd, 65536 - 206 - 1);
  ExpectChainCoversBlock(pool);

  // The next search starts at that piece: a request it can hold goes there,
  // a larger one falls back to the piece below.
  EXPECT_EQ(pool.Alloc(16), 65536 + 22 + 22) << "the whole data area of that piece";
  // 16 bytes become 20, and with the header that is exactly the 42 available. The used-up free
  // piece stays in the chain with size 0.
  EXPECT_EQ(pool.Block(65536).DataSize, 0);
  const int32_t below = pool.Alloc(180);
  EXPECT_EQ(below, record - 206);
  ExpectChainCoversBlock(pool);
}

TEST(RecordPool, PiecesOf64KOrMoreIgnoreTheLine) {
  Pool pool(200000);
  pool.Lock();
  const int32_t end = static_cast<int32_t>(pool.PoolSize) - 1;
  // Data this long cannot fit between two page lines, so it stays at the top of the pool: it runs
  // from 130060 to 200063 and crosses 131072.
  const int32_t data = pool.Alloc(70000);
  EXPECT_EQ(data, end - (70004 + kHeader) + 1 + kHeader);
  EXPECT_EQ(PieceOf(pool, data).DataSize, 70004);
  ExpectChainCoversBlock(pool);
}

TEST(RecordPool, TwoNameTablesLeaveRoomFor392Records) {
  Pool pool;
  pool.Lock();
  ASSERT_NE(pool.Alloc(12800), -1);
  ASSERT_NE(pool.Alloc(12800), -1);
  // The two tables reach down to 80780. From there 74 records fill the 15244 bytes to 65536
  // exactly, so none has to grow, and 318 more fit below. That leaves 28 bytes, of which 6 are
  // data.
  for (int i = 0; i < 392; ++i) ASSERT_NE(pool.Alloc(180), -1) << "record " << i + 1;
  const TPoolBlock before = pool.Block(0);
  const int32_t rover = pool.Rover;
  EXPECT_EQ(pool.Alloc(180), -1);
  // A failed request changes nothing but Cursor.
  EXPECT_EQ(pool.Block(0).DataSize, before.DataSize);
  EXPECT_EQ(pool.Block(0).NextBlock, before.NextBlock);
  EXPECT_EQ(pool.Rover, rover);
  ExpectChainCoversBlock(pool);
}

TEST(RecordPool, RequestsTooLargeFail) {
  Pool pool;
  pool.Lock();
  // 106388 becomes 106392, or 106414 with a header, 4 more than the 106410 available. The largest
  // value would wrap round to a small one if it were rounded up in 32 bits.
  for (uint32_t bytes : {106388u, 200000u, 0xFFFFFFFFu}) EXPECT_EQ(pool.Alloc(bytes), -1) << bytes;
  EXPECT_EQ(pool.Block(0).DataSize, 106410);
  EXPECT_EQ(pool.Rover, 0);
  // A later, smaller request may still succeed: here one that takes the
  // free piece's whole data area (it is 64 KB or more, so no line rule).
  EXPECT_EQ(pool.Alloc(106384), 22 + 22);
  EXPECT_EQ(pool.Block(0).DataSize, 0);
  EXPECT_EQ(pool.Alloc(0), -1);
  ExpectChainCoversBlock(pool);
}

// A piece that must move below a page line may not reach into the header of
// the free piece it is cut from.
TEST(RecordPool, MovingBelowTheLineNeverCarvesIntoTheFreePieceHeader) {
  const struct {
    const char* What;
    uint32_t Request;  // the block ends `above` bytes past 65536
    uint32_t TooBig, Fits;
  } cases[] = {{"128 bytes above: split", 65600, 65500, 65400}, {"32 bytes above: grow", 65504, 65500, 65400}};
  for (const auto& c : cases) {
    Pool pool(c.Request);
    pool.Lock();
    const TPoolBlock first = pool.Block(0);
    // 65500 needs a piece of 65526 bytes. Ending at 65535 it would start at 10, inside the header
    // at offset 0. 65400 needs 65426 and starts at 110.
    EXPECT_EQ(pool.Alloc(c.TooBig), -1) << c.What;
    EXPECT_EQ(pool.Block(0).DataSize, first.DataSize) << c.What;
    EXPECT_EQ(pool.Block(0).NextBlock, -1) << c.What;
    const int32_t data = pool.Alloc(c.Fits);
    ASSERT_NE(data, -1) << c.What;
    EXPECT_GE(data - kHeader, kHeader) << c.What;
    EXPECT_LE(data + 65404 - 1, 65535) << c.What;
    ExpectChainCoversBlock(pool);
  }
}

TEST(RecordPool, LifeStatesAllowOnlyTheirCalls) {
  TRecordPool never_created;
  EXPECT_EQ(never_created.Lock(), 0);
  EXPECT_EQ(never_created.Alloc(4), -1);

  Pool pool;
  EXPECT_EQ(pool.Alloc(180), -1) << "before Lock";
  EXPECT_EQ(pool.Unlock(), 0) << "fresh";
  ASSERT_EQ(pool.Lock(), 1);
  EXPECT_EQ(pool.Lock(), 0) << "second Lock without Unlock";
  const int32_t first = pool.Alloc(180);
  ASSERT_NE(first, -1);
  std::memcpy(pool.At(first), "kept", 5);

  ASSERT_EQ(pool.Unlock(), 1);
  EXPECT_EQ(pool.State, PoolUnlocked);
  EXPECT_EQ(pool.Base, nullptr);
  // Offsets outlive an Unlock, addresses do not, so a piece has to be looked up with At again
  // after the next Lock.
  EXPECT_EQ(pool.At(first), nullptr);
  EXPECT_EQ(pool.Alloc(180), -1) << "unlocked";
  EXPECT_EQ(pool.Unlock(), 0);

  ASSERT_EQ(pool.Lock(), 1);
  EXPECT_STREQ(static_cast<const char*>(pool.At(first)), "kept") << "pieces keep their meaning";
  EXPECT_EQ(pool.Alloc(180), first - 206) << "no new layout";

  pool.Release();
  EXPECT_EQ(pool.State, PoolReleased);
  EXPECT_EQ(pool.Memory, nullptr);
  EXPECT_EQ(pool.Base, nullptr);
  EXPECT_EQ(pool.Lock(), 0);
  EXPECT_EQ(pool.Alloc(180), -1) << "after Release";
}

// Platform hooks that refuse on request.
bool RefuseObtain = false;
bool RefuseLock = false;
int Frees = 0;
void* ObtainUnlessRefused(std::size_t bytes) { return RefuseObtain ? nullptr : std::calloc(1, bytes); }
void* LockUnlessRefused(void* memory) { return RefuseLock ? nullptr : memory; }
void NoUnlock(void*) {}
void CountedFree(void* memory) {
  ++Frees;
  std::free(memory);
}
// The hooks are plain functions, so their flags and counter are globals shared by the tests using
// this platform. A flag left set would make the next test's Create or Lock fail too.
constexpr TPoolPlatform kRefusing{ObtainUnlessRefused, LockUnlessRefused, NoUnlock, CountedFree};

TEST(RecordPool, PlatformRefusals) {
  RefuseObtain = true;
  {
    Pool pool(kRequest, kRefusing);
    EXPECT_EQ(pool.State, PoolNoMemory);
    EXPECT_EQ(pool.Memory, nullptr);
    EXPECT_EQ(pool.Lock(), 0);
    EXPECT_EQ(pool.Alloc(180), -1);
  }
  RefuseObtain = false;
  RefuseLock = true;
  Frees = 0;
  {
    Pool pool(kRequest, kRefusing);
    EXPECT_EQ(pool.Lock(), 0);
    EXPECT_EQ(pool.State, PoolFresh) << "a failed lock changes no state";
    EXPECT_EQ(pool.Base, nullptr);
    // The refused lock left the pool fresh, so the same pool can be locked and laid out once the
    // platform agrees.
    RefuseLock = false;
    ASSERT_EQ(pool.Lock(), 1);
    EXPECT_EQ(pool.Block(0).DataSize, 106410);
    pool.Release();
    EXPECT_EQ(Frees, 1);
  }
  EXPECT_EQ(Frees, 1) << "Release gives the block back once";
}

TEST(RecordPool, CreatingAgainGivesTheOldBlockBack) {
  Frees = 0;
  TRecordPool pool;
  pool.Create(kRequest, kRefusing);
  pool.Lock();
  pool.Alloc(180);
  // 1000 goes down to 992, and 64 more make 1056. The new block has no pieces before its own Lock,
  // hence the Rover of -1.
  pool.Create(1000, kRefusing);
  EXPECT_EQ(Frees, 1);
  EXPECT_EQ(pool.State, PoolFresh);
  EXPECT_EQ(pool.PoolSize, 1056u);
  EXPECT_EQ(pool.Rover, -1);
  // Released by hand because this is not a Pool.
  pool.Release();
}

TEST(RecordPool, GiveBackRestoresThePiecesOfTheMark) {
  Pool pool;
  pool.Lock();
  ASSERT_NE(pool.Alloc(12800), -1);
  ASSERT_NE(pool.Alloc(27980), -1);
  // The free piece now ends at 65599, so the next record splits off a piece at 65536. Giving back
  // has to undo that split as well as the records.
  const TPoolMark mark = pool.Mark();
  const int32_t first_after_mark = pool.Alloc(180);
  for (int i = 0; i < 50; ++i) ASSERT_NE(pool.Alloc(180), -1);
  ASSERT_EQ(pool.Block(65536).DataSize, 42) << "a page-line split happened after the mark";

  pool.GiveBack(mark);
  const TPoolMark now = pool.Mark();
  ASSERT_EQ(now.Pieces.size(), mark.Pieces.size());
  for (std::size_t i = 0; i < now.Pieces.size(); ++i) {
    EXPECT_EQ(now.Pieces[i].first, mark.Pieces[i].first);
    EXPECT_EQ(std::memcmp(&now.Pieces[i].second, &mark.Pieces[i].second, sizeof(TPoolBlock)), 0);
  }
  // Rover decides where the next search starts, so it has to return together with the pieces.
  EXPECT_EQ(pool.Rover, mark.Rover);
  EXPECT_EQ(pool.LastBlock, mark.LastBlock);
  ExpectChainCoversBlock(pool);
  EXPECT_EQ(pool.Alloc(180), first_after_mark) << "the same storage is handed out again";
}

}  // namespace
