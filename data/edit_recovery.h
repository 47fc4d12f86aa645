// Edits of the data file that were not saved when the program was ended by
// a signal or the session's end, kept in a file of the user's own beside
// velko.ini until the next start offers them back. Nothing here writes the
// data file itself: only the user's answer to that offer may.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/atomic_file.h"

constexpr const char* kRecoveryFile = "velko.recovery";
// A data file the editor can hold, and its name.
constexpr std::size_t kMaxRecoveredBytes = (64u << 20) + 8192;

struct TRecovery {
  std::string Path;   // the data file edited, as the program named it
  std::string Bytes;  // the whole file as edited
  bool operator==(const TRecovery&) const = default;
};

// The file's text: a header line, then each part as "NAME LENGTH\n" and its
// bytes, so that any name or bytes read back exactly.
std::string RecoveryText(const TRecovery& recovery);
// Nothing for a text that is not one RecoveryText made, whole.
std::optional<TRecovery> ReadRecoveryText(std::string_view text);

// `file` is written through the atomic writer, readable by its owner only.
TWriteResult WriteRecovery(const std::string& file, const TRecovery& recovery);
// Nothing when there is none or it is not whole (a regular file only).
std::optional<TRecovery> ReadRecovery(const std::string& file);
