/*
 * Checks how a log record turns into text: time stamp, thread, signature, prefix, message, source
 * location and line end, each switched by flag bits. Tests build a LogRecord from a plain text, a
 * format with arguments, a wide event text or an event id, and compare the rendered line byte for
 * byte. One record may be rendered several times with different flags, and no rendering may leave
 * traces in the next. The last test covers the parser for colour sequences by itself.
 */
#include "logging/record/log_record.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "logging/backends/color_sequence.h"
#include "support/logging_test_support.h"
#include "logging/record/program_info.h"
#include "platform/threading/thread.h"

namespace {

using Logging::LogRecord;
using LoggingTest::FixedTime;

std::string FullLine(LogRecord& record, std::uint32_t flags, const char* prefix = nullptr, bool literal = true) {
  std::string line;
  record.FormatFullLine(flags, prefix, literal, line);
  return line;
}

// The line is copied into a string of its own because the record it came from ends with this
// function.
std::string TextLine(const std::string& text, std::uint32_t flags, std::int32_t level = Logging::INFORMATION) {
  LogRecord record("file", level, text.data(), static_cast<std::uint32_t>(text.size()));
  return std::string(record.GetMessageLine(flags, nullptr, true));
}

// Builds a formatted record from the arguments and hands it to `use`.
void WithFormatted(const std::function<void(LogRecord&)>& use, const Logging::SourceLocation* location,
                   const char* format, ...) __attribute__((format(printf, 3, 4)));
// The format attribute sits on the separate declaration because GCC does not accept it in this
// place on a definition. It lets the compiler check the arguments against the format.
void WithFormatted(const std::function<void(LogRecord&)>& use, const Logging::SourceLocation* location,
                   const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogRecord record("file", Logging::INFORMATION, location, format, args);
  // The record is used before va_end, so its arguments are still valid if the text is formatted
  // only when a line is asked for.
  use(record);
  va_end(args);
}

TEST(LogRecordTest, ApplicationLineIsLocalStampWithOffsetTextAndCrLf) {
  // POSIX zone strings count hours west of Greenwich as positive, so "UTC-3" is three hours east
  // and prints as +03:00.
  FixedTime time("UTC-3", 2024, 3, 7, 14, 5, 9, 42);
  LogRecord record(nullptr, Logging::INFORMATION, "Started.", 8);
  EXPECT_EQ("2024-03-07T14:05:09:042+03:00 Started.\r\n", FullLine(record, 0x100094));
}

TEST(LogRecordTest, DefaultFlagsAddThreadIdAndSignature) {
  FixedTime time("UTC-3", 2024, 3, 7, 14, 5, 9, 42);
  LogRecord record(nullptr, Logging::INFORMATION, "Started.", 8);
  const std::string thread = std::to_string(Platform::GetCurrentThreadId());
  // 0x1000F4 is 0x100094 from the test above plus the bits 0x60, and those add the thread id and
  // the signature.
  EXPECT_EQ("2024-03-07T14:05:09:042+03:00 " + thread + " I00000000: Started.\r\n", FullLine(record, 0x1000F4));
  // Without OF_TZD the first form: blank between date and time, no offset.
  EXPECT_EQ("2024-03-07 14:05:09:042 Started.\n", FullLine(record, Logging::OF_TIMESTAMP));
}

TEST(LogRecordTest, TimeZoneOffsetFollowsTheZoneOfTheRecordsTime) {
  struct Case {
    const char* zone;
    int month;
    const char* expected;
  };
  // The signs are reversed as POSIX zones require: UTC+5 gives -05:00. With UTC+0:30 the hour part
  // is zero, so the minus sign must not be derived from the hours alone.
  const Case cases[] = {
      {"UTC+5", 3, "-05:00 "},
      {"UTC-5:30", 3, "+05:30 "},
      {"UTC0", 3, "+00:00 "},
      {"UTC+0:30", 3, "-00:30 "},
      // A zone with daylight saving: each record shows the offset of its own time.
      {"EST5EDT,M3.2.0,M11.1.0", 1, "-05:00 "},
      {"EST5EDT,M3.2.0,M11.1.0", 7, "-04:00 "},
  };
  for (const Case& c : cases) {
    FixedTime time(c.zone, 2024, c.month, 7, 12, 0, 0, 0);
    LogRecord record(nullptr, Logging::INFORMATION, "x", 1);
    const std::string stamp = record.GetTimestampText(Logging::OF_TZD);
    // The date takes 10 characters, the T one and the time with milliseconds 12, so the offset
    // starts at 23.
    EXPECT_EQ(c.expected, stamp.substr(23)) << c.zone << " month " << c.month;
  }
}

TEST(LogRecordTest, SignatureCarriesLevelLetterAndCode) {
  struct Case {
    std::int32_t level;
    std::int16_t high;
    std::uint16_t low;
    const char* begins;
  };
  // The code is two 16-bit halves in hexadecimal: 73 is 0x49, so 73 and 5 give 00490005. A
  // negative high half keeps its bits, so -1 prints as FFFF. BLOCKED and the unknown level 42 have
  // no letter and get a blank, which keeps the width the same.
  const Case cases[] = {
      {Logging::WARNING, 73, 5, "W00490005: "},
      {Logging::BLOCKED, 0, 0, " 00000000: "},
      {Logging::DEBUG_TRACE, -1, 0xFFFF, "DFFFFFFFF: "},
      {Logging::CRITICAL_ERROR, 1, 2, "C00010002: "},
      {42, 0, 0, " 00000000: "},
  };
  for (const Case& c : cases) {
    LogRecord record("file", c.level, c.high, c.low, L"event");
    EXPECT_EQ(std::string(c.begins) + "event\n", record.GetMessageLine(Logging::OF_SIGNATURE, nullptr, true));
  }
}

TEST(LogRecordTest, EndOfLineFollowsTheFlags) {
  EXPECT_EQ("abc", TextLine("abc", Logging::OF_NOLF));
  // OF_NOLF wins when both bits are set.
  EXPECT_EQ("abc", TextLine("abc", Logging::OF_NOLF | Logging::OF_NATIVE_EOL));
  EXPECT_EQ("abc\r\n", TextLine("abc", Logging::OF_NATIVE_EOL));
  EXPECT_EQ("abc\n", TextLine("abc", 0));
}

TEST(LogRecordTest, TextNeedNotBeTerminatedAndKeepsEveryByte) {
  const char bytes[] = {'a', '\0', 'b', 'X'};
  // Length 3 takes in the zero byte and leaves out the 'X', so neither a terminator nor a zero may
  // decide where the text ends.
  LogRecord record("file", Logging::INFORMATION, bytes, 3);
  // The explicit length is needed because a string built from the literal alone would stop at the
  // zero byte.
  EXPECT_EQ(std::string("a\0b\n", 4), record.GetMessageLine(0, nullptr, true));
}

TEST(LogRecordTest, SourceLocationSuffixFollowsFormattedAndLocatedTexts) {
  const Logging::SourceLocation location{"src/x.cpp", "Ns::Fn", 7};
  struct Case {
    std::uint32_t flags;
    const char* expected;
  };
  // When both bits are set, file and line come before the function. The same expectations serve
  // for a formatted record and for a ready text, which must get the same suffix.
  const Case cases[] = {
      {Logging::OF_NOLF, "v=5"},
      {Logging::OF_NOLF | Logging::OF_DUMPLINE, "v=5 file: src/x.cpp line: 7"},
      {Logging::OF_NOLF | Logging::OF_DUMPFUNCTION, "v=5 Ns::Fn()"},
      {Logging::OF_NOLF | Logging::OF_DUMPLINE | Logging::OF_DUMPFUNCTION, "v=5 file: src/x.cpp line: 7 Ns::Fn()"},
  };
  for (const Case& c : cases) {
    WithFormatted([&](LogRecord& record) { EXPECT_EQ(c.expected, record.GetMessageLine(c.flags, nullptr, true)); },
                  &location, "v=%d", 5);
    LogRecord text("file", Logging::INFORMATION, "v=5", 3, &location);
    EXPECT_EQ(c.expected, text.GetMessageLine(c.flags, nullptr, true));
  }
  // One record rendered for several back ends changes with the bits, in
  // either direction.
  WithFormatted(
      [&](LogRecord& record) {
        for (const Case& c : cases) EXPECT_EQ(c.expected, record.GetMessageLine(c.flags, nullptr, true));
      },
      &location, "v=%d", 5);
  LogRecord text("file", Logging::INFORMATION, "v=5", 3, &location);
  // Going backwards starts with the longest suffix, so a location left over from an earlier
  // rendering would show up in the shorter lines that follow.
  for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
    EXPECT_EQ(c->expected, text.GetMessageLine(c->flags, nullptr, true));
  }
  // A text without a location has nothing to add.
  EXPECT_EQ("v=5", TextLine("v=5", Logging::OF_NOLF | Logging::OF_DUMPLINE | Logging::OF_DUMPFUNCTION));
}

TEST(LogRecordTest, LocatedTextLineHasStampSignatureTextLocationInThatOrder) {
  FixedTime time("UTC-3", 2024, 3, 7, 14, 5, 9, 42);
  const Logging::SourceLocation location{"src/app/run.cpp", "OrvaInstaller::Run", 42};
  LogRecord record(nullptr, Logging::WARNING, "Started.", 8, &location);
  const std::string thread = std::to_string(Platform::GetCurrentThreadId());
  // The default flags show no location.
  EXPECT_EQ("2024-03-07T14:05:09:042+03:00 " + thread + " W00000000: Started.\r\n", FullLine(record, 0x1000F4));
  // The prefix goes between the signature and the text, not at the start of the line.
  EXPECT_EQ("2024-03-07T14:05:09:042+03:00 " + thread +
                " W00000000: > Started. file: src/app/run.cpp line: 42 OrvaInstaller::Run()\r\n",
            FullLine(record, 0x1000F4 | Logging::OF_DUMPLINE | Logging::OF_DUMPFUNCTION, "> "));
}

TEST(LogRecordTest, ColourSequencesLeaveFormattedTextsUnlessKept) {
  struct Case {
    const char* message;
    std::uint32_t flags;
    const char* expected;
  };
  // Only sequences the parser accepts are cut, so the one with 99 stays. In the nested case,
  // cutting the inner \x1b[0m leaves \x1b[1;2m, which is a sequence again and goes too, so one
  // pass over the text is not enough.
  const Case cases[] = {
      {"\x1b[1;31mred\x1b[0m", Logging::OF_NOLF, "red"},
      {"\x1b[1;31mred\x1b[0m", Logging::OF_NOLF | Logging::OF_KEEP_ESCAPES, "\x1b[1;31mred\x1b[0m"},
      {"\x1b[99mx", Logging::OF_NOLF, "\x1b[99mx"},
      {"a\x1b[mb\x1b[;40mc", Logging::OF_NOLF, "abc"},
      // A cut joins the text around it into a sequence of its own.
      {"\x1b[1;\x1b[0m2mX", Logging::OF_NOLF, "X"},
      // Cut off before its 'm': not a sequence, and the removal ends.
      {"tail\x1b[1;3", Logging::OF_NOLF, "tail\x1b[1;3"},
      {"\x1b[", Logging::OF_NOLF, "\x1b["},
  };
  for (const Case& c : cases) {
    WithFormatted([&](LogRecord& record) { EXPECT_EQ(c.expected, record.GetMessageLine(c.flags, nullptr, true)); },
                  nullptr, "%s", c.message);
  }
  const std::string coloured = "\x1b[1;31mred\x1b[0m";
  // A ready text keeps its sequences even without OF_KEEP_ESCAPES. Only formatted texts are
  // stripped.
  EXPECT_EQ(coloured, TextLine(coloured, Logging::OF_NOLF));
}

TEST(LogRecordTest, LongFormattedTextIsCutLongTextIsWhole) {
  const std::string big(20000, 'x');
  // A formatted text ends at 16383 characters however long its arguments are, while the ready
  // texts below keep all 20000.
  WithFormatted([&](LogRecord& record) { EXPECT_EQ(16383u, record.GetMessageLine(Logging::OF_NOLF, nullptr, true).size()); },
                nullptr, "%s", big.c_str());
  const std::string line = TextLine(big, Logging::OF_SIGNATURE);
  // The signature "I00000000: " is 11 characters long: the letter, eight digits, the colon and the
  // blank. The last 1 is the line feed.
  EXPECT_EQ(11 + big.size() + 1, line.size());
  EXPECT_EQ(big, line.substr(11, big.size()));
  // A long located text stays whole, its location after it.
  const Logging::SourceLocation location{"a.cpp", "F", 1};
  LogRecord located("file", Logging::INFORMATION, big.data(), static_cast<std::uint32_t>(big.size()), &location);
  EXPECT_EQ(big + " file: a.cpp line: 1\n", located.GetMessageLine(Logging::OF_DUMPLINE, nullptr, true));
  // A long line, then a short one from the same record.
  LogRecord record("file", Logging::INFORMATION, big.data(), static_cast<std::uint32_t>(big.size()));
  EXPECT_EQ(big.size() + 1, record.GetMessageLine(0, nullptr, true).size());
  // The same record first gives 20001 characters and then 20012, so the second rendering needs
  // more room than the first.
  EXPECT_EQ(big.size() + 1 + 11, record.GetMessageLine(Logging::OF_SIGNATURE, nullptr, true).size());
}

TEST(LogRecordTest, EachBackEndGetsTheLineOfItsOwnFlagsAndPrefix) {
  LogRecord record("file", Logging::INFORMATION, "abc", 3);
  EXPECT_EQ("I00000000: abc\n", record.GetMessageLine(Logging::OF_SIGNATURE, nullptr, true));
  EXPECT_EQ("abc\r\n", record.GetMessageLine(Logging::OF_NATIVE_EOL, nullptr, true));
  EXPECT_EQ("> abc\r\n", record.GetMessageLine(Logging::OF_NATIVE_EOL, "> ", true));
  // With literal set to false, {target} is replaced by the full channel name, including the part
  // after '#'. With true, as in the next check, the braces are ordinary text. The string copy is
  // made while the temporary record still exists.
  EXPECT_EQ("[file#x]abc", std::string(LogRecord("file#x", 2, "abc", 3).GetMessageLine(Logging::OF_NOLF, "[{target}]", false)));
  EXPECT_EQ("[{target}]abc", record.GetMessageLine(Logging::OF_NOLF, "[{target}]", true));
}

TEST(LogRecordTest, ChannelAndSubChannel) {
  struct Case {
    const char* channel;
    const char* base;
    const char* sub;
  };
  // The split is at the first '#', so "a#b#c" keeps "b#c" as its sub-channel. Without a '#' the
  // sub-channel is an empty string.
  const Case cases[] = {{"file#setup", "file", "setup"}, {"a#b#c", "a", "b#c"}, {"plain", "plain", ""}, {"#x", "", "x"}};
  for (const Case& c : cases) {
    LogRecord record(c.channel, 2, "x", 1);
    EXPECT_STREQ(c.base, record.GetChannel());
    EXPECT_STREQ(c.sub, record.GetSubChannel());
  }
  LogRecord none(nullptr, 2, "x", 1);
  // A missing channel stays null, but the sub-channel is still an empty string that can be read
  // without a null check.
  EXPECT_EQ(nullptr, none.GetChannel());
  EXPECT_STREQ("", none.GetSubChannel());
  LogRecord self(Logging::SelfChannel(), 2, "x", 1);
  // This compares addresses, not spelling, so the record has to hand back the very pointer it was
  // given.
  EXPECT_EQ(Logging::SelfChannel(), self.GetChannel());
}

TEST(LogRecordTest, ProcessNameAndIdParts) {
  LogRecord record("file", 2, "m", 1);
  const std::string name = Logging::GetProcessName();
  EXPECT_EQ("logging_tests", name);
  // The name alone runs straight into the text. Only the form with the process id ends in a blank.
  EXPECT_EQ(name + "m\n", FullLine(record, Logging::OF_PNAME));
  EXPECT_EQ(name + "(" + std::to_string(getpid()) + ") m\n", FullLine(record, Logging::OF_PNAME | Logging::OF_PID));
}

TEST(LogRecordTest, EventTextsAndEventsById) {
  LogRecord event("file", 2, 0, 0, L"caf\u00e9 \U0001F600");
  // Wide text comes out as UTF-8: the accented letter takes two bytes and the emoji four.
  EXPECT_EQ("caf\xc3\xa9 \xf0\x9f\x98\x80", event.GetMessageText(0));
  // The explicit 64-bit type selects the constructor for event ids. Such a record has no text, so
  // its line is just the line end.
  LogRecord byId("file", 2, std::uint64_t{77});
  EXPECT_EQ("\n", byId.GetMessageLine(0, nullptr, true));
}

TEST(ColorSequenceTest, ParsesModesAndColours) {
  struct Case {
    const char* text;
    bool sequence;
    int mode, foreground, background;
    std::size_t length;
  };
  // A colour of -1 means none was given. True with length 0 marks a beginning that is cut off
  // before its 'm', with the values read so far kept, such as mode 1 from "\x1b[1;". For a
  // complete sequence the length includes the 'm' but not what follows, so "\x1b[33;44mx" gives 8.
  const Case cases[] = {
      {"\x1b[1;31m", true, 1, 31, -1, 7},  {"\x1b[0m", true, 0, -1, -1, 4},   {"\x1b[m", true, 0, -1, -1, 3},
      {"\x1b[33;44mx", true, 0, 33, 44, 8}, {"\x1b[1;", true, 1, -1, -1, 0},  {"\x1b[", true, 0, -1, -1, 0},
      {"\x1b[99m", false, 0, -1, -1, 0},    {"\x1b[12x", false, 0, -1, -1, 0}, {"[1m", false, 0, -1, -1, 0},
  };
  for (const Case& c : cases) {
    Logging::ColorSequence parsed;
    // The failure message skips the first character, so no raw escape reaches the terminal.
    EXPECT_EQ(c.sequence, Logging::ParseColorSequence(c.text, parsed)) << c.text + 1;
    // After a refusal the parsed fields are not compared, so the numbers in those rows are only
    // fillers.
    if (!c.sequence) continue;
    EXPECT_EQ(c.mode, parsed.mode);
    EXPECT_EQ(c.foreground, parsed.foreground);
    EXPECT_EQ(c.background, parsed.background);
    EXPECT_EQ(c.length, parsed.length);
  }
}

}  // namespace
