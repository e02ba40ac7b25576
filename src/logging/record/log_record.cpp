/*
 * Renders one log event into text on demand and keeps the pieces for later calls that ask for the
 * same form. GetMessageText fills message_, GetMessageLine has SetLine join signature, prefix, raw
 * text, message and end of line, and FormatFullLine puts the time, process and thread texts in
 * front. RenderMessage and SetLine both write buffer_, so a newly rendered message invalidates the
 * kept line. The texts passed in are held as pointers and must outlive the record.
 */
#include "logging/record/log_record.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/strings/text_conversion.h"
#include "logging/backends/color_sequence.h"
#include "logging/config/name_template.h"
#include "logging/record/program_info.h"
#include "platform/threading/clock.h"
#include "platform/threading/thread.h"

namespace Logging {
namespace {

// The bits that shape the message text, and those that shape the line.
constexpr std::uint32_t kLocationBits = OF_DUMPLINE | OF_DUMPFUNCTION;
constexpr std::uint32_t kMessageBits = OF_KEEP_ESCAPES | OF_DUMPERROR | kLocationBits;
// The time stamp, process and thread bits are left out because FormatFullLine adds those texts
// outside the kept line.
constexpr std::uint32_t kLineBits = kMessageBits | OF_SIGNATURE | OF_NOLF | OF_NATIVE_EOL;
constexpr std::size_t kSignatureLength = 11;  // letter, 8 hex digits, ": "

// An unlisted level gives a blank, so the signature keeps its fixed width.
char SignatureLetter(std::int32_t level) {
  switch (level) {
    case DEBUG_TRACE: return 'D';
    case INFORMATION: return 'I';
    case WARNING: return 'W';
    case ERROR_TRACE: return 'E';
    case CRITICAL_ERROR: return 'C';
    default: return ' ';
  }
}

// OF_NOLF wins when both end-of-line bits are set.
std::string_view EndOfLine(std::uint32_t flags) {
  if (flags & OF_NOLF) return {};
  return (flags & OF_NATIVE_EOL) ? std::string_view("\r\n") : std::string_view("\n");
}

}  // namespace

LogRecord::LogRecord(const char* channel, std::int32_t level, const char* text, std::uint32_t length,
                     const SourceLocation* location) noexcept
    : channel_(channel),
      level_(level),
      kind_(Kind::Text),
      location_(location),
      rawText_(text),
      rawLength_(text ? length : 0) {}

LogRecord::LogRecord(const char* channel, std::int32_t level, const SourceLocation* location,
                     const char* format, va_list args) noexcept
    : channel_(channel), level_(level), kind_(Kind::Formatted), location_(location), format_(format) {
  // Rendering happens after the constructor returns, so the record needs its own argument list;
  // the destructor ends it.
  va_copy(args_, args);
}

LogRecord::LogRecord(const char* channel, std::int32_t level, std::int16_t codeHigh, std::uint16_t codeLow,
                     const wchar_t* text, const void* data, std::uint32_t dataSize) noexcept
    : channel_(channel),
      level_(level),
      codeHigh_(codeHigh),
      codeLow_(codeLow),
      kind_(data ? Kind::EventWithData : Kind::Event),
      eventText_(text),
      eventData_(data),
      eventDataSize_(dataSize) {}

LogRecord::LogRecord(const char* channel, std::int32_t level, std::uint64_t id) noexcept
    : channel_(channel), level_(level), kind_(Kind::EventById), eventId_(id) {}

LogRecord::~LogRecord() {
  // The other constructors leave args_ uninitialized, and va_end on it would be undefined.
  if (kind_ == Kind::Formatted) va_end(args_);
}

const char* LogRecord::GetChannel() {
  if (channel_ == nullptr || IsSelfChannel(channel_)) return channel_;
  const char* hash = std::strchr(channel_, '#');
  if (hash == nullptr) return channel_;
  if (!baseChannelDone_) {
    // The part before '#' has no terminator of its own, so "net#http" needs a copy to be returned
    // as "net".
    baseChannel_.assign(channel_, hash);
    baseChannelDone_ = true;
  }
  return baseChannel_.c_str();
}

const char* LogRecord::GetSubChannel() const noexcept {
  if (channel_ == nullptr || IsSelfChannel(channel_)) return "";
  const char* hash = std::strchr(channel_, '#');
  // Only the first '#' splits: "a#b#c" gives "b#c", and "a#" gives an empty string.
  return hash ? hash + 1 : "";
}

// Reads the location bits from renderedFlags_, so GetMessageText must store the new flags before
// calling this.
void LogRecord::RenderMessage() {
  // The message and its location suffix share the inline buffer's room.
  std::size_t used = 0;
  if (format_ != nullptr) {
    va_list args;
    // vsnprintf uses up the list it is given, and other flags can make this record render again,
    // so args_ itself stays untouched.
    va_copy(args, args_);
    const int length = std::vsnprintf(buffer_, kInlineSize, format_, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what it wrote: a text of 20000 bytes gives 16383
    // here, and an error gives 0.
    used = length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), kInlineSize - 1);
  }
  buffer_[used] = '\0';
  if (location_ != nullptr) {
    const bool line = renderedFlags_ & OF_DUMPLINE;
    const bool function = renderedFlags_ & OF_DUMPFUNCTION;
    const char* file = location_->file ? location_->file : "";
    const char* name = location_->function ? location_->function : "";
    char* out = buffer_ + used;
    // At least 1, since used is at most 16383; a full buffer therefore still has room for the
    // terminator.
    const std::size_t room = kInlineSize - used;
    int length = 0;
    if (line && function) {
      length = std::snprintf(out, room, " file: %s line: %i %s()", file, location_->line, name);
    } else if (line) {
      length = std::snprintf(out, room, " file: %s line: %i", file, location_->line);
    } else if (function) {
      length = std::snprintf(out, room, " %s()", name);
    }
    if (length > 0) used = std::min<std::size_t>(used + static_cast<std::size_t>(length), kInlineSize - 1);
  }
  message_.assign(buffer_, used);
  // The buffer may have held the last line.
  hasLine_ = false;
}

const std::string& LogRecord::GetMessageText(std::uint32_t flags, bool* changed) {
  bool renderedAnew = false;
  // An empty message never counts as kept, so plain texts without a suffix take the long way on
  // each call.
  if (!message_.empty() && ((flags ^ renderedFlags_) & kMessageBits) == 0) {
    if (changed) *changed = false;
    return message_;
  }
  // Saved before the overwrite because the Text case below compares old and new flags.
  const std::uint32_t previousFlags = renderedFlags_;
  renderedFlags_ = flags;
  switch (kind_) {
    case Kind::Event:
    case Kind::EventWithData:
      Common::WideToUtf8(message_, eventText_ ? eventText_ : L"");
      renderedAnew = true;
      break;
    case Kind::Formatted:
      if (format_ != nullptr) {
        RenderMessage();
        renderedAnew = true;
      }
      break;
    case Kind::Text:
      // A located text's message is its location suffix, which follows the text.
      if (location_ != nullptr && (flags & kLocationBits) != 0) {
        RenderMessage();
        renderedAnew = true;
        break;
      }
      // The raw text is not copied into message_; SetLine takes it straight from rawText_, so it
      // is neither cut to the inline buffer here nor stripped of color sequences below.
      message_.clear();
      // With message_ empty, only a missing line or a changed message bit counts as a change;
      // otherwise GetMessageLine could never reuse the line of a plain text.
      renderedAnew = !hasLine_ || ((flags ^ previousFlags) & kMessageBits) != 0;
      break;
    case Kind::EventById:
      message_.clear();
      renderedAnew = true;
      break;
  }
  if (!(flags & OF_KEEP_ESCAPES) && message_.find("\x1b[") != std::string::npos) {
    renderedAnew |= RemoveColorSequences(message_);
  }
  if (changed) *changed = renderedAnew;
  return message_;
}

std::string_view LogRecord::GetMessageLine(std::uint32_t flags, const char* prefix, bool literalPrefix) {
  bool changed = false;
  // Must come before the test of hasLine_, which RenderMessage may reset.
  const std::string& message = GetMessageText(flags, &changed);
  const std::string_view prefixTemplate = prefix ? prefix : "";
  if (hasLine_ && !changed && ((flags ^ lineFlags_) & kLineBits) == 0 && linePrefix_ == prefixTemplate &&
      lineLiteral_ == literalPrefix) {
    return {line_, lineLength_};
  }
  // The template is kept unexpanded and compared by content, so a repeated call is recognized
  // without expanding it again.
  linePrefix_.assign(prefixTemplate);
  lineLiteral_ = literalPrefix;
  lineFlags_ = flags;
  if (prefixTemplate.empty() || literalPrefix) {
    SetLine(message, prefixTemplate, flags);
  } else {
    const std::string expanded = ExpandNameTemplate(linePrefix_, PLACEHOLDER_ALL, channel_);
    SetLine(message, expanded, flags);
  }
  return {line_, lineLength_};
}

void LogRecord::SetLine(const std::string& message, std::string_view prefix, std::uint32_t flags) {
  const bool signature = flags & OF_SIGNATURE;
  const std::string_view eol = EndOfLine(flags);
  std::string_view body = message;
  std::string_view raw(rawText_ ? rawText_ : "", rawLength_);
  const std::size_t fixed = (signature ? kSignatureLength : 0) + prefix.size() + eol.size();
  const std::size_t length = fixed + body.size() + raw.size();
  char* out = buffer_;
  // The extra byte is the terminator: 16383 characters still fit the inline buffer, 16384 go to
  // the heap.
  if (length + 1 > kInlineSize) {
    try {
      heapLine_.resize(length + 1);
      out = heapLine_.data();
    } catch (const std::bad_alloc&) {
      // Without the room, the line is cut to what the inline buffer holds.
      prefix = prefix.substr(0, std::min(prefix.size(), kInlineSize / 2));
      // Cannot drop below zero, as the prefix is at most 8192 by now: with a signature and "\r\n"
      // that leaves 16383 - 11 - 8192 - 2 = 8178 bytes, given to the raw text first and then to
      // the message.
      std::size_t room = kInlineSize - 1 - (signature ? kSignatureLength : 0) - prefix.size() - eol.size();
      raw = raw.substr(0, std::min(raw.size(), room));
      room -= raw.size();
      body = body.substr(0, std::min(body.size(), room));
    }
  } else if (!heapLine_.empty()) {
    // Gives back the memory of an earlier long line; line_ may still point there until it is set
    // again below.
    heapLine_.clear();
    heapLine_.shrink_to_fit();
  }
  std::size_t at = 0;
  if (signature) {
    // High code 1 and low code 2 at level ERROR_TRACE print as "E00010002: "; a high code of -1
    // prints as FFFF.
    const auto code = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(codeHigh_)) << 16) | codeLow_;
    char text[kSignatureLength + 1];
    std::snprintf(text, sizeof(text), "%c%08X: ", SignatureLetter(level_), code);
    std::memcpy(out, text, kSignatureLength);
    at = kSignatureLength;
  }
  // A record has either a raw text or a formatted one; a raw text's own
  // message is its location suffix, which follows it.
  for (std::string_view part : {prefix, raw, body, eol}) {
    if (!part.empty()) std::memcpy(out + at, part.data(), part.size());
    at += part.size();
  }
  out[at] = '\0';
  line_ = out;
  lineLength_ = at;
  hasLine_ = true;
}

const char* LogRecord::GetTimestampText(std::uint32_t flags) {
  if (!timeTaken_) {
    // The time is that of the first request, not of construction; both forms are filled together,
    // so they show the same instant whatever OF_TZD says later.
    FormatTimeStamps(Platform::GetSystemTimeNs(), timestamps_);
    timeTaken_ = true;
  }
  return (flags & OF_TZD) ? timestamps_.withZone : timestamps_.plain;
}

const char* LogRecord::GetProcessNameText() const noexcept { return GetProcessName().c_str(); }

const char* LogRecord::GetProcessIdText() {
  // An empty buffer marks a text not made yet.
  if (processId_[0] == '\0') {
    std::snprintf(processId_, sizeof(processId_), "(%lu) ", static_cast<unsigned long>(getpid()));
  }
  return processId_;
}

const char* LogRecord::GetThreadIdText() {
  if (threadId_[0] == '\0') {
    // This is the id of the thread that asks first.
    std::snprintf(threadId_, sizeof(threadId_), "%llu ",
                  static_cast<unsigned long long>(Platform::GetCurrentThreadId()));
  }
  return threadId_;
}

std::size_t LogRecord::FormatFullLine(std::uint32_t flags, const char* prefix, bool literalPrefix,
                                      std::string& line) {
  line.clear();
  if (flags & OF_TIMESTAMP) line += GetTimestampText(flags);
  if (flags & OF_PNAME) line += GetProcessNameText();
  if (flags & OF_PID) line += GetProcessIdText();
  if (flags & OF_TID) line += GetThreadIdText();
  // Appended by the view's length, so NUL bytes inside a raw text do not end the line early.
  line += GetMessageLine(flags, prefix, literalPrefix);
  return line.size();
}

}  // namespace Logging
