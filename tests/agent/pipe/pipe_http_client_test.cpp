/*
 * Tests PipeHttpClient against a scripted pipe server and a fake wait function that records pauses
 * instead of sleeping. The constructor opens the pipe, Get sends the request and reads until the
 * parser has a full reply, and Body returns the content. Failures are compared as text through
 * RuntimeText, and the recorded pauses prove how long the client would have waited.
 */
#include "agent/pipe/pipe_http_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "agent/errors/tlv_error.h"
#include "agent/stand_in/pipe_stand_in.h"
#include "core/threading/call_cancellation.h"
#include "support/machine_fixture.h"

namespace Tlv {
namespace {

using AgentTest::FakeWaits;
using AgentTest::PipeStandIn;
using AgentTest::StatusReply;

constexpr char kPipe[] = "\\\\.\\pipe\\tolvyn.sock";

// TlvErrorException is caught first and gets a prefix, so a test can tell it from a plain
// runtime_error with the same message.
std::string RuntimeText(const std::function<void()>& action) {
  try {
    action();
  } catch (const TlvErrorException& error) {
    return "TlvErrorException: " + std::string(error.what());
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(nothing raised)";
}

class PipeHttpClientTest : public testing::Test {
 protected:
  // Gets the status over the pipe; its body in body.
  unsigned int Exchange(PipeStandIn& standIn, FakeWaits& waits) {
    // The constructor and Get may both throw. In that case body and request keep their earlier
    // values.
    PipeHttpClient client(kPipe, waits.Get());
    const unsigned int status = client.Get("/api/agent/v1/status");
    body = client.Body();
    request = standIn.Request();
    return status;
  }

  TestMachine machine;
  std::string body;
  std::string request;
};

TEST_F(PipeHttpClientTest, SendsOneBareGetAndReadsTheReply) {
  PipeStandIn standIn(kPipe, {StatusReply("{\"location\":\"http://127.0.0.1:1\"}")});
  FakeWaits waits(&standIn);
  EXPECT_EQ(Exchange(standIn, waits), 200u);
  EXPECT_EQ(request, "GET /api/agent/v1/status HTTP/1.1\r\nHost: localhost\r\n\r\n");
  EXPECT_EQ(body, "{\"location\":\"http://127.0.0.1:1\"}");
}

TEST_F(PipeHttpClientTest, ReplyFormsOfTheService) {
  struct Form {
    const char* name;
    std::vector<std::string> writes;
    unsigned int status;
    std::string body;
  };
  // The second form breaks the reply inside the status line, a line end, a header name and the
  // body, so the client has to join reads before it decides. A 503 is returned as a status and not
  // raised, and the body is handed over without a check that it is JSON.
  const std::vector<Form> forms = {
      {"headers then body", {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n", "body"}, 200, "body"},
      {"split everywhere", {"HT", "TP/1.1 2", "00 OK\r", "\nContent-Le", "ngth: 2\r\n\r", "\nx", "y"}, 200, "xy"},
      {"chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", "0\r\n\r\n"}, 200,
       "hello"},
      {"lower-case headers", {"HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nok"}, 200, "ok"},
      {"unavailable", {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy"}, 503, "busy"},
      {"not json", {StatusReply("<html>")}, 200, "<html>"},
  };
  for (const Form& form : forms) {
    // Each form gets its own machine, pipe server and waits, so nothing carries over from the form
    // before.
    TestMachine fresh;
    PipeStandIn standIn(kPipe, form.writes);
    FakeWaits waits(&standIn);
    EXPECT_EQ(Exchange(standIn, waits), form.status) << form.name;
    EXPECT_EQ(body, form.body) << form.name;
  }
}

TEST_F(PipeHttpClientTest, SilenceTimesOutAfterFiveSeconds) {
  PipeStandIn standIn(kPipe, {});
  FakeWaits waits(&standIn);
  EXPECT_EQ(RuntimeText([&] { Exchange(standIn, waits); }), "failed to read response from pipe: timeout");
  // Fifty pauses of 100 milliseconds make the five seconds. The parentheses matter, since braces
  // would build a vector of the two values 50 and 100.
  EXPECT_EQ(waits.Pauses(), std::vector<std::uint32_t>(50, 100));
}

TEST_F(PipeHttpClientTest, SilenceEndsAtTheFirstLookOnceTheCallIsCancelled) {
  PipeStandIn standIn(kPipe, {});
  FakeWaits waits(&standIn);
  std::stop_source cancellation;
  const Common::CallCancellationScope scope(cancellation.get_token());
  // The stop is requested before the exchange begins. The client has to look at the token before
  // its first pause, so no pause is recorded.
  cancellation.request_stop();
  EXPECT_EQ(RuntimeText([&] { Exchange(standIn, waits); }), "failed to read response from pipe: cancelled");
  EXPECT_EQ(waits.Pauses(), std::vector<std::uint32_t>{});
}

TEST_F(PipeHttpClientTest, GarbageIsAParsingErrorWithTheText) {
  // A status needs three digits, so "20 " is refused, and the error repeats the received text.
  PipeStandIn standIn(kPipe, {"HTTP/1.1 20 OK\r\n\r\n"});
  FakeWaits waits(&standIn);
  EXPECT_EQ(RuntimeText([&] { Exchange(standIn, waits); }), "parsing error: HTTP/1.1 20 OK\r\n\r\n");
}

TEST_F(PipeHttpClientTest, ServiceClosingEarlyIsAReadFailure) {
  // Nine bytes are announced but only the five of "short" arrive before the server closes, so the
  // reply can never be completed.
  PipeStandIn standIn(kPipe, {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nshort"});
  standIn.CloseAfterScript();
  FakeWaits waits(&standIn);
  EXPECT_EQ(RuntimeText([&] { Exchange(standIn, waits); }), "reading from pipe failed, err code = 109");
}

TEST_F(PipeHttpClientTest, MissingPipeIsAConnectionErrorAfterFiveQuickAttempts) {
  FakeWaits waits;
  EXPECT_EQ(RuntimeText([&] { PipeHttpClient client(kPipe, waits.Get()); }),
            "TlvErrorException: can't open pipe '\\\\.\\pipe\\tolvyn.sock', err code = 2");
  EXPECT_TRUE(waits.Pauses().empty());
  // The check above has already shown that this raises. It is raised again here to read the code
  // and the HTTP status, which is 0 because no reply was received.
  try {
    PipeHttpClient client(kPipe, waits.Get());
  } catch (const TlvErrorException& error) {
    EXPECT_EQ(error.Rc(), kConnectionError);
    EXPECT_EQ(error.HttpCode(), 0);
  }
}

TEST_F(PipeHttpClientTest, BusyPipeIsTriedFiveTimesASecondApart) {
  // A service that takes no client while one waits in its backlog.
  const Platform::PIPE_HANDLE listener = Platform::CreateNamedPipeListener(kPipe, 0);
  ASSERT_NE(listener, Platform::INVALID_PIPE_HANDLE);
  // This client fills the backlog of size 0 and is never accepted, so every later attempt finds
  // the pipe busy.
  const Platform::PIPE_HANDLE first = Platform::OpenNamedPipe(kPipe);
  ASSERT_NE(first, Platform::INVALID_PIPE_HANDLE);
  FakeWaits waits;
  EXPECT_EQ(RuntimeText([&] { PipeHttpClient client(kPipe, waits.Get()); }),
            "can't open pipe '\\\\.\\pipe\\tolvyn.sock', err code = 231");
  // Five attempts have four pauses between them, and there is none after the last. The message
  // above has no prefix, so a busy pipe raises a plain runtime_error, while a missing one raises
  // TlvErrorException.
  EXPECT_EQ(waits.Pauses(), std::vector<std::uint32_t>(4, 1000));
  Platform::CloseNamedPipe(first);
  Platform::CloseNamedPipe(listener);
}

}  // namespace
}  // namespace Tlv
