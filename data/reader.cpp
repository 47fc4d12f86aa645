#include "data/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/file_messages.h"
#include "base/sjis.h"
#include "data/catalog.h"
#include "data/record_pool.h"
#include "selection/selection_ring.h"

namespace {

const SjisText kCannotRead(kCannotReadFileText);
const SjisText kMalformed("武装データファイルの形式が不正です");
const SjisText kTooMany("武装データが400件を超えています。最初の400件だけを読み込みました。");
const SjisText kNoMemory("武装データを読み込むためのメモリが足りません。");
// Weapons whose induced-explosion rate counts per round.
const SjisText kPerRoundMarks[] = {SjisText("Ｍ"), SjisText("Ｇ"), SjisText("Ｒ")};

constexpr uint16_t kHandCode = 0x8EE8;      // 手
constexpr uint16_t kArmCode = 0x9872;       // 腕
constexpr uint16_t kShoulderCode = 0x8CA8;  // 肩
constexpr uint32_t kNameTableBytes = kMaxWeapons * kNameSlot;

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

enum class ReadResult { Full, Short, Error };

// The file's records one after the other, read through a buffer that holds
// a whole catalog and one record more: one read for the file, not one per
// record.
class TRecordReader {
 public:
  explicit TRecordReader(int fd) : fd_(fd) {}

  ReadResult Next(unsigned char* record) {
    std::size_t got = 0;
    while (got < kRecordSize) {
      if (at_ == end_) {
        const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n == 0) return ReadResult::Short;
        if (n < 0) {
          if (errno == EINTR) continue;
          return ReadResult::Error;
        }
        at_ = 0;
        end_ = static_cast<std::size_t>(n);
      }
      const std::size_t take = std::min(kRecordSize - got, end_ - at_);
      std::memcpy(record + got, buffer_ + at_, take);
      got += take;
      at_ += take;
    }
    return ReadResult::Full;
  }

 private:
  int fd_;
  unsigned char buffer_[(kMaxWeapons + 1) * kRecordSize];
  std::size_t at_ = 0, end_ = 0;
};

std::string CannotReadMessage(const std::string& path) {
  std::string text = kCannotRead.str();
  const auto at = text.find("%s");
  // A character of the path that Shift-JIS cannot hold shows as '?'.
  if (at != std::string::npos) text.replace(at, 2, EncodeSjisReplacing(path));
  return text;
}

// Ends a blank-padded text at its first half-width blank.
template <std::size_t N>
void CutAtBlank(char (&field)[N]) {
  if (void* blank = std::memchr(field, ' ', N)) *static_cast<char*>(blank) = '\0';
}

// The place code 0..4, or -1 when the record's place makes the file malformed.
int PlaceCode(const TWeaponRecord& record) {
  const auto code = static_cast<uint16_t>(record.Place[0] << 8 | record.Place[1]);
  switch (code) {
    case kShoulderCode:
      return kPlaceShoulder;
    case kArmCode:
      return kPlaceArm;
    case kHandCode:
      return record.HandKind[0] <= kPlaceBothHands ? record.HandKind[0] : -1;
    default:
      return -1;
  }
}

// Appends each attribute character not yet known; the alphabet keeps the
// first 64. A lone trailing byte is not a two-byte character and would put
// every later entry out of step, so it is not offered.
void CollectAttributes(std::string_view attribute, std::string& alphabet) {
  for (std::size_t j = 0; j + 1 < attribute.size(); j += 2) {
    const std::string_view character = attribute.substr(j, 2);
    if (alphabet.size() >= kMaxAttrChars * 2) return;
    if (!SjisFind(alphabet, character)) alphabet.append(character);
  }
}

void ApplyInduction(TWeaponRecord& record) {
  const std::string_view attribute = FieldText(record.Attribute);
  for (const SjisText& mark : kPerRoundMarks) {
    if (SjisFind(attribute, mark)) {
      record.Induction = static_cast<int16_t>(record.Induction * record.Rounds);
      return;
    }
  }
}

struct Staging {
  TWeaponRecord* table[kMaxWeapons] = {};
  char (*names)[kNameSlot] = nullptr;
  std::string alphabet;
  char (*file_records)[kRecordSize] = nullptr;  // the records as read
  int16_t count = 0;
};

void Commit(const Staging& staged) {
  std::memcpy(WeaponTable, staged.table, sizeof WeaponTable);
  WeaponCount = staged.count;
  NameTable = staged.names;
  std::memset(AttrAlphabet, 0, sizeof AttrAlphabet);
  std::memcpy(AttrAlphabet, staged.alphabet.data(), staged.alphabet.size());
  FileRecords = staged.file_records;
  for (int16_t i = 0; i < staged.count; ++i) SelectionRing.AllRecords[i] = i;
  SelectionRing.AllCount = staged.count;
  SelectionRing.Start();
}

LoadOutcome Failed(LoadStatus status, std::string message, const std::string& path) {
  LoadOutcome outcome;
  outcome.status = status;
  outcome.message = std::move(message);
  outcome.file_name = path;
  return outcome;
}

// Reads every record into pool storage; the catalog tables are untouched.
LoadOutcome ReadInto(int fd, const std::string& path, Staging& staged) {
  const int32_t names = RecordPool.Alloc(kNameTableBytes);
  if (names == -1) return Failed(LoadStatus::OutOfMemory, kNoMemory.str(), path);
  staged.names = static_cast<char(*)[kNameSlot]>(RecordPool.At(names));

  LoadOutcome outcome;
  outcome.file_name = path;
  TWeaponRecord record;
  auto* buffer = reinterpret_cast<unsigned char*>(&record);
  TRecordReader records(fd);
  for (;;) {
    const ReadResult read = records.Next(buffer);
    if (read == ReadResult::Error) return Failed(LoadStatus::CannotRead, CannotReadMessage(path), path);
    if (read == ReadResult::Short) break;
    if (staged.count == kMaxWeapons) {
      outcome.notice = kTooMany.str();
      break;
    }
    const int16_t i = staged.count;
    std::memcpy(staged.file_records[i], buffer, kRecordSize);
    record.Number = static_cast<int16_t>(i + 1);
    const int place = PlaceCode(record);
    if (place < 0) return Failed(LoadStatus::Malformed, kMalformed.str(), path);
    record.Place[0] = static_cast<unsigned char>(place);

    CutAtBlank(record.Name);
    const std::string_view name = FieldText(record.Name);
    std::memcpy(staged.names[i], name.data(), name.size());
    staged.names[i][name.size()] = '\0';

    CutAtBlank(record.Attribute);
    CollectAttributes(FieldText(record.Attribute), staged.alphabet);
    CutAtBlank(record.Comment);
    ApplyInduction(record);

    const int32_t stored = RecordPool.Alloc(kRecordSize);
    if (stored == -1) return Failed(LoadStatus::OutOfMemory, kNoMemory.str(), path);
    auto* slot = static_cast<TWeaponRecord*>(RecordPool.At(stored));
    std::memcpy(slot, &record, kRecordSize);
    staged.table[i] = slot;
    staged.count = static_cast<int16_t>(i + 1);
  }
  outcome.status = LoadStatus::Loaded;
  outcome.count = staged.count;
  return outcome;
}

}  // namespace

LoadOutcome ReadWeaponFile(const std::string& path) {
  // Non-blocking, so that a FIFO or a device is turned away instead of
  // waiting for a writer.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Failed(LoadStatus::CannotRead, CannotReadMessage(path), path);
  }
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags != -1) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

  // A failed attempt gives back all it took, so that it never leaves too
  // little room for a later good load.
  const TPoolMark before = RecordPool.Mark();
  Staging staged;
  // Two fixed stores, so a load that fails leaves the committed records whole.
  static char file_records[2][kMaxWeapons][kRecordSize];
  staged.file_records = file_records[FileRecords == file_records[0] ? 1 : 0];
  LoadOutcome outcome = ReadInto(file.get(), path, staged);
  if (outcome.ok()) {
    Commit(staged);
  } else {
    RecordPool.GiveBack(before);
  }
  return outcome;
}
