/*
 * Opens the path once, judges the opened descriptor by fstat, then reads it in pieces; Ok is set
 * only at end of file, and other outcomes carry an Error.
 */
#include "base/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

TSmallFile Refused(std::string error) {
  TSmallFile file;
  file.Error = std::move(error);
  return file;
}

}  // namespace

TSmallFile ReadSmallFile(const std::string& path, std::size_t limit, TFileKinds kinds) {
  const bool streams = kinds == TFileKinds::Streams;
  // Without O_NONBLOCK, opening a FIFO that has no writer would block here, before fstat could
  // refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (streams ? 0 : O_NONBLOCK));
  if (fd < 0) {
    // Saved first, as later calls may change errno.
    const int err = errno;
    TSmallFile refused = Refused(std::strerror(err));
    refused.ErrorNumber = err;
    return refused;
  }
  TSmallFile file;
  const std::string too_large = "larger than " + std::to_string(limit) + " bytes";
  struct stat& info = file.Info;
  if (::fstat(fd, &info) != 0) {
    file.Error = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode) && !streams) {
    file.Error = "not a regular file";
  } else if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > limit) {
    file.Error = too_large;
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.Error = std::strerror(errno);
        break;
      }
      if (n == 0) {
        file.Ok = true;
        break;
      }
      file.Bytes.append(buffer, static_cast<std::size_t>(n));
      // Checked while reading too, since a FIFO has no size to test beforehand and a regular file
      // may grow; with limit 10, 10 bytes pass and 11 fail.
      if (file.Bytes.size() > limit) {
        file.Error = too_large;
        break;
      }
    }
  }
  ::close(fd);
  if (!file.Ok) file.Bytes.clear();
  return file;
}
