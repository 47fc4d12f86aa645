/*
 * Keeps one application-wide cursor through Qt's override cursor. LoadCursor allocates cursors
 * that DestroyCursor deletes, while the arrow is one shared static known by its address. Current
 * stays null while the arrow is in force.
 */
#include "platform/cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

#include "platform/module.h"
#include "platform/xpm.h"

namespace {
QCursor& Arrow() {
  static QCursor arrow(Qt::ArrowCursor);
  return arrow;
}
HCURSOR Current = nullptr;
}  // namespace

HCURSOR LoadCursor(TModule* module, unsigned id) {
  if (!module) return id == IDC_ARROW ? &Arrow() : nullptr;
  const TCursorResource* res = module->FindCursor(id);
  if (!res || !res->Xpm) return nullptr;
  const QPixmap pixmap = QPixmap::fromImage(ReadXpm(res->Xpm));
  if (pixmap.isNull()) return nullptr;
  return new QCursor(pixmap, res->HotX, res->HotY);
}

void DestroyCursor(HCURSOR cursor) {
  if (!cursor || cursor == &Arrow()) return;
  // Dropped first, so Current never points at a deleted cursor.
  if (cursor == Current) SetCursor(nullptr);
  delete cursor;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = Current ? Current : &Arrow();
  if (!cursor || cursor == &Arrow()) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    Current = nullptr;
    return previous;
  }
  // Replaced in place: repeated calls do not deepen Qt's override stack.
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(*cursor);
  else
    QGuiApplication::setOverrideCursor(*cursor);
  Current = cursor;
  return previous;
}
