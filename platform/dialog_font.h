// The font the window library's dialogs and panels of controls use, and its
// base units; for the library's own files.
#pragma once

#include <QFont>

#include "platform/dialog_units.h"

// The templates name no font, so dialogs use the system font: a Japanese
// face with a fixed 8 by 16 cell on the system they were laid out on.
const QFont& DialogFont();
// The average width of the letters, rounded, as dialog units have always
// been measured, and the height of a line.
TDialogBaseUnits BaseUnitsOf(const QFont& font);
