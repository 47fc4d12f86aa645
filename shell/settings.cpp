/*
 * Answers reads from one snapshot of the settings file and gathers writes into a single update.
 * The first read takes the snapshot if LoadSettings has not run, and Commit drops it, so the next
 * read loads the file again. Flags and window placements are short texts that pass through these
 * same calls.
 */
#include "shell/settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/profile.h"

namespace {
// An empty optional means nothing is loaded, the state before the first read and after each
// Commit.
std::optional<TProfileSnapshot>& Snapshot() {
  static std::optional<TProfileSnapshot> snapshot;
  return snapshot;
}

// Every key the program reads, found in the one pass of the start's
// reading. A key missing here still reads right, at the cost of a pass of
// its own, which only a huge file makes noticeable.
constexpr TProfileKey kReadKeys[] = {
    {"Window", "Rect"},
    {"Window", "flags"},
    {"Window", "EdRect"},
    {"Window", "Edflags"},
    {"Window", "LsRect"},
    {"Window", "Lsflags"},
    {"Option", "Select"},
    {"Font", "Size"},
    {"Font", "FaceName"},
    {kExtrasSection, "KeyColumn"},
    {kExtrasSection, "Compare"},
    {kExtrasSection, "Chart"},
    {kExtrasSection, "CompareRect"},
    {kExtrasSection, "Compareflags"},
    {kExtrasSection, "ChartRect"},
    {kExtrasSection, "Chartflags"},
    {kExtrasSection, "Chain"},
    {kExtrasSection, "ChainRect"},
    {kExtrasSection, "Chainflags"},
    {kExtrasSection, "Compare1"},
    {kExtrasSection, "Compare2"},
    {kExtrasSection, "Compare3"},
    {kExtrasSection, "Compare4"},
    {kExtrasSection, "Compare5"},
    {kExtrasSection, "Compare6"},
    {kExtrasSection, "Compare7"},
    {kExtrasSection, "Compare8"},
    {kExtrasSection, "CompareEight"},
    {kExtrasSection, "ChartLog"},
    {kExtrasSection, "ChartClip"},
    {kExtrasSection, "ExportFolder"},
    {kExtrasSection, "ChainFolder"},
    {kExtrasSection, "ChartFolder"},
    {kExtrasSection, "DataFolder"},
    {kExtrasSection, "DiffRect"},
    {kExtrasSection, "Diffflags"},
    {kExtrasSection, "Table"},
    {kExtrasSection, "TableRect"},
    {kExtrasSection, "Tableflags"},
    {kExtrasSection, "TableColumns"},
    {kExtrasSection, "TableWidths"},
    {kExtrasSection, "Editor"},
    {kExtrasSection, "EditorRect"},
    {kExtrasSection, "Editorflags"},
    {kExtrasSection, "EditBackup"},
};
}  // namespace

void LoadSettings() { Snapshot().emplace(kSettingsFile, kReadKeys); }

std::string ReadSetting(const char* section, const char* key, const char* def, int size) {
  if (!Snapshot()) LoadSettings();
  // The buffer starts at full size and is then cut to the count returned, so no padding zeros stay
  // in the string; a negative count gives an empty one.
  std::string buffer(static_cast<std::size_t>(size), '\0');
  const int n = Snapshot()->GetString(section, key, def, buffer.data(), size);
  buffer.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
  return buffer;
}

std::size_t SettingsReadPasses() { return Snapshot() ? Snapshot()->Passes() : 0; }

void TSettingsWrites::Write(const char* section, const char* key, const std::string& value) {
  writes_.push_back({section, std::string(key), value});
}

bool TSettingsWrites::Commit() {
  // The update reads the file afresh; the start's copy need not stay beside it.
  Snapshot().reset();
  const bool ok = WritePrivateProfileStrings(writes_, kSettingsFile);
  // Cleared even when the update failed, so calling Commit again does not retry the lost writes.
  writes_.clear();
  return ok;
}

std::string Numbers(std::initializer_list<int> values) {
  std::string text;
  // The blank goes before each number but the first: 10, 20, 300, 200 gives "10 20 300 200", the
  // form ReadPlacement scans.
  for (int v : values) {
    if (!text.empty()) text += ' ';
    text += std::to_string(v);
  }
  return text;
}

bool ReadExtraFlag(const char* key, bool def) {
  const std::string value = ReadSetting(kExtrasSection, key, def ? "1" : "0", 8);
  // Only the first character counts: "0" is false and "1" is true, as is other text not starting
  // with 0. A key present with an empty value gives the default.
  return value.empty() ? def : value[0] != '0';
}

void WriteExtraFlag(const char* key, bool value) {
  // Uses a collection of its own, so writes queued elsewhere are not committed with it; the
  // snapshot is dropped all the same.
  TSettingsWrites writes;
  writes.Write(kExtrasSection, key, value ? "1" : "0");
  writes.Commit();
}

bool ReadPlacement(TWindow& window, const char* rect_key, const char* flags_key, const char* default_rect,
                   const char* section) {
  const std::string rect = ReadSetting(section, rect_key, default_rect, 60);
  // Starting from Attr lets a short value change only what it names: "10 20" sets X and Y and
  // leaves W and H. All four pass through 16 bits, even those not in the text.
  int16_t x = static_cast<int16_t>(window.Attr.X), y = static_cast<int16_t>(window.Attr.Y);
  int16_t w = static_cast<int16_t>(window.Attr.W), h = static_cast<int16_t>(window.Attr.H);
  int16_t* const targets[] = {&x, &y, &w, &h};
  ScanNumbers(rect.c_str(), targets, 4);
  window.Attr.X = x, window.Attr.Y = y, window.Attr.W = w, window.Attr.H = h;
  return ReadSetting(section, flags_key, "0", 60).starts_with('1');
}
