// A REST request of a call that is cancelled ends soon, on a peer that
// accepts and then says nothing, long before the service limits would end it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/error/error.h"
#include "core/threading/call_cancellation.h"
#include "net/http/curl/global_options.h"
#include "net/http/http_errors.h"
#include "net/http/transport_factory.h"
#include "support/bounded_call.h"
#include "support/service_limits_scope.h"
#include "support/silent_peer.h"

namespace {

// Well below the low-speed limit the test sets.
constexpr std::chrono::seconds kCancelBound{15};

TEST(CancelledCall, EndsItsRequestOnASilentPeer) {
  const TestSupport::ServiceLimitsScope limits({20, 120, 1, 60});
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "cancelled before the request" : "cancelled from another thread");
    TestSupport::SilentPeer peer;
    ASSERT_NE(peer.Port(), 0);
    const std::unique_ptr<Http::Transport> transport =
        Http::Curl::TransportFactory(std::make_shared<Http::Curl::GlobalOptions>())
            .CreateTransport(Http::Endpoint{peer.Url("http"), 0, false}, Http::BasicCredentials{});
    const auto cancellation = std::make_shared<Common::CallCancellation>();
    if (before) cancellation->Cancel();
    std::string failure;
    const auto get = [&] {
      const Common::CallCancellationScope scope(cancellation);
      Http::Request request;
      request.path = "/";
      try {
        transport->Get(request);
        failure = "(answered)";
      } catch (const Common::Error& error) {
        failure = std::to_string(error.GetCode()) + " " + error.GetFullTextUtf8();
      }
    };
    std::thread canceller([&] { cancellation->Cancel(); });
    EXPECT_TRUE(TestSupport::EndsWithin(kCancelBound, get, [&] { peer.Close(); }));
    canceller.join();
    EXPECT_EQ(failure.rfind(std::to_string(Http::kTransferError) + " ", 0), 0u) << failure;
    EXPECT_NE(failure.find("Callback aborted"), std::string::npos) << failure;
  }
}

}  // namespace
