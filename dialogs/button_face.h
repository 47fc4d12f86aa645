// What every dialog of the program paints: its background, and the text
// background of the kinds of control it names, in the button-face colour.
#pragma once

#include <optional>

#include "platform/dialog.h"

class TButtonFace {
 public:
  // Made at setup, from the colour of that moment.
  void Make() { Brush.emplace(GetSysColor(COLOR_BTNFACE)); }
  void Destroy() { Brush.reset(); }

  // The brush for the dialog itself; for a named kind also the text
  // background, read anew each time; null for every other kind.
  HBRUSH ForKind(TDC& dc, unsigned ctlColor, bool staticTexts, bool buttons) const {
    if (!Brush) return nullptr;
    if (ctlColor == CTLCOLOR_DLG) return &*Brush;
    if ((staticTexts && ctlColor == CTLCOLOR_STATIC) || (buttons && ctlColor == CTLCOLOR_BTN)) {
      dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
      return &*Brush;
    }
    return nullptr;
  }

 private:
  std::optional<TBrush> Brush;
};
