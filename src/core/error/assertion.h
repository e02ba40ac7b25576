#pragma once
#include <cstdint>

// The dispatcher of failed safe assertions (SAFE_ASSERT reaches it through
// ReportAssertionFailure, core/error/safe_assert.h).
namespace Common {

// Receives failed assertions for the "event" action: (5, 0, 27, text), once with the message
// and, with "stack", once with the stack frames joined by line feeds.
using AssertionEventHook = void (*)(int level, std::uint32_t code, std::uint32_t value,
                                    const char* text) noexcept;

// Installs the hook (null: none); returns the previous one. The process starts with
// Common::TraceEventA, so failed assertions reach the trace hooks.
AssertionEventHook SetAssertionEventHook(AssertionEventHook hook) noexcept;

// Acts on a failed assertion as the settings of the process say (core/error/assertion_config.h).
// `message` is the formatted report or null when there is none. Returns 0 when it was handled
// by a debugger break or an "ignore" answer (or nothing is to be done), else 1.
int DispatchAssertion(const char* expression, const char* file, int line,
                      const char* message) noexcept;

}  // namespace Common
