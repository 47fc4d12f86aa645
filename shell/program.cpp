/*
 * Keeps the pointer through which windows and commands reach the running application, and
 * assembles the module that holds its menus and strings. The constructor registers the object and
 * the destructor withdraws it. The module is built on the first call to ProgramModule, from the
 * resource tables and the additions' rows, and later calls return that same object.
 */
#include "shell/program.h"

#include <vector>

#include "platform/frame.h"
#include "platform/message_box.h"
#include "platform/module.h"
#include "resources/ids.h"
#include "resources/velko_module.h"
#include "shell/addition.h"
#include "shell/settings.h"

namespace {
TProgram* Running = nullptr;
}  // namespace

TProgram::TProgram(const char* name) : TApplication(name) { Running = this; }

TProgram::~TProgram() {
  // Clears only its own registration: a program constructed later has replaced it and must stay
  // reachable.
  if (Running == this) Running = nullptr;
}

TProgram* TProgram::Current() { return Running; }

void TProgram::SetFrame(TDecoratedMDIFrame* frame) { frame_ = frame; }

void TProgram::WriteFrameSettings(TSettingsWrites& writes) {
  if (TFrameWindow* main = GetMainWindow()) WritePlacement(writes, *main, "Rect", "flags");
}

TModule& ProgramModule() {
  static const std::vector<TMenuEntry> kContext = ContextMenuEntries();
  // One row set per window menu, in the order of AdditionWindowMenus; kMenus below pairs them with
  // their ids by index, so both must walk the same order.
  static const std::vector<std::vector<TMenuEntry>> kWindows = [] {
    std::vector<std::vector<TMenuEntry>> each;
    for (const TWindowMenu& menu : AdditionWindowMenus()) each.push_back(ContextMenuEntries(menu.Rows));
    return each;
  }();
  static const std::vector<TMenuResource> kMenus = [] {
    std::vector<TMenuResource> all(VelkoMenus().begin(), VelkoMenus().end());
    all.push_back({IDM_LIST_CONTEXT, kContext});
    for (std::size_t i = 0; i < kWindows.size(); ++i) all.push_back({AdditionWindowMenus()[i].Id, kWindows[i]});
    return all;
  }();
  static const std::vector<TStringEntry> kStrings = [] {
    std::vector<TStringEntry> all(VelkoStrings().begin(), VelkoStrings().end());
    for (const TStringEntry& hint : AdditionHints()) all.push_back(hint);
    return all;
  }();
  static TModule module = [] {
    TModule m = VelkoModule();
    m.Menus = kMenus;
    m.Strings = kStrings;
    return m;
  }();
  return module;
}

void Tell(HWND owner, const std::string& sjis) {
  const TApplication* app = TApplication::Current();
  MessageBox(owner, sjis.c_str(), app ? app->GetName() : "", MB_ICONEXCLAMATION | MB_OK);
}
