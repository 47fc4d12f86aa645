/*
 * Gathers the program's resource tables into one module on the first call and hands out that same
 * object afterwards.
 */
#include "resources/velko_module.h"

#include <vector>

#include "resources/dialog_templates.h"
#include "resources/version_resource.h"

namespace {
std::vector<TDialogResource> DialogResources() {
  std::vector<TDialogResource> dialogs;
  // Each entry keeps a template's address, not a copy, so the object ProgramDialogTemplates
  // returns has to outlive the module.
  for (const TDialogTemplate& t : ProgramDialogTemplates().Templates)
    dialogs.push_back({static_cast<unsigned>(t.Id), &t});
  return dialogs;
}
}  // namespace

TModule& VelkoModule() {
  static const std::vector<TDialogResource> kDialogs = DialogResources();
  static TModule module = [] {
    TModule m;
    m.Menus = VelkoMenus();
    m.Accelerators = VelkoAccelerators();
    m.Strings = VelkoStrings();
    m.Icons = VelkoIcons();
    m.Cursors = VelkoCursors();
    m.Dialogs = kDialogs;
    m.VersionBlock = ProgramVersionImage();
    return m;
  }();
  return module;
}
