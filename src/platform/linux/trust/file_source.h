#pragma once

// A file's bytes, read with pread a range at a time: a large package is
// never held whole, nor mapped, so what reads it does not grow with it.

#include <cstdint>
#include <string>

#include "platform/linux/trust/signed_formats.h"

namespace Platform::Detail {

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // 0, ERROR_FILE_NOT_FOUND, or ERROR_ACCESS_DENIED (also for a folder).
  std::uint32_t Error() const { return error_; }
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, std::size_t size, std::string& out) const override;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint32_t error_ = 0;
};

}  // namespace Platform::Detail
