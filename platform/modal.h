// Runs a Qt dialog modally for the window library's dialogs and common
// dialogs alike.
#pragma once

class QDialog;

// QDialog::exec, then the owner's window takes the keyboard back. Window
// managers usually do that on their own; without one (a bare X server) the
// focus would otherwise stay with the closed dialog and keys go nowhere.
int RunModal(QDialog& dialog);
