// Reads outside bytes as a program file and takes its file version from the
// version resource.

#include <cstddef>
#include <cstdint>

#include "platform/files/file_version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Platform::FileVersionNumbers version;
  (void)Platform::ReadPeFileVersion(data, size, version);
  return 0;
}
