/*
 * Packs a path and a whole edited file into one text of length-prefixed parts, and unpacks it only
 * when both parts are complete. Writing builds the text in memory and hands it to the atomic
 * writer. Reading is capped at kMaxRecoveredBytes, and a failure at any step gives nothing rather
 * than half a recovery.
 */
#include "data/edit_recovery.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/small_file.h"

namespace {

constexpr std::string_view kHeader = "velko recovery 1\n";

// Bytes "/a/b" under the name "path" become "path 4\n/a/b"; nothing separates them from the next
// part, so the length alone marks the end.
void AppendPart(std::string& text, std::string_view name, std::string_view bytes) {
  text.append(name).append(" ").append(std::to_string(bytes.size())).append("\n").append(bytes);
}

// Takes "NAME LENGTH\n" and that many bytes from the front of `text`.
std::optional<std::string> TakePart(std::string_view& text, std::string_view name) {
  // The size test must come before the index, as the text may end right after the name.
  if (!text.starts_with(name) || text.size() <= name.size() || text[name.size()] != ' ') return std::nullopt;
  text.remove_prefix(name.size() + 1);
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  // An overflowing length is an error, and the end is ruled out before `*end` is read.
  if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != '\n')
    return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  // Without this test substr would quietly shorten a part that was cut off.
  if (length > text.size()) return std::nullopt;
  std::string part(text.substr(0, length));
  text.remove_prefix(length);
  return part;
}

}  // namespace

std::string RecoveryText(const TRecovery& recovery) {
  std::string text(kHeader);
  AppendPart(text, "path", recovery.Path);
  AppendPart(text, "data", recovery.Bytes);
  return text;
}

std::optional<TRecovery> ReadRecoveryText(std::string_view text) {
  if (!text.starts_with(kHeader)) return std::nullopt;
  text.remove_prefix(kHeader.size());
  auto path = TakePart(text, "path");
  if (!path || path->empty()) return std::nullopt;
  auto bytes = TakePart(text, "data");
  // A cut file is no recovery: its edits would be a mixture.
  if (!bytes || !text.empty()) return std::nullopt;
  return TRecovery{std::move(*path), std::move(*bytes)};
}

// Only the last folder level is created; if its parent is missing, mkdir's reason is returned and
// nothing is written.
TWriteResult WriteRecovery(const std::string& file, const TRecovery& recovery) {
  // The settings' folder may not be there yet when nothing was saved before.
  if (const std::size_t slash = file.rfind('/'); slash != std::string::npos && slash > 0)
    if (mkdir(file.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return {false, std::strerror(errno)};
  return WriteFileAtomically(file, RecoveryText(recovery), 0600);
}

std::optional<TRecovery> ReadRecovery(const std::string& file) {
  const TSmallFile read = ReadSmallFile(file, kMaxRecoveredBytes);
  if (!read.Ok) return std::nullopt;
  return ReadRecoveryText(read.Bytes);
}
