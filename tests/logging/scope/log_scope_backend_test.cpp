#include "logging/scope/log_scope_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "logging/record/log_record.h"
#include "logging/scope/log_scope_worker.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

// The platform's clock, safe to read from the worker thread.
class AtomicClock : public Platform::Clock {
 public:
  std::atomic<std::uint64_t> tick{1000};
  AtomicClock() { Platform::SetClockForTesting(this); }
  ~AtomicClock() override { Platform::SetClockForTesting(nullptr); }
  std::uint64_t TickMs() override { return tick; }
  std::int64_t SystemTimeNs() override { return 1709812800LL * 1000000000; }
};

std::string Zcat(const std::string& path) {
  std::string output;
  FILE* pipe = ::popen(("zcat '" + path + "' 2>/dev/null").c_str(), "r");
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, count);
  ::pclose(pipe);
  return output;
}

class LogScopeBackendTest : public ::testing::Test {
 protected:
  Logging::LogScopeConfig Config(std::uint32_t compress) {
    Logging::LogScopeConfig config;
    config.folder = dir.Path();
    config.prefix = "scope";
    config.compress = compress;
    config.flags = 0;
    config.level = Logging::DEBUG_TRACE;
    return config;
  }
  void Log(Logging::LogScopeBackend& backend, const std::string& text, std::int32_t level = Logging::INFORMATION) {
    Logging::LogRecord record("scope", level, text.data(), static_cast<std::uint32_t>(text.size()));
    backend.Write(record);
  }
  std::string Property(Logging::LogScopeBackend& backend, const char* name) {
    std::string value;
    EXPECT_EQ(backend.GetProperty(name, value), Logging::LOGGING_RC_NOERROR) << name;
    return value;
  }

  AtomicClock clock;
  TempFolder dir;
};

TEST_F(LogScopeBackendTest, CriticalRecordIsOnDiskWhenWriteReturns) {
  Logging::LogScopeBackend backend("");
  ASSERT_EQ(backend.SetConfig("scope", Config(0)), Logging::LOGGING_RC_NOERROR);
  Log(backend, "queued first");
  Log(backend, "critical", Logging::CRITICAL_ERROR);
  const std::string text = ReadFile(dir.Path("scope.0.log"));
  EXPECT_NE(text.find("queued first"), std::string::npos);
  EXPECT_NE(text.find("critical"), std::string::npos);
  EXPECT_EQ(Property(backend, "queued"), "0");
  backend.Stop();
}

TEST_F(LogScopeBackendTest, WorkerFlushesEveryThreeSeconds) {
  Logging::LogScopeBackend backend("");
  ASSERT_EQ(backend.SetConfig("scope", Config(1)), Logging::LOGGING_RC_NOERROR);
  const std::string path = dir.Path("scope.0.log.gz");
  Log(backend, "held in the member");
  ASSERT_TRUE(Logging::LogScopeWorker::WaitForPass());
  EXPECT_EQ(Property(backend, "queued"), "0");  // handed to the writer
  clock.tick = 1000 + 2999;
  ASSERT_TRUE(Logging::LogScopeWorker::WaitForPass());
  EXPECT_EQ(Zcat(path).find("held in the member"), std::string::npos);
  clock.tick = 1000 + 3000;
  ASSERT_TRUE(Logging::LogScopeWorker::WaitForPass());
  EXPECT_NE(Zcat(path).find("held in the member"), std::string::npos);
  backend.Stop();
}

TEST_F(LogScopeBackendTest, EightMebibytesQueuedAreFlushedAtOnce) {
  // The clock stands still and the worker is paused while the records are
  // queued, so only the queue's size can ask for the flush that closes the
  // last member.
  const std::string record(1023, 'r');  // 1 KiB with its line end
  for (const std::size_t records : {std::size_t{8191}, std::size_t{8192}}) {
    TempFolder folder;
    Logging::LogScopeBackend backend("");
    auto config = Config(1);
    config.folder = folder.Path();
    config.maxSize = 0xFFFFFFFF;
    ASSERT_EQ(backend.SetConfig("scope", config), Logging::LOGGING_RC_NOERROR);
    {
      Logging::LogScopeWorker::PauseScope pause;
      for (std::size_t i = 0; i < records; ++i) Log(backend, record);
    }
    ASSERT_TRUE(Logging::LogScopeWorker::WaitForPass());
    const std::size_t readable = Zcat(folder.Path("scope.0.log.gz")).size();
    if (records < 8192) {
      EXPECT_LT(readable, records * 1024);
    } else {
      EXPECT_EQ(readable, records * 1024);
    }
    backend.Stop();
  }
}

TEST_F(LogScopeBackendTest, InvalidLimitsAndDisabledConfigurations) {
  struct Case {
    std::uint32_t maxFiles;
    std::uint32_t maxSize;
    bool enabled;
    std::int32_t code;
  };
  const Case cases[] = {
      {0, 100, true, Logging::LOGGING_RC_INVALID_PARAM},
      {10, 0, true, Logging::LOGGING_RC_INVALID_PARAM},
      {10, 0, false, Logging::LOGGING_RC_NOERROR},
  };
  for (const Case& c : cases) {
    Logging::LogScopeBackend backend("");
    auto config = Config(1);
    config.maxFiles = c.maxFiles;
    config.maxSize = c.maxSize;
    config.enabled = c.enabled;
    EXPECT_EQ(backend.SetConfig("scope", config), c.code);
    std::string text;
    EXPECT_EQ(backend.ReadLog(1, text, 0), Logging::LOGGING_RC_NO_WRITER);
    EXPECT_EQ(backend.GetProperty("log-file-0", text), Logging::LOGGING_RC_NO_WRITER);
  }
  EXPECT_FALSE(PathExists(dir.Path("scope.0.log.gz")));
}

TEST_F(LogScopeBackendTest, PropertiesReflectTheConfigurationAndTheQueue) {
  Logging::LogScopeBackend backend("");
  ASSERT_EQ(backend.SetConfig("scope", Config(0)), Logging::LOGGING_RC_NOERROR);
  const std::string current = dir.Path("scope.0.log");
  EXPECT_EQ(Property(backend, "currentFile"), current);
  EXPECT_EQ(Property(backend, "log-file-0"), current);
  EXPECT_EQ(Property(backend, "log-file-2"), dir.Path("scope.2.log"));
  EXPECT_EQ(Property(backend, "homeDir"), dir.Path() + "/");
  EXPECT_EQ(backend.SetProperty("compress", "0"), Logging::LOGGING_RC_READ_ONLY);
  EXPECT_EQ(backend.SetProperty("number-of-logs", "4"), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(Property(backend, "maxFiles"), "4");
  std::string text;
  backend.ReadLog(1, text, 0);
  backend.ReadLog(1, text, 7);  // missing file: fails in the writer, still counted
  EXPECT_EQ(Property(backend, "readLog"), "2");
  Log(backend, "x");
  backend.Flush();
  EXPECT_EQ(Property(backend, "queued"), "0");
  backend.Stop();
}

TEST_F(LogScopeBackendTest, SecondBackendWithTheSamePrefixGetsItsAddress) {
  Logging::LogScopeBackend first("");
  Logging::LogScopeBackend second("");
  ASSERT_EQ(first.SetConfig("one", Config(0)), Logging::LOGGING_RC_NOERROR);
  ASSERT_EQ(second.SetConfig("two", Config(0)), Logging::LOGGING_RC_NOERROR);
  char address[32];
  std::snprintf(address, sizeof(address), "%p", static_cast<const void*>(&second));
  EXPECT_EQ(Property(first, "prefix"), "scope");
  EXPECT_EQ(Property(second, "prefix"), address);
  first.Stop();
  second.Stop();
}

TEST_F(LogScopeBackendTest, RotationCallsTheHook) {
  Logging::LogScopeBackend backend("");
  int calls = 0;
  backend.SetRotationHook([](void* context, std::uint32_t, std::uint32_t, std::uint32_t) { ++*static_cast<int*>(context); },
                          &calls);
  auto config = Config(0);
  config.maxSize = 10;
  ASSERT_EQ(backend.SetConfig("scope", config), Logging::LOGGING_RC_NOERROR);
  Log(backend, "more than ten bytes", Logging::CRITICAL_ERROR);
  EXPECT_EQ(calls, 1);
  EXPECT_NE(ReadFile(dir.Path("scope.1.log")).find("more than ten bytes"), std::string::npos);
  backend.Stop();
}

}  // namespace

namespace {

class LogScopeChannelTest : public LoggingTest::ManagerTest {
 protected:
  LoggingTest::TempFolder dir;
};

TEST_F(LogScopeChannelTest, ManagerTunesALogScopeChannel) {
  Logging::LogScopeConfig config;
  config.folder = dir.Path();
  config.compress = 1;
  config.level = Logging::DEBUG_TRACE;
  ASSERT_EQ(LoggingTest::Manager().TuneChannel("audit", config), Logging::LOGGING_RC_NOERROR);
  const std::string text = "through the manager";
  Logging::LogText("audit", Logging::CRITICAL_ERROR, text.data(), static_cast<std::uint32_t>(text.size()));
  std::string prefix;
  ASSERT_EQ(LoggingTest::Manager().GetProperty("audit", "prefix", prefix), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(prefix, "audit");  // the channel name when none is set
  EXPECT_NE(Zcat(dir.Path("audit.0.log.gz")).find(text), std::string::npos);
  EXPECT_EQ(LoggingTest::Manager().RemoveChannel("audit"), Logging::LOGGING_RC_NOERROR);
}

}  // namespace
