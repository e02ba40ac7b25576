/*
 * Helpers for tests that watch what is written to a consumer and which errors are traced.
 * RecordingConsumer keeps the written bytes and counts calls under a mutex, and fails on request.
 * TraceRecorder puts its own function in the trace hook for its lifetime and gathers the reports
 * in a list shared by the whole process.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/fileobj/file_object.h"
#include "core/fileobj/file_object_errors.h"
#include "core/error/trace.h"

// A pipe consumer that records what it gets and can be told to fail.
class RecordingConsumer : public o_file {
 public:
  void Write(const void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    // After the first error, writes return with a count of 0 and are no longer counted in writes_.
    if (HasError()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    ++writes_;
    // The write is counted before the test, so a limit of 2 stores two writes and fails the third.
    // A limit of 0 fails the first, and -1 means no limit.
    if (failAfterWrites_ >= 0 && writes_ > failAfterWrites_) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kDiskFull));
      return;
    }
    data_.append(static_cast<const char*>(buffer), size);
    count = size;
  }
  void Flush() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++flushes_;
    if (flushCode_ != 0) SetLastError(FileError::Make(COMMON_ERROR_LOCATION, flushCode_));
  }

  void FailAfterWrites(int writes) { failAfterWrites_ = writes; }
  void FailFlushWith(std::uint32_t code) { flushCode_ = code; }
  std::string Data() {
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
  }
  int Writes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
  }
  int Flushes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return flushes_;
  }

 private:
  std::mutex mutex_;
  std::string data_;
  int writes_ = 0;
  int flushes_ = 0;
  int failAfterWrites_ = -1;
  std::uint32_t flushCode_ = 0;
};

// Collects the errors reported to the trace hook while it lives.
class TraceRecorder {
 public:
  TraceRecorder() { previous_ = Common::SetTraceErrorCallback(&Record); }
  ~TraceRecorder() {
    // The hook is put back before the list is emptied, so that reports made later go elsewhere and
    // the next recorder starts with none.
    Common::SetTraceErrorCallback(previous_);
    std::lock_guard<std::mutex> lock(Mutex());
    Errors().clear();
  }
  // (level, code, code of the cause) of each report.
  static std::vector<std::vector<std::uint32_t>> Reports() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Errors();
  }

 private:
  static void Record(int level, const Common::Error& error) {
    std::lock_guard<std::mutex> lock(Mutex());
    Errors().push_back({static_cast<std::uint32_t>(level), error.GetCode(), error.GetCause().GetCode()});
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::vector<std::uint32_t>>& Errors() {
    static std::vector<std::vector<std::uint32_t>> errors;
    return errors;
  }
  Common::TraceErrorCallback previous_;
};
