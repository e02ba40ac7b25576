/*
 * Sends a record to the debugger as a run of separate strings, the configured stamps and ids first
 * and the message line last.
 */
#include <string>

#include "logging/backends/simple_backends.h"
#include "platform/process/debug_output.h"

namespace Logging {

void DebuggerBackend::Write(LogRecord& record) {
  const std::uint32_t configured = config_.flags;
  const std::uint32_t effective = GetEffectiveFlags();
  if (configured & OF_TIMESTAMP) Platform::OutputDebugStringA(record.GetTimestampText(effective));
  if (configured & OF_PNAME) Platform::OutputDebugStringA(record.GetProcessNameText());
  if (configured & OF_PID) Platform::OutputDebugStringA(record.GetProcessIdText());
  if (configured & OF_TID) Platform::OutputDebugStringA(record.GetThreadIdText());
  // Only the pointer is passed on, so the line has to end with a zero character.
  Platform::OutputDebugStringA(record.GetMessageLine(effective, MessagePrefix(), IsPrefixLiteral()).data());
}

}  // namespace Logging
