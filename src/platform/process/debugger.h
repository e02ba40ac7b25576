#pragma once

// The debugger facilities a failed runtime check uses: IsDebuggerPresent, DebugBreak and the
// message box that asks the user what to do.
namespace Platform {

// True when a debugger (a tracer) is attached to the process.
bool IsDebuggerPresent() noexcept;

// Stops in the attached debugger (SIGTRAP); does nothing when none is attached, so an
// unattended process is never killed by it.
void DebugBreak() noexcept;

// The answers of an abort/retry/ignore message box (IDABORT, IDRETRY, IDIGNORE).
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;

// Asks the user about a failed runtime check with an abort/retry/ignore box (error icon, the
// third button the default). The program has no user interface here, so the answer is IDIGNORE
// unless a test installed a handler.
int RuntimeCheckMessageBox(const char* text, const char* caption) noexcept;

using RuntimeCheckMessageBoxHandler = int (*)(const char* text, const char* caption) noexcept;
// Installs a handler that answers instead (null restores the default); returns the previous one.
RuntimeCheckMessageBoxHandler SetRuntimeCheckMessageBoxHandlerForTesting(
    RuntimeCheckMessageBoxHandler handler) noexcept;

}  // namespace Platform
