#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/threading/event_object.h"

// Internal: the kernel object behind a file handle of platform/files/file_handle.h.
namespace Platform::Detail {

struct HeldLock {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool exclusive = false;
};

class FileObject : public KernelObject {
 public:
  ~FileObject() override;
  bool IsSignalled() const noexcept override { return false; }

  int fd = -1;
  std::string host;          // the host path it was opened by
  std::uint32_t access = 0;  // as asked for
  bool directory = false;
  bool link = false;  // a symbolic link or junction opened itself
  bool volume = false;  // a whole volume (volume_handle.h)
  // The I/O priority hint set on the handle (platform/files/file_information.h).
  std::atomic<std::uint32_t> ioPriorityHint{2};

  std::mutex lockMutex;
  std::vector<HeldLock> locks;  // byte-range locks of this handle
};

}  // namespace Platform::Detail
