// The settings file on arbitrary contents: every key the program reads is
// read, and every key it writes is written, without crashing, and a written
// value reads back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/profile.h"

namespace {

struct Key {
  const char* section;
  const char* key;
};

constexpr Key kKeys[] = {
    {"Window", "Rect"},   {"Window", "flags"},   {"Window", "EdRect"}, {"Window", "Edflags"},
    {"Window", "LsRect"}, {"Window", "Lsflags"}, {"Option", "Select"}, {"Font", "Size"},
    {"Font", "FaceName"},
};

const std::string& Folder() {
  static const std::string folder = [] {
    // tmpfs keeps the atomic writes' fsync cheap.
    char name[] = "/dev/shm/vk-fuzz-profile-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    setenv("XDG_CONFIG_HOME", name, 1);
    return std::string(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/velko.ini";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  char buffer[81];
  for (const Key& k : kKeys) {
    GetPrivateProfileString(k.section, k.key, "0 0 0 0", buffer, sizeof buffer, "velko.ini");
    int16_t a = 0, b = 0, c = 0, d = 0;
    int16_t* const targets[] = {&a, &b, &c, &d};
    ScanNumbers(buffer, targets, 4);
  }
  for (const Key& k : kKeys) {
    if (!WritePrivateProfileString(k.section, k.key, "12 34 56 78", "velko.ini")) continue;
    GetPrivateProfileString(k.section, k.key, "", buffer, sizeof buffer, "velko.ini");
    if (std::strcmp(buffer, "12 34 56 78") != 0) std::abort();
  }
  return 0;
}
