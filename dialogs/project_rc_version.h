// ProjectRCVersion: the version resource of a module's file, read once at
// construction and queried by key in the string table of its first
// translation.
#pragma once

#include <cstdint>

class TModule;

class ProjectRCVersion {
 public:
  explicit ProjectRCVersion(TModule* module);
  virtual ~ProjectRCVersion();
  ProjectRCVersion(const ProjectRCVersion&) = delete;
  ProjectRCVersion& operator=(const ProjectRCVersion&) = delete;

  // Each sets `text` to the value inside VersionData and returns true when
  // the string table holds the key.
  bool QueryProductName(const char*& text) const { return Query("ProductName", text); }
  bool QueryProductVersion(const char*& text) const { return Query("ProductVersion", text); }
  bool QueryLegalCopyright(const char*& text) const { return Query("LegalCopyright", text); }
  bool QuerySpecialBuild(const char*& text) const { return Query("SpecialBuild", text); }

  // The whole block, owned; null when nothing could be read.
  uint8_t* VersionData = nullptr;
  // The first translation entry inside VersionData, rewritten as one value:
  // language in the high 16 bits, code page in the low 16.
  uint32_t* TranslationValue = nullptr;

 private:
  bool Query(const char* key, const char*& text) const;
};
