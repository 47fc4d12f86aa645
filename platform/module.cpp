#include "platform/module.h"

#include <algorithm>
#include <cstring>

#include "base/sjis.h"

namespace {
template <class T>
const T* FindById(std::span<const T> table, unsigned id) {
  auto it = std::find_if(table.begin(), table.end(), [id](const T& r) { return r.Id == id; });
  return it == table.end() ? nullptr : &*it;
}

TModule EmptyModule;
TModule* ProgramModule = &EmptyModule;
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
  SjisEncoding enc = EncodeSjis(text);
  return enc.ok ? enc.bytes : std::string();
}

int TModule::LoadString(unsigned id, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  const std::string text = LoadString(id);
  const std::string_view kept = SjisPrefix(text, static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, kept.data(), kept.size());
  buffer[kept.size()] = '\0';
  return static_cast<int>(kept.size());
}

TModule* TModule::Program() { return ProgramModule; }

void TModule::SetProgram(TModule* module) { ProgramModule = module ? module : &EmptyModule; }
