#pragma once

// Shared pieces of the logging tests: a tracer that
// records what it is given, a capture of the debugger output, and a fixture
// that leaves the process-wide manager without channels after each test.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "logging/config/config_classes.h"
#include "logging/manager/logging_manager.h"
#include "platform/threading/clock.h"
#include "platform/process/debug_output.h"
#include "support/file_text.h"
#include "support/scoped_environment.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

namespace LoggingTest {

using TestSupport::PathExists;
using TestSupport::ReadFile;
using TestSupport::TempFolder;
using TestSupport::WriteFile;

// What a tracer was handed, one entry per call.
struct TracedCall {
  std::string entry;  // "event", "data", "id"
  std::string channel;
  std::int32_t level = 0;
  std::uint32_t code = 0;
  std::string text;  // UTF-8 of the event text
  std::uint64_t id = 0;
};

// A counted tracer of the test's making.
struct RecordingTracer {
  Logging::Tracer entries;
  std::int32_t references = 1;
  std::mutex lock;
  std::vector<TracedCall> calls;

  RecordingTracer()
      : entries{&AddRef, &Release, &TraceEvent, &TraceEventWithData, &TraceId} {}

  Logging::Tracer* tracer() { return &entries; }

  std::vector<TracedCall> Calls() {
    std::lock_guard<std::mutex> hold(lock);
    return calls;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const TracedCall& call : Calls()) texts.push_back(call.text);
    return texts;
  }

 private:
  static RecordingTracer& Of(Logging::Tracer* self) { return *reinterpret_cast<RecordingTracer*>(self); }
  static std::int32_t AddRef(Logging::Tracer* self) { return ++Of(self).references; }
  static std::int32_t Release(Logging::Tracer* self) { return --Of(self).references; }
  static void Add(Logging::Tracer* self, TracedCall call) {
    std::lock_guard<std::mutex> hold(Of(self).lock);
    Of(self).calls.push_back(std::move(call));
  }
  static void TraceEvent(Logging::Tracer* self, const char* channel, std::int32_t level, std::int16_t high,
                         std::uint16_t low, const wchar_t* text) {
    Add(self, {"event", channel ? channel : "", level,
               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16) | low,
               Common::WideToUtf8String(text), 0});
  }
  static void TraceEventWithData(Logging::Tracer* self, const char* channel, std::int32_t level, std::int16_t high,
                                 std::uint16_t low, const wchar_t* text, const void*, std::uint32_t) {
    Add(self, {"data", channel ? channel : "", level,
               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16) | low,
               Common::WideToUtf8String(text), 0});
  }
  static void TraceId(Logging::Tracer* self, const char* channel, std::int32_t level, std::uint64_t id) {
    Add(self, {"id", channel ? channel : "", level, 0, std::string(), id});
  }
};

// Collects the debugger output while it lives.
class DebugOutputCapture {
 public:
  DebugOutputCapture() { previous_ = Platform::SetDebugOutputSink(&Sink, this); }
  ~DebugOutputCapture() { Platform::SetDebugOutputSink(previous_.sink, previous_.context); }
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  std::string Text() {
    std::lock_guard<std::mutex> hold(lock_);
    return text_;
  }

 private:
  static void Sink(const char* text, void* context) noexcept {
    auto* self = static_cast<DebugOutputCapture*>(context);
    std::lock_guard<std::mutex> hold(self->lock_);
    self->text_ += text;
  }

  Platform::DebugOutputSinkEntry previous_;
  std::mutex lock_;
  std::string text_;
};

// A fixed wall clock (local calendar time in the zone) and time zone for the
// object's life.
class FixedTime : public Platform::Clock {
 public:
  FixedTime(const char* zone, int year, int month, int day, int hour, int minute, int second, int millisecond)
      : zone_(zone) {
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    ns_ = static_cast<std::int64_t>(mktime(&fields)) * 1000000000 + millisecond * 1000000LL;
    Platform::SetClockForTesting(this);
  }
  ~FixedTime() override { Platform::SetClockForTesting(nullptr); }
  std::uint64_t TickMs() override { return tick_++; }
  std::int64_t SystemTimeNs() override { return ns_; }

 private:
  TestSupport::ScopedTimeZone zone_;
  std::int64_t ns_;
  std::uint64_t tick_ = 0;
};

// Starts this test binary running only the given (disabled) test, with the
// environment additions.
inline pid_t StartChild(const std::string& test, const std::vector<std::string>& environment) {
  TestSupport::SpawnOptions options;
  options.environment = environment;
  options.quiet = false;
  return TestSupport::SpawnProgram(
      {"/proc/self/exe", "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"}, options);
}

// The child's exit status, -1 when it did not exit normally.
inline int WaitChild(pid_t pid) { return TestSupport::WaitProgram(pid); }

// Polls for a file for up to ten seconds.
inline bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 10000 && !PathExists(path); ++i) ::usleep(1000);
  return PathExists(path);
}

inline Logging::LoggingManager& Manager() { return *Logging::GetLoggingManager(); }

// Removes a channel when the scope ends. Declared after the tracer a channel
// holds, it ends the channel before the tracer goes.
class ChannelGuard {
 public:
  explicit ChannelGuard(std::string name) : name_(std::move(name)) {}
  ~ChannelGuard() { Manager().RemoveChannel(name_.c_str()); }
  ChannelGuard(const ChannelGuard&) = delete;
  ChannelGuard& operator=(const ChannelGuard&) = delete;

 private:
  std::string name_;
};

// Each test starts and ends with no channel and "debugger" as the default.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    Manager().RemoveChannel("re:.*");
    Manager().SetDefaultChannelName("debugger");
    Manager().SetHomeDirectory(std::string());
  }

  // A custom channel over the tracer at the given level and flags.
  static std::int32_t TuneCustom(const char* name, RecordingTracer& tracer, std::int32_t level = 1,
                                 std::uint32_t flags = 0) {
    Logging::CustomConfig config;
    config.TracerIf = Logging::TracerRef(tracer.tracer());
    config.level = level;
    config.flags = flags;
    return Manager().TuneChannel(name, config);
  }

  // Records the self-diagnostic traces on "logging-trace".
  void TraceSelfInto(RecordingTracer& tracer) { ASSERT_EQ(0, TuneCustom("logging-trace", tracer)); }
};

}  // namespace LoggingTest
