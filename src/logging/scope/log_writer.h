#pragma once

// The writers of the log-scope back end: a numbered set of files in the back
// end's folder ("prefix.N.extension", 0 being the one written, higher numbers
// older), rotated by size and by calendar day. The back end hands each writer
// batches of formatted records on its worker thread.

#include <cstdint>
#include <string>
#include <vector>

#include "logging/config/config_classes.h"

namespace Logging {

// What a writer needs of the back end that owns it.
class LogWriterHost {
 public:
  virtual ~LogWriterHost() = default;
  virtual const LogScopeConfig& GetWriterConfig() const = 0;
  // Whether notes for the channel's own log are wanted (OF_DEBUG).
  virtual bool WantsDebugTrace() const = 0;
  // Queues a note as a DEBUG_TRACE line of the channel's own log.
  virtual void QueueDebugTrace(const std::string& text) = 0;
  // Queues a ready text as one record.
  virtual void EnqueueText(const char* text, std::size_t length) = 0;
  // Called after every rotation of the set.
  virtual void NotifyRotation() = 0;
};

class LogWriter {
 public:
  LogWriter(std::string folder, LogWriterHost& host);
  virtual ~LogWriter() = default;
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // 0 for success.
  virtual std::uint32_t Open() = 0;
  // Consumes records from the front of the batch; the caller drops the rest.
  virtual void Write(const std::vector<char>& text, std::vector<std::uint64_t>& sizes) = 0;
  virtual void Flush() = 0;
  virtual std::int32_t ReadLog(std::int32_t lines, std::string& text, std::int32_t index) = 0;
  // "prefix.N.extension", preceded by the folder when `full`.
  virtual std::string GetFileName(std::int32_t index, bool full);
  // Shifts every file one number up, dropping the one that would reach
  // maxFiles; called with file 0 closed.
  virtual void Rotate();
  virtual void RenameFirst(const std::string& from, const std::string& to);

  // Renumbers the existing files 1.. consecutively.
  void CompactFileNumbers();
  // File `start` is missing: moves the files after the gap down onto it.
  bool CloseGap(std::int32_t start);

 protected:
  const LogScopeConfig& Config() const { return host_.GetWriterConfig(); }
  void DebugTrace(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Every writer is used by one worker thread; the first Write names it.
  bool CheckThread(bool store);

  std::string folder_;
  LogWriterHost& host_;
  std::uint32_t threadId_ = 0;
};

// Deletes `to`, renames `from` to it; a failure other than a missing file is
// reported.
void RenameLogFile(const std::string& from, const std::string& to);
// Takes records from the front of `sizes` while their sum stays below
// `limit` (at least one; with `allowOneOver` also the one that reaches it),
// leaves the others in `sizes` and answers the bytes taken.
std::uint64_t TakeRecords(std::vector<std::uint64_t>& sizes, std::uint64_t limit, bool allowOneOver);

}  // namespace Logging
