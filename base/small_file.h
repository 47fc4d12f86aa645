// Reads a small text file the user chose, whole. Only a regular file is
// read (a FIFO or a device would block or never end), and only up to a
// limit, so a wrong choice is refused instead of filling memory.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

struct SmallFile {
  bool ok = false;
  std::string bytes;
  std::string error;     // strerror text, or why the file was not read
  int error_number = 0;  // errno when the file could not be opened
  struct stat info {};   // the file as it was opened, before it was read
};

SmallFile ReadSmallFile(const std::string& path, std::size_t limit);
