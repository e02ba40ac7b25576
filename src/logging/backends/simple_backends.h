#pragma once

// The back ends that need no file: debugger output, console, a caller's
// tracer, and nothing at all.

#include "logging/backends/backend.h"
#include "logging/config/config_classes.h"

namespace Logging {

// Each part of the line is one call of the debugger output.
class DebuggerBackend : public BaseBackend<DebuggerConfig, 0> {
 public:
  void Write(LogRecord& record) override;
  void RegisterProperties() override { ClearProperties(); }
};

// Standard output, or standard error for records above INFORMATION; colour
// sequences of the message become console attributes.
class ConsoleBackend : public BaseBackend<ConsoleConfig, OF_SERIALIZE | OF_KEEP_ESCAPES> {
 public:
  void Write(LogRecord& record) override;
  void RegisterProperties() override { ClearProperties(); }
};

// Hands each record to the configured tracer.
class CustomBackend : public BaseBackend<CustomConfig, 0> {
 public:
  void Write(LogRecord& record) override;
  void RegisterProperties() override { ClearProperties(); }
  // LOGGING_RC_INVALID_PARAM without a tracer.
  std::int32_t Open(const char* channel) override;
};

class NullBackend : public BaseBackend<NullConfig, 0> {
 public:
  void Write(LogRecord&) override {}
  void RegisterProperties() override { ClearProperties(); }
  // Clears the configured flags for good.
  std::int32_t Open(const char* channel) override;
};

}  // namespace Logging
