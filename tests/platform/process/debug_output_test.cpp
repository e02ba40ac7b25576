/*
 * Checks that debug text goes to whichever sink is installed, and that the default sink writes to
 * standard error only when ORVA_DEBUG_OUTPUT is set to 1. The first test hands Collect a vector
 * through the context pointer, swaps in a second vector, and puts the original sink back before
 * comparing. The second test runs each setting in a death-test child, so its environment and exit
 * do not touch this process.
 */
#include "platform/process/debug_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Collect(const char* text, void* context) noexcept {
  static_cast<std::vector<std::string>*>(context)->push_back(text);
}

}  // namespace

TEST(DebugOutput, InstalledSinkReceivesEachTextInOrderAndCanBeReplaced) {
  std::vector<std::string> first, second;
  const Platform::DebugOutputSinkEntry original = Platform::SetDebugOutputSink(&Collect, &first);
  Platform::OutputDebugStringA("one\n");
  // A null text must not reach the sink: Collect would build a std::string from it, and first must
  // end as "one\n", "two".
  Platform::OutputDebugStringA(nullptr);
  Platform::OutputDebugStringA("two");

  const Platform::DebugOutputSinkEntry replaced = Platform::SetDebugOutputSink(&Collect, &second);
  EXPECT_EQ(replaced.sink, &Collect);
  EXPECT_EQ(replaced.context, &first);
  Platform::OutputDebugStringA("three");
  Platform::SetDebugOutputSink(original.sink, original.context);

  EXPECT_THAT(first, testing::ElementsAre("one\n", "two"));
  EXPECT_THAT(second, testing::ElementsAre("three"));
}

TEST(DebugOutputDeathTest, DefaultSinkWritesToStandardErrorOnlyWhenAskedTo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* setting;
    bool shown;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}}) {
    auto run = [&] {
      if (c.setting)
        setenv("ORVA_DEBUG_OUTPUT", c.setting, 1);
      else
        unsetenv("ORVA_DEBUG_OUTPUT");
      Platform::SetDebugOutputSink(nullptr, nullptr);
      Platform::OutputDebugStringA("debug-text-123");
      std::exit(0);
    };
    if (c.shown)
      EXPECT_EXIT(run(), testing::ExitedWithCode(0), testing::HasSubstr("debug-text-123"));
    else
      EXPECT_EXIT(run(), testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("debug-text")));
  }
}
