#pragma once

// The debugger output (OutputDebugStringA stand-in).
//
// Text goes to one process-wide sink. The default sink writes nowhere, or to standard error
// when the environment variable ORVA_DEBUG_OUTPUT is "1" (read once). Tests install their own
// sink to capture what was sent.
namespace Platform {

// Sends a NUL-terminated narrow text to the debugger output; a null text is ignored.
void OutputDebugStringA(const char* text) noexcept;

// Receives each text passed to OutputDebugStringA. Calls are serialised; a sink must not
// write to the debugger output itself.
using DebugOutputSink = void (*)(const char* text, void* context) noexcept;

// Installs a sink (null restores the default); returns the previous sink and its context.
struct DebugOutputSinkEntry {
  DebugOutputSink sink = nullptr;
  void* context = nullptr;
};
DebugOutputSinkEntry SetDebugOutputSink(DebugOutputSink sink, void* context) noexcept;

}  // namespace Platform
