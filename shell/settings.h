// The program's settings file, velko.ini, as the application and the catalog
// client read and write it: plain values, and window placements kept as
// "x y w h" under one key and "1" (minimised) or "0" under another.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "base/profile.h"
#include "platform/window.h"

constexpr const char* kSettingsFile = "velko.ini";

// Reads velko.ini afresh; every ReadSetting until the next call (or the next
// Commit) answers from that one reading. The application calls it at start.
void LoadSettings();
// The value, cut to size - 1 bytes, or `def` when it is missing.
std::string ReadSetting(const char* section, const char* key, const char* def, int size);
// The passes over velko.ini the reads since LoadSettings took: one when
// every key read is in the table of settings.cpp, as it must be for a huge
// file to start at once.
std::size_t SettingsReadPasses();

// The writes of one close query, kept until Commit makes them all as one
// locked, atomic update of velko.ini: a kill or a second instance closing
// at the same moment never leaves part of them or loses the other's keys.
class TSettingsWrites {
 public:
  void Write(const char* section, const char* key, const std::string& value);
  bool Commit();

 private:
  std::vector<TProfileWrite> writes_;
};

// The numbers separated by single blanks.
std::string Numbers(std::initializer_list<int> values);

// The program's own settings live apart from the specified ones, in
// [Extras]; a flag is "1" or "0".
constexpr const char* kExtrasSection = "Extras";
bool ReadExtraFlag(const char* key, bool def);
// Written at once, as one locked update of its own.
void WriteExtraFlag(const char* key, bool value);

// Places a window not yet created from "Window"/`rectKey` (or the section
// given): numbers missing from the value keep what Attr held. True when
// `flagsKey` there says the window starts minimised.
bool ReadPlacement(TWindow& window, const char* rect_key, const char* flags_key, const char* default_rect,
                   const char* section = "Window");

// Both frame kinds have a normal placement of their own (the main frame's on
// the screen, a child's in the client area), hence the template.
template <class Frame>
void WritePlacement(TSettingsWrites& writes, const Frame& frame, const char* rect_key, const char* flags_key,
                    const char* section = "Window") {
  const TRect r = frame.GetNormalRect();
  writes.Write(section, rect_key, Numbers({r.left, r.top, r.Width(), r.Height()}));
  writes.Write(section, flags_key, Numbers({frame.IsIconic() ? 1 : 0}));
}
