#include "data/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/file_messages.h"
#include "base/sjis.h"
#include "data/catalog.h"
#include "data/record_pool.h"
#include "selection/selection_ring.h"

namespace {

const TSjisText kCannotRead(kCannotReadFileText);
const TSjisText kMalformed("武装データファイルの形式が不正です");
const TSjisText kTooMany("武装データが400件を超えています。最初の400件だけを読み込みました。");
const TSjisText kNoMemory("武装データを読み込むためのメモリが足りません。");
// Weapons whose induced-explosion rate counts per round.
const TSjisText kPerRoundMarks[] = {TSjisText("Ｍ"), TSjisText("Ｇ"), TSjisText("Ｒ")};

constexpr uint16_t kHandCode = 0x8EE8;      // 手
constexpr uint16_t kArmCode = 0x9872;       // 腕
constexpr uint16_t kShoulderCode = 0x8CA8;  // 肩
constexpr uint32_t kNameTableBytes = kMaxWeapons * kNameSlot;

class TFileHandle {
 public:
  explicit TFileHandle(int fd) : fd_(fd) {}
  ~TFileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Fills `buffer` as far as the file goes: the bytes read, or -1 when a
// read fails.
ssize_t ReadUpTo(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return static_cast<ssize_t>(got);
}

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
int FilePlaceCode(const TWeaponRecord& record) {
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
  for (const TSjisText& mark : kPerRoundMarks) {
    if (SjisFind(attribute, mark)) {
      record.Induction = static_cast<int16_t>(record.Induction * record.Rounds);
      return;
    }
  }
}

// Takes a file's records one at a time under the load's rules, so a file
// and bytes in memory read alike.
class TCatalogBuilder {
 public:
  explicit TCatalogBuilder(const std::string& file_name) { catalog_.Outcome.FileName = file_name; }

  // False when the catalog is full (the record is not taken) or the record
  // makes the file malformed (the outcome says so).
  bool Take(const unsigned char* bytes) {
    if (catalog_.Count() == kMaxWeapons) {
      catalog_.Outcome.Notice = kTooMany.str();
      return false;
    }
    TWeaponRecord record;
    std::memcpy(&record, bytes, kRecordSize);
    if (!FixUpRecord(record, catalog_.Count())) {
      Fail(TLoadStatus::Malformed, kMalformed.str());
      return false;
    }
    CollectAttributes(FieldText(record.Attribute), catalog_.Alphabet);
    catalog_.FileBytes.append(reinterpret_cast<const char*>(bytes), kRecordSize);
    catalog_.Records.push_back(record);
    return true;
  }

  void Fail(TLoadStatus status, std::string message) {
    const std::string name = catalog_.Outcome.FileName;
    catalog_ = TCatalog{};
    catalog_.Outcome.Status = status;
    catalog_.Outcome.Message = std::move(message);
    catalog_.Outcome.FileName = name;
    failed_ = true;
  }

  TCatalog Finish() {
    if (!failed_) {
      catalog_.Outcome.Status = TLoadStatus::Loaded;
      catalog_.Outcome.Count = catalog_.Count();
    }
    return std::move(catalog_);
  }

 private:
  TCatalog catalog_;
  bool failed_ = false;
};

// The pool storage of the installed catalog starts where the pool stood
// before it was carved; a new install gives that storage back first.
struct TInstalled {
  TCatalog Catalog;
  TPoolMark Before;
  bool Any = false;
};
TInstalled Installed;

// Carves the name table and every record out of the pool and points the
// tables at them. False, with the tables untouched, when the pool is short.
bool Carve(const TCatalog& catalog) {
  const int32_t names_at = RecordPool.Alloc(kNameTableBytes);
  if (names_at == -1) return false;
  auto* names = static_cast<char(*)[kNameSlot]>(RecordPool.At(names_at));
  TWeaponRecord* table[kMaxWeapons] = {};
  for (int16_t i = 0; i < catalog.Count(); ++i) {
    const std::string_view name = FieldText(catalog.Records[i].Name);
    std::memcpy(names[i], name.data(), name.size());
    names[i][name.size()] = '\0';
    const int32_t stored = RecordPool.Alloc(kRecordSize);
    if (stored == -1) return false;
    table[i] = static_cast<TWeaponRecord*>(RecordPool.At(stored));
    std::memcpy(table[i], &catalog.Records[i], kRecordSize);
  }
  std::memcpy(WeaponTable, table, sizeof WeaponTable);
  WeaponCount = catalog.Count();
  NameTable = names;
  std::memset(AttrAlphabet, 0, sizeof AttrAlphabet);
  std::memcpy(AttrAlphabet, catalog.Alphabet.data(), catalog.Alphabet.size());
  FileRecords = reinterpret_cast<const char(*)[kRecordSize]>(catalog.FileBytes.data());
  return true;
}

void StartRing(int16_t count) {
  for (int16_t i = 0; i < count; ++i) SelectionRing.AllRecords[i] = i;
  SelectionRing.AllCount = count;
  SelectionRing.Start();
}

}  // namespace

bool FixUpRecord(TWeaponRecord& record, int16_t index) {
  const int place = FilePlaceCode(record);
  if (place < 0) return false;
  record.Number = static_cast<int16_t>(index + 1);
  record.Place[0] = static_cast<unsigned char>(place);
  CutAtBlank(record.Name);
  CutAtBlank(record.Attribute);
  CutAtBlank(record.Comment);
  ApplyInduction(record);
  return true;
}

TCatalog ReadCatalog(const std::string& path) {
  TCatalogBuilder builder(path);
  // Non-blocking, so that a FIFO or a device is turned away instead of
  // waiting for a writer.
  TFileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    builder.Fail(TLoadStatus::CannotRead, CannotReadMessage(path));
    return builder.Finish();
  }
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags != -1) ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);

  // A piece of records at a time, each taken before the next is read, so a
  // malformed record is told before a read that fails after it.
  constexpr std::size_t kPiece = 64 * kRecordSize;
  std::vector<unsigned char> piece(kPiece);
  for (;;) {
    const ssize_t got = ReadUpTo(file.Get(), piece.data(), kPiece);
    if (got < 0) {
      builder.Fail(TLoadStatus::CannotRead, CannotReadMessage(path));
      break;
    }
    bool taking = true;
    for (std::size_t at = 0; taking && at + kRecordSize <= static_cast<std::size_t>(got); at += kRecordSize)
      taking = builder.Take(piece.data() + at);
    if (!taking || static_cast<std::size_t>(got) < kPiece) break;
  }
  return builder.Finish();
}

TCatalog ReadCatalogBytes(std::string_view bytes, const std::string& file_name) {
  TCatalogBuilder builder(file_name);
  for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    if (!builder.Take(reinterpret_cast<const unsigned char*>(bytes.data() + at))) break;
  }
  return builder.Finish();
}

TLoadOutcome InstallCatalog(TCatalog catalog) {
  if (!catalog.Outcome.Ok()) return catalog.Outcome;
  const TPoolMark now = RecordPool.Mark();
  // The pool holds one catalog: the loaded one's storage is given back
  // first, and carved again if the new catalog does not fit.
  const TPoolMark start = Installed.Any ? Installed.Before : now;
  RecordPool.GiveBack(start);
  if (!Carve(catalog)) {
    RecordPool.GiveBack(start);
    if (Installed.Any && !Carve(Installed.Catalog)) ForgetLoadedCatalog();
    TLoadOutcome failed;
    failed.Status = TLoadStatus::OutOfMemory;
    failed.Message = kNoMemory.str();
    failed.FileName = catalog.Outcome.FileName;
    return failed;
  }
  Installed.Before = start;
  Installed.Any = true;
  Installed.Catalog = std::move(catalog);
  // The moved bytes live on in the kept copy; the tables point there.
  FileRecords = reinterpret_cast<const char(*)[kRecordSize]>(Installed.Catalog.FileBytes.data());
  StartRing(Installed.Catalog.Count());
  return Installed.Catalog.Outcome;
}

TLoadOutcome ReadWeaponFile(const std::string& path) { return InstallCatalog(ReadCatalog(path)); }

const TCatalog& LoadedCatalog() { return Installed.Catalog; }

void ForgetLoadedCatalog() {
  Installed = TInstalled{};
  std::memset(WeaponTable, 0, sizeof WeaponTable);
  WeaponCount = 0;
  NameTable = nullptr;
  std::memset(AttrAlphabet, 0, sizeof AttrAlphabet);
  FileRecords = nullptr;
}
