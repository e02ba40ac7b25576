/*
 * Checks stack capture from inside a known chain of calls, and the formatting of single frames.
 * Outer calls Inner, which calls CaptureStackTrace; that hands the frames one by one to Collect,
 * which stores them and ends the walk through its return value. The formatting test needs no real
 * stack: it fills frame records by hand and compares the text.
 */
#include "core/error/stack_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Common;
using testing::HasSubstr;

namespace {

struct Collected {
  std::vector<std::string> frames;
  std::vector<unsigned> indexes;
  std::size_t stopAfter = SIZE_MAX;
};

// The frame is stored before the limit is tested, so with stopAfter 1 the first frame is kept and
// the answer to it is already false.
bool Collect(unsigned index, const char* text, void* data) {
  auto* collected = static_cast<Collected*>(data);
  collected->indexes.push_back(index);
  collected->frames.push_back(text);
  return collected->frames.size() < collected->stopAfter;
}

}  // namespace

namespace StackTraceProbe {

// Inlining would remove this function's frame and a tail call would replace it. The attribute
// prevents the first, and the empty asm after the call leaves work to do before the return, which
// prevents the second. Outer needs the same.
__attribute__((noinline)) bool Inner(unsigned flags, unsigned maxFrames, Collected& out) {
  const bool result = CaptureStackTrace(flags, maxFrames, &Collect, &out);
  asm volatile("" ::: "memory");
  return result;
}

__attribute__((noinline)) bool Outer(unsigned flags, unsigned maxFrames, Collected& out) {
  const bool result = Inner(flags, maxFrames, out);
  asm volatile("" ::: "memory");
  return result;
}

}  // namespace StackTraceProbe

TEST(StackTrace, FramesRunFromTheWalkOutToTheCallers) {
  Collected out;
  ASSERT_TRUE(StackTraceProbe::Outer(0, 32, out));
  ASSERT_GE(out.frames.size(), 4u);
  EXPECT_THAT(out.frames[0], testing::StartsWith("Common::WalkStack("));
  EXPECT_THAT(out.frames[1], testing::StartsWith("Common::CaptureStackTrace("));
  EXPECT_THAT(out.frames[2], testing::StartsWith("StackTraceProbe::Inner("));
  EXPECT_THAT(out.frames[3], testing::StartsWith("StackTraceProbe::Outer("));
  // The displacement follows the symbol.
  EXPECT_THAT(out.frames[2], testing::MatchesRegex("StackTraceProbe::Inner\\(.*\\)\\+0x[0-9A-F]+"));
  for (unsigned i = 0; i < out.indexes.size(); ++i)
    EXPECT_EQ(i, out.indexes[i]);
}

TEST(StackTrace, AddressFlagPutsTheAddressFirst) {
  Collected out;
  // The walk's own two functions come first, so a limit of three just reaches the probe at index
  // 2.
  ASSERT_TRUE(StackTraceProbe::Outer(STACK_TRACE_ADDRESS | STACK_TRACE_SOURCE, 3, out));
  ASSERT_EQ(3u, out.frames.size());
  EXPECT_THAT(out.frames[2], testing::MatchesRegex("0x[0-9A-F]{16} StackTraceProbe::Inner\\(.*"));
}

// Reaching the frame limit counts as success, whereas a stop asked for by the callback makes the
// result false.
TEST(StackTrace, CallbackLimitsAndStops) {
  Collected limited;
  EXPECT_TRUE(StackTraceProbe::Outer(0, 2, limited));
  EXPECT_EQ(2u, limited.frames.size());

  Collected stopped;
  stopped.stopAfter = 1;
  EXPECT_FALSE(StackTraceProbe::Outer(0, 32, stopped));
  EXPECT_EQ(1u, stopped.frames.size());

  EXPECT_FALSE(CaptureStackTrace(0, 32, nullptr, nullptr));
  Collected none;
  EXPECT_FALSE(StackTraceProbe::Outer(0, 0, none));
  EXPECT_TRUE(none.frames.empty());
}

TEST(StackTrace, FrameTextTakesTheBestNameKnown) {
  auto frame = [](std::uint64_t address, std::uint64_t base, const char* module, const char* symbol,
                  std::uint64_t displacement, const char* source, std::uint32_t line) {
    Platform::StackFrameInfo info;
    info.address = address;
    info.moduleBase = base;
    info.moduleName = module;
    info.symbol = symbol;
    info.displacement = displacement;
    info.sourceFile = source;
    info.line = line;
    return info;
  };
  struct Case {
    Platform::StackFrameInfo info;
    unsigned flags;
    const char* text;
  };
  // Without a symbol, the module name and the offset from its base serve: 0x401234 - 0x400000
  // gives 0x1234. With neither, the bare address remains. A zero displacement is left out, values
  // above 32 bits must not be cut, and a line number without a source file prints nothing.
  const Case cases[] = {
      {frame(0x401234, 0x400000, "setup", "Run()", 0x1A, "", 0), 0, "Run()+0x1A"},
      {frame(0x401234, 0x400000, "setup", "Run()", 0, "", 0), 0, "Run()"},
      {frame(0x401234, 0x400000, "setup", "", 0, "", 0), 0, "setup+0x1234"},
      {frame(0x401234, 0, "", "", 0, "", 0), 0, "0x401234"},
      {frame(0x7F0012345678, 0x10, "big", "", 0, "", 0), 0, "big+0x7F0012345668"},
      {frame(0x7F0012345678, 0x400000, "", "f", 0x100000001, "", 0), 0, "f+0x100000001"},
      {frame(0x7F0012345678, 0, "m", "f", 2, "", 0), STACK_TRACE_ADDRESS,
       "0x00007F0012345678 f+0x2"},
      {frame(0x401234, 0, "m", "f", 2, "a/b.cpp", 17), STACK_TRACE_SOURCE, "f+0x2 a/b.cpp, line 17"},
      {frame(0x401234, 0, "m", "f", 2, "", 17), STACK_TRACE_SOURCE, "f+0x2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, FormatStackFrame(c.info, c.flags));
}
