/*
 * Writes and reads whole byte strings through POSIX calls, repeating a call that a signal
 * interrupted.
 */
#include "platform/linux/msi/engine/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Platform::MsiEngine {

bool WriteWhole(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    // A count of zero fails too, since retrying it could loop forever.
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

std::optional<std::string> ReadWhole(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[65536];
  // Keeps the reason across the close, which may itself change errno.
  int problem = 0;
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) problem = errno;
    if (count <= 0) break;
    // Tested before appending, so text never outgrows limit: with a limit of 10, ten bytes pass
    // and an eleventh gives EFBIG.
    if (text.size() + static_cast<std::size_t>(count) > limit) {
      problem = EFBIG;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  if (problem == 0) return text;
  errno = problem;
  return std::nullopt;
}

}  // namespace Platform::MsiEngine
