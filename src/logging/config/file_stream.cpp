/*
 * Wraps a C stream whose pointer stays null after a failed open, a state that both the destructor
 * and Read test before they use it.
 */
#include "logging/config/file_stream.h"

#include "core/fileobj/file_object_errors.h"

namespace Logging {

FileStream::FileStream(const std::string& path) : stream_(std::fopen(path.c_str(), "r")) {
  if (stream_ == nullptr) SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
}

FileStream::~FileStream() {
  if (stream_ != nullptr) std::fclose(stream_);
}

void FileStream::Read(void* buffer, std::size_t size, std::size_t& count) {
  // A count below the requested size means the end of the file or a read error.
  count = stream_ != nullptr ? std::fread(buffer, 1, size, stream_) : 0;
}

}  // namespace Logging
