#include "dialogs/about.h"

#include <cstdio>

#include "dialogs/project_rc_version.h"
#include "platform/controls.h"

namespace {
constexpr unsigned kTextLength = 255;
}

TAbout::TAbout(TWindow* parent, int resource_id, TModule* module) : TVkDialog(parent, resource_id, module) {}

TAbout::~TAbout() = default;

void TAbout::SetupWindow() {
  version_ = new TStatic(this, IDC_ABOUT_VERSION, kTextLength);
  copyright_ = new TStatic(this, IDC_ABOUT_COPYRIGHT, kTextLength);
  special_build_ = new TStatic(this, IDC_ABOUT_SPECIAL_BUILD, kTextLength);
  TVkDialog::SetupWindow();
}

void TAbout::SetupControls() {
  // The queried texts point into this object's block, so it has to outlive their use below.
  const ProjectRCVersion version(GetModule());
  const char* name = nullptr;
  const char* number = nullptr;
  if (version.QueryProductName(name) && version.QueryProductVersion(number)) {
    char label[128];
    version_->GetWindowText(label, sizeof label);
    char line[kTextLength + 1];
    std::snprintf(line, sizeof line, "%s %s %s", name, label, number);
    version_->SetWindowText(line);
  }
  const char* text = nullptr;
  // A missing entry leaves the control's text as it stands.
  if (version.QueryLegalCopyright(text)) copyright_->SetWindowText(text);
  if (version.QuerySpecialBuild(text)) special_build_->SetWindowText(text);
}
