#pragma once
// Every line the installer and the agent-core library write while a test
// runs, at every level: the default channel, the transfers' channel "curl"
// and the library's own log. The security tests grep it for secrets.

#include <mutex>
#include <string>

#include "agent/errors/tlv_log.h"
#include "support/logging_test_support.h"

namespace SecurityTest {

class EveryLog {
 public:
  EveryLog() {
    Reset();
    for (const char* channel : {"capture", "curl"}) {
      Logging::CustomConfig config;
      config.TracerIf = Logging::TracerRef(tracer_.tracer());
      config.level = Logging::DEBUG_TRACE;
      LoggingTest::Manager().TuneChannel(channel, config);
    }
    LoggingTest::Manager().SetDefaultChannel("capture");
    Tlv::SetTlvLogForTesting(
        [this](const std::string& line) {
          std::lock_guard<std::mutex> guard(lock_);
          library_ += line + "\n";
        },
        Tlv::kLogDbg);
  }
  ~EveryLog() {
    Tlv::SetTlvLogForTesting({}, Tlv::kLogErr);
    Reset();
  }
  EveryLog(const EveryLog&) = delete;
  EveryLog& operator=(const EveryLog&) = delete;

  std::string All() {
    std::string all;
    for (const std::string& line : tracer_.Texts()) all += line + "\n";
    std::lock_guard<std::mutex> guard(lock_);
    return all + library_;
  }
  bool Has(const std::string& text) { return All().find(text) != std::string::npos; }

 private:
  static void Reset() {
    LoggingTest::Manager().RemoveChannel("re:.*");
    LoggingTest::Manager().SetDefaultChannelName("debugger");
  }
  LoggingTest::RecordingTracer tracer_;
  std::mutex lock_;
  std::string library_;
};

}  // namespace SecurityTest
