/*
 * Follows proxy settings from their text form to a working tunnel. The first part covers the
 * parser, then the order in which Resolve consults the product's registry settings, the user's
 * Internet settings and the environment, and who may read the saved password. ProxySettingsTest
 * gives each of those tests its own machine with the proxy variables cleared. ThroughProxyTest
 * then sends real requests through Squid to nginx, with both peers started once and shared by its
 * tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/registry/registry_key.h"
#include "net/http/curl/curl_handle.h"
#include "net/http/curl/curl_transfer_policy.h"
#include "net/http/curl/global_options.h"
#include "net/proxy/http_proxy.h"
#include "net/http/transport_factory.h"
#include "support/peer_fixture.h"
#include "support/machine_fixture.h"
#include "platform/security/accounts.h"
#include "platform/registry/registry.h"
#include "support/scoped_environment.h"

namespace {

using ScopedEnv = TestSupport::ScopedEnvironment;

TEST(ParseProxyUrl, ReadsWindowsListsAndUrls) {
  struct Case {
    std::wstring text;
    std::string host;
    std::uint16_t port;
    std::string login, password;
  };
  const std::vector<Case> cases = {
      {L"http=a:80;https=b:443", "b", 443, "", ""},
      {L"http=a:80;ftp=c:21", "a", 80, "", ""},
      {L"a:3128", "a", 3128, "", ""},
      {L"http=a:80; https=b:443", "a", 80, "", ""},
      {L"http://us:er:pw@proxy.corp:8080/", "proxy.corp", 8080, "us:er", "pw"},
      {L"https://agent@corp.test:pw@p:3128", "p", 3128, "agent@corp.test", "pw"},
      {L"[::1]:3128", "[::1]", 3128, "", ""},
      {L"[::1]", "[::1]", 80, "", ""},
      {L"proxy", "proxy", 80, "", ""},
      {L"proxy:abc", "proxy", 0, "", ""},
      // No other port than the one written: out of range reads as 0.
      {L"proxy:65535", "proxy", 65535, "", ""},
      {L"proxy:99999", "proxy", 0, "", ""},
      {L"proxy:70000", "proxy", 0, "", ""},
      {L"proxy:0", "proxy", 0, "", ""},
      {L"proxy:-1", "proxy", 0, "", ""},
      {L"proxy:3128/x", "proxy", 3128, "", ""},
  };
  for (const Case& c : cases) {
    std::string host, login;
    std::uint16_t port = 80;
    // A marker to show that a text without a password leaves the caller's password alone; an empty
    // password in a case therefore means "keep" is expected.
    std::string password = "keep";
    Network::ParseProxyUrl(c.text, host, port, login, password);
    EXPECT_EQ(host, c.host) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(port, c.port) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(login, c.login) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(password, c.password.empty() ? "keep" : c.password) << std::string(c.text.begin(), c.text.end());
  }
}

// Members are constructed before SetUp runs, so the machine is in place and both variables are
// unset by the time a test body starts. Tests set a variable for one case with an inner ScopedEnv.
class ProxySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows::ResetViewProbesForTesting();
  }
  // Returns void because the ASSERT macros leave a function with a plain return. The server is
  // written even when enable is 0, so a disabled case shows that the flag is what counts, not a
  // missing server.
  static void SetInternet(std::uint32_t enable, const std::wstring& server) {
    const Windows::RegistryKey key(Platform::HKEY_CURRENT_USER, 0);
    const wchar_t* path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    ASSERT_TRUE(key.SetDWord(path, L"ProxyEnable", enable));
    ASSERT_TRUE(key.SetString(path, L"ProxyServer", server, Platform::Win32::REG_SZ));
  }
  TestMachine machine_;
  ScopedEnv https_{"https_proxy", nullptr};
  ScopedEnv http_{"http_proxy", nullptr};
};

TEST_F(ProxySettingsTest, ProductSettingsWinOverSystemOnes) {
  Network::HttpProxy product;
  // The blank is deliberate: the cases expect "productproxy", so blanks in the host are gone by
  // the time it is resolved.
  product.host = "product proxy";
  // Differs from the 8080 of the other two sources, so the port also tells which source was used.
  product.port = 3128;
  product.login = "agent@corp.test";
  product.password = "pw";
  ASSERT_TRUE(product.SaveProductSettings());

  struct Case {
    const char* name;
    std::uint32_t internetEnable;
    const char* environment;
    std::string host;
  };
  const std::vector<Case> cases = {
      {"product only", 0, nullptr, "productproxy"},
      {"over Internet settings", 1, nullptr, "productproxy"},
      {"over environment", 0, "http://env:8080", "productproxy"},
  };
  for (const Case& c : cases) {
    SetInternet(c.internetEnable, L"inet:8080");
    ScopedEnv env("https_proxy", c.environment);
    Network::HttpProxy proxy;
    EXPECT_TRUE(proxy.Resolve()) << c.name;
    EXPECT_EQ(proxy.host, c.host) << c.name;
    EXPECT_EQ(proxy.port, 3128) << c.name;
    EXPECT_EQ(proxy.login, "agent@corp.test") << c.name;
  }
}

TEST_F(ProxySettingsTest, SystemSettingsStandWithoutACompleteProduct) {
  const Windows::RegistryKey product(Platform::HKEY_LOCAL_MACHINE, 1);
  // Enabled without a host does not override.
  ASSERT_TRUE(product.SetDWord(L"Software\\Quorbel\\Global\\HttpProxy", L"Enabled", 1));
  struct Case {
    const char* name;
    std::uint32_t internetEnable;
    const char* environment;
    bool found;
    std::string host;
    std::uint16_t port;
  };
  // The hosts and ports tell the sources apart: with both set, inet:8081 from the Internet
  // settings beats env:8080. In the second case the credentials and the trailing slash must not
  // end up in the host or port. When nothing is found, the host stays empty and the port is 80.
  const std::vector<Case> cases = {
      {"Internet settings", 1, "http://env:8080", true, "inet", 8081},
      {"disabled Internet settings skipped", 0, "http://u:p@env:8080/", true, "env", 8080},
      {"nothing", 0, nullptr, false, "", 80},
  };
  for (const Case& c : cases) {
    SetInternet(c.internetEnable, L"http=inet:8081");
    ScopedEnv env("http_proxy", c.environment);
    Network::HttpProxy proxy;
    EXPECT_EQ(proxy.Resolve(), c.found) << c.name;
    EXPECT_EQ(proxy.host, c.host) << c.name;
    EXPECT_EQ(proxy.port, c.port) << c.name;
  }
}

TEST_F(ProxySettingsTest, DeleteAndOptionsPickUp) {
  EXPECT_TRUE(Network::DeleteProductProxySettings());  // absent
  Network::HttpProxy saved;
  saved.host = "p";
  saved.port = 8080;
  ASSERT_TRUE(saved.SaveProductSettings());
  // Saving alone must be enough for the settings to take effect: nothing here sets the Enabled
  // value separately.
  Http::Curl::GlobalOptions options;
  options.ApplySystemProxy();
  EXPECT_EQ(options.Proxy(), "p:8080");
  EXPECT_TRUE(Network::DeleteProductProxySettings());
  // A new object, so no field left from the save can pass for a stored setting.
  Network::HttpProxy after;
  EXPECT_FALSE(after.ReadProductSettings());
}

TEST_F(ProxySettingsTest, SavedPasswordIsReadableByAdministratorsAndSystemOnly) {
  const wchar_t* path = L"Software\\Quorbel\\Global\\HttpProxy";
  // A key left with the default access list, as an older version wrote it.
  const Windows::RegistryKey machine(Platform::HKEY_LOCAL_MACHINE, 1);
  ASSERT_TRUE(machine.SetString(path, L"Password", L"old", Platform::Win32::REG_SZ));
  Network::HttpProxy saved;
  saved.host = "p";
  saved.port = 3128;
  saved.login = "agent";
  saved.password = "s3cret";
  // Saving has to tighten the access list of a key that already exists, not just of one it
  // creates.
  ASSERT_TRUE(saved.SaveProductSettings());

  // Other components read the value as REG_SZ text with its NUL.
  std::uint32_t type = 0;
  std::uint8_t data[64] = {};
  // Holds the buffer's capacity going in and the number of bytes stored coming out, which the
  // comparison below uses as the length.
  std::uint32_t size = sizeof data;
  Platform::HKEY key = nullptr;
  ASSERT_EQ(Platform::RegOpenKeyEx(Platform::HKEY_LOCAL_MACHINE, path, 0, Platform::Win32::KEY_READ, &key), 0u);
  EXPECT_EQ(Platform::RegQueryValueEx(key, L"Password", nullptr, &type, data, &size), 0u);
  Platform::RegCloseKey(key);
  EXPECT_EQ(type, Platform::Win32::REG_SZ);
  // Six characters and the NUL at two bytes each make 14 bytes. An octal escape takes at most
  // three digits, so "\0003" is a zero byte followed by the character '3'; written as "\03" it
  // would be a single byte. The explicit length is needed because the text contains zero bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), std::string("s\0003\0c\0r\0e\0t\0\0\0", 14));

  struct Case {
    const wchar_t* user;
    const wchar_t* group;
    bool reads;
  };
  const Case cases[] = {{L"plain", L"Users", false}, {L"admin2", L"Administrators", true}};
  for (const Case& c : cases) {
    const std::string shown(c.user, c.user + std::wcslen(c.user));
    ASSERT_EQ(Platform::AddLocalUser(c.user, L"Pass-1234", {c.group}), 0u) << shown;
    Platform::TokenRef token;
    ASSERT_TRUE(Platform::LogonUser(c.user, nullptr, L"Pass-1234", token)) << shown;
    // From here to RevertToSelf the thread acts as the user. Don't put an ASSERT in between: its
    // early return would leave the thread impersonating for whatever runs next. That is why the
    // results are collected first and checked after the revert.
    ASSERT_TRUE(Platform::ImpersonateLoggedOnUser(token));
    Platform::HKEY opened = nullptr;
    const Platform::LSTATUS rc =
        Platform::RegOpenKeyEx(Platform::HKEY_LOCAL_MACHINE, path, 0, Platform::Win32::KEY_QUERY_VALUE, &opened);
    if (opened != nullptr) Platform::RegCloseKey(opened);
    Network::HttpProxy read;
    read.ReadProductSettings();
    Platform::RevertToSelf();
    // The refusal comes at opening the key, so it covers every value in it and not just the
    // password.
    EXPECT_EQ(rc, c.reads ? Platform::Win32::ERROR_SUCCESS : Platform::Win32::ERROR_ACCESS_DENIED) << shown;
    EXPECT_EQ(read.password, c.reads ? "s3cret" : "") << shown;
  }
}

class ThroughProxyTest : public ::testing::Test {
 protected:
  static constexpr const char* kUser = "agent@corp.test";
  // Holds a ':', a blank and an '@', each of which would be misread if the credentials were pasted
  // unescaped into a proxy URL.
  static constexpr const char* kPassword = "pa:ss w@rd";

  static void SetUpTestSuite() {
    nginx_ = new NetTest::NginxPeer;
    squid_ = new NetTest::SquidPeer;
    // A failed start is kept rather than asserted here, so that SetUp can report it in each test.
    // Squid is started only when nginx came up, which keeps the first problem from being
    // overwritten.
    problem_ = nginx_->Start();
    if (!problem_) problem_ = squid_->Start(kUser, kPassword);
  }
  static void TearDownTestSuite() {
    delete nginx_;
    delete squid_;
    nginx_ = nullptr;
    squid_ = nullptr;
  }
  void SetUp() override {
    ORVA_REQUIRE_PEER(problem_);
  }
  // The curl code of a GET of url with the proxy's credentials.
  static int Get(const std::string& url, const std::string& proxyHost, std::uint16_t proxyPort,
                 const std::string& password, Http::TransportResult* result = nullptr) {
    auto options = std::make_shared<Http::Curl::GlobalOptions>();
    // The origin's certificate comes from the test CA, so the transfer needs this bundle to verify
    // it.
    options->SetCaBundlePath(NetTest::TestCa::Get().CaPem());
    options->SetProxy(proxyHost, proxyPort, kUser, password);
    Http::Curl::TransportFactory factory(options);
    Http::Request request;
    request.path = "/echo";
    try {
      Http::TransportResult got = factory.CreateTransport(Http::Endpoint{url, 0, false}, Http::TokenCredentials())->Get(request);
      if (result != nullptr) *result = got;
      return CURLE_OK;
    } catch (const Common::Error& error) {
      // The curl code sits in the low 16 bits of the cause's code: a cause ending in 0x0007 gives
      // 7, CURLE_COULDNT_CONNECT.
      return static_cast<int>(error.GetCause().GetCode() & 0xFFFF);
    }
  }
  static NetTest::NginxPeer* nginx_;
  static NetTest::SquidPeer* squid_;
  static inline NetTest::PeerProblem problem_;
};

NetTest::NginxPeer* ThroughProxyTest::nginx_ = nullptr;
NetTest::SquidPeer* ThroughProxyTest::squid_ = nullptr;

TEST_F(ThroughProxyTest, BasicAuthenticationWithAnAtInTheLogin) {
  const std::string origin = "https://origin.test:" + std::to_string(nginx_->HttpsPort());
  Http::TransportResult result;
  EXPECT_EQ(Get(origin, "127.0.0.1", squid_->Port(), kPassword, &result), CURLE_OK);
  EXPECT_EQ(result.status, 200);
  EXPECT_TRUE(squid_->AccessLogHas("agent@corp.test")) << squid_->AccessLog();
  // Shows that the proxy does check the password, without which the success above would prove
  // little.
  EXPECT_NE(Get(origin, "127.0.0.1", squid_->Port(), "wrong"), CURLE_OK);
}

// The web files give the proxy's port apart from its host; the credentials
// still arrive as typed, the ':' and '@' in them included.
TEST_F(ThroughProxyTest, PolicyWithThePortApartCarriesTheCredentialsAsTyped) {
  for (const char* password : {kPassword, "wrong"}) {
    Http::TransferPolicy policy;
    policy.tls.caBundlePath = NetTest::TestCa::Get().CaPem();
    policy.proxy.address = "127.0.0.1";
    policy.proxy.port = squid_->Port();
    policy.proxy.login = kUser;
    policy.proxy.password = password;
    // A new handle for each password, so the wrong one can't ride on a tunnel opened with the
    // right one.
    Http::Curl::Handle handle;
    Http::Curl::ApplyTransferPolicy(handle.Get(), policy);
    const std::string url = "https://origin.test:" + std::to_string(nginx_->HttpsPort()) + "/echo";
    curl_easy_setopt(handle.Get(), CURLOPT_URL, url.c_str());
    // Reports every byte as consumed, as a smaller count would abort the transfer; without a
    // callback curl writes the body to stdout. The unary plus turns the lambda into a plain
    // function pointer, which a variadic function needs.
    curl_easy_setopt(handle.Get(), CURLOPT_WRITEFUNCTION,
                     +[](char*, std::size_t size, std::size_t count, void*) { return size * count; });
    const CURLcode code = curl_easy_perform(handle.Get());
    if (std::string(password) != kPassword) {
      EXPECT_NE(code, CURLE_OK);  // the proxy refuses the tunnel
      continue;
    }
    EXPECT_EQ(code, CURLE_OK);
    long status = 0;
    // This is the origin's status; curl keeps the proxy's answer to CONNECT apart from it.
    curl_easy_getinfo(handle.Get(), CURLINFO_RESPONSE_CODE, &status);
    EXPECT_EQ(status, 200);
  }
  EXPECT_TRUE(squid_->AccessLogHas("agent@corp.test")) << squid_->AccessLog();
}

TEST_F(ThroughProxyTest, NoProxyListAndEnvironmentAreHonoured) {
  // 127.0.0.1 is on the no-proxy list: a dead proxy is never asked.
  const std::uint16_t dead = NetTest::FreePort();
  EXPECT_EQ(Get(nginx_->HttpsUrl(), "127.0.0.1", dead, kPassword), CURLE_OK);
  // The environment's proxy is ignored.
  const std::string deadUrl = "http://127.0.0.1:" + std::to_string(dead);
  // libcurl reads these variables by itself when a handle has no proxy set, so the empty host
  // passed below must also switch that off.
  ScopedEnv https("https_proxy", deadUrl.c_str());
  ScopedEnv all("ALL_PROXY", deadUrl.c_str());
  EXPECT_EQ(Get(nginx_->HttpsUrl(), "", 0, ""), CURLE_OK);
}

}  // namespace
