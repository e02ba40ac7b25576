#pragma once

// The logging library's reports about itself: traces on the channel
// "logging-trace", error reports that also reach the channel "panic" (or the
// debugger output while "panic" has no back end), and the copy of each trace
// for the trace redirector. All do nothing once the manager is destroyed.

#include <cstdint>

namespace Logging {

class LogRecord;

void TraceSelf(std::int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TraceSelfInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An INFORMATION record on "logging-trace" for the trace redirector only.
void TraceSelfRedirected(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportLoggingError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Marks the record as a self-trace and writes it to the trace redirector's
// back end, when one is installed.
void DeliverToTraceRedirector(LogRecord& record);

}  // namespace Logging
