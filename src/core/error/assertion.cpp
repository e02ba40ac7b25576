#include "core/error/assertion.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/error/assertion_config.h"
#include "core/error/assertion_message_box.h"
#include "core/error/stack_trace.h"
#include "core/error/trace.h"
#include "platform/process/debug_output.h"
#include "platform/process/debugger.h"

namespace Common {
namespace {

constexpr int kEventLevel = 5;
constexpr std::uint32_t kEventCode = 0;
constexpr std::uint32_t kEventValue = 27;
constexpr std::size_t kMaxDebugMessage = 538;
constexpr unsigned kMaxFrames = 32;
// Frames 0 and 1 are the stack walk itself.
constexpr unsigned kOwnFrames = 2;

constinit std::atomic<AssertionEventHook> eventHook{&TraceEventA};
// Set while this thread dispatches, so that a receiver failing a check cannot loop.
thread_local bool dispatching = false;

void WriteLine(std::FILE* target, const char* text) {
  std::fprintf(target, "%s\n", text);
  // The process may abort right after: the line must not wait in a buffer.
  std::fflush(target);
}

void WriteDebugLine(const char* text, std::size_t maxLength) {
  std::string line(text, std::min(std::char_traits<char>::length(text), maxLength));
  line += '\n';
  Platform::OutputDebugStringA(line.c_str());
}

struct FrameOutput {
  SafeAssertConfig config;
  AssertionEventHook hook;
  std::string eventFrames;
};

bool OnFrame(unsigned index, const char* text, void* data) {
  if (index < kOwnFrames)
    return true;
  auto* out = static_cast<FrameOutput*>(data);
  if (out->config.flags & SAFE_ASSERT_DEBUG)
    WriteDebugLine(text, std::string::npos);
  if (out->config.flags & SAFE_ASSERT_LOG)
    WriteLine(out->config.logTarget, text);
  if ((out->config.flags & SAFE_ASSERT_EVENT) && out->hook) {
    if (!out->eventFrames.empty())
      out->eventFrames += '\n';
    out->eventFrames += text;
  }
  return true;
}

void ReportFrames(const SafeAssertConfig& config, AssertionEventHook hook) {
  FrameOutput out{config, hook, {}};
  CaptureStackTrace(STACK_TRACE_ADDRESS | STACK_TRACE_SOURCE, kMaxFrames, &OnFrame, &out);
  if ((config.flags & SAFE_ASSERT_EVENT) && hook)
    hook(kEventLevel, kEventCode, kEventValue, out.eventFrames.c_str());
}

bool BreakIfDebugged() {
  if (!Platform::IsDebuggerPresent())
    return false;
  Platform::DebugBreak();
  return true;
}

void Report(const SafeAssertConfig& config, const char* message) {
  const AssertionEventHook hook = eventHook.load();
  if (message) {
    if (config.flags & SAFE_ASSERT_DEBUG)
      WriteDebugLine(message, kMaxDebugMessage);
    if (config.flags & SAFE_ASSERT_LOG)
      WriteLine(config.logTarget, message);
    if ((config.flags & SAFE_ASSERT_EVENT) && hook)
      hook(kEventLevel, kEventCode, kEventValue, message);
  }
  if ((config.flags & SAFE_ASSERT_STACK) &&
      (config.flags & (SAFE_ASSERT_DEBUG | SAFE_ASSERT_LOG | SAFE_ASSERT_EVENT)))
    ReportFrames(config, hook);
}

}  // namespace

AssertionEventHook SetAssertionEventHook(AssertionEventHook hook) noexcept {
  return eventHook.exchange(hook);
}

int DispatchAssertion(const char* expression, const char* file, int line,
                      const char* message) noexcept {
  const SafeAssertConfig config = ReadSafeAssertConfig();
  if (config.flags == SAFE_ASSERT_DISABLED)
    return 0;
  if (dispatching) {
    // Raised by a receiver of the report (a debug sink, the event hook): the plain log line
    // only, which reaches no receiver.
    if (message && (config.flags & SAFE_ASSERT_LOG))
      WriteLine(config.logTarget, message);
    return 1;
  }
  dispatching = true;
  try {
    Report(config, message);
  } catch (...) {
    // A report that cannot be made (out of memory) must not stop the program.
  }
  dispatching = false;
  if ((config.flags & SAFE_ASSERT_MSGBOX) && expression) {
    switch (AskAboutFailedAssertion(expression, file, line)) {
      case Platform::IDIGNORE:
        return 0;
      case Platform::IDABORT:
        std::abort();
      default:  // retry
        if (BreakIfDebugged())
          return 0;
        break;
    }
  } else if ((config.flags & SAFE_ASSERT_BREAK) && BreakIfDebugged()) {
    return 0;
  }
  if (config.flags & SAFE_ASSERT_ABORT)
    std::abort();
  return 1;
}

}  // namespace Common
