// Every file the program writes is replaced atomically: the bytes go to a
// temporary file beside the target, which is then renamed over it, so a
// failure at any point leaves the old file whole.
#pragma once

#include <string>
#include <string_view>

struct WriteResult {
  bool ok = false;
  std::string error;  // strerror text of the failing step, when not ok
};

WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);
