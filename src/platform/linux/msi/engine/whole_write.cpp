/*
 * Repeats write from where the last call stopped until no byte is left; an interrupted call is
 * retried, a zero count fails.
 */
#include "platform/linux/msi/engine/whole_write.h"

#include <unistd.h>

#include <cerrno>

namespace Platform::MsiEngine {

bool WriteWhole(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace Platform::MsiEngine
