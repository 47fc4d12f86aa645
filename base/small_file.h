// Reads a small text file the user chose, whole, and only up to a limit, so
// a wrong choice is refused instead of filling memory. Only a regular file
// is read, unless streams are asked for (a command line's FIFO or process
// substitution): then a FIFO or a device is read to its end or the limit.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

struct TSmallFile {
  bool Ok = false;
  std::string Bytes;
  std::string Error;    // strerror text, or why the file was not read
  int ErrorNumber = 0;  // errno when the file could not be opened
  struct stat Info {};  // the file as it was opened, before it was read
};

enum class TFileKinds { RegularOnly, Streams };

TSmallFile ReadSmallFile(const std::string& path, std::size_t limit, TFileKinds kinds = TFileKinds::RegularOnly);
