#pragma once
#include <cstdint>
#include <cstdio>

// What a failed safe assertion does, chosen per process by the environment:
// QUORBEL_SAFE_ASSERT picks the actions, QUORBEL_SAFE_ASSERT_LOGFILE where log lines go.
namespace Common {

// Action flags, with the word that selects each in QUORBEL_SAFE_ASSERT.
inline constexpr std::uint32_t SAFE_ASSERT_BREAK = 0x01;   // "break": stop in an attached debugger
inline constexpr std::uint32_t SAFE_ASSERT_DEBUG = 0x02;   // "debug": the debugger output
inline constexpr std::uint32_t SAFE_ASSERT_LOG = 0x04;     // "log": one line to the log target
inline constexpr std::uint32_t SAFE_ASSERT_EVENT = 0x08;   // "event": the assertion event hook
inline constexpr std::uint32_t SAFE_ASSERT_MSGBOX = 0x10;  // "msgbox": ask abort/retry/ignore
inline constexpr std::uint32_t SAFE_ASSERT_ABORT = 0x20;   // "abort": end the process
inline constexpr std::uint32_t SAFE_ASSERT_STACK = 0x40;   // "stack": add a stack trace
inline constexpr std::uint32_t SAFE_ASSERT_DEFAULT_FLAGS = 0x4E;
// Nothing is done at all.
inline constexpr std::uint32_t SAFE_ASSERT_DISABLED = 0xFFFFFFFF;

// What the value of QUORBEL_SAFE_ASSERT selects.
struct SafeAssertSetting {
  std::uint32_t flags = SAFE_ASSERT_DEFAULT_FLAGS;
  // Whether QUORBEL_SAFE_ASSERT_LOGFILE is to be read.
  bool readLogFile = false;
};

// Parses a value of QUORBEL_SAFE_ASSERT (null when unset):
// - null or empty: the default flags;
// - containing "0x" or "0X": its first two characters are skipped and the rest read as a
//   hexadecimal number; when all of it is a number other than 0 (and fits 32 bits) it becomes
//   the flags, and the log file is read when it has SAFE_ASSERT_LOG; otherwise the default;
// - else the first 127 characters are words separated by blanks, each adding its flag ("log"
//   also reads the log file); any other word disables everything, for good.
SafeAssertSetting ParseSafeAssertSetting(const char* value);

// Where log lines go for a value of QUORBEL_SAFE_ASSERT_LOGFILE (null when unset): "stdout",
// "stderr", or a file opened for appending (kept open for the process). An unset variable or a
// file that cannot be opened leaves `current`.
std::FILE* ResolveSafeAssertLogTarget(const char* value, std::FILE* current);

// The process's settings: read from the environment once, on first use.
struct SafeAssertConfig {
  std::uint32_t flags;
  std::FILE* logTarget;
};
SafeAssertConfig ReadSafeAssertConfig() noexcept;

// Replaces the process's settings (after they were read), for tests in this process.
void SetSafeAssertConfigForTesting(SafeAssertConfig config) noexcept;

}  // namespace Common
