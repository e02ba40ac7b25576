/*
 * Passes debug text to one replaceable sink. The sink and its context are kept as a pair under a
 * mutex, so a call never sees one without the other. The mutex is held while the sink runs, so a
 * sink must not call back into these functions.
 */
#include "platform/process/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Platform {
namespace {

void DefaultSink(const char* text, void*) noexcept {
  // The variable is read once, at the first text; later changes to it have no effect.
  static const bool toStderr = [] {
    const char* value = std::getenv("ORVA_DEBUG_OUTPUT");
    return value && std::strcmp(value, "1") == 0;
  }();
  if (toStderr) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}

constinit std::mutex sinkMutex;
constinit DebugOutputSinkEntry currentSink{&DefaultSink, nullptr};

}  // namespace

void OutputDebugStringA(const char* text) noexcept {
  if (!text)
    return;
  std::lock_guard lock(sinkMutex);
  currentSink.sink(text, currentSink.context);
}

DebugOutputSinkEntry SetDebugOutputSink(DebugOutputSink sink, void* context) noexcept {
  std::lock_guard lock(sinkMutex);
  DebugOutputSinkEntry previous = currentSink;
  // A null sink brings back the default one. Once this returns, the previous sink is no longer
  // running here.
  currentSink = sink ? DebugOutputSinkEntry{sink, context} : DebugOutputSinkEntry{&DefaultSink, nullptr};
  return previous;
}

}  // namespace Platform
