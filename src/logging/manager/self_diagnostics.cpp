/*
 * Turns printf-style messages about the logging library into records and routes them. Ordinary
 * traces go to the manager's Deliver, redirected traces go straight to the redirector's back end,
 * and error reports go first to the panic tracer or the debugger output and then to the
 * redirector. A thread-local flag marks an error report in progress, so a failure inside the panic
 * tracer does not lead back into it.
 */
#include "logging/manager/self_diagnostics.h"

#include <cstdarg>
#include <string>

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "logging/manager/logging_manager.h"
#include "logging/backends/simple_backends.h"

namespace Logging {
namespace {

constexpr const char* kTraceChannel = "logging-trace";
constexpr std::uint32_t kPanicLineFlags = 0x1000B4;

// A report made while this thread is already reporting (the panic channel
// failing itself) goes to the debugger output only.
thread_local bool tReporting = false;

void WriteToDebugger(LogRecord& record) {
  DebuggerBackend debugger;
  debugger.SetConfig(kTraceChannel, DebuggerConfig());
  debugger.Write(record);
}

void TraceSelfV(std::int32_t level, const char* format, va_list args) {
  LoggingManager* manager = GetLoggingManager();
  // With no manager the format is not even looked at; with one, a null format stops here, before a
  // record is built from it.
  if (manager == nullptr || !SAFE_ASSERT(format)) return;
  LogRecord record(kTraceChannel, level, nullptr, format, args);
  manager->Deliver(record);
}

}  // namespace

void TraceSelf(std::int32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  TraceSelfV(level, format, args);
  va_end(args);
}

void TraceSelfInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  TraceSelfV(INFORMATION, format, args);
  va_end(args);
}

void TraceSelfRedirected(const char* format, ...) {
  if (GetLoggingManager() == nullptr || !SAFE_ASSERT(format)) return;
  va_list args;
  va_start(args, format);
  LogRecord record(kTraceChannel, INFORMATION, nullptr, format, args);
  DeliverToTraceRedirector(record);
  va_end(args);
}

void ReportLoggingError(const char* format, ...) {
  LoggingManager* manager = GetLoggingManager();
  if (manager == nullptr || !SAFE_ASSERT(format)) return;
  va_list args;
  va_start(args, format);
  {
    LogRecord record("panic", ERROR_TRACE, nullptr, format, args);
    // A nested report does not acquire the panic tracer, so it owes no Release and takes the
    // debugger branch.
    Tracer* panic = tReporting ? nullptr : manager->AcquirePanicLogic();
    if (panic) {
      // Stays set across TraceEvent: if the panic channel's own write fails and is reported on
      // this thread, the inner call sees the flag instead of recursing.
      tReporting = true;
      const std::string_view line = record.GetMessageLine(kPanicLineFlags, nullptr, false);
      std::wstring text;
      Common::Utf8ToWide(text, line.data(), static_cast<std::ptrdiff_t>(line.size()));
      panic->TraceEvent(panic, nullptr, record.GetLevel(), record.GetCodeHigh(), record.GetCodeLow(), text.c_str());
      panic->Release(panic);
      tReporting = false;
    } else {
      WriteToDebugger(record);
    }
  }
  {
    // This copy is made for nested reports too, whichever branch ran above.
    LogRecord record(kTraceChannel, CRITICAL_ERROR, nullptr, format, args);
    DeliverToTraceRedirector(record);
  }
  va_end(args);
}

void DeliverToTraceRedirector(LogRecord& record) {
  LoggingManager* manager = GetLoggingManager();
  if (manager == nullptr) return;
  Backend* backend = manager->Acquire();
  if (backend == nullptr) return;
  // Gives the use back when the scope ends, also when Write throws. It exists only after Acquire
  // returned a back end, so a null result is not matched by a Release.
  struct Done {
    LoggingManager* manager;
    ~Done() { manager->Release(); }
  } done{manager};
  record.SetSelfTraced();
  backend->Write(record);
}

}  // namespace Logging
