/*
 * Finds resources by id in the tables a TModule refers to, and holds two pieces of process-wide
 * state: the current program module and the file names given to modules. Lookups copy nothing, so
 * a returned pointer is good only while the table data lives. String text goes from FindString
 * through the Shift-JIS encoder, and the buffer version then cuts it to fit.
 */
#include "platform/module.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "base/sjis.h"

namespace {
// A linear scan, so tables need no sorting; of duplicate ids the first entry wins.
template <class T>
const T* FindById(std::span<const T> table, unsigned id) {
  auto it = std::find_if(table.begin(), table.end(), [id](const T& r) { return r.Id == id; });
  return it == table.end() ? nullptr : &*it;
}

TModule EmptyModule;
TModule* ProgramModule = &EmptyModule;

// Built on the first call, so it is ready even if used during another source file's static
// initialisation.
std::map<const TModule*, std::string>& ModuleFiles() {
  static std::map<const TModule*, std::string> files;
  return files;
}

}  // namespace

const TMenuResource* TModule::FindMenu(unsigned id) const { return FindById(Menus, id); }
const TAccelResource* TModule::FindAccelerators(unsigned id) const { return FindById(Accelerators, id); }
const TIconResource* TModule::FindIcon(unsigned id) const { return FindById(Icons, id); }
const TCursorResource* TModule::FindCursor(unsigned id) const { return FindById(Cursors, id); }

const TDialogTemplate* TModule::FindDialog(unsigned id) const {
  const TDialogResource* r = FindById(Dialogs, id);
  return r ? r->Template : nullptr;
}

const char* TModule::FindString(unsigned id) const {
  const TStringEntry* r = FindById(Strings, id);
  return r ? r->Text : nullptr;
}

std::string TModule::LoadString(unsigned id) const {
  const char* text = FindString(id);
  if (!text) return {};
  TSjisEncoding enc = EncodeSjis(text);
  // Text that cannot be encoded comes back empty, just as a missing id does.
  return enc.Ok ? enc.Bytes : std::string();
}

int TModule::LoadString(unsigned id, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  const std::string text = LoadString(id);
  // One byte is kept for the terminator: with size 4 and two double-byte characters, 3 bytes are
  // free and only the first character, 2 bytes, is copied.
  const std::string_view kept = SjisPrefix(text, static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, kept.data(), kept.size());
  buffer[kept.size()] = '\0';
  return static_cast<int>(kept.size());
}

TModule* TModule::Program() { return ProgramModule; }

// Null puts the empty module back, so Program() never returns null.
void TModule::SetProgram(TModule* module) { ProgramModule = module ? module : &EmptyModule; }

void SetModuleFileName(const TModule* module, const char* path) {
  if (path)
    ModuleFiles()[module] = path;
  else
    ModuleFiles().erase(module);
}

int GetModuleFileName(const TModule* module, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string path;
  if (auto it = ModuleFiles().find(module); it != ModuleFiles().end()) {
    path = it->second;
  } else {
    char link[4096];
    const ssize_t n = readlink("/proc/self/exe", link, sizeof link);
    // readlink adds no terminator and cuts a long path silently, so a completely filled buffer
    // counts as failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) {
      buffer[0] = '\0';
      return 0;
    }
    path.assign(link, static_cast<std::size_t>(n));
  }
  // A name that does not fit would name another file: give none.
  if (path.size() >= static_cast<std::size_t>(size)) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, path.data(), path.size());
  buffer[path.size()] = '\0';
  return static_cast<int>(path.size());
}
