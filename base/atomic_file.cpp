#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

WriteResult Failure(int err) { return {false, std::strerror(err)}; }

}  // namespace

WriteResult WriteFileAtomically(const std::string& requested, std::string_view bytes) {
  // Write through a symbolic link to its target instead of replacing the link.
  std::string path = requested;
  if (char* real = realpath(requested.c_str(), nullptr)) {
    path = real;
    free(real);
  }
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  // Renaming over a device or a folder would destroy it, not write to it.
  if (exists && !S_ISREG(st.st_mode)) return {false, "not a regular file"};

  std::string temp_name = path + ".XXXXXX";
  std::vector<char> temp(temp_name.begin(), temp_name.end());
  temp.push_back('\0');
  const int fd = mkstemp(temp.data());
  if (fd < 0) return Failure(errno);

  // Keep the mode an existing file had; a new file gets the usual 0666 & ~umask.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);

  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      unlink(temp.data());
      return Failure(err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int err = errno;
    close(fd);
    unlink(temp.data());
    return Failure(err);
  }
  if (close(fd) != 0) {
    const int err = errno;
    unlink(temp.data());
    return Failure(err);
  }
  if (rename(temp.data(), path.c_str()) != 0) {
    const int err = errno;
    unlink(temp.data());
    return Failure(err);
  }
  return {true, {}};
}
