/*
 * Writes a record to standard output or standard error and turns ANSI colour sequences into
 * console attributes. ConsoleBackend::Write picks the stream by level and sends a plain line
 * straight out. With a highlight or an escape character in the line it works through ColorState,
 * which reads the attributes once and changes them as sequences are applied. WriteColoured
 * separates text from sequences, so the sequences are not printed.
 */
#include <cstdio>
#include <cstring>

#include "logging/backends/color_sequence.h"
#include "logging/backends/simple_backends.h"
#include "platform/process/console.h"

namespace Logging {
namespace {

constexpr char kEscape = '\x1b';
constexpr const char* kReset = "\x1b[0m";

// The tests run in order, so a level above INFORMATION that is not exactly WARNING gets the last
// colour, bright red.
const char* HighlightOf(std::int32_t level) {
  if (level < INFORMATION) return "\x1b[1;30m";
  if (level == INFORMATION) return "\x1b[1;32m";
  if (level == WARNING) return "\x1b[1;33m";
  return "\x1b[1;31m";
}

// ANSI colour number to console attribute bits.
constexpr std::uint16_t kColourBits[8] = {0x0, 0x4, 0x2, 0x6, 0x1, 0x5, 0x3, 0x7};

// The console's attributes for one write: saved at the start, changed by the
// sequences applied. Without a console nothing is changed.
class ColorState {
 public:
  explicit ColorState(Platform::StdStream stream) : stream_(stream) {
    // A stream without a console, such as one redirected to a file, gives false here, and Apply
    // then does nothing.
    console_ = Platform::GetConsoleTextAttribute(stream, saved_);
    current_ = saved_;
  }

  void Apply(std::string_view text) {
    if (!console_) return;
    ColorSequence sequence;
    if (!ParseColorSequence(text, sequence)) return;
    // Only a sequence without colours, such as ESC[0m, restores the saved attributes; ESC[0;31m
    // also has mode 0 but sets a colour below.
    if (sequence.mode == 0 && sequence.foreground < 0 && sequence.background < 0) {
      Platform::SetConsoleTextAttribute(stream_, saved_);
      return;
    }
    std::uint16_t attributes = current_;
    if (sequence.foreground >= 0) {
      // The low four bits are the foreground. For 1;33 on attributes 0x07 they are cleared, colour
      // 3 gives 0x06 and mode 1 adds the intensity bit 0x08, so the result is 0x0E.
      attributes = static_cast<std::uint16_t>((attributes & ~0x0F) | kColourBits[sequence.foreground - 30] |
                                              (sequence.mode == 1 ? 0x08 : 0));
    }
    if (sequence.background >= 0) {
      attributes = static_cast<std::uint16_t>((attributes & ~0xF0) | (kColourBits[sequence.background - 40] << 4) |
                                              (sequence.mode == 1 ? 0x80 : 0));
    }
    Platform::SetConsoleTextAttribute(stream_, attributes);
    current_ = attributes;
  }

 private:
  Platform::StdStream stream_;
  bool console_ = false;
  std::uint16_t saved_ = 0;
  std::uint16_t current_ = 0;
};

bool IsSequenceCharacter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

// Writes the line, turning its colour sequences into attributes.
void WriteColoured(std::string_view line, std::FILE* file, ColorState& colours) {
  for (std::size_t i = 0; i < line.size();) {
    // An escape character that is last in the line or not followed by '[' is printed like any
    // other character.
    if (line[i] != kEscape || i + 1 >= line.size() || line[i + 1] != '[') {
      std::fputc(line[i++], file);
      continue;
    }
    std::size_t end = i + 2;
    while (end < line.size() && IsSequenceCharacter(line[end])) ++end;
    // A sequence cut off by the end of the line is still applied, since ParseColorSequence accepts
    // it; `i` then lies past the end and the loop stops.
    if (end == line.size()) {
      colours.Apply(line.substr(i));
    } else if (line[end] == 'm') {
      colours.Apply(line.substr(i, end + 1 - i));
    }
    // Any other character ends the sequence, is consumed and drops it.
    i = end + 1;
  }
}

}  // namespace

void ConsoleBackend::Write(LogRecord& record) {
  const std::uint32_t configured = config_.flags;
  const char* highlight = (configured & OF_HIGHLIGHT) ? HighlightOf(record.GetLevel()) : nullptr;
  const std::string_view line = record.GetMessageLine(GetEffectiveFlags(), MessagePrefix(), IsPrefixLiteral());
  const bool toError = record.GetLevel() > INFORMATION && !(configured & OF_NOSTDERR);
  // Stream and file must name the same target, so that the attributes change where the text goes.
  const Platform::StdStream stream = toError ? Platform::StdStream::Error : Platform::StdStream::Output;
  std::FILE* file = toError ? stderr : stdout;
  auto writeParts = [&] {
    if (configured & OF_TIMESTAMP) std::fputs(record.GetTimestampText(GetEffectiveFlags()), file);
    if (configured & OF_PNAME) std::fputs(record.GetProcessNameText(), file);
    if (configured & OF_PID) std::fputs(record.GetProcessIdText(), file);
    if (configured & OF_TID) std::fputs(record.GetThreadIdText(), file);
  };
  if (highlight == nullptr && line.find(kEscape) == std::string_view::npos) {
    writeParts();
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
    return;
  }
  ColorState colours(stream);
  // Applied before the parts are written, so that the time stamp and the ids are highlighted along
  // with the message.
  if (highlight) colours.Apply(highlight);
  writeParts();
  if (line.find(kEscape) == std::string_view::npos) {
    std::fwrite(line.data(), 1, line.size(), file);
  } else {
    WriteColoured(line, file, colours);
  }
  if (highlight) colours.Apply(kReset);
  std::fflush(file);
  colours.Apply(kReset);
}

}  // namespace Logging
