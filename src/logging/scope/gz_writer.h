#pragma once

// The gzip writer of the log-scope back end: each file is a chain of gzip
// members of about CHUNK_SIZE bytes of text, each closed with its own CRC-32
// and length, so that a crash can only damage the last one. Opening an
// existing file verifies its tail, cuts damaged members off and queues the
// text that could still be inflated from them back into the log.

#include <zlib.h>

#include <mutex>

#include "logging/scope/log_writer.h"

namespace Logging {

class GzWriter : public LogWriter {
 public:
  static constexpr std::uint32_t CHUNK_SIZE = 0x10000;
  // How much of the end of a file the verification reads.
  static constexpr std::uint32_t TAIL_SIZE = 0x20000;
  // BeginChunk's position for the end of the file.
  static constexpr std::int64_t AT_END = -1;

  GzWriter(std::string folder, LogWriterHost& host);
  ~GzWriter() override;

  std::uint32_t Open() override;
  void Write(const std::vector<char>& text, std::vector<std::uint64_t>& sizes) override;
  void Flush() override;
  std::int32_t ReadLog(std::int32_t lines, std::string& text, std::int32_t index) override;
  std::string GetFileName(std::int32_t index, bool full) override;
  void Rotate() override;

  // Checks the members at the end of the open file, cuts off the damaged
  // ones, begins a new member and queues the restored text; false when the
  // file could not be repaired and no member could be begun.
  bool VerifyTail();

 private:
  // What the scan of the tail found.
  struct TailScan {
    bool found = false;        // an intact member ends the kept part
    std::int64_t keepEnd = 0;  // the file is cut to this length
    std::int64_t lastOffset = 0;
    std::uint64_t lastLength = 0;
    std::string restored;  // text of the members cut off
  };

  // gz_io: each answers true for success.
  bool OpenFile();
  bool BeginChunk(std::int64_t position);
  void EndChunk();
  void CloseFile();
  bool TruncateFile(std::int64_t size);
  bool RestartChunkAt(std::int64_t position);
  std::int64_t GetFileSize();
  bool IsNewDay() const;
  // The stream's count of text bytes in the current member; -1 (reported).
  std::int64_t Tell();

  // gz_integrity
  TailScan ScanChunks(std::int64_t tailOffset, const std::string& buffer);

  int fd_ = -1;
  gzFile stream_ = nullptr;
  std::int64_t memberStart_ = 0;
  std::int64_t dayTime_ = 0;
  std::string name_;
  std::mutex rotation_;
};

}  // namespace Logging
