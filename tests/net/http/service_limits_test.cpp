// A transport gives up on a peer that accepts and then says nothing at the
// service limits, whatever client made its options, unless the options set
// a limit of their own; a request whose call is cancelled ends long before.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/error/error.h"
#include "core/threading/call_cancellation.h"
#include "net/http/curl/global_options.h"
#include "net/http/http_errors.h"
#include "net/http/transport_factory.h"
#include "support/bounded_call.h"
#include "support/peer_fixture.h"
#include "support/service_limits_scope.h"
#include "support/silent_peer.h"

namespace {

// Far beyond the one-second limits below, well below the default ones.
constexpr std::chrono::seconds kBound{15};

// The error code and full text of a GET of "/", or "(answered)".
std::string FailureOfGet(Http::Transport& transport) {
  Http::Request request;
  request.path = "/";
  try {
    transport.Get(request);
    return "(answered)";
  } catch (const Common::Error& error) {
    return std::to_string(error.GetCode()) + " " + error.GetFullTextUtf8();
  }
}

TEST(ServiceLimits, TransportEndsASilentRequestAtTheLimits) {
  struct Case {
    const char* name;
    const char* scheme;
    Http::ServiceLimits limits;
    int optionsTimeout;    // SetTimeout on the options; 0: none
    const char* curlSays;  // in the transport error's chain
  };
  const std::vector<Case> cases = {
      {"no reply is below the low-speed limit", "http", {20, 120, 1, 1}, 0, "Operation too slow"},
      {"no handshake runs into the connect limit", "https", {1, 120, 1, 30}, 0, "SSL connection timeout"},
      {"no reply runs into the whole-request limit", "http", {20, 1, 1, 30}, 0, "Operation timed out"},
      {"the options' own time-out comes first", "http", {20, 120, 1, 30}, 1, "Operation timed out"},
  };
  TestSupport::ServiceLimitsScope limits({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    limits.Set(c.limits);
    TestSupport::SilentPeer peer;
    ASSERT_NE(peer.Port(), 0);
    // As the local-service clients make theirs: no limit of their own but the time-out they name.
    auto options = std::make_shared<Http::Curl::GlobalOptions>();
    options->SetCaBundlePath(NetTest::TestCa::Get().CaPem());
    options->SetTimeout(c.optionsTimeout);
    const std::unique_ptr<Http::Transport> transport =
        Http::Curl::TransportFactory(options).CreateTransport(Http::Endpoint{peer.Url(c.scheme), 0, false},
                                                              Http::BasicCredentials{});
    std::string failure;
    const auto get = [&] { failure = FailureOfGet(*transport); };
    EXPECT_TRUE(TestSupport::EndsWithin(kBound, get, [&] { peer.Close(); }));
    EXPECT_EQ(failure.rfind(std::to_string(Http::kTransferError) + " ", 0), 0u) << failure;
    EXPECT_NE(failure.find(c.curlSays), std::string::npos) << failure;
  }
}

TEST(ServiceLimits, ACancelledCallEndsItsRequestOnASilentPeer) {
  // Only the cancellation can end the request within the bound.
  const TestSupport::ServiceLimitsScope limits({20, 120, 1, 60});
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "cancelled before the request" : "cancelled from another thread");
    TestSupport::SilentPeer peer;
    ASSERT_NE(peer.Port(), 0);
    const std::unique_ptr<Http::Transport> transport =
        Http::Curl::TransportFactory(std::make_shared<Http::Curl::GlobalOptions>())
            .CreateTransport(Http::Endpoint{peer.Url("http"), 0, false}, Http::BasicCredentials{});
    std::stop_source cancellation;
    if (before) cancellation.request_stop();
    std::string failure;
    const auto get = [&] {
      const Common::CallCancellationScope scope(cancellation.get_token());
      failure = FailureOfGet(*transport);
    };
    std::thread canceller([&] { cancellation.request_stop(); });
    EXPECT_TRUE(TestSupport::EndsWithin(kBound, get, [&] { peer.Close(); }));
    canceller.join();
    EXPECT_EQ(failure.rfind(std::to_string(Http::kTransferError) + " ", 0), 0u) << failure;
    EXPECT_NE(failure.find("Callback aborted"), std::string::npos) << failure;
  }
}

}  // namespace
