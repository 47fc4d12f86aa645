// The choose-font dialog: a face, a style and a pixel size, with a preview
// of Japanese sample text. Runs modally on a TData record and gives the
// chosen font back as a LOGFONT.
#pragma once

#include <cstdint>

#include "platform/font.h"

class TWindow;
class QDialog;

constexpr uint32_t CF_SCREENFONTS = 0x00000001;
constexpr uint32_t CF_PRINTERFONTS = 0x00000002;
constexpr uint32_t CF_BOTH = 0x00000003;
constexpr uint32_t CF_SHOWHELP = 0x00000004;
constexpr uint32_t CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr uint32_t CF_EFFECTS = 0x00000100;
constexpr uint32_t CF_FIXEDPITCHONLY = 0x00004000;
constexpr uint32_t CF_FORCEFONTEXIST = 0x00010000;

class TChooseFontDialog {
 public:
  struct TData {
    uint32_t Flags = 0;
    LOGFONT LogFont{};
    // Set by Execute when the dialog could not run (no fonts to offer).
    uint32_t Error = 0;
  };

  TChooseFontDialog(TWindow* parent, TData& data);
  ~TChooseFontDialog();
  TChooseFontDialog(const TChooseFontDialog&) = delete;
  TChooseFontDialog& operator=(const TChooseFontDialog&) = delete;

  // IDOK (1) with the choice in TData's LogFont, or IDCANCEL (2) with TData
  // unchanged.
  int Execute();

  // The dialog's widget while Execute runs, for tests; null otherwise.
  QDialog* Dialog() const { return dialog_; }

 private:
  TWindow* parent_;
  TData& data_;
  QDialog* dialog_ = nullptr;
};
