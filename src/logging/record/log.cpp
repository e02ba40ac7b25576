/*
 * Forwards logging calls to the process-wide manager and keeps exceptions from reaching the
 * caller. The component writers first reduce their input to UTF-8 text and pass it with the call's
 * location to one shared helper, while the printf writer hands its arguments to LogFormatV. The
 * manager is looked up anew in each call, and without one a record is dropped and a channel
 * operation answers LOGGING_RC_INTERNAL.
 */
#include "logging/record/log.h"

#include <cstdlib>
#include <cstring>

#include "core/error/error.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/error/safe_assert.h"
#include "logging/config/channel_config.h"
#include "logging/manager/logging_manager.h"

namespace Logging {

// Logging never fails towards its caller: whatever goes wrong on the way
// (a failed allocation, a failed lock wait) drops the record.

bool CheckLevel(const char* channel, std::int32_t level) noexcept {
  try {
    LoggingManager* manager = GetLoggingManager();
    return manager && manager->CheckLevel(channel, level);
  } catch (...) {
    return false;
  }
}

Tracer* GetTracer() noexcept {
  LoggingManager* manager = GetLoggingManager();
  return manager ? manager->GetTracer() : nullptr;
}

void LogText(const char* channel, std::int32_t level, const char* text, std::uint32_t length) noexcept {
  try {
    if (LoggingManager* manager = GetLoggingManager()) manager->LogText(channel, level, text, length);
  } catch (...) {
  }
}

void LogFormatV(const char* channel, std::int32_t level, const SourceLocation* location, const char* format,
                va_list args) noexcept {
  try {
    if (LoggingManager* manager = GetLoggingManager()) manager->LogFormatV(channel, level, location, format, args, false);
  } catch (...) {
  }
}

void* Allocate(std::size_t size) noexcept { return std::malloc(size); }

std::int32_t SetDefaultChannel(const char* channel) noexcept {
  try {
    LoggingManager* manager = GetLoggingManager();
    return manager ? manager->SetDefaultChannel(channel) : LOGGING_RC_INTERNAL;
  } catch (...) {
    return LOGGING_RC_INTERNAL;
  }
}

std::int32_t TuneChannel(const char* channel, const _log_channel_config* structure) noexcept {
  try {
    // The structure is converted before the manager is looked up, so an invalid one answers
    // LOGGING_RC_NOT_SUPPORTED even when there is no manager. The converted copy is owned here and
    // ends with the call.
    const std::unique_ptr<ChannelConfig> config = ChannelConfig::FromPublic(structure);
    if (!config) return LOGGING_RC_NOT_SUPPORTED;
    LoggingManager* manager = GetLoggingManager();
    return manager ? manager->TuneChannel(channel, *config) : LOGGING_RC_INTERNAL;
  } catch (...) {
    return LOGGING_RC_INTERNAL;
  }
}

namespace {

// The record's location: the caller's file and line, and its qualified
// function name, kept in `function`, which lives as long as the record.
SourceLocation RecordLocation(const CallerLocation& where, std::string& function) {
  // The returned location points into this string, so the caller must keep it alive and unchanged
  // while the location is in use.
  function = Common::QualifiedFunctionName(where.function_name());
  return {where.file_name(), function.c_str(), static_cast<std::int32_t>(where.line())};
}

// The one path of the located writers: a text record that carries the
// caller's file, line and qualified function name.
void LogLocatedText(const char* channel, std::int32_t level, std::string_view text,
                    const CallerLocation& where) noexcept {
  // Tested before the manager is looked up and the function name is built, so an empty text costs
  // almost nothing.
  if (text.empty()) return;
  try {
    LoggingManager* manager = GetLoggingManager();
    if (manager == nullptr) return;
    // The record lives only for this call, so the name may live here too.
    std::string function;
    const SourceLocation location = RecordLocation(where, function);
    manager->LogText(channel, level, text.data(), static_cast<std::uint32_t>(text.size()), &location);
  } catch (...) {
  }
}

}  // namespace

void LogPrintf(const CallerLocation& location, std::int32_t level, const char* channel, const char* format,
               ...) noexcept {
  SAFE_ASSERT(format);
  std::string function;
  SourceLocation copy;
  // Only building the function name needs guarding here, since LogFormatV catches its own
  // exceptions. Returning at this point is fine for the argument list, which has not been started
  // yet.
  try {
    copy = RecordLocation(location, function);
  } catch (...) {
    return;
  }
  va_list args;
  va_start(args, format);
  LogFormatV(channel, level, &copy, format, args);
  va_end(args);
}

void LogString(std::int32_t level, const char* channel, std::string_view text, CallerLocation location) noexcept {
  // The location is passed on explicitly. It was filled in at the component's call, and taking a
  // fresh default here would name this function instead.
  LogLocatedText(channel, level, text, location);
}

void LogString(std::int32_t level, const char* channel, std::wstring_view text, CallerLocation location) noexcept {
  if (text.empty()) return;
  // The conversion allocates and may throw; without the catch that would leave a noexcept function
  // and end the process. The view handed on refers to utf8, which outlives the call.
  try {
    std::string utf8;
    Common::WideToUtf8(utf8, text.data(), static_cast<std::ptrdiff_t>(text.size()));
    LogLocatedText(channel, level, utf8, location);
  } catch (...) {
  }
}

void LogMessage(const char* channel, const char* text, CallerLocation location) noexcept {
  // The null test must come first, because building a string_view from a null pointer is
  // undefined.
  if (text != nullptr) LogLocatedText(channel, INFORMATION, text, location);
}

void LogError(const char* channel, const Common::Error& error, CallerLocation location) noexcept {
  // Guards the making of the error text, which happens before LogLocatedText and its own catch are
  // entered. The text lasts until that call returns, so the view of it stays valid.
  try {
    LogLocatedText(channel, INFORMATION, Common::Error::GetFullTextUtf8(error), location);
  } catch (...) {
  }
}

void LogFormatted(const char* channel, const char* pattern, const std::wstring& argument,
                  CallerLocation location) noexcept {
  // Covers Format, which runs while the argument is being made; if it throws, the record is
  // dropped.
  try {
    LogLocatedText(channel, INFORMATION, Common::Format(pattern, argument), location);
  } catch (...) {
  }
}

}  // namespace Logging
