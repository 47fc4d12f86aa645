// Cursors: the program's own (from its module) and the standard arrow. The
// current cursor is application-wide, as the help mode needs it.
#pragma once

class QCursor;
using HCURSOR = QCursor*;
class TModule;

constexpr unsigned IDC_ARROW = 32512;

// Null module with IDC_ARROW: the standard arrow (shared, never destroyed).
HCURSOR LoadCursor(TModule* module, unsigned id);
void DestroyCursor(HCURSOR cursor);
// Makes `cursor` current over every window; the arrow (or null) gives the
// windows their own cursors back. Returns the cursor that was current.
HCURSOR SetCursor(HCURSOR cursor);
