/*
 * Checks the free functions that write to a channel: what text, level, channel and source location
 * arrive at the back end. Each test tunes a channel onto the recording tracer, calls the writers
 * and reads the recorded calls back in order. The tracer is a fixture member so that it is still
 * there when TearDown removes the channels.
 */
#include "logging/record/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

constexpr char kChannel[] = "writers";
constexpr std::uint32_t kWhereFlags = Logging::OF_DUMPLINE | Logging::OF_DUMPFUNCTION;
// GoogleTest builds the class name from the fixture and test names, so renaming either one means
// changing this string. The name is that of the enclosing TestBody, although the calls are made
// inside lambdas.
constexpr char kTestFunction[] = "{anonymous}::LogWritersTest_RecordCarriesTheCallersFileLineAndFunction_Test::TestBody";

class LogWritersTest : public ManagerTest {
 protected:
  // Outlives the channels that TearDown removes.
  RecordingTracer tracer;
};

std::string Where(int line) {
  return std::string(" file: ") + __FILE__ + " line: " + std::to_string(line) + " " + kTestFunction + "()";
}

TEST_F(LogWritersTest, RecordCarriesTheCallersFileLineAndFunction) {
  ASSERT_EQ(0, TuneCustom(kChannel, tracer, Logging::DEBUG_TRACE, kWhereFlags));
  const Common::Error error(COMMON_ERROR_LOCATION, 0x50001, L"Broken.");
  // Each writer is called on the line named beside it; a writer that passed
  // on a location of its own would name log.cpp instead.
  struct Case {
    std::function<void()> log;
    int line;
    std::string text;
  };
  // __LINE__ must stay on the same source line as the call it belongs to. Wrapping an entry
  // between the two makes the expected line wrong.
  const Case cases[] = {
      {[] { Logging::LogString(Logging::WARNING, kChannel, "narrow"); }, __LINE__, "narrow"},
      {[] { Logging::LogString(Logging::WARNING, kChannel, std::wstring(L"wide \u00e9")); }, __LINE__,
       "wide \xc3\xa9"},
      {[] { Logging::LogMessage(kChannel, "message"); }, __LINE__, "message"},
      {[&] { Logging::LogError(kChannel, error); }, __LINE__, Common::Error::GetFullTextUtf8(error)},
      {[] { Logging::LogFormatted(kChannel, "value {0}", L"w"); }, __LINE__, "value w"},
      {[] { Logging::LogPrintf(Logging::CallerLocation::current(), Logging::WARNING, kChannel, "%d", 7); }, __LINE__,
       "7"},
  };
  for (const Case& c : cases) {
    c.log();
    const std::vector<std::string> texts = tracer.Texts();
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(c.text + Where(c.line), texts.back());
  }
}

TEST_F(LogWritersTest, LevelAndChannelAreTheCallersAndEmptyTextsAreSkipped) {
  ASSERT_EQ(0, TuneCustom(kChannel, tracer, Logging::WARNING));
  Logging::LogString(Logging::INFORMATION, kChannel, "below the level");
  Logging::LogString(Logging::ERROR_TRACE, kChannel, "");
  Logging::LogString(Logging::ERROR_TRACE, kChannel, std::wstring());
  Logging::LogMessage(kChannel, nullptr);
  // This call passes every condition and comes last, so a single recorded call proves that the
  // four before it were dropped: one for its level, three for having no text.
  Logging::LogString(Logging::ERROR_TRACE, kChannel, "written");
  const std::vector<TracedCall> calls = tracer.Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("written", calls[0].text);
  EXPECT_EQ(Logging::ERROR_TRACE, calls[0].level);
  EXPECT_EQ(kChannel, calls[0].channel);
}

TEST_F(LogWritersTest, DefaultChannelGetsTheTextWithoutItsLocation) {
  ASSERT_EQ(0, TuneCustom("main", tracer));
  ASSERT_EQ(0, Manager().SetDefaultChannel("main"));
  // A null channel sends the text to the default channel, so that has to be set first.
  Logging::LogString(Logging::INFORMATION, nullptr, "plain");
  EXPECT_EQ(std::vector<std::string>{"plain"}, tracer.Texts());
}

}  // namespace
