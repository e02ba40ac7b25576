#pragma once

// The log-scope back end: Write only formats the record and queues it; the
// process's log-scope worker hands the queue to a writer (plain text or gzip
// files) at least every 3 s, at once when 8 MiB are queued, on each Flush and
// for every CRITICAL_ERROR or BLOCKED record, which Write flushes before it
// returns.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/backends/backend.h"
#include "logging/config/config_classes.h"
#include "logging/scope/log_scope_worker.h"
#include "logging/scope/log_writer.h"
#include "platform/threading/event.h"

namespace Logging {

// The unnamed result of asking for a log file while no writer is open.
inline constexpr std::int32_t LOGGING_RC_NO_WRITER = 13;

class LogScopeBackend : public BaseBackend<LogScopeConfig, OF_SERIALIZE>,
                        public LogWriterHost,
                        public LogScopeClient {
 public:
  explicit LogScopeBackend(const std::string& homeDirectory);
  ~LogScopeBackend() override;

  void Write(LogRecord& record) override;
  void RegisterProperties() override;
  std::int32_t Open(const char* channel) override;
  void Stop() override;
  void Flush() override;
  std::int32_t ReadLog(std::int32_t lines, std::string& text, std::int32_t index) override;
  std::int32_t GetProperty(const char* name, std::string& value) override;

  // LogScopeClient, on the worker thread.
  bool Service(bool timedOut) override;
  void Finish() override;

  // LogWriterHost
  const LogScopeConfig& GetWriterConfig() const override { return config_; }
  bool WantsDebugTrace() const override { return (config_.flags & OF_DEBUG) != 0; }
  void QueueDebugTrace(const std::string& text) override;
  void EnqueueText(const char* text, std::size_t length) override;
  void NotifyRotation() override { CallRotationHook(); }

  const std::string& GetHomeDirectory() const noexcept { return homeDirectory_; }

 private:
  void Enqueue(const char* bytes, std::size_t length);
  void WritePending();
  // Lets the worker write out and drop this back end, then frees the writer.
  void Detach();
  std::uint32_t QueuedBytes();

  std::string homeDirectory_;
  std::string name_;
  std::unique_ptr<LogWriter> writer_;
  std::atomic<bool> registered_{false};
  std::atomic<bool> closing_{false};
  std::atomic<std::uint32_t> flushRequest_{0};
  std::uint32_t lastFlush_ = 0;
  std::uint32_t lastStatistics_ = 0;
  std::atomic<std::uint32_t> readCount_{0};
  Platform::HANDLE idle_;
  Platform::HANDLE flushed_;

  std::mutex queueLock_;
  std::vector<char> data_;
  std::vector<std::uint64_t> sizes_;
  std::uint32_t maxBuffer_ = 0;
  std::uint32_t numRelocations_ = 0;
  bool pending_ = false;

  std::string line_;
};

}  // namespace Logging
