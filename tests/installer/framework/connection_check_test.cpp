/*
 * Checks whether a host and port can be reached, directly or through an HTTP proxy, and which
 * error each failure becomes. The check returns nothing on success and throws otherwise; a small
 * wrapper turns the exception into a value that the tests compare. Most proxies are scripted
 * handlers on a local port that read the CONNECT request, send a fixed reply and then hold or
 * close the connection. Others stay silent until the call is stopped, or are real tinyproxy and
 * squid servers with Basic authentication. The budget, in milliseconds, limits the wait for a
 * proxy's answer.
 */
#include "installer/framework/connection/connection_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <stop_token>

#include "core/error/error.h"
#include "core/threading/call_cancellation.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/scripted_proxy.h"
#include "support/peer_fixture.h"
#include "support/peers.h"
#include "support/stalling_peer.h"
#include "support/time_bounds.h"

namespace EnterpriseInstaller {
namespace {

using FrameworkTest::Listener;
using FrameworkTest::ScriptedProxy;

// An empty error means that the connection opened. Only Common::Error is caught; an exception of
// another type would leave the wrapper and fail the test.
Common::Error Check(const std::string& host, int port, const Network::HttpProxy& proxy, std::uint32_t budget) {
  try {
    CheckConnection(host, port, proxy, budget);
  } catch (const Common::Error& error) {
    return error;
  }
  return {};
}

// Without a login the request carries no Proxy-Authorization line. A login alone is enough to add
// one, with an empty password after the colon.
Network::HttpProxy ProxyOn(std::uint16_t port, const std::string& login = {}, const std::string& password = {}) {
  Network::HttpProxy proxy;
  proxy.host = "127.0.0.1";
  proxy.port = port;
  proxy.login = login;
  proxy.password = password;
  return proxy;
}

std::wstring ProxyText(std::uint16_t port) { return L"127.0.0.1:" + std::to_wstring(port); }

TEST(CheckConnection, DirectConnectionOpensOrNamesTheAddress) {
  Listener target;
  EXPECT_FALSE(Check("127.0.0.1", target.Port(), {}, 2000).IsSet());
  // Kept before Close, because the port is needed once more when nobody listens on it and the
  // connection has to fail.
  const std::uint16_t port = target.Port();
  target.Close();
  Common::Error error = Check("127.0.0.1", port, {}, 2000);
  EXPECT_EQ(error.GetCode(), kConnectFailed);
  EXPECT_EQ(error.GetText(), L"Failed to connect to '127.0.0.1:" + std::to_wstring(port) + L"'.");
}

TEST(CheckConnection, TunnelRequestCarriesTargetAndBasicCredentials) {
  ScriptedProxy proxy([](ScriptedProxy& self, int client) {
    self.ReadRequest(client);
    // The bytes after the empty line already belong to the tunnel. They arrive with the header and
    // must not spoil the 200.
    ScriptedProxy::Send(client, "HTTP/1.1 200 Connection established\r\nVia: test\r\n\r\ntunnelled bytes");
    self.Hold(client);
  });
  // The target has a scheme in front, which must not appear in the CONNECT line; the port comes
  // from the argument.
  EXPECT_FALSE(Check("https://backup.example", 443, ProxyOn(proxy.Port(), "user"), 5000).IsSet());
  EXPECT_EQ(proxy.Request(),
            "CONNECT backup.example:443 HTTP/1.1\r\nProxy-Authorization: Basic dXNlcjo=\r\n\r\n");  // "user:"
}

TEST(CheckConnection, StatusPrefixFollowedDirectlyByTheEmptyLineIsEnough) {
  ScriptedProxy proxy([](ScriptedProxy& self, int client) {
    self.ReadRequest(client);
    // No reason phrase, no header fields and HTTP/1.0: the status and the empty line alone open
    // the tunnel.
    ScriptedProxy::Send(client, "HTTP/1.0 200 \r\n\r\n");
    self.Hold(client);
  });
  EXPECT_FALSE(Check("host.example", 80, ProxyOn(proxy.Port()), 5000).IsSet());
  EXPECT_EQ(proxy.Request(), "CONNECT host.example:80 HTTP/1.1\r\n\r\n");
}

TEST(CheckConnection, ProxyRepliesBecomeTheirErrors) {
  struct Case {
    const char* what;
    std::string reply;  // sent after the request; then the connection is held open or closed
    bool hold;
    std::uint32_t code;
    std::wstring text;  // {P} stands for the proxy's address
  };
  // A refused reply is quoted only up to the status: of the 403 line the first 13 characters
  // "HTTP/1.1 403 " remain, and the period after them ends the sentence. A reply cut off at
  // "HTTP/1.1" is quoted as it came. Silence until the budget ends is an empty reply, whereas a
  // 200 whose header never reaches its empty line is a timeout.
  const Case cases[] = {
      {"407", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", false, kProxyAuthentication,
       L"The specified HTTP proxy server '{P}' requires authentication. Ensure that you have entered the correct "
       L"credentials."},
      {"401", "HTTP/1.0 401 Unauthorized\r\n\r\n", false, kProxyAuthentication,
       L"The specified HTTP proxy server '{P}' requires authentication. Ensure that you have entered the correct "
       L"credentials."},
      {"403", "HTTP/1.1 403 Forbidden\r\n\r\n", false, kProxyUnexpectedReply,
       L"An unexpected response has been received from HTTP proxy server '{P}': HTTP/1.1 403 ."},
      {"short then closed", "HTTP/1.1", false, kProxyUnexpectedReply,
       L"An unexpected response has been received from HTTP proxy server '{P}': HTTP/1.1."},
      {"no reply", "", true, kProxyEmptyReply,
       L"An empty response has been received while trying to connect to 'target.example:8443' via HTTP proxy "
       L"server '{P}'."},
      {"endless header", "HTTP/1.1 200 OK\r\nX-Header: value\r\n", true, kProxyTimedOut,
       L"Connection to HTTP proxy server '{P}' has been timed out."},
  };
  for (const Case& c : cases) {
    ScriptedProxy proxy([&c](ScriptedProxy& self, int client) {
      self.ReadRequest(client);
      ScriptedProxy::Send(client, c.reply);
      // Without the hold the connection closes after the reply, so the check sees its end and need
      // not use up the budget.
      if (c.hold) self.Hold(client);
    });
    // The two held cases last until the budget runs out, which is why it is only 400 ms.
    Common::Error error = Check("target.example", 8443, ProxyOn(proxy.Port()), 400);
    std::wstring text = c.text;
    // The port is known only once the proxy runs, so the address is put in here. Each expected
    // text must contain {P}: without it, find returns npos and replace throws.
    text.replace(text.find(L"{P}"), 3, ProxyText(proxy.Port()));
    EXPECT_EQ(error.GetCode(), c.code) << c.what << ": " << error.GetFullTextUtf8();
    EXPECT_EQ(error.GetText(), text) << c.what;
  }
}

TEST(CheckConnection, ProxyThatClosesAtOnceSentNothing) {
  // The handler neither reads the request nor answers. The result is the same code as for a proxy
  // that stays connected and silent.
  ScriptedProxy proxy([](ScriptedProxy&, int) {});
  Common::Error error = Check("target.example", 443, ProxyOn(proxy.Port()), 2000);
  EXPECT_EQ(error.GetCode(), kProxyEmptyReply) << error.GetFullTextUtf8();
}

TEST(CheckConnection, UnreachableProxyCarriesTheConnectFailureAsCause) {
  std::uint16_t port = 0;
  {
    Listener closed;
    port = closed.Port();
  }
  Common::Error error = Check("target.example", 443, ProxyOn(port), 2000);
  EXPECT_EQ(error.GetCode(), kProxyUnreachable);
  EXPECT_EQ(error.GetText(), L"Failed to connect to HTTP proxy server '" + ProxyText(port) + L"'.");
  // The proxy error wraps the failure that a direct connection reports, so the reason stays
  // available below the proxy's text.
  EXPECT_EQ(error.GetCause().GetCode(), kConnectFailed);
}

TEST(CheckConnection, NothingIsSentWhenTheBudgetIsGoneOrTheTargetIsNotPlain) {
  ScriptedProxy spent([](ScriptedProxy& self, int client) { self.ReadRequest(client); });
  // A budget of 0 is already used up, so even a proxy that is ready to accept gives a timeout.
  Common::Error error = Check("target.example", 443, ProxyOn(spent.Port()), 0);
  EXPECT_EQ(error.GetCode(), kProxyTimedOut) << error.GetFullTextUtf8();

  // The target goes into the request line as text. A line break would end that line and add a
  // header of its own, and a space would split it; a tab and the control character 0x01 are
  // refused in the same way.
  for (const char* target : {"evil.example\r\nX-Injected: 1", "a b", "tab\there", "nul\x01"}) {
    // A new proxy for each target, so Accepted speaks of this target alone. It must stay false:
    // the target is refused before a connection to the proxy is made.
    ScriptedProxy proxy([](ScriptedProxy& self, int client) { self.ReadRequest(client); });
    EXPECT_EQ(Check(target, 443, ProxyOn(proxy.Port()), 2000).GetCode(), kConnectFailed) << target;
    EXPECT_FALSE(proxy.Accepted()) << target;
  }
}

// A proxy that takes the request and never answers, with a budget of
// minutes: the caller's stop ends the wait at once, as a cancellation, and
// closes the connection.
TEST(CheckConnection, AStopOfTheCallEndsTheWaitOnASilentProxyAsACancellation) {
  TestSupport::StallingPeer proxy(TestSupport::StallingPeer::Stall::kSilent);
  ASSERT_NE(proxy.Port(), 0) << "no silent proxy";
  std::stop_source stop;
  auto check = std::async(std::launch::async, [&] {
    // The check has no parameter for a stop. The token reaches it through this scope, which
    // therefore has to surround the call.
    const Common::CallCancellationScope scope(stop.get_token());
    return Check("target.example", 443, ProxyOn(proxy.Port()), 120000);
  });
  // Waits until the proxy has its client, so that the stop meets a check that is under way and not
  // one that has yet to start.
  ASSERT_TRUE(proxy.WaitForClients(1, std::chrono::seconds(30))) << "the proxy was never asked";
  stop.request_stop();
  // The limit, 20 seconds before scaling, lies far below the budget of 120 seconds, so a check
  // that merely ran out of time could not pass for a stopped one.
  ASSERT_EQ(check.wait_for(TestSupport::Scaled(std::chrono::seconds(20))), std::future_status::ready)
      << "the check waited on after the stop";
  const Common::Error error = check.get();
  EXPECT_EQ(error.GetCode(), kBatchCancelledCode) << error.GetFullTextUtf8();
  EXPECT_TRUE(proxy.WaitForClosed(1, std::chrono::seconds(30))) << "the connection to the proxy stayed open";
}

// Through real proxies with Basic authentication: the tunnel to a local
// listener opens with the right password; a wrong one is an authentication error.
TEST(CheckConnection, ThroughTinyproxyAndSquidWithBasicAuthentication) {
  const std::string user = "agent";
  const std::string password = "s3cret-pw";
  NetTest::TinyproxyPeer tinyproxy;
  NetTest::SquidPeer squid;
  ORVA_REQUIRE_PEER(tinyproxy.Start(user, password));
  ORVA_REQUIRE_PEER(squid.Start(user, password));
  Listener target;
  for (std::uint16_t port : {tinyproxy.Port(), squid.Port()}) {
    Common::Error ok = Check("127.0.0.1", target.Port(), ProxyOn(port, user, password), 5000);
    EXPECT_FALSE(ok.IsSet()) << port << ": " << ok.GetFullTextUtf8();
    // Same proxy, user and target as the call before; only the password differs, so the error can
    // come from nothing else.
    Common::Error wrong = Check("127.0.0.1", target.Port(), ProxyOn(port, user, "wrong"), 5000);
    EXPECT_EQ(wrong.GetCode(), kProxyAuthentication) << port << ": " << wrong.GetFullTextUtf8();
  }
}

}  // namespace
}  // namespace EnterpriseInstaller
