// Reads a weapon data file: into a catalog value of its own, or into the
// program-wide catalog tables, starting the selection ring. The window that
// asks for the load shows the outcome's message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"

enum class TLoadStatus {
  Loaded,
  CannotRead,   // could not be opened, is not a regular file, or a read failed
  Malformed,    // a place other than 手, 腕, 肩, or a hand kind outside 0..2
  OutOfMemory,  // the record pool could not hold the catalog
};

struct TLoadOutcome {
  TLoadStatus Status = TLoadStatus::CannotRead;
  // Shift-JIS text for the message box when the load failed.
  std::string Message;
  // Shift-JIS text to tell the user after a load that succeeded with a
  // reservation (records beyond the catalog's capacity); empty if none.
  std::string Notice;
  std::string FileName;  // the path as given
  int16_t Count = 0;     // weapons loaded
  bool Ok() const { return Status == TLoadStatus::Loaded; }
};

// The load's four fix-ups of one record as the file holds it, at record
// index `index`; false when its place (or a hand-held weapon's hand kind)
// makes the file malformed, and the record is then as it was.
bool FixUpRecord(TWeaponRecord& record, int16_t index);

// A data file read as a load reads it, held apart from the program-wide
// tables: the records with the load's fix-ups, the same records as the file
// held them, and the attribute alphabet. Empty unless the outcome is ok.
struct TCatalog {
  TLoadOutcome Outcome;
  std::vector<TWeaponRecord> Records;
  std::string FileBytes;  // Count() × 180 bytes, as read
  std::string Alphabet;   // two bytes a character, at most 64 characters

  int16_t Count() const { return static_cast<int16_t>(Records.size()); }
  std::string_view FileRecord(int16_t record) const {
    return std::string_view(FileBytes).substr(static_cast<std::size_t>(record) * kRecordSize, kRecordSize);
  }
};

// Reads at most the 400 records the catalog holds; never touches the
// tables, the ring or the record pool.
TCatalog ReadCatalog(const std::string& path);
// The same rules over bytes in memory, e.g. a file being edited; `file_name`
// is what the outcome names.
TCatalog ReadCatalogBytes(std::string_view bytes, const std::string& file_name);

// Makes a catalog that was read well the loaded one: its records carved from
// the record pool in place of the loaded one's, the tables replaced whole,
// and the ring started with all weapons in file order. On failure the
// tables, the ring and the pool are as they were.
TLoadOutcome InstallCatalog(TCatalog catalog);
// ReadCatalog, then InstallCatalog.
TLoadOutcome ReadWeaponFile(const std::string& path);

// The installed catalog's own copy; empty before any load.
const TCatalog& LoadedCatalog();
// Empties the tables and forgets the installed catalog, as before the first
// load; the pool is the caller's to make afresh.
void ForgetLoadedCatalog();
