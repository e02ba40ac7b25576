#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "agent/errors/tlv_error.h"
#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/pipe_stand_in.h"
#include "agent/transfer/tlv_connection.h"

namespace Tlv {
namespace {

using AgentTest::FakeWaits;
using AgentTest::PipeStandIn;
using AgentTest::StatusReply;

constexpr char kPipe[] = "\\\\.\\pipe\\tolvyn.sock";

struct Outcome {
  std::string location;
  std::string failure;  // "rc=N message" or the text of another error
};

class DiscoveryTest : public testing::Test {
 protected:
  Outcome Connect(PipeStandIn* standIn) {
    FakeWaits waits(standIn);
    Outcome outcome;
    try {
      outcome.location = MakeTlvConnection("", 32, waits.Get())->GetLocation();
    } catch (const TlvErrorException& error) {
      outcome.failure = "rc=" + std::to_string(error.Rc()) + " " + error.what();
    } catch (const std::exception& error) {
      outcome.failure = error.what();
    }
    return outcome;
  }
  void WriteLocationFile(const std::string& location) {
    home.Write("var/run/tolvyn/tolvyn.info", "location: " + location + "\n");
  }

  AgentTest::AgentHome home;
  AgentTest::LogCapture log;
};

TEST_F(DiscoveryTest, LocationComesFromThePipe) {
  PipeStandIn standIn(kPipe, {StatusReply("{\"location\":\"http://127.0.0.1:7000\",\"other\":1}")});
  // The file names another address, so the result shows that the pipe's answer wins.
  WriteLocationFile("http://127.0.0.1:1");
  const Outcome outcome = Connect(&standIn);
  EXPECT_EQ(outcome.location, "http://127.0.0.1:7000") << outcome.failure;
  EXPECT_TRUE(log.Has("level=inf; message=Tolvyn location: http://127.0.0.1:7000"));
}

TEST_F(DiscoveryTest, MissingPipeFallsBackToTheLocationFile) {
  WriteLocationFile("http://localhost:7001");
  EXPECT_EQ(Connect(nullptr).location, "http://localhost:7001");
}

TEST_F(DiscoveryTest, MissingPipeAndNoFileLocationIsConnectionError) {
  // Error 2 is Windows' "file not found".
  EXPECT_EQ(Connect(nullptr).failure, "rc=3 can't open pipe '\\\\.\\pipe\\tolvyn.sock', err code = 2");
  // A location entry that is present but empty counts as none, so the pipe's failure is reported
  // again.
  home.Write("var/run/tolvyn/tolvyn.info", "location: ''\n");
  EXPECT_EQ(Connect(nullptr).failure, "rc=3 can't open pipe '\\\\.\\pipe\\tolvyn.sock', err code = 2");
}

TEST_F(DiscoveryTest, FailedStatusAnswersKeepTheirCodeWhenTheFileHasNoLocation) {
  struct Case {
    std::string reply;
    std::string failure;
    std::string logged;
  };
  // A failed status sets the code (503 gives 15, 401 gives 5, 302 gives 4) and leaves the message
  // empty. A 200 whose body gives no usable location is always 4 here, with the body as the
  // message. The last row is well-formed JSON whose address is off this machine.
  const std::vector<Case> cases = {
      {StatusReply("down", 503), "rc=15 ", ""},
      {StatusReply("who?", 401), "rc=5 ", ""},
      {StatusReply("moved", 302), "rc=4 ", ""},
      {StatusReply("<html>"), "rc=4 <html>", "level=err; message=can't parse json '<html>': "},
      {StatusReply("[1]"), "rc=4 [1]", "level=err; message=can't parse json '[1]': "},
      {StatusReply("{\"location\":5}"), "rc=4 {\"location\":5}",
       "level=err; message=can't find 'location' field in json '{\"location\":5}'"},
      {StatusReply("{\"location\":\"http://192.0.2.1:1\"}"), "rc=4 {\"location\":\"http://192.0.2.1:1\"}", ""},
  };
  for (const Case& c : cases) {
    // A capture for each case, so the first line belongs to this reply and not to an earlier one.
    AgentTest::LogCapture caught;
    PipeStandIn standIn(kPipe, {c.reply});
    EXPECT_EQ(Connect(&standIn).failure, c.failure) << c.reply;
    if (!c.logged.empty()) {
      const auto lines = caught.Lines();
      ASSERT_FALSE(lines.empty()) << c.reply;
      // A comparison of the start only, because the JSON parser's own words follow the prefix.
      EXPECT_EQ(lines.front().rfind(c.logged, 0), 0u) << lines.front();
    }
  }
}

TEST_F(DiscoveryTest, LocationThatIsNoStringFallsBackToTheFile) {
  PipeStandIn standIn(kPipe, {StatusReply("{\"location\":5}")});
  WriteLocationFile("http://127.0.0.1:7002");
  EXPECT_EQ(Connect(&standIn).location, "http://127.0.0.1:7002");
  // The error is logged even though the search then succeeds through the file.
  EXPECT_TRUE(log.Has("level=err; message=can't find 'location' field in json '{\"location\":5}'"));
}

TEST_F(DiscoveryTest, OtherPipeFailuresReachTheCallerUnchanged) {
  // An empty script never answers. The fake clock moves on with each pause, so the timeout is
  // reached without real waiting. The text has no "rc=", since this failure is not turned into a
  // TlvErrorException.
  PipeStandIn standIn(kPipe, {});
  EXPECT_EQ(Connect(&standIn).failure, "failed to read response from pipe: timeout");
}

TEST_F(DiscoveryTest, BrokenLocationFileReplacesThePipesFailure) {
  home.Write("var/run/tolvyn/tolvyn.info", "location: [broken\n");
  const std::string failure = Connect(nullptr).failure;
  // The file's parse error is reported in place of the missing pipe's, unlike a file that merely
  // has no location.
  EXPECT_EQ(failure.rfind("Failed to parse config at '" + home.Home() + "\\var\\run\\tolvyn\\tolvyn.info'", 0), 0u)
      << failure;
}

TEST_F(DiscoveryTest, LocationFileOffThisMachineIsRefused) {
  WriteLocationFile("http://192.0.2.1:80");
  // The machine check covers the file's address too, and this message names the address.
  EXPECT_EQ(Connect(nullptr).failure, "rc=4 the location 'http://192.0.2.1:80' is not on this machine");
}

TEST_F(DiscoveryTest, RefreshAsksAgainAndKeepsTheOldLocationOnFailure) {
  WriteLocationFile("http://127.0.0.1:7003");
  FakeWaits waits;
  const auto connection = MakeTlvConnection(kPipe, 32, waits.Get());
  // The connection keeps the location it found when it was made; only RefreshLocation reads the
  // changed file.
  WriteLocationFile("http://127.0.0.1:7004");
  connection->RefreshLocation();
  EXPECT_EQ(connection->GetLocation(), "http://127.0.0.1:7004");
  EXPECT_TRUE(log.Has("level=inf; message=Refreshed tolvyn location: http://127.0.0.1:7004"));
  home.Write("var/run/tolvyn/tolvyn.info", "other: 1\n");
  try {
    connection->RefreshLocation();
    ADD_FAILURE() << "no location anywhere";
  } catch (const TlvErrorException& error) {
    EXPECT_EQ(error.Rc(), kConnectionError);
  }
  // The failed refresh raised its error but left the last good location in place.
  EXPECT_EQ(connection->GetLocation(), "http://127.0.0.1:7004");
}

}  // namespace
}  // namespace Tlv
