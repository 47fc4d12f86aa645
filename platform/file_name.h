// File names for messages, without Qt, so that the program's own classes can
// name a file without reaching the widget boundary.
#pragma once

#include <string>

// A path in the file system's own bytes, for a Shift-JIS message: bytes
// that do not decode show as '?' (never an error).
std::string FileNameToSjis(const char* path);
