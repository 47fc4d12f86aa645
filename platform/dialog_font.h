// The base units of the window library's dialogs and panels of controls;
// for the library's own files. Their font is SystemFont() (platform/font.h).
#pragma once

#include <QFont>

#include "platform/dialog_units.h"

// The average width of the letters, rounded, as dialog units have always
// been measured, and the height of a line.
TDialogBaseUnits BaseUnitsOf(const QFont& font);
