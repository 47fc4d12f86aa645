/*
 * Blocks in the dialog's event loop, then reactivates the owner's window if it still exists and is
 * visible.
 */
#include "platform/modal.h"

#include <QDialog>
#include <QPointer>

int RunModal(QDialog& dialog) {
  QPointer<QWidget> owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  const int result = dialog.exec();
  if (owner && owner->isVisible()) owner->activateWindow();
  return result;
}
