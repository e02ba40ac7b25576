/*
 * Exercises the process-wide manager through the logging calls and its own interface: creating,
 * tuning, linking, redirecting and removing channels, and delivering records to them. Most
 * channels here are custom ones backed by a recording tracer, so a test logs a record and then
 * looks at which tracer received it. The manager's messages about itself can be recorded the same
 * way, provided TraceSelfInto is called before the action of interest. In LinkChannel the first
 * name receives what is logged to the second, an order that many expectations depend on.
 */
#include <algorithm>
#include <atomic>
#include <thread>

#include "logging/record/log.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;
using Logging::LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
using Logging::LOGGING_RC_ENDLESS_LOOP;
using Logging::LOGGING_RC_INVALID_PARAM;

void Log(const char* channel, const std::string& text, std::int32_t level = Logging::INFORMATION) {
  Logging::LogText(channel, level, text.data(), static_cast<std::uint32_t>(text.size()));
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class ManagerChannelTest : public ManagerTest {
 protected:
  // Members and not locals of the tests, so the tracers stay alive for as long as a test body can
  // send records to the channels using them.
  RecordingTracer a, b, c, trace;
};

TEST_F(ManagerChannelTest, FirstRecordOnAPredefinedChannelCreatesIt) {
  TraceSelfInto(trace);
  DebugOutputCapture debugger;
  Log("debugger", "to the debugger");
  // The bracketed word is the type: "debugger" and "panic" are separate channels that both start
  // as debugger channels.
  EXPECT_TRUE(Contains(trace.Texts(), "CreateChannel: debugger (debugger)"));
  EXPECT_NE(std::string::npos, debugger.Text().find("I00000000: to the debugger\r\n"));
  Log("panic", "to panic");
  EXPECT_TRUE(Contains(trace.Texts(), "CreateChannel: panic (debugger)"));
  // Names that only resemble the predefined ones are not predefined.
  Log("Debugger", "x");
  Log("null ", "x");
  const auto channels = Manager().GetChannels();
  // The trace channel is listed too. "Debugger" and "null " are missing because names are compared
  // exactly, including case and trailing space.
  EXPECT_EQ((std::vector<std::string>{"debugger", "logging-trace", "panic"}), channels);
}

TEST_F(ManagerChannelTest, RecordsForMissingChannelsAreDroppedAndCounted) {
  // The counts live as long as the process-wide manager: other tests of the
  // program may have sent records to the same name before.
  const auto before = Manager().GetStatistics();
  const std::uint32_t earlier = before.count("nosuch") ? before.at("nosuch") : 0;
  Log("nosuch", "lost");
  Log("nosuch", "lost");
  // No trace channel is set up in this test, so the record has no destination; unlike the two
  // above, it must not add an entry to the statistics.
  Log(Logging::SelfChannel(), "nowhere");
  const auto statistics = Manager().GetStatistics();
  ASSERT_TRUE(statistics.count("nosuch"));
  EXPECT_EQ(earlier + 2u, statistics.at("nosuch"));
  EXPECT_EQ(0u, statistics.count(std::string(1, '\xff')));
}

TEST_F(ManagerChannelTest, DefaultChannelAndSubChannelsReachTheirChannel) {
  ASSERT_EQ(0, TuneCustom("a", a));
  ASSERT_EQ(0, Manager().SetDefaultChannel("a"));
  Log(nullptr, "null channel");
  Log("", "empty channel");
  Log("a#setup", "sub-channel");
  // A null or an empty name stands for the default channel. For "a#setup" the part from the # on
  // is ignored when the channel is looked up, and the tracer is told "a".
  EXPECT_EQ((std::vector<std::string>{"null channel", "empty channel", "sub-channel"}), a.Texts());
  EXPECT_EQ("a", a.Calls()[2].channel);
}

TEST_F(ManagerChannelTest, TuneChannelRefusesBadNamesAndPanicTypes) {
  TraceSelfInto(trace);
  const Logging::FileConfig file;
  struct Case {
    const char* name;
    std::int32_t result;
  };
  // A # would be read as a sub-channel, and "re:" starts a pattern, so neither can be part of a
  // real channel's name. Blanks and tabs are refused as well.
  const Case cases[] = {{"file#x", 2}, {"my file", 2}, {"tab\tname", 2}, {"re:f.*", 2}};
  for (const Case& c : cases) EXPECT_EQ(c.result, Manager().TuneChannel(c.name, file)) << c.name;
  EXPECT_EQ(LOGGING_RC_INVALID_PARAM, Manager().TuneChannel(Logging::SelfChannel(), file));
  EXPECT_TRUE(Contains(trace.Texts(), "TuneChannel: invalid channel name - my file"));
  EXPECT_TRUE(Contains(trace.Texts(), "TuneChannel: invalid param"));
  // The panic channel accepts a limited set of types: a gate is refused, a console is taken.
  EXPECT_EQ(LOGGING_RC_INVALID_PARAM, Manager().TuneChannel("panic", Logging::GateConfig()));
  EXPECT_TRUE(Contains(trace.Texts(), "TuneChannel: not allowed type(8) for panic channel"));
  EXPECT_EQ(0, Manager().TuneChannel("panic", Logging::ConsoleConfig()));
}

TEST_F(ManagerChannelTest, PublicStructuresAreCheckedBeforeTuning) {
  Logging::_log_file_channel_config structure = {};
  structure.header = {sizeof(structure), Logging::BACKEND_FILE, 1, 2, 0, nullptr};
  // The structure is valid until its size is lowered from 48 to 40, so the size alone causes the
  // refusal. A refused call leaves no channel behind.
  structure.header.size = 40;
  EXPECT_EQ(12, Logging::TuneChannel("x", &structure.header));
  EXPECT_EQ(12, Logging::TuneChannel("x", nullptr));
  EXPECT_TRUE(Manager().GetChannels().empty());
}

TEST_F(ManagerChannelTest, ReplacingTheTypeDropsOwnLinksButKeepsOthersLinks) {
  ASSERT_EQ(0, TuneCustom("a", a));
  ASSERT_EQ(0, TuneCustom("b", b));
  ASSERT_EQ(0, TuneCustom("c", c));
  ASSERT_EQ(0, Manager().LinkChannel("c", "a"));  // a's records also reach c
  ASSERT_EQ(0, Manager().LinkChannel("a", "b"));  // b's records also reach a
  // A new type replaces the channel's back end together with the links held by "a", so "c" no
  // longer hears from it. The link held by "b" names "a" and remains valid.
  ASSERT_EQ(0, Manager().TuneChannel("a", Logging::NullConfig()));
  EXPECT_TRUE(Manager().GetLinks("a").empty());
  EXPECT_EQ(std::vector<std::string>{"a"}, Manager().GetLinks("b"));
  Log("a", "to a");
  EXPECT_TRUE(c.Texts().empty());
}

TEST_F(ManagerChannelTest, LinksDeliverOnwardAndRefuseLoops) {
  TraceSelfInto(trace);
  ASSERT_EQ(0, TuneCustom("a", a));
  ASSERT_EQ(0, TuneCustom("b", b));
  EXPECT_EQ(0, Manager().LinkChannel("a", "b"));
  // "b" already passes its records to "a", so the reverse link would send a record round in
  // circles. It is refused when it is made, and the existing link stays.
  EXPECT_EQ(LOGGING_RC_ENDLESS_LOOP, Manager().LinkChannel("b", "a"));
  EXPECT_EQ(std::vector<std::string>{"a"}, Manager().GetLinks("b"));
  EXPECT_TRUE(Manager().GetLinks("a").empty());
  // Redirecting a channel to itself is the shortest loop.
  EXPECT_EQ(LOGGING_RC_ENDLESS_LOOP, Manager().RedirectChannel("a", "a"));
  Log("b", "via b");
  EXPECT_EQ(std::vector<std::string>{"via b"}, a.Texts());
  // Linking twice, unlinking what is not linked.
  EXPECT_EQ(LOGGING_RC_CHANNEL_DOES_NOT_EXIST, Manager().LinkChannel("a", "b"));
  EXPECT_EQ(0, Manager().UnlinkChannel("a", "b"));
  EXPECT_EQ(LOGGING_RC_CHANNEL_DOES_NOT_EXIST, Manager().UnlinkChannel("a", "b"));
  EXPECT_TRUE(Contains(trace.Texts(), "LinkChannel: a linked to b"));
}

TEST_F(ManagerChannelTest, OnlyTheTargetOfALinkIsCreatedWhenPredefined) {
  TraceSelfInto(trace);
  ASSERT_EQ(0, TuneCustom("file", a));
  // The receiving channel must already exist, even when its name is a predefined one. The second
  // name, whose records are passed on, is created on demand, as the next link shows.
  EXPECT_EQ(LOGGING_RC_CHANNEL_DOES_NOT_EXIST, Manager().LinkChannel("debugger", "file"));
  EXPECT_TRUE(Contains(trace.Texts(), "LinkChannel: no such channel (from) debugger"));
  EXPECT_EQ(0, Manager().LinkChannel("file", "debugger"));
  DebugOutputCapture debugger;
  Log("debugger", "both");
  EXPECT_EQ(std::vector<std::string>{"both"}, a.Texts());
  EXPECT_NE(std::string::npos, debugger.Text().find("both"));
}

TEST_F(ManagerChannelTest, PatternsMatchWholeNames) {
  TraceSelfInto(trace);
  ASSERT_EQ(0, TuneCustom("x", a));
  ASSERT_EQ(0, TuneCustom("xy", b));
  ASSERT_EQ(0, TuneCustom("target", c));
  // The pattern matches "x" and "xy" but not "target", so one call makes two links.
  EXPECT_EQ(0, Manager().LinkChannel("re:x.*", "target"));
  Log("target", "fan out");
  EXPECT_EQ(std::vector<std::string>{"fan out"}, a.Texts());
  EXPECT_EQ(std::vector<std::string>{"fan out"}, b.Texts());
  EXPECT_TRUE(Manager().ChannelExists("re:x", true));
  // A pattern has to match the whole name, so "re:x" changes "x" and leaves "xy" for the next
  // call.
  EXPECT_EQ(0, Manager().SetLevel("re:x", Logging::ERROR_TRACE));
  EXPECT_EQ(0, Manager().SetLevel("re:xy", Logging::WARNING));
  std::unique_ptr<Logging::ChannelConfig> config;
  ASSERT_EQ(0, Manager().GetChannelConfig("x", config));
  EXPECT_EQ(Logging::ERROR_TRACE, config->level);
  ASSERT_EQ(0, Manager().GetChannelConfig("xy", config));
  EXPECT_EQ(Logging::WARNING, config->level);
  // An invalid expression counts as no match, and the error is traced instead of thrown at the
  // caller.
  EXPECT_FALSE(Manager().ChannelExists("re:(", true));
  const std::vector<std::string> texts = trace.Texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const std::string& text) { return text.rfind("regex_error caught: ", 0) == 0; }));
  // Records on a pattern reach every match.
  Log("re:x.*", "to both", Logging::ERROR_TRACE);
  EXPECT_EQ(2u, a.Texts().size());
  EXPECT_EQ(2u, b.Texts().size());
}

TEST_F(ManagerChannelTest, RedirectionPassesRecordsInsteadOfWritingThem) {
  ASSERT_EQ(0, TuneCustom("a", a));
  ASSERT_EQ(0, TuneCustom("b", b));
  ASSERT_EQ(0, Manager().RedirectChannel("a", "b"));
  EXPECT_EQ("b", Manager().GetRedirect("a"));
  Log("a", "redirected");
  EXPECT_TRUE(a.Texts().empty());
  EXPECT_EQ(std::vector<std::string>{"redirected"}, b.Texts());
  // Redirecting to SelfChannel() takes the redirection away, after which "a" writes its own
  // records again.
  ASSERT_EQ(0, Manager().RedirectChannel("a", Logging::SelfChannel()));
  EXPECT_EQ("", Manager().GetRedirect("a"));
  Log("a", "own");
  EXPECT_EQ(std::vector<std::string>{"own"}, a.Texts());
}

TEST_F(ManagerChannelTest, RemovingAChannelCleansLinksRedirectsAndTheDefault) {
  ASSERT_EQ(0, TuneCustom("a", a));
  ASSERT_EQ(0, TuneCustom("b", b));
  ASSERT_EQ(0, TuneCustom("c", c));
  ASSERT_EQ(0, Manager().LinkChannel("b", "a"));
  ASSERT_EQ(0, Manager().RedirectChannel("c", "b"));
  ASSERT_EQ(0, Manager().SetDefaultChannel("b"));
  ASSERT_EQ(0, Manager().RemoveChannel("b"));
  // References by name to the removed channel go with it: the link held by "a", the redirect of
  // "c", and the default, which falls back to "debugger".
  EXPECT_TRUE(Manager().GetLinks("a").empty());
  EXPECT_EQ("", Manager().GetRedirect("c"));
  EXPECT_EQ("debugger", Manager().GetDefaultChannel());
  EXPECT_EQ(LOGGING_RC_CHANNEL_DOES_NOT_EXIST, Manager().RemoveChannel("b"));
  // A default named "null" stays even while that channel does not exist.
  Manager().SetDefaultChannelName("null");
  ASSERT_EQ(0, Manager().RemoveChannel("a"));
  EXPECT_EQ("null", Manager().GetDefaultChannel());
}

TEST_F(ManagerChannelTest, SetDefaultChannel) {
  EXPECT_EQ(LOGGING_RC_INVALID_PARAM, Manager().SetDefaultChannel(""));
  EXPECT_EQ(LOGGING_RC_INVALID_PARAM, Manager().SetDefaultChannel(nullptr));
  EXPECT_EQ(LOGGING_RC_CHANNEL_DOES_NOT_EXIST, Manager().SetDefaultChannel("nosuch"));
  // "null" is predefined, so choosing it creates the channel, while an unknown name is refused.
  EXPECT_EQ(0, Manager().SetDefaultChannel("null"));
  EXPECT_EQ("null", Manager().GetDefaultChannel());
  EXPECT_EQ(std::vector<std::string>{"null"}, Manager().GetChannels());
}

TEST_F(ManagerChannelTest, CheckLevel) {
  ASSERT_EQ(0, TuneCustom("a", a, Logging::INFORMATION));
  EXPECT_FALSE(Manager().CheckLevel("a", Logging::DEBUG_TRACE));
  EXPECT_TRUE(Manager().CheckLevel("a", Logging::INFORMATION));
  // Level 0 passes on an enabled channel whatever its own level is; a missing or a disabled
  // channel refuses it too.
  EXPECT_TRUE(Manager().CheckLevel("a", 0));
  EXPECT_FALSE(Manager().CheckLevel("nosuch", 0));
  Logging::CustomConfig disabled;
  disabled.TracerIf = Logging::TracerRef(a.tracer());
  disabled.enabled = false;
  ASSERT_EQ(0, Manager().TuneChannel("a", disabled));
  for (std::int32_t level : {0, 1, 2, 6}) EXPECT_FALSE(Manager().CheckLevel("a", level)) << level;
  Log("a", "not written");
  EXPECT_TRUE(a.Texts().empty());
}

TEST_F(ManagerChannelTest, SetPropReportsClearedValues) {
  TraceSelfInto(trace);
  ASSERT_EQ(0, TuneCustom("a", a));
  EXPECT_EQ(0, Manager().SetProp("a", "custom", "0x10"));
  // A null value means clearing the property. It was never set, so the call fails, and the trace
  // shows "<clear>" in place of a value.
  EXPECT_EQ(Logging::LOGGING_RC_NO_SUCH_PROPERTY, Manager().SetProp("a", "other", nullptr));
  EXPECT_TRUE(Contains(trace.Texts(), "SetProp: channel=a custom=0x10"));
  EXPECT_TRUE(Contains(trace.Texts(), "SetProp: channel=a other=<clear>. Failed rc=8"));
  std::string value;
  EXPECT_EQ(0, Manager().GetProperty("a", "custom", value));
  // The value comes back as the text that was given, not converted to 16.
  EXPECT_EQ("0x10", value);
  EXPECT_EQ(std::vector<std::string>{"custom"}, Manager().GetPropertyName("a", true));
}

TEST_F(ManagerChannelTest, CriticalRecordsFromTwoThreadsAreBothDelivered) {
  ASSERT_EQ(0, TuneCustom("a", a));
  constexpr int kRecords = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([] {
      // kRecords needs no capture, since the lambda uses it purely as a compile-time constant.
      for (int i = 0; i < kRecords; ++i) Log("a", "critical", Logging::CRITICAL_ERROR);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 2 * 2000 = 4000 records have to arrive, none lost or doubled by the two threads. The usage
  // count must agree with what the tracer received.
  EXPECT_EQ(2u * kRecords, a.Texts().size());
  std::uint64_t count = 0;
  EXPECT_TRUE(Manager().GetUsageCount("a", count));
  EXPECT_EQ(2u * kRecords, count);
}

TEST_F(ManagerChannelTest, TracerEntriesBuildEventRecords) {
  ASSERT_EQ(0, TuneCustom("a", a));
  Logging::Tracer* tracer = Logging::GetTracer();
  // The count stays at 1 through AddRef and Release, so callers of GetTracer do not control the
  // tracer's lifetime.
  EXPECT_EQ(1, tracer->AddRef(tracer));
  EXPECT_EQ(1, tracer->Release(tracer));
  tracer->TraceEvent(tracer, "a", Logging::WARNING, 73, 5, L"event");
  int data = 0;
  tracer->TraceEventWithData(tracer, "a", Logging::WARNING, 1, 2, L"with data", &data, sizeof(data));
  tracer->TraceId(tracer, "a", Logging::ERROR_TRACE, 99);
  const auto calls = a.Calls();
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ("event", calls[0].entry);
  // The two numbers share one code: 73 is 0x49 and goes into the upper 16 bits, 5 into the lower,
  // giving 0x00490005.
  EXPECT_EQ(0x00490005u, calls[0].code);
  EXPECT_EQ("data", calls[1].entry);
  EXPECT_EQ("id", calls[2].entry);
  EXPECT_EQ(99u, calls[2].id);
}

}  // namespace
