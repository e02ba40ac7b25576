#pragma once

// The process-wide owner of the channels: each a name and one back end. It
// creates, re-configures, links, redirects and removes channels, delivers
// every record to its channel's back end and onward, and answers queries.
//
// Channel arguments: null or "" is the default channel; the self channel
// (SelfChannel()) is no channel; "re:" followed by an ECMAScript expression
// stands for every existing channel whose whole name matches it.
//
// Locks: the channel lock (recursive, read-write) first; under it either the
// statistics lock or one back end's lock, never both.

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/threading/rw_mutex.h"
#include "logging/backends/backend.h"
#include "logging/manager/predefined_channels.h"
#include "logging/manager/trace_redirector.h"

namespace Logging {

class LoggingManager : public PredefinedChannels, public TraceRedirector {
 public:
  LoggingManager();
  ~LoggingManager() override;

  // Logging entries: each builds one record and delivers it.
  void LogText(const char* channel, std::int32_t level, const char* text, std::uint32_t length,
               const SourceLocation* location = nullptr);
  // With `selfTrace` the record goes to the trace redirector instead.
  void LogFormatV(const char* channel, std::int32_t level, const SourceLocation* location, const char* format,
                  va_list args, bool selfTrace);
  void TraceEvent(const char* channel, std::int32_t level, std::int16_t codeHigh, std::uint16_t codeLow,
                  const wchar_t* text);
  void TraceEventWithData(const char* channel, std::int32_t level, std::int16_t codeHigh, std::uint16_t codeLow,
                          const wchar_t* text, const void* data, std::uint32_t size);
  void TraceId(const char* channel, std::int32_t level, std::uint64_t id);
  // Delivers a record to its channel (and patterns to every match).
  void Deliver(LogRecord& record);

  std::int32_t TuneChannel(const char* channel, const ChannelConfig& config);
  std::int32_t RemoveChannel(const char* channels);
  std::int32_t SetDefaultChannel(const char* channel);
  std::int32_t SetLevel(const char* channels, std::int32_t level);
  std::int32_t SetProp(const char* channels, const char* property, const char* value);
  // Every record delivered to the target also reaches each of the channels.
  std::int32_t LinkChannel(const char* channels, const char* target);
  std::int32_t UnlinkChannel(const char* channels, const char* target);
  // Each channel passes its records to the target instead of writing them;
  // the self channel as target removes the redirection.
  std::int32_t RedirectChannel(const char* channels, const char* target);

  bool ChannelExists(const char* channel, bool patterns) override;
  bool CheckLevel(const char* channel, std::int32_t level);
  std::int32_t GetChannelConfig(const char* channel, std::unique_ptr<ChannelConfig>& config);
  std::int32_t GetProperty(const char* channel, const char* property, std::string& value);
  std::int32_t GetDWordProperty(const char* channel, const char* property, std::uint32_t& value);
  std::vector<std::string> GetPropertyName(const char* channel, bool freeForm);
  std::vector<std::string> GetLinks(const char* channel);
  std::string GetRedirect(const char* channel);
  bool GetUsageCount(const char* channel, std::uint64_t& count);
  std::string GetDefaultChannel();
  std::vector<std::string> GetChannels();
  std::map<std::string, std::uint32_t> GetStatistics();
  bool IsShuttingDown() const noexcept { return shuttingDown_; }

  Tracer* GetTracer() noexcept { return &tracer_; }
  // The panic logic with one more reference (release it), or null.
  Tracer* AcquirePanicLogic();

  // The folder of relative log file names; empty: the program's folder.
  void SetHomeDirectory(const std::string& folder);

  // Asks for configuration files (config/config_files.h) to be read before
  // the next record of a channel other than "logging-trace" is delivered.
  // Only the program itself places requests; no input names the folder.
  void RequestConfiguration(const std::string& folder, const std::string& fileName, int mode);

 private:
  enum class ArgumentKind { OneChannel, Channels, NamedChannel };
  using Table = std::map<std::string, std::shared_ptr<Backend>>;

  template <typename Record, typename... Args>
  void LogRecordOf(std::int32_t level, Args&&... args);

  static bool IsAccepted(const char* channel, ArgumentKind kind);
  std::vector<std::string> ExpandChannelNames(const std::string& argument);
  std::shared_ptr<Backend> Find(const std::string& name) const;
  // The configuration of the channel, else the filter of the first gate
  // that filters that name; a gate's lock is held in `configuring` while the
  // caller reads its answer. Lock held at least shared.
  const ChannelConfig* FindChannelConfig(const std::string& name, std::unique_lock<std::recursive_mutex>& configuring);
  // Create a missing predefined channel and answer whether the channel
  // exists: the first for a caller holding the lock shared (it holds it so
  // again after), the second for one holding it exclusively.
  bool EnsurePredefinedChannel(const std::string& name);
  bool EnsurePredefinedChannelExclusive(const std::string& name);
  // With the lock held exclusively: notes the argument, makes a missing
  // predefined channel, and expands it.
  std::vector<std::string> ExpandForChange(const std::string& argument);
  // A property query on one channel's back end, under its lock.
  template <typename Query>
  std::int32_t QueryProperty(const char* channel, const char* invalidMessage, Query query);
  // With the lock held exclusively.
  std::int32_t CreateChannel(const std::string& name, const ChannelConfig& config);
  void DeliverToChannel(const std::string& name, LogRecord& record, std::vector<std::string>& visited);
  bool IsLoopFree(const std::string& name);
  void NoteStatistic(const std::string& name);
  void CountStatistic(const std::string& name);
  void SetPanicLogic(std::shared_ptr<Backend> backend);
  std::string HomeDirectory();
  // Runs the initial commands, reads the requested files, then runs the
  // post-initialisation commands.
  void RunPendingConfiguration();

  struct ConfigurationRequest {
    std::string folder;
    std::string fileName;
    int mode = 0;
  };

  Common::RWMutex lock_;
  Table channels_;
  std::string homeDirectory_;
  Tracer tracer_;
  std::mutex panicLock_;
  Tracer* panicLogic_ = nullptr;
  std::mutex statisticsLock_;
  std::map<std::string, std::uint32_t> statistics_;
  std::atomic<bool> shuttingDown_{false};
  std::mutex requestLock_;
  std::atomic<bool> requestPending_{false};
  ConfigurationRequest request_;
};

// The manager; null once it has been destroyed at the end of the process.
LoggingManager* GetLoggingManager() noexcept;

// Makes a back end of the configuration's type; null for a type without one.
std::shared_ptr<Backend> CreateBackend(std::uint32_t type, const std::string& homeDirectory);

}  // namespace Logging
