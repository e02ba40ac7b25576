#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "agent/errors/tlv_error.h"
#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/http_stand_in.h"
#include "agent/stand_in/pipe_stand_in.h"
#include "agent/transfer/library_settings.h"
#include "agent/transfer/tlv_connection.h"
#include "core/threading/call_cancellation.h"
#include "support/bounded_call.h"
#include "support/service_limits_scope.h"
#include "support/silent_peer.h"

namespace Tlv {
namespace {

using AgentTest::ScopedWindowsVariable;

class ConnectionTest : public testing::Test {
 protected:
  // A connection to the stand-in service, found through the location file.
  std::shared_ptr<TlvConnection> Connect(std::uint16_t limit = 32) {
    // The slash at the end meets request paths that start with one, so these tests also cover the
    // joining of the two.
    home.Write("var/run/tolvyn/tolvyn.info", "location: " + service.Url() + "/\n");
    AgentTest::FakeWaits waits;
    return MakeTlvConnection("", limit, waits.Get());
  }
  static tlv_http_request_t Request(const std::string& method, const std::string& path) {
    tlv_http_request_t request;
    request.method = method;
    request.path = path;
    return request;
  }
  // The header lines the stand-in saw, from its echo.
  static std::vector<std::string> EchoedLines(const std::string& echo) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by a newline becomes a line, so "GET\n/echo\nbody=x" gives "GET" and
    // "/echo". The body part has no newline after it and is left out; tests cut it from the echo
    // themselves.
    for (std::size_t end; (end = echo.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(echo.substr(start, end - start));
    }
    return lines;
  }
  static int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int count = 0;
    // rfind from position 0 matches only at the start of the line and respects case. Counting,
    // rather than finding, also shows a header that was sent twice.
    for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  AgentTest::AgentHome home;
  AgentTest::HttpStandIn service;
  AgentTest::LogCapture log;
};

TEST_F(ConnectionTest, GetGoesToTheLocationWithOneSlashAndTheDefaultHeaders) {
  const auto connection = Connect();
  const std::vector<std::string> lines = EchoedLines(connection->Execute(Request("GET", "/echo/a?b=c"), ""));
  // Stops the test before the two lines below are indexed.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "GET");
  EXPECT_EQ(lines[1], "/echo/a?b=c");
  EXPECT_EQ(CountPrefix(lines, "User-Agent: tlv-c/1.0"), 1);
  EXPECT_EQ(CountPrefix(lines, "X-Unit-Name:"), 0);
  // The query is masked in the log, as it may carry private values, while the service received it
  // in full.
  EXPECT_TRUE(log.Has("level=dbg; message=performing GET request to " + service.Url() + "/echo/a?*****"));
}

TEST_F(ConnectionTest, UserAgentOfTheRequestIsKeptOnlyWhenSpelledExactly) {
  const auto connection = Connect();
  tlv_http_request_t own = Request("GET", "/echo");
  own.headers = {"User-Agent: mine", "X-Extra: 1"};
  std::vector<std::string> lines = EchoedLines(connection->Execute(own, ""));
  EXPECT_EQ(CountPrefix(lines, "User-Agent:"), 1);
  EXPECT_EQ(CountPrefix(lines, "User-Agent: mine"), 1);
  EXPECT_EQ(CountPrefix(lines, "X-Extra: 1"), 1);

  tlv_http_request_t lower = Request("GET", "/echo");
  lower.headers = {"user-agent: mine"};
  lines = EchoedLines(connection->Execute(lower, ""));
  // The caller's header is looked up by its exact spelling, so the lower-case one does not keep
  // the default from being sent.
  EXPECT_EQ(CountPrefix(lines, "User-Agent: tlv-c/1.0"), 1);
}

TEST_F(ConnectionTest, UnitNameComesFromTheSettingOrTheEnvironment) {
  const auto connection = Connect();
  SetUnitName("mms");
  std::vector<std::string> lines = EchoedLines(connection->Execute(Request("GET", "/echo"), ""));
  EXPECT_EQ(CountPrefix(lines, "X-Unit-Name: mms"), 1);
  {
    // The variable goes before the setting, which still holds "mms". The braces end its life
    // before the next one is set.
    ScopedWindowsVariable variable(L"TOLVYN_CONNECT_UNIT_NAME", "other");
    lines = EchoedLines(connection->Execute(Request("GET", "/echo"), ""));
    EXPECT_EQ(CountPrefix(lines, "X-Unit-Name: other"), 1);
  }
  {
    ScopedWindowsVariable variable(L"TOLVYN_CONNECT_UNIT_NAME", "");
    lines = EchoedLines(connection->Execute(Request("GET", "/echo"), ""));
    // The setting is unchanged here, so a missing header means that the variable still decides.
    EXPECT_EQ(CountPrefix(lines, "X-Unit-Name:"), 0);
  }
  // The setting belongs to the process and not to the connection; left in place, it would add the
  // header to the requests of later tests.
  SetUnitName("");
}

TEST_F(ConnectionTest, BodiesAreSentForEveryMethodButGetAndHead) {
  const auto connection = Connect();
  for (const std::string method : {"POST", "PUT", "DELETE", "PATCH"}) {
    tlv_http_request_t request = Request(method, "/echo");
    // The method is part of the body, so an echo of an earlier request cannot pass for this one.
    request.body = "{\"k\":\"" + method + "\"}";
    const std::string echo = connection->Execute(request, "");
    EXPECT_EQ(EchoedLines(echo).front(), method);
    EXPECT_EQ(echo.substr(echo.find("body=")), "body=" + request.body) << method;
  }
  tlv_http_request_t get = Request("GET", "/echo");
  get.body = "ignored";
  const std::string echo = connection->Execute(get, "");
  EXPECT_EQ(echo.substr(echo.find("body=")), "body=");
  // Perform is used because it gives the status along with the body.
  const tlv_http_response_t head = connection->Perform(Request("HEAD", "/echo"), "");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
}

TEST_F(ConnectionTest, PerformReturnsAnyStatusWhileExecuteRaisesItsCode) {
  const auto connection = Connect();
  const tlv_http_response_t response = connection->Perform(Request("GET", "/status/404"), "");
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(response.body, "{\"domain\":\"D\",\"code\":\"C\"}");
  ASSERT_FALSE(response.headers.empty());
  // The list holds the whole header block as received, from the status line to the empty line that
  // ends it.
  EXPECT_EQ(response.headers.front(), "HTTP/1.1 404 Stand-in");
  EXPECT_EQ(response.headers.back(), "");

  // Execute treats a redirect as a failure as well: 302 gives 4. The message is the unchanged
  // body, and Domain and Code are read from its JSON.
  for (const auto& [status, code] : std::vector<std::pair<int, int>>{{404, 5}, {503, 15}, {302, 4}}) {
    try {
      connection->Execute(Request("GET", "/status/" + std::to_string(status)), "");
      ADD_FAILURE() << status;
    } catch (const TlvErrorException& error) {
      EXPECT_EQ(error.Rc(), code) << status;
      EXPECT_STREQ(error.what(), "{\"domain\":\"D\",\"code\":\"C\"}");
      EXPECT_EQ(error.Domain(), "D");
      EXPECT_EQ(error.Code(), "C");
      EXPECT_EQ(error.HttpCode(), status);
    }
  }
}

TEST_F(ConnectionTest, RedirectsAreNotFollowed) {
  const auto connection = Connect();
  EXPECT_EQ(connection->Perform(Request("GET", "/redirect"), "").status, 302);
  // One request counted means that the redirect caused no second one to this service.
  EXPECT_EQ(service.Requests(), 1u);
}

TEST_F(ConnectionTest, BaseUrlReplacesTheLocationForOneRequest) {
  const auto connection = Connect();
  AgentTest::HttpStandIn other;
  // The path has no slash in front, so the join has to add it.
  EXPECT_EQ(connection->Perform(Request("GET", "echo"), other.Url()).status, 200);
  EXPECT_EQ(other.Requests(), 1u);
  // Zero also shows that making the connection sends nothing to the service, as the address came
  // from the file.
  EXPECT_EQ(service.Requests(), 0u);
}

TEST_F(ConnectionTest, TransferFailuresCarryLibcurlsText) {
  const auto connection = Connect();
  struct Case {
    std::string base;
    int code;
  };
  // Both addresses are on this machine and pass the host check, so the failure comes from the
  // transfer. A refused connection has a code of its own, and the other scheme gives 13.
  for (const Case& c : {Case{"http://127.0.0.1:1", kConnectionError}, Case{"gopher://127.0.0.1:1", 13}}) {
    try {
      connection->Perform(Request("GET", "/x"), c.base);
      ADD_FAILURE() << c.base;
    } catch (const TlvErrorException& error) {
      EXPECT_EQ(error.Rc(), c.code) << c.base;
      EXPECT_NE(std::string(error.what()), "") << c.base;
      // The log line quotes the same message that the exception carries.
      EXPECT_TRUE(log.Has("level=err; message=failed to perform request '" + error.Message() + "'")) << c.base;
    }
  }
}

TEST_F(ConnectionTest, SilentServiceEndsTheRequestAtTheServiceLimits) {
  const auto connection = Connect();
  struct Case {
    const char* name;
    Http::ServiceLimits limits;
    const char* curlSays;
  };
  TestSupport::ServiceLimitsScope limits({});
  // The first case allows 120 seconds in all, so the low-speed limit of one second ends it; the
  // second allows one second in all, before the low-speed limit of 30 can act.
  for (const Case& c : {Case{"no reply is below the low-speed limit", {20, 120, 1, 1}, "Operation too slow"},
                        Case{"no reply runs into the whole-request limit", {20, 1, 1, 30}, "Operation timed out"}}) {
    SCOPED_TRACE(c.name);
    limits.Set(c.limits);
    TestSupport::SilentPeer peer;
    ASSERT_NE(peer.Port(), 0);
    // Stays 0 when nothing is raised, and the comparison with kConnectionError then fails.
    int code = 0;
    std::string message;
    const auto get = [&] {
      try {
        connection->Perform(Request("GET", "/x"), peer.Url("http"));
      } catch (const TlvErrorException& error) {
        code = error.Rc();
        message = error.Message();
      }
    };
    EXPECT_TRUE(TestSupport::EndsWithin(std::chrono::seconds(15), get, [&] { peer.Close(); }));
    EXPECT_EQ(code, kConnectionError);
    // This is libcurl's detailed text, which differs between the two limits; DirectConnection
    // reports "Timeout was reached" instead.
    EXPECT_NE(message.find(c.curlSays), std::string::npos) << message;
    EXPECT_TRUE(log.Has("level=err; message=failed to perform request '" + message + "'"));
  }
}

TEST_F(ConnectionTest, HostsOffThisMachineAreNeverAsked) {
  const auto connection = Connect();
  // The check has to hold for an address with a scheme, for one without, and for a host name.
  for (const std::string base : {"http://192.0.2.1:80", "192.0.2.1:80", "https://example.invalid"}) {
    try {
      connection->Perform(Request("GET", "/x"), base);
      ADD_FAILURE() << base;
    } catch (const TlvErrorException& error) {
      EXPECT_EQ(error.Rc(), kConnectionError) << base;
      EXPECT_STREQ(error.what(), "the agent-core service is reached on this machine only");
    }
  }
}

TEST_F(ConnectionTest, AbortEndsEveryRequestInFlightAndLaterOnesRun) {
  const auto connection = Connect(2);
  // Zero stands for a request that ended without an error, so it cannot be taken for kAborted.
  auto hang = [&] {
    try {
      connection->Perform(Request("GET", "/hang"), "");
      return 0;
    } catch (const TlvErrorException& error) {
      return error.Rc();
    }
  };
  auto first = std::async(std::launch::async, hang);
  auto second = std::async(std::launch::async, hang);
  // The abort reaches only requests in flight, so both must have arrived at the service before it
  // is called.
  ASSERT_TRUE(service.WaitForHanging(2));
  // A third request waits for a slot while the two hang.
  auto waiting = std::async(std::launch::async, [&] { return connection->Perform(Request("GET", "/echo"), ""); });
  connection->AbortRequests();
  EXPECT_EQ(first.get(), kAborted);
  EXPECT_EQ(second.get(), kAborted);
  // The abort spares the waiting request: it gets a slot once both aborted transfers have ended,
  // and then runs normally.
  EXPECT_EQ(waiting.get().status, 200);
  EXPECT_TRUE(log.Has("level=inf; message=request is aborted"));
  EXPECT_EQ(connection->Perform(Request("GET", "/echo"), "").status, 200);
}

TEST_F(ConnectionTest, ACancelledCallEndsItsRequestAsAnAbortAndTheNextCallRuns) {
  const auto connection = Connect(1);
  std::stop_source cancellation;
  auto hang = std::async(std::launch::async, [&] {
    // The scope is opened inside the task, on the thread that performs the request; the test's own
    // thread only asks for the stop.
    const Common::CallCancellationScope scope(cancellation.get_token());
    try {
      connection->Perform(Request("GET", "/hang"), "");
    } catch (const TlvErrorException& error) {
      return error.Rc();
    }
    return 0;
  });
  // Without this wait the stop could come before the request was sent, and the test would not
  // cover a running transfer.
  ASSERT_TRUE(service.WaitForHanging(1));
  cancellation.request_stop();
  EXPECT_EQ(hang.get(), kAborted);
  // With a limit of 1 this call needs the very slot the cancelled request had, so it shows that
  // the slot was given back.
  EXPECT_EQ(connection->Perform(Request("GET", "/echo"), "").status, 200);
}

TEST_F(ConnectionTest, AbortMessageIsTheClientSideOne) {
  const auto connection = Connect(1);
  auto hang = std::async(std::launch::async, [&] {
    try {
      connection->Perform(Request("GET", "/hang"), "");
    } catch (const TlvErrorException& error) {
      return std::string(error.what());
    }
    // The empty text marks a request that ended without an error and cannot match the expected
    // message.
    return std::string();
  });
  ASSERT_TRUE(service.WaitForHanging(1));
  connection->AbortRequests();
  EXPECT_EQ(hang.get(), "request is aborted from client's side");
}

}  // namespace
}  // namespace Tlv
