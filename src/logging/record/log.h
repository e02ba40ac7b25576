#pragma once

// The logging calls of every component: records on named channels, each
// delivered by the process-wide logging manager to its channel's back end.
// A channel argument that is null or empty means the default channel. No
// call here ever throws or fails towards its caller; records for channels
// that do not exist are dropped. A ready text goes through LogString, which
// records where it was called from; LogPrintf is for printf-style formats.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include "logging/record/caller_location.h"
#include <string>
#include <string_view>

#include "core/error/error_location.h"
#include "logging/config/public_config.h"
#include "platform/system/hidden_value.h"

namespace Common {
class Error;
}

namespace Logging {

// Levels: a channel writes records of its level and above; 0 in a level
// query means any level.
inline constexpr std::int32_t DEBUG_TRACE = 1;
inline constexpr std::int32_t INFORMATION = 2;
inline constexpr std::int32_t WARNING = 3;
inline constexpr std::int32_t ERROR_TRACE = 4;
inline constexpr std::int32_t CRITICAL_ERROR = 5;
inline constexpr std::int32_t BLOCKED = 6;

// Output flags of a channel configuration.
inline constexpr std::uint32_t OF_NATIVE_EOL = 0x4;
inline constexpr std::uint32_t OF_DEBUG = 0x8;
inline constexpr std::uint32_t OF_TIMESTAMP = 0x10;
inline constexpr std::uint32_t OF_TID = 0x20;
inline constexpr std::uint32_t OF_SIGNATURE = 0x40;
inline constexpr std::uint32_t OF_DUMPERROR = 0x80;
inline constexpr std::uint32_t OF_NOLF = 0x100;
inline constexpr std::uint32_t OF_DUMPLINE = 0x200;
inline constexpr std::uint32_t OF_DUMPFUNCTION = 0x400;
inline constexpr std::uint32_t OF_HIGHLIGHT = 0x800;
inline constexpr std::uint32_t OF_PID = 0x1000;
inline constexpr std::uint32_t OF_PNAME = 0x2000;
inline constexpr std::uint32_t OF_TZD = 0x100000;
inline constexpr std::uint32_t OF_NOSTDERR = 0x200000;
// The bits a configuration may set; the others belong to the back ends.
inline constexpr std::uint32_t OF_CONFIGURABLE_MASK = 0x303FFC;
// Back-end bits.
inline constexpr std::uint32_t OF_KEEP_ESCAPES = 0x1;
inline constexpr std::uint32_t OF_LITERAL_PREFIX = 0x4000;
inline constexpr std::uint32_t OF_SERIALIZE = 0x8000;

// Result codes of the channel operations.
inline constexpr std::int32_t LOGGING_RC_NOERROR = 0;
inline constexpr std::int32_t LOGGING_RC_INTERNAL = 1;
inline constexpr std::int32_t LOGGING_RC_INVALID_PARAM = 2;
inline constexpr std::int32_t LOGGING_RC_REMOVE_CONSOLIDATED = 3;
inline constexpr std::int32_t LOGGING_RC_ENDLESS_LOOP = 4;
inline constexpr std::int32_t LOGGING_RC_CHANNEL_IS_ALREADY_EXISTS = 5;
inline constexpr std::int32_t LOGGING_RC_CHANNEL_DOES_NOT_EXIST = 6;
inline constexpr std::int32_t LOGGING_RC_UNSUPPORTED_BACKEND_TYPE = 7;
inline constexpr std::int32_t LOGGING_RC_NO_SUCH_PROPERTY = 8;
inline constexpr std::int32_t LOGGING_RC_PROPERTY_TYPE_MISMATCH = 9;
inline constexpr std::int32_t LOGGING_RC_NO_ACCESS = 10;
inline constexpr std::int32_t LOGGING_RC_READ_ONLY = 11;
// Unnamed codes: an invalid configuration structure, or an operation a back
// end does not support.
inline constexpr std::int32_t LOGGING_RC_NOT_SUPPORTED = 12;

// The channel argument that stands for no channel (all bits set).
inline const char* SelfChannel() noexcept { return reinterpret_cast<const char*>(~std::uintptr_t{0}); }
inline bool IsSelfChannel(const char* channel) noexcept { return channel == SelfChannel(); }

// Where a logging call was made; the texts are static and not copied.
struct SourceLocation {
  const char* file = nullptr;
  const char* function = nullptr;  // qualified name
  std::int32_t line = 0;
};

// A tracer: a table of five entries, each taking the tracer itself first,
// followed in memory by its maker's data.
struct Tracer {
  std::int32_t (*AddRef)(Tracer* self);
  std::int32_t (*Release)(Tracer* self);
  void (*TraceEvent)(Tracer* self, const char* channel, std::int32_t level, std::int16_t codeHigh,
                     std::uint16_t codeLow, const wchar_t* text);
  void (*TraceEventWithData)(Tracer* self, const char* channel, std::int32_t level,
                             std::int16_t codeHigh, std::uint16_t codeLow, const wchar_t* text,
                             const void* data, std::uint32_t size);
  void (*TraceId)(Tracer* self, const char* channel, std::int32_t level, std::uint64_t id);
};

bool CheckLevel(const char* channel, std::int32_t level) noexcept;
Tracer* GetTracer() noexcept;

// A text of `length` bytes, not necessarily NUL-terminated.
void LogText(const char* channel, std::int32_t level, const char* text, std::uint32_t length) noexcept;
void LogFormatV(const char* channel, std::int32_t level, const SourceLocation* location,
                const char* format, va_list args) noexcept;

// Memory from the C allocator; the public configuration structures are made
// with it and released with free().
void* Allocate(std::size_t size) noexcept;

std::int32_t SetDefaultChannel(const char* channel) noexcept;
// Creates or re-configures the channel from a public structure, which the
// caller keeps; LOGGING_RC_NOT_SUPPORTED for a null or invalid structure.
std::int32_t TuneChannel(const char* channel, const _log_channel_config* config) noexcept;

// Writers for the components.
// A printf-style text; the location, the caller's (CallerLocation::current()
// at the call), goes into the record as the other writers' does.
void LogPrintf(const CallerLocation& location, std::int32_t level, const char* channel, const char* format,
               ...) noexcept __attribute__((format(printf, 4, 5)));

// The writers below put the caller's location into the record, where the
// channels that show file, line or function find it. Empty texts are skipped.

// The call for a ready text; a wide text is logged in UTF-8.
void LogString(std::int32_t level, const char* channel, std::string_view text,
               CallerLocation location = CallerLocation::current()) noexcept;
void LogString(std::int32_t level, const char* channel, std::wstring_view text,
               CallerLocation location = CallerLocation::current()) noexcept;
// At level INFORMATION; a null text counts as empty.
void LogMessage(const char* channel, const char* text,
                CallerLocation location = CallerLocation::current()) noexcept;
void LogError(const char* channel, const Common::Error& error,
              CallerLocation location = CallerLocation::current()) noexcept;
// The UTF-8 pattern filled with the argument as "{0}".
void LogFormatted(const char* channel, const char* pattern, const std::wstring& argument,
                  CallerLocation location = CallerLocation::current()) noexcept;

// The text shown in place of a secret value.
inline constexpr const char* kHiddenValue = Platform::kHiddenValue;

}  // namespace Logging
