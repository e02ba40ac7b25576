// The transfer policy: every field becomes the libcurl option it names and
// nothing else is set; and against real peers, the TLS fields decide whom a
// transfer trusts and the limits end a transfer that a silent peer holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http/curl/curl_handle.h"
#include "net/http/curl/curl_transfer_policy.h"
#include "platform/security/cert_store.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"
#include "support/silent_peer.h"

namespace {

using Http::TransferPolicy;

// Writes the option list as NAME=value lines, so that a comparison covers presence, order, type
// and value at once. Text is quoted and numbers are bare, which keeps a text "1" apart from the
// number 1. A value of a type not handled here leaves nothing after the equals sign.
std::vector<std::string> Rendered(const TransferPolicy& policy) {
  std::vector<std::string> lines;
  for (const Http::Curl::TransferOption& option : Http::Curl::TransferPolicyOptions(policy)) {
    std::string value;
    if (const long* number = std::get_if<long>(&option.value)) value = std::to_string(*number);
    if (const std::string* text = std::get_if<std::string>(&option.value)) value = "\"" + *text + "\"";
    if (std::holds_alternative<std::nullptr_t>(option.value)) value = "null";
    // A function pointer has no readable text, so it is compared with the one callback that the
    // policy is expected to install.
    if (const auto* callback = std::get_if<curl_ssl_ctx_callback>(&option.value)) {
      value = *callback == &Http::Curl::AddMachineRootsToContext ? "machine roots" : "another callback";
    }
    lines.push_back(std::string(option.name) + "=" + value);
  }
  return lines;
}

// Each case gives the complete list in its order, so an option too many fails just as a missing
// one does.
TEST(TransferPolicyOptions, EachFieldReachesItsOption) {
  struct Case {
    const char* name;
    void (*change)(TransferPolicy&);
    std::vector<std::string> options;
  };
  const std::string verifyPeer = "CURLOPT_SSL_VERIFYPEER=1";
  // For the host check libcurl wants 2, not 1, to demand that the certificate names the host; 0
  // turns the check off.
  const std::string verifyHost = "CURLOPT_SSL_VERIFYHOST=2";
  // An empty proxy text tells libcurl to use no proxy at all, even if the environment names one.
  // This is why the option is expected also when the policy has no proxy.
  const std::string direct = "CURLOPT_PROXY=\"\"";
  const std::vector<Case> cases = {
      {"defaults: verify, no proxy", [](TransferPolicy&) {}, {verifyPeer, verifyHost, direct}},
      {"connect time-out", [](TransferPolicy& p) { p.connectTimeoutSeconds = 20; },
       {verifyPeer, verifyHost, "CURLOPT_CONNECTTIMEOUT=20", direct}},
      {"whole-transfer time-out", [](TransferPolicy& p) { p.timeoutSeconds = 5; },
       {verifyPeer, verifyHost, "CURLOPT_TIMEOUT=5", direct}},
      {"low-speed abort",
       [](TransferPolicy& p) {
         // With these numbers a transfer is given up once it has stayed below 1 byte per second
         // for 30 seconds. The two options belong together, and the next case shows that the limit
         // alone gives neither.
         p.lowSpeedBytesPerSecond = 1;
         p.lowSpeedSeconds = 30;
       },
       {verifyPeer, verifyHost, "CURLOPT_LOW_SPEED_LIMIT=1", "CURLOPT_LOW_SPEED_TIME=30", direct}},
      {"a low-speed limit without its time is never set", [](TransferPolicy& p) { p.lowSpeedBytesPerSecond = 1; },
       {verifyPeer, verifyHost, direct}},
      {"peer not verified", [](TransferPolicy& p) { p.tls.verifyPeer = false; },
       {"CURLOPT_SSL_VERIFYPEER=0", verifyHost, direct}},
      {"host not verified", [](TransferPolicy& p) { p.tls.verifyHost = false; },
       {verifyPeer, "CURLOPT_SSL_VERIFYHOST=0", direct}},
      {"CA bundle", [](TransferPolicy& p) { p.tls.caBundlePath = "/etc/ca.pem"; },
       {verifyPeer, verifyHost, "CURLOPT_CAINFO=\"/etc/ca.pem\"", direct}},
      {"no built-in store", [](TransferPolicy& p) { p.tls.withoutBuiltInStore = true; },
       {verifyPeer, verifyHost, "CURLOPT_CAINFO=null", "CURLOPT_CAPATH=null", direct}},
      {"a bundle wins over clearing the store",
       [](TransferPolicy& p) {
         // With both fields set, CURLOPT_CAINFO carries the path and is not nulled afterwards,
         // which would drop the bundle again. CURLOPT_CAPATH is left alone too.
         p.tls.caBundlePath = "/etc/ca.pem";
         p.tls.withoutBuiltInStore = true;
       },
       {verifyPeer, verifyHost, "CURLOPT_CAINFO=\"/etc/ca.pem\"", direct}},
      {"machine roots", [](TransferPolicy& p) { p.tls.machineRoots = true; },
       {verifyPeer, verifyHost, "CURLOPT_SSL_CTX_FUNCTION=machine roots", "CURLOPT_SSL_CTX_DATA=null", direct}},
      {"pinned key", [](TransferPolicy& p) { p.tls.pinnedPublicKey = "sha256//AAAA"; },
       {verifyPeer, verifyHost, "CURLOPT_PINNEDPUBLICKEY=\"sha256//AAAA\"", direct}},
      {"proxy with its port in the address", [](TransferPolicy& p) { p.proxy.address = "proxy:3128"; },
       {verifyPeer, verifyHost, "CURLOPT_PROXY=\"proxy:3128\""}},
      {"proxy with its port apart",
       [](TransferPolicy& p) {
         // The address stays as given and the port gets an option of its own. The case before,
         // which leaves the port field untouched, expects no CURLOPT_PROXYPORT.
         p.proxy.address = "proxy";
         p.proxy.port = 8080;
       },
       {verifyPeer, verifyHost, "CURLOPT_PROXY=\"proxy\"", "CURLOPT_PROXYPORT=8080"}},
      {"proxy credentials are encoded for curl to decode",
       [](TransferPolicy& p) {
         p.proxy.address = "proxy:3128";
         // The login's @ becomes %40 and its colon %3A; in the password the percent sign becomes
         // %25 and the blank %20, so "100% s" turns into "100%25%20s". A bare percent sign could
         // be taken for the start of an escape when curl decodes the text.
         p.proxy.login = "agent@corp:x";
         p.proxy.password = "100% s";
         p.proxy.bypass = "localhost,127.0.0.1";
       },
       {verifyPeer, verifyHost, "CURLOPT_PROXY=\"proxy:3128\"", "CURLOPT_PROXYUSERNAME=\"agent%40corp%3Ax\"",
        "CURLOPT_PROXYPASSWORD=\"100%25%20s\"", "CURLOPT_NOPROXY=\"localhost,127.0.0.1\""}},
      {"without a proxy its credentials and bypass list are not set",
       [](TransferPolicy& p) {
         // The address is what decides whether there is a proxy: with none set, these four fields
         // are dropped and the list is the same as for the defaults.
         p.proxy.port = 3128;
         p.proxy.login = "agent";
         p.proxy.password = "secret";
         p.proxy.bypass = "localhost";
       },
       {verifyPeer, verifyHost, direct}},
  };
  for (const Case& c : cases) {
    // A new policy for each case keeps the fields of the one before from adding options.
    TransferPolicy policy;
    c.change(policy);
    EXPECT_EQ(Rendered(policy), c.options) << c.name;
  }
}

TEST(ApplyTransferPolicy, NamesARefusedOptionAndSetsTheRest) {
  Http::Curl::Handle handle;
  TransferPolicy policy;
  policy.timeoutSeconds = -1;  // curl refuses a negative time
  policy.connectTimeoutSeconds = 3;
  std::vector<std::string> refused;
  // The callback is told the code and the name of a refused option. The connect time-out of 3 is
  // accepted, so the list must hold exactly one entry, "CURLOPT_TIMEOUT 43".
  Http::Curl::ApplyTransferPolicy(handle.Get(), policy, [&](CURLcode code, const char* name) {
    refused.push_back(std::string(name) + " " + std::to_string(code));
  });
  EXPECT_EQ(refused, std::vector<std::string>{"CURLOPT_TIMEOUT " + std::to_string(CURLE_BAD_FUNCTION_ARGUMENT)});
}

// The curl code of a GET of url with the policy applied.
CURLcode Fetch(const std::string& url, const TransferPolicy& policy) {
  // Options stay set on a curl handle, so a new one for each fetch keeps the policy of one case
  // out of the next.
  Http::Curl::Handle handle;
  Http::Curl::ApplyTransferPolicy(handle.Get(), policy);
  curl_easy_setopt(handle.Get(), CURLOPT_URL, url.c_str());
  // The plus sign turns the lambda into a plain function pointer, which a variadic call needs.
  // Returning size * count tells curl that the whole piece was taken; a smaller number would end
  // the transfer with a write error. Without this option curl would print the body to standard
  // output.
  curl_easy_setopt(handle.Get(), CURLOPT_WRITEFUNCTION,
                   +[](char*, std::size_t size, std::size_t count, void*) { return size * count; });
  return curl_easy_perform(handle.Get());
}

TEST(TransferPolicyAgainstPeers, TlsFieldsDecideWhomTheTransferTrusts) {
  NetTest::NginxPeer nginx;
  ORVA_REQUIRE_PEER(nginx.Start());
  TestMachine machine;
  const std::string caPem = NetTest::TestCa::Get().CaPem();
  struct Case {
    const char* name;
    // The bundle path is a parameter because only a lambda without captures converts to a function
    // pointer, and such a lambda cannot read the local caPem.
    void (*change)(TransferPolicy&, const std::string& caPem);
    bool testCaInMachineRoots;
    CURLcode expected;
  };
  const std::vector<Case> cases = {
      {"curl's own store does not know the test CA", [](TransferPolicy&, const std::string&) {}, false,
       CURLE_PEER_FAILED_VERIFICATION},
      {"the bundle holding the test CA",
       [](TransferPolicy& p, const std::string& ca) { p.tls.caBundlePath = ca; }, false, CURLE_OK},
      {"unverified peer and host",
       [](TransferPolicy& p, const std::string&) {
         p.tls.verifyPeer = false;
         p.tls.verifyHost = false;
       },
       false, CURLE_OK},
      {"machine roots without the test CA",
       [](TransferPolicy& p, const std::string&) {
         // With curl's own store out of the way, the machine roots alone decide the result. The
         // same policy is used in the next case, where only the content of the store differs.
         p.tls.withoutBuiltInStore = true;
         p.tls.machineRoots = true;
       },
       false, CURLE_PEER_FAILED_VERIFICATION},
      {"machine roots holding the test CA",
       [](TransferPolicy& p, const std::string&) {
         p.tls.withoutBuiltInStore = true;
         p.tls.machineRoots = true;
       },
       true, CURLE_OK},
  };
  for (const Case& c : cases) {
    if (c.testCaInMachineRoots) {
      // Nothing in this loop takes the certificate out again, so the case that adds it has to come
      // after those that expect the test CA to be unknown.
      ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", NetTest::TestCa::Get().DerOf("ca.pem"), std::nullopt));
    }
    TransferPolicy policy;
    c.change(policy, caPem);
    EXPECT_EQ(Fetch(nginx.HttpsUrl() + "/", policy), c.expected) << c.name;
  }
}

TEST(TransferPolicyAgainstPeers, LimitsEndATransferThatASilentPeerHolds) {
  struct Case {
    const char* name;
    const char* scheme;
    void (*change)(TransferPolicy&);
  };
  // Each case sets one limit of one second. Over http the peer accepts and sends nothing, so the
  // speed is 0 bytes per second, below the limit of 1. Over https the connection is accepted but
  // the TLS handshake gets no answer, and curl counts the handshake as part of connecting.
  const std::vector<Case> cases = {
      {"no reply is below the low-speed limit", "http",
       [](TransferPolicy& p) {
         p.lowSpeedBytesPerSecond = 1;
         p.lowSpeedSeconds = 1;
       }},
      {"no handshake runs into the connect time-out", "https",
       [](TransferPolicy& p) { p.connectTimeoutSeconds = 1; }},
      {"no reply runs into the whole-transfer time-out", "http", [](TransferPolicy& p) { p.timeoutSeconds = 1; }},
  };
  for (const Case& c : cases) {
    TestSupport::SilentPeer peer;
    ASSERT_NE(peer.Port(), 0) << c.name;
    TransferPolicy policy;
    c.change(policy);
    // The three limits end in the same curl code, so it is the single limit set in each policy
    // that ties the result to its field.
    EXPECT_EQ(Fetch(peer.Url(c.scheme) + "/", policy), CURLE_OPERATION_TIMEDOUT) << c.name;
  }
}

}  // namespace
