/*
 * Runs the curl transport against local servers to check certificate, host name, public key and
 * proxy handling, then checks how HTTP statuses become errors. Most transfers go through GetCode,
 * which turns the outcome of a GET into a curl code, so a test can tell the reason for a failure
 * and not just that it failed. The TLS peers use certificates from TestCa, and the system CA tests
 * put these into the machine's stores before reading them back through the provider. Tests that
 * need an outside peer check that it started before they use it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "net/http/curl/global_options.h"
#include "net/http/http_errors.h"
#include "net/http/trust/system_ca_certificates.h"
#include "net/http/transport_factory.h"
#include "support/peer_fixture.h"
#include "platform/security/cert_store.h"
#include "support/machine_fixture.h"
#include "support/scoped_environment.h"

namespace {

using NetTest::TestCa;

// openssl s_server with the test server certificate.
class SServerPeer : public NetTest::Peer {
 public:
  // A problem with the test CA is returned before anything is launched. The port is chosen inside
  // the lambda, so Url() is only useful after Start has succeeded. The -www option makes s_server
  // answer a GET with a status page, which lets a transfer end in CURLE_OK.
  NetTest::PeerProblem Start() {
    if (NetTest::PeerProblem missing = TestCa::Problem()) return missing;
    const TestCa& ca = TestCa::Get();
    return Launch("openssl s_server", [&] {
      port_ = NetTest::FreePort();
      return Command{{"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port_), "-cert",
                      ca.Folder() + "/server.pem", "-key", ca.Folder() + "/server.key", "-CAfile", ca.CaPem(),
                      "-www", "-quiet"},
                     {port_}};
    });
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  std::uint16_t port_ = 0;
};

// The curl code of a GET through options, CURLE_OK on success.
int GetCode(const std::shared_ptr<Http::Curl::GlobalOptions>& options, const std::string& url) {
  Http::Curl::TransportFactory factory(options);
  Http::Request request;
  try {
    factory.CreateTransport(Http::Endpoint{url, 0, false}, Http::TokenCredentials())->Get(request);
    return CURLE_OK;
  } catch (const Common::Error& error) {
    // The transport's error wraps a cause whose low 16 bits are the curl code; the mask removes
    // the upper half so that the result compares with the CURLE_ constants.
    return static_cast<int>(error.GetCause().GetCode() & 0xFFFF);
  }
}

TEST(PinnedPublicKey, OnlyTheServersKeyPasses) {
  SServerPeer server;
  ORVA_REQUIRE_PEER(server.Start());
  struct Case {
    std::string pin;
    int code;
  };
  const TestCa& ca = TestCa::Get();
  for (const Case& c : {Case{ca.ServerPin(), CURLE_OK}, Case{ca.OtherPin(), CURLE_SSL_PINNEDPUBKEYNOTMATCH}}) {
    auto options = std::make_shared<Http::Curl::GlobalOptions>();
    // With peer and host checks off, the pin alone decides. The wrong pin must still fail, which
    // shows that pinning does not depend on the other checks.
    options->SetVerifyPeer(0);
    options->SetVerifyHost(0);
    options->SetPinnedPublicKey(c.pin);
    EXPECT_EQ(GetCode(options, server.Url()), c.code) << c.pin;
  }
}

TEST(HostVerification, NameOutsideTheCertificateFailsOnlyWhenVerified) {
  SServerPeer server;
  ORVA_REQUIRE_PEER(server.Start());
  const std::string port = server.Url().substr(server.Url().rfind(':') + 1);
  for (int verifyHost : {1, 0}) {
    Http::Curl::GlobalOptions options;
    // The CA is trusted in both rounds, so the name is the only thing left that can fail.
    options.SetCaBundlePath(TestCa::Get().CaPem());
    options.SetVerifyHost(verifyHost);
    CURL* handle = curl_easy_init();
    options.ApplyToHandle(handle);
    // A name the certificate does not hold, pinned to 127.0.0.1.
    curl_slist* resolve = curl_slist_append(nullptr, ("wrong.test:" + port + ":127.0.0.1").c_str());
    curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(handle, CURLOPT_URL, ("https://wrong.test:" + port + "/").c_str());
    // The plus turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
    // needs. Returning the full size discards the body without making curl report a write error.
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION,
                     +[](char*, std::size_t size, std::size_t count, void*) { return size * count; });
    EXPECT_EQ(curl_easy_perform(handle), verifyHost ? CURLE_PEER_FAILED_VERIFICATION : CURLE_OK) << verifyHost;
    curl_easy_cleanup(handle);
    // Curl does not copy the list, so it has to outlive the transfer and is freed after the
    // handle.
    curl_slist_free_all(resolve);
  }
}

// A server on 127.0.0.1 that takes one request and hangs up without an answer.
class HangUpServer {
 public:
  HangUpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, when the socket is listening and port_ is set. The thread serves one
    // connection and then ends.
    thread_ = std::thread([this] {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      // Counted before the hang-up, so a client that has seen the connection close already finds
      // the count at 1.
      ++accepted_;
      char request[4096];
      // The request is read first because closing a socket with unread data can reset the
      // connection, and curl would then report a receive error instead of an empty reply.
      [[maybe_unused]] const ssize_t ignored = ::recv(client, request, sizeof request, 0);
      ::close(client);
    });
  }
  ~HangUpServer() {
    ::shutdown(fd_, SHUT_RDWR);  // ends a pending accept
    // Joined before the close, so the thread cannot call accept on a descriptor number that has
    // been closed and perhaps reused.
    thread_.join();
    ::close(fd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int Accepted() const { return accepted_.load(); }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

TEST(GlobalOptions, DefaultsVerifyAndKeepTheEnvironmentsProxyOut) {
  // Every variable curl would take a proxy from names one that is not there.
  const std::string deadProxy = "http://127.0.0.1:" + std::to_string(NetTest::FreePort());
  std::vector<std::unique_ptr<TestSupport::ScopedEnvironment>> environment;
  // HTTP_PROXY is missing because curl reads that variable in lower case only.
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    environment.push_back(std::make_unique<TestSupport::ScopedEnvironment>(name, deadProxy));
  }
  environment.push_back(std::make_unique<TestSupport::ScopedEnvironment>("no_proxy", nullptr));
  environment.push_back(std::make_unique<TestSupport::ScopedEnvironment>("NO_PROXY", nullptr));
  // Straight to the server, which hangs up; through the environment's proxy
  // the connection would be refused instead.
  HangUpServer server;
  EXPECT_EQ(GetCode(std::make_shared<Http::Curl::GlobalOptions>(), server.Url()), CURLE_GOT_NOTHING);
  EXPECT_EQ(server.Accepted(), 1);

  Http::Curl::GlobalOptions options;
  EXPECT_EQ(options.VerifyHost(), 1);
  EXPECT_EQ(options.VerifyPeer(), 1);
  EXPECT_EQ(options.CaProviderState(), -1);
  // An empty provider counts as none, so the state stays at -1.
  options.SetCaDataProvider(Http::CaDataProvider());
  EXPECT_EQ(options.CaProviderState(), -1);
  // Without a host the proxy stays empty, port or not, but the login is stored all the same.
  options.SetProxy("", 3128, "user", "pw");
  EXPECT_EQ(options.Proxy(), "");
  EXPECT_EQ(options.ProxyLogin(), "user");
  options.SetProxy("proxy", 3128, "user", "pw");
  EXPECT_EQ(options.Proxy(), "proxy:3128");
}

TEST(GlobalOptions, LoadSystemDefaultsWithoutSettingsKeepsVerificationOn) {
  TestMachine machine;
  Http::Curl::GlobalOptions options;
  // Both checks are switched off first, so the 1s expected below can only come from
  // LoadSystemDefaults.
  options.SetVerifyHost(0);
  options.SetVerifyPeer(0);
  options.LoadSystemDefaults();
  EXPECT_EQ(options.CaBundlePath(), "");
  EXPECT_EQ(options.VerifyHost(), 1);
  EXPECT_EQ(options.VerifyPeer(), 1);
  EXPECT_EQ(options.Proxy(), "");
}

// Gtest builds a new fixture object for each test, and with it a new machine_. The test CA is
// checked in SetUp, before a test body asks for a certificate through Der.
class SystemCaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestCa::Problem());
  }
  static std::vector<std::uint8_t> Der(const std::string& name) { return TestCa::Get().DerOf(name); }
  TestMachine machine_;
};

TEST_F(SystemCaTest, UsagePropertyDecidesThenTheExtension) {
  using Usage = std::optional<std::vector<std::string>>;
  struct Case {
    const char* name;
    const char* file;  // ca.pem has no usage extension, server.pem allows server
                       // authentication, client.pem client authentication only
    Usage property;
    std::uint32_t encoding;
    bool included;
  };
  // The OIDs ending in 3.1, 3.2 and 3.3 stand for server authentication, client authentication and
  // code signing. A property, if present, overrides the extension both ways: it shuts out
  // server.pem and lets in client.pem. An empty property allows no usage, whereas a missing one
  // leaves the decision to the extension, and with neither the certificate is included.
  const std::vector<Case> cases = {
      {"no property, no extension", "ca.pem", std::nullopt, Platform::X509_ASN_ENCODING, true},
      {"property code signing beats extension", "server.pem", Usage({"1.3.6.1.5.5.7.3.3"}),
       Platform::X509_ASN_ENCODING, false},
      {"extension client only", "client.pem", std::nullopt, Platform::X509_ASN_ENCODING, false},
      {"empty property", "ca.pem", Usage(std::vector<std::string>{}), Platform::X509_ASN_ENCODING, false},
      {"property server auth", "client.pem", Usage({"1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.1"}),
       Platform::X509_ASN_ENCODING, true},
      {"not X.509 encoding", "ca.pem", std::nullopt, Platform::PKCS_7_ASN_ENCODING, false},
  };
  for (const Case& c : cases) {
    // The index of the case names the store, T0 to T5, so a store holds one certificate and the
    // list size is 0 or 1.
    const std::string store = "T" + std::to_string(&c - cases.data());
    const std::vector<std::uint8_t> der = Der(c.file);
    ASSERT_TRUE(Platform::CertAddToMachineStore(store.c_str(), der, c.property, c.encoding)) << c.name;
    Http::CaCertificates list;
    Http::EnumSystemCACertificatesInStore(store.c_str(), list);
    EXPECT_EQ(list.size(), c.included ? 1u : 0u) << c.name;
  }
}

TEST_F(SystemCaTest, ProviderOverTheMachineStoresVerifiesTheServer) {
  NetTest::NginxPeer nginx;
  ORVA_REQUIRE_PEER(nginx.Start());
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetCaDataProvider(&Http::EnumSystemCACertificates);
  // Without the test CA in the machine's stores the server is not trusted.
  EXPECT_EQ(GetCode(options, nginx.HttpsUrl()), CURLE_PEER_FAILED_VERIFICATION);

  // The same CA in "CA" and "ROOT" is listed twice and added once.
  ASSERT_TRUE(Platform::CertAddToMachineStore("CA", Der("ca.pem"), std::nullopt));
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", Der("ca.pem"), std::nullopt));
  const Http::CaCertificates all = Http::EnumSystemCACertificates();
  // The copy from "CA" comes first, ahead of the host's own roots.
  EXPECT_EQ(all.front(), Der("ca.pem"));
  EXPECT_GT(all.size(), 2u);  // ROOT also holds the host's CAs
  options->SetCaDataProvider(&Http::EnumSystemCACertificates);
  EXPECT_EQ(GetCode(options, nginx.HttpsUrl()), CURLE_OK);
  // The state was -1 on fresh options and is 1 once transfers have used the provider.
  EXPECT_EQ(options->CaProviderState(), 1);

  // A provider and a bundle: only the provider counts.
  options->SetCaBundlePath("/nonexistent.pem");
  // Had the bundle been read, the missing file would have given CURLE_SSL_CACERT_BADFILE, as in
  // the next test.
  EXPECT_EQ(GetCode(options, nginx.HttpsUrl()), CURLE_OK);
  // A provider that returns no certificates leaves nothing trusted; there is no fallback to the
  // bundle or the machine's stores.
  options->SetCaDataProvider([] { return Http::CaCertificates{}; });
  EXPECT_EQ(GetCode(options, nginx.HttpsUrl()), CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(SystemCaTest, TheMachinesRootsStandInForTheBundle) {
  NetTest::NginxPeer nginx;
  ORVA_REQUIRE_PEER(nginx.Start());
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", Der("ca.pem"), std::nullopt));
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetCaBundlePath("/nonexistent.pem");
  // The transfer fails on the missing file even though the CA is already in ROOT: the stores are
  // not consulted until TrustMachineRoots is called on the same options.
  EXPECT_EQ(GetCode(options, nginx.HttpsUrl()), CURLE_SSL_CACERT_BADFILE);
  options->TrustMachineRoots();
  EXPECT_EQ(GetCode(options, nginx.HttpsUrl()), CURLE_OK);
}

TEST(HttpErrors, CreateErrorMapsStatuses) {
  struct Case {
    std::uint32_t status;
    std::uint32_t code;
  };
  // 418 and 0 share the code 0x02470013, while the other statuses here have codes of their own, so
  // a status without a mapping still gives a usable error.
  for (const Case& c : {Case{404, 0x0247000D}, Case{418, 0x02470013}, Case{0, 0x02470013}, Case{500, 0x02470017},
                        Case{502, 0x02470015}, Case{503, 0x02470012}}) {
    const Common::Error error = Http::CreateError(COMMON_ERROR_LOCATION, c.status, L"service said no");
    EXPECT_EQ(error.GetCode(), c.code) << c.status;
    EXPECT_EQ(error.GetText(), L"service said no");
    // The status travels as a parameter on the error node, which lets a caller tell 418 from 0
    // despite their common code.
    EXPECT_EQ(error.GetNode()->type->GetNumberParam(error.GetNode(), "status"), c.status);
  }
  EXPECT_EQ(Http::StatusDescription(418), L"418 - Unknown HTTP Error");
}

}  // namespace
