/*
 * Builds a base policy with an authenticated proxy, changes one aspect at a time in a copy, and
 * compares the connection share of the copy with that of the base. Changed time-outs must leave
 * the share the same, while a change to the proxy, its credentials or the TLS checks must lead to
 * another one.
 */
#include "net/http/curl/connection_shares.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionShares, SplitByTlsChecksAndProxyCredentialsOnly) {
  Http::TransferPolicy base;
  base.proxy.address = "proxy.test:3128";
  base.proxy.login = "alice";
  base.proxy.password = "secret-one";
  struct Case {
    const char* change;
    void (*apply)(Http::TransferPolicy&);
    bool sameShare;
  };
  const Case cases[] = {
      {"time-outs", [](Http::TransferPolicy& p) { p.timeoutSeconds = 5; p.lowSpeedSeconds = 20; }, true},
      {"proxy password", [](Http::TransferPolicy& p) { p.proxy.password = "secret-two"; }, false},
      {"proxy login", [](Http::TransferPolicy& p) { p.proxy.login = "bob"; }, false},
      {"no proxy", [](Http::TransferPolicy& p) { p.proxy = Http::ProxyPolicy{}; }, false},
      {"peer unchecked", [](Http::TransferPolicy& p) { p.tls.verifyPeer = false; }, false},
      {"own bundle", [](Http::TransferPolicy& p) { p.tls.caBundlePath = "/ca.pem"; }, false},
  };
  const auto shared = Http::Curl::ConnectionShareFor(base);
  for (const Case& c : cases) {
    // The copy is taken afresh from base in each round, so changes do not add up and a differing
    // share is due to the one change named by the case.
    Http::TransferPolicy changed = base;
    c.apply(changed);
    EXPECT_EQ(Http::Curl::ConnectionShareFor(changed) == shared, c.sameShare) << c.change;
  }
  EXPECT_EQ(Http::Curl::ConnectionShareKey(base).find("secret-one"), std::string::npos)
      << "the key must not hold the password in the clear";
}

}  // namespace
