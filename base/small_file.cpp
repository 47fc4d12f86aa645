#include "base/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

SmallFile Refused(std::string error) {
  SmallFile file;
  file.error = std::move(error);
  return file;
}

}  // namespace

SmallFile ReadSmallFile(const std::string& path, std::size_t limit, TFileKinds kinds) {
  const bool streams = kinds == TFileKinds::Streams;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (streams ? 0 : O_NONBLOCK));
  if (fd < 0) {
    const int err = errno;
    SmallFile refused = Refused(std::strerror(err));
    refused.error_number = err;
    return refused;
  }
  SmallFile file;
  const std::string too_large = "larger than " + std::to_string(limit) + " bytes";
  struct stat& info = file.info;
  if (::fstat(fd, &info) != 0) {
    file.error = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode) && !streams) {
    file.error = "not a regular file";
  } else if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > limit) {
    file.error = too_large;
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.error = std::strerror(errno);
        break;
      }
      if (n == 0) {
        file.ok = true;
        break;
      }
      file.bytes.append(buffer, static_cast<std::size_t>(n));
      if (file.bytes.size() > limit) {
        file.error = too_large;
        break;
      }
    }
  }
  ::close(fd);
  if (!file.ok) file.bytes.clear();
  return file;
}
