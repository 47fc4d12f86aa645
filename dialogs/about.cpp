#include "dialogs/about.h"

#include <cstdio>

#include "dialogs/project_rc_version.h"
#include "platform/controls.h"

namespace {
constexpr unsigned kTextLength = 255;
}

TAbout::TAbout(TWindow* parent, int resourceId, TModule* module) : TVkDialog(parent, resourceId, module) {}

TAbout::~TAbout() = default;

void TAbout::SetupWindow() {
  Version = new TStatic(this, IDC_ABOUT_VERSION, kTextLength);
  Copyright = new TStatic(this, IDC_ABOUT_COPYRIGHT, kTextLength);
  SpecialBuild = new TStatic(this, IDC_ABOUT_SPECIAL_BUILD, kTextLength);
  TVkDialog::SetupWindow();
}

void TAbout::SetupControls() {
  const ProjectRCVersion version(GetModule());
  const char* name = nullptr;
  const char* number = nullptr;
  if (version.QueryProductName(name) && version.QueryProductVersion(number)) {
    char label[128];
    Version->GetWindowText(label, sizeof label);
    char line[kTextLength + 1];
    std::snprintf(line, sizeof line, "%s %s %s", name, label, number);
    Version->SetWindowText(line);
  }
  const char* text = nullptr;
  if (version.QueryLegalCopyright(text)) Copyright->SetWindowText(text);
  if (version.QuerySpecialBuild(text)) SpecialBuild->SetWindowText(text);
}
