#pragma once

// One logged event, alive for one logging call. The back ends that write it
// render it lazily and share the results: the time stamp, process and thread
// texts once per record, the message text once per combination of the bits
// that shape it, and the last message line.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "logging/record/log.h"
#include "logging/record/time_stamp.h"

namespace Logging {

class LogRecord {
 public:
  enum class Kind { Text, Formatted, Event, EventWithData, EventById };

  // A text of `length` bytes, placed into the line as it is; the location,
  // when given, follows it as the flags ask (as for a formatted record).
  LogRecord(const char* channel, std::int32_t level, const char* text, std::uint32_t length,
            const SourceLocation* location = nullptr) noexcept;
  // A printf-style format applied to the arguments (which must stay valid
  // while the record lives).
  LogRecord(const char* channel, std::int32_t level, const SourceLocation* location,
            const char* format, va_list args) noexcept;
  // An event with a UTF-16 text and, optionally, data for custom back ends.
  LogRecord(const char* channel, std::int32_t level, std::int16_t codeHigh, std::uint16_t codeLow,
            const wchar_t* text, const void* data = nullptr, std::uint32_t dataSize = 0) noexcept;
  // An event given by id; it has no text.
  LogRecord(const char* channel, std::int32_t level, std::uint64_t id) noexcept;
  ~LogRecord();

  LogRecord(const LogRecord&) = delete;
  LogRecord& operator=(const LogRecord&) = delete;

  Kind GetKind() const noexcept { return kind_; }
  // The channel exactly as the caller passed it.
  const char* GetRawChannel() const noexcept { return channel_; }
  std::int32_t GetLevel() const noexcept { return level_; }
  std::int16_t GetCodeHigh() const noexcept { return codeHigh_; }
  std::uint16_t GetCodeLow() const noexcept { return codeLow_; }
  const wchar_t* GetEventText() const noexcept { return eventText_; }
  const void* GetEventData() const noexcept { return eventData_; }
  std::uint32_t GetEventDataSize() const noexcept { return eventDataSize_; }
  std::uint64_t GetEventId() const noexcept { return eventId_; }

  // The channel name up to its first '#'; null for a null channel, the self
  // channel unchanged.
  const char* GetChannel();
  // The part after the first '#'; empty when there is none.
  const char* GetSubChannel() const noexcept;

  // The message text for these flags; `changed` tells whether it was
  // rendered anew by this call.
  const std::string& GetMessageText(std::uint32_t flags, bool* changed = nullptr);
  // The message line (signature, prefix, text, end of line). The view is
  // NUL-terminated and valid until the next rendering call or the record's end.
  std::string_view GetMessageLine(std::uint32_t flags, const char* prefix, bool literalPrefix);
  // Time stamp, process name, process id, thread id (as the flags select)
  // and message line; `line` is resized to exactly that. Returns its length.
  std::size_t FormatFullLine(std::uint32_t flags, const char* prefix, bool literalPrefix,
                             std::string& line);

  // The parts of the full line, each NUL-terminated.
  const char* GetTimestampText(std::uint32_t flags);
  const char* GetProcessNameText() const noexcept;
  const char* GetProcessIdText();
  const char* GetThreadIdText();

  bool IsSelfTraced() const noexcept { return selfTraced_; }
  void SetSelfTraced() noexcept { selfTraced_ = true; }

 private:
  static constexpr std::size_t kInlineSize = 16384;

  // The formatted text (if any) and the location suffix, into the message text.
  void RenderMessage();
  void SetLine(const std::string& message, std::string_view prefix, std::uint32_t flags);

  const char* channel_;
  std::int32_t level_;
  std::int16_t codeHigh_ = 0;
  std::uint16_t codeLow_ = 0;
  Kind kind_;
  bool baseChannelDone_ = false;
  std::string baseChannel_;
  const wchar_t* eventText_ = nullptr;
  const void* eventData_ = nullptr;
  std::uint32_t eventDataSize_ = 0;
  std::uint64_t eventId_ = 0;
  const SourceLocation* location_ = nullptr;
  const char* format_ = nullptr;
  va_list args_;
  const char* rawText_ = nullptr;
  std::uint32_t rawLength_ = 0;

  bool timeTaken_ = false;
  TimeStampTexts timestamps_;
  char threadId_[32] = {};
  char processId_[32] = {};

  std::uint32_t renderedFlags_ = 0;
  std::string message_;
  // The last line and what it was rendered from.
  bool hasLine_ = false;
  std::uint32_t lineFlags_ = 0;
  std::string linePrefix_;
  bool lineLiteral_ = false;
  const char* line_ = nullptr;
  std::size_t lineLength_ = 0;
  std::string heapLine_;
  char buffer_[kInlineSize];
  bool selfTraced_ = false;
};

}  // namespace Logging
