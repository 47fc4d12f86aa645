// Reads a weapon data file into the catalog tables and starts the selection
// ring. The window that asks for the load shows the outcome's message.
#pragma once

#include <cstdint>
#include <string>

#include "data/record.h"

enum class LoadStatus {
  Loaded,
  CannotRead,   // could not be opened, is not a regular file, or a read failed
  Malformed,    // a place other than 手, 腕, 肩, or a hand kind outside 0..2
  OutOfMemory,  // the record pool could not hold the catalog
};

struct LoadOutcome {
  LoadStatus status = LoadStatus::CannotRead;
  // Shift-JIS text for the message box when the load failed.
  std::string message;
  // Shift-JIS text to tell the user after a load that succeeded with a
  // reservation (records beyond the catalog's capacity); empty if none.
  std::string notice;
  std::string file_name;  // the path as given
  int16_t count = 0;      // weapons loaded
  bool ok() const { return status == LoadStatus::Loaded; }
};

// The load's four fix-ups of one record as the file holds it, at record
// index `index`; false when its place (or a hand-held weapon's hand kind)
// makes the file malformed, and the record is then as it was.
bool FixUpRecord(TWeaponRecord& record, int16_t index);

// On failure the catalog tables, the ring and the pool are as they were
// before the call. On success the tables are replaced, whole.
LoadOutcome ReadWeaponFile(const std::string& path);
