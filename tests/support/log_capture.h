#pragma once

// Makes a recording channel the default log channel for the test.

#include <cstdint>
#include <string>
#include <vector>

#include "support/logging_test_support.h"

namespace TestSupport {

class LogCapture {
 public:
  // Records of the level and above; Logging::DEBUG_TRACE keeps the traces too.
  // `flags` are added to the channel's (Logging::OF_DUMPLINE and
  // OF_DUMPFUNCTION end each text with where it was written).
  explicit LogCapture(std::int32_t level = Logging::INFORMATION, std::uint32_t flags = 0) {
    Reset();
    Logging::CustomConfig config;
    config.TracerIf = Logging::TracerRef(tracer_.tracer());
    config.level = level;
    config.flags |= flags;
    LoggingTest::Manager().TuneChannel("capture", config);
    LoggingTest::Manager().SetDefaultChannel("capture");
  }
  ~LogCapture() { Reset(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The texts without the level and code prefix ("I00000000: ").
  std::vector<std::string> Lines() {
    std::vector<std::string> lines = tracer_.Texts();
    for (std::string& line : lines) {
      if (line.size() > 11 && line.compare(9, 2, ": ") == 0) line.erase(0, 11);
    }
    return lines;
  }
  std::string All() {
    std::string all;
    for (const std::string& line : Lines()) all += line + "\n";
    return all;
  }

 private:
  static void Reset() {
    LoggingTest::Manager().RemoveChannel("re:.*");
    LoggingTest::Manager().SetDefaultChannelName("debugger");
  }
  LoggingTest::RecordingTracer tracer_;
};

}  // namespace TestSupport
