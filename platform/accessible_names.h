// What a screen reader hears of the program's windows. The texts on screen
// carry marks for the eye and the keyboard: the mnemonic ("ﾌｧｲﾙ(&F)"), the
// accelerator after a tab ("終了(&X)\tAlt+F4") and the blanks that pad the
// list's columns. Names carry none of them; the mnemonic and the
// accelerator are told as the item's shortcut instead.
#pragma once

#include <QString>

// The name of a text as shown: without mnemonic marks and accelerator
// text, runs of blanks as one, no blank at either end.
QString AccessibleText(const QString& shown);

// The name a caption gives the control it stands beside: as above, without
// the colon that ends a caption.
QString CaptionName(const QString& caption);

// Names menu items, MDI children and buttons as above, for every
// application from then on; calling it again does nothing.
void InstallAccessibleNames();
