#pragma once

// A stand-in for the log-scope back end that owns a writer: a configuration,
// the texts the writer queues back, and a count of rotations.

#include <string>
#include <vector>

#include "logging/scope/log_writer.h"

namespace LoggingTest {

struct FakeWriterHost : Logging::LogWriterHost {
  Logging::LogScopeConfig config;
  bool debug = false;
  std::vector<std::string> queued;
  std::vector<std::string> notes;
  int rotations = 0;

  FakeWriterHost() {
    config.prefix = "trace";
    config.maxSize = 0xFFFFFFFF;
  }
  const Logging::LogScopeConfig& GetWriterConfig() const override { return config; }
  bool WantsDebugTrace() const override { return debug; }
  void QueueDebugTrace(const std::string& text) override { notes.push_back(text); }
  void EnqueueText(const char* text, std::size_t length) override { queued.emplace_back(text, length); }
  void NotifyRotation() override { ++rotations; }
};

// A batch of records as the back end hands it over.
struct Batch {
  std::vector<char> text;
  std::vector<std::uint64_t> sizes;

  explicit Batch(const std::vector<std::string>& records) {
    for (const std::string& record : records) {
      text.insert(text.end(), record.begin(), record.end());
      sizes.push_back(record.size());
    }
  }
  void WriteTo(Logging::LogWriter& writer) { writer.Write(text, sizes); }
};

}  // namespace LoggingTest
