#include "dialogs/project_rc_version.h"

#include <cstdio>
#include <cstring>

#include "base/file_version_info.h"
#include "platform/module.h"

ProjectRCVersion::ProjectRCVersion(TModule* module) {
  char path[256];
  // The path goes to the file system as it is: its bytes are already what
  // the system names the file by.
  if (GetModuleFileName(module, path, sizeof path) == 0) return;
  uint32_t handle = 0;
  const uint32_t size = GetFileVersionInfoSize(path, &handle);
  if (size == 0) return;
  VersionData = new uint8_t[size];
  void* translation = nullptr;
  unsigned length = 0;
  if (!GetFileVersionInfo(path, handle, size, VersionData) ||
      !VerQueryValue(VersionData, "\\VarFileInfo\\Translation", &translation, &length) || length < 4) {
    delete[] VersionData;
    VersionData = nullptr;
    return;
  }
  auto* entry = static_cast<uint8_t*>(translation);
  uint16_t words[2];
  std::memcpy(words, entry, sizeof words);
  const uint32_t value = static_cast<uint32_t>(words[0]) << 16 | words[1];
  std::memcpy(entry, &value, sizeof value);
  TranslationValue = reinterpret_cast<uint32_t*>(entry);
}

ProjectRCVersion::~ProjectRCVersion() { delete[] VersionData; }

bool ProjectRCVersion::Query(const char* key, const char*& text) const {
  if (!VersionData) return false;
  uint32_t translation;
  std::memcpy(&translation, TranslationValue, sizeof translation);
  char path[96];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%08lx\\%s", static_cast<unsigned long>(translation), key);
  void* value = nullptr;
  unsigned length = 0;
  if (!VerQueryValue(VersionData, path, &value, &length) || length == 0) return false;
  // A text shown with %s must end inside its own value, whatever the file holds.
  if (!std::memchr(value, '\0', length)) return false;
  text = static_cast<const char*>(value);
  return true;
}
