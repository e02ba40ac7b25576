#pragma once

// A file read through a C stream for the XML reader. A file that cannot be
// opened records the file layer's "open failed" error and reads as empty, so
// that the reader reports a parse error.

#include <cstdio>
#include <string>

#include "core/fileobj/file_object.h"

namespace Logging {

class FileStream : public i_file {
 public:
  explicit FileStream(const std::string& path);
  ~FileStream() override;

  void Read(void* buffer, std::size_t size, std::size_t& count) override;
  using i_file::Read;

 private:
  std::FILE* stream_ = nullptr;
};

}  // namespace Logging
