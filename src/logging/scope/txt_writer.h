#pragma once

// The plain-text writer of the log-scope back end: appends each batch to
// file 0, rotating the set once file 0 has reached the size limit and at the
// first batch of a new calendar day. With compression mode 2 the rotated
// files are compressed in the background and carry ".gz".

#include <mutex>

#include "logging/record/file_io.h"
#include "logging/scope/log_writer.h"

namespace Logging {

class TxtWriter : public LogWriter, public FileIo {
 public:
  TxtWriter(std::string folder, LogWriterHost& host);
  ~TxtWriter() override;

  std::uint32_t Open() override;
  void Write(const std::vector<char>& text, std::vector<std::uint64_t>& sizes) override;
  void Flush() override {}
  std::int32_t ReadLog(std::int32_t lines, std::string& text, std::int32_t index) override;
  std::string GetFileName(std::int32_t index, bool full) override;
  std::string GetFileName(std::int32_t index) override { return GetFileName(index, true); }
  void RenameFirst(const std::string& from, const std::string& to) override;

 protected:
  // One system write of up to `length` bytes at the end of file 0; the
  // count written, or -1 with the last error set. Tests count and shorten
  // the writes here.
  virtual std::int64_t WriteOnce(const char* data, std::uint32_t length);

 private:
  std::int64_t SeekEnd();
  bool CheckDay();
  // Writes all bytes, repeating short writes; false (reported) on failure.
  bool WriteAll(const char* data, std::uint64_t length);
  // Closes, rotates and opens an empty file 0.
  bool RotateAndReopen();

  std::mutex rotation_;
  std::int64_t dayTime_ = 0;
};

}  // namespace Logging
