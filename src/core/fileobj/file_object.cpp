/*
 * Builds the common file operations on the virtual primitives: exact-length reads and writes turn
 * a short count into an error, rewinding and sizing are made of seeks, and optional operations
 * record that they are not supported.
 */
#include "core/fileobj/file_object.h"

#include "core/fileobj/file_object_errors.h"

namespace {

// The "not supported" defaults record nothing over an error already pending.
void RecordNotSupported(file_object& file, Common::ErrorLocation location) {
  if (!file.HasError()) file.SetLastError(FileError::Make(location, FileError::kNotSupported));
}

}  // namespace

void file_object::IOCTL(ioctl_request& /*request*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

void i_file::Read(void* buffer, std::size_t size) {
  std::size_t count = 0;
  Read(buffer, size, count);
  // An error recorded by the primitive wins over the end-of-file error, which is meant for short
  // counts without a cause.
  if (!HasError() && count < size) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
  }
}

Common::Error o_file::Write(const void* buffer, std::size_t size) {
  std::size_t count = 0;
  Write(buffer, size, count);
  if (!HasError() && count < size) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kDiskFull));
  }
  return GetLastError();
}

void raccess_file::Unlock(std::uint64_t /*offset*/, std::uint64_t /*length*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

void raccess_file::Rewind() { Seek(0); }

std::uint64_t raccess_file::Size() {
  // SeekRel(0) asks for the position and must come before SeekEnd moves it: in a 100-byte file at
  // 40, saved is 40, size is 100, and the last seek returns to 40.
  const std::uint64_t saved = SeekRel(0);
  const std::uint64_t size = SeekEnd(0);
  Seek(saved);
  return size;
}

void ri_file::LockShared(std::uint64_t /*offset*/, std::uint64_t /*length*/, bool /*wait*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

void ro_file::LockExclusive(std::uint64_t /*offset*/, std::uint64_t /*length*/, bool /*wait*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}
