// The widget boundary: the program's Shift-JIS bytes in, Qt's Unicode out.
#pragma once

#include <string>
#include <string_view>

#include <QString>

// Bytes that are not valid CP932 show as U+FFFD, one for one.
QString FromSjis(std::string_view sjis);
// Characters that CP932 cannot hold become '?' (as when they are typed on a
// Shift-JIS system); everything else converts exactly.
std::string ToSjis(const QString& text);
// A NUL-terminated Shift-JIS text; null gives an empty string.
QString FromSjisZ(const char* sjis);
