/*
 * Checks how server addresses are brought to one form and how a proxy is written as host and port.
 */
#include "installer/operations/resolution/server_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using OrvaInstaller::NormalizeServerAddress;

TEST(ServerAddressTest, NormalizeServerAddress) {
  struct Case {
    std::string address;
    bool secure;
    std::string expected;
  };
  const Case cases[] = {
      {"backup.example/", true, "https://backup.example"},
      {"backup.example", false, "http://backup.example"},
      {"https://backup.example///", true, "https://backup.example"},
      {"http://backup.example\\/", true, "http://backup.example"},
      {"///", true, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, NormalizeServerAddress(c.address, c.secure)) << c.address;
}

TEST(ServerAddressTest, FormatHostAndPort) {
  Network::HttpProxy proxy;
  proxy.host = "proxy.example";
  proxy.port = 3128;
  EXPECT_EQ(L"proxy.example:3128", OrvaInstaller::FormatHostAndPort(proxy));
  // An IPv6 host contains colons itself, so brackets keep the port apart.
  proxy.host = "fd00::1";
  EXPECT_EQ(L"[fd00::1]:3128", OrvaInstaller::FormatHostAndPort(proxy));
}

TEST(ServerAddressTest, DefaultRegistrationAddressIsHttps) {
  EXPECT_TRUE(OrvaInstaller::GetDefaultRegistrationAddress().starts_with("https://"));
}

}  // namespace
