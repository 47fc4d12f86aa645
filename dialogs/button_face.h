// What every dialog of the program paints: its background, and the text
// background of the kinds of control it names, in the button-face colour.
#pragma once

#include <optional>

#include "platform/dialog.h"

class TButtonFace {
 public:
  // Made at setup, from the colour of that moment.
  void Make() { brush_.emplace(GetSysColor(COLOR_BTNFACE)); }
  void Destroy() { brush_.reset(); }

  // The brush for the dialog itself; for a named kind also the text
  // background, read anew each time; null for every other kind.
  HBRUSH ForKind(TDC& dc, unsigned ctl_color, bool static_texts, bool buttons) const {
    if (!brush_) return nullptr;
    if (ctl_color == CTLCOLOR_DLG) return &*brush_;
    if ((static_texts && ctl_color == CTLCOLOR_STATIC) || (buttons && ctl_color == CTLCOLOR_BTN)) {
      dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
      return &*brush_;
    }
    return nullptr;
  }

 private:
  std::optional<TBrush> brush_;
};
