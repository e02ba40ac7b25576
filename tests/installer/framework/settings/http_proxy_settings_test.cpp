// The HTTP proxy of the unit "httpProxy".

#include "installer/framework/settings/http_proxy_settings.h"

#include <gtest/gtest.h>

#include "installer/framework/services_test_support.h"

namespace OrvaInstaller {
namespace {

using ServicesTest::CodeOf;
using ServicesTest::MakeSpecification;

// Raised when the unit is there but lacks a property being read; a missing unit does not raise it.
constexpr std::uint32_t kPropertyNotFound = 0x624E81;

// Puts the id before the given properties, so an empty list still makes a valid unit that has
// nothing but its id.
EnterpriseInstaller::SpecificationPtr ProxyUnit(const ServicesTest::Properties& properties) {
  ServicesTest::Properties unit{{"id", L"httpProxy"}};
  unit.insert(unit.end(), properties.begin(), properties.end());
  return MakeSpecification({unit});
}

struct AddressCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::wstring address;
  std::string host;
  std::uint16_t port;
};

class ProxyAddress : public ::testing::TestWithParam<AddressCase> {};

// The mode and the credentials are the same in each case, so only the address can change the
// outcome.
TEST_P(ProxyAddress, SplitsIntoHostAndPort) {
  HttpProxySettings settings(ProxyUnit({{"settings.mode", L"custom"},
                                        {"settings.address", GetParam().address},
                                        {"settings.login", L"user"},
                                        {"settings.password", L"secret"}}));
  const Network::HttpProxy proxy = settings.GetProxySettings();
  EXPECT_EQ(proxy.host, GetParam().host);
  EXPECT_EQ(proxy.port, GetParam().port);
  EXPECT_EQ(proxy.login, "user");
  EXPECT_EQ(proxy.password, "secret");
}

// An address without a port gets 80, while a colon followed by an unusable port gives 0. So 99999
// reads as 0 and not as 34463, its lower 16 bits. Brackets are removed from an IPv6 host only if
// they close and are followed by nothing or a port; without brackets, several colons mean a host
// with no port, so "fe80::1" is not split.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ProxyAddress,
    ::testing::Values(AddressCase{"HostAndPort", L"proxy.example:3128", "proxy.example", 3128},
                      AddressCase{"HostAlone", L"proxy.example", "proxy.example", 80},
                      AddressCase{"EmptyPort", L"proxy.example:", "proxy.example", 0},
                      AddressCase{"PortNotANumber", L"proxy.example:abc", "proxy.example", 0},
                      // Ports no connection takes read as 0, never as some other port.
                      AddressCase{"PortAboveSixteenBits", L"proxy.example:99999", "proxy.example", 0},
                      AddressCase{"PortZero", L"proxy.example:0", "proxy.example", 0},
                      AddressCase{"PortWithTrailingText", L"proxy.example:8a0-", "proxy.example", 0},
                      AddressCase{"SignedPort", L"proxy.example:+80", "proxy.example", 0},
                      AddressCase{"HighestPort", L"proxy.example:65535", "proxy.example", 65535},
                      AddressCase{"LeadingZeros", L"proxy.example:080", "proxy.example", 80},
                      AddressCase{"BracketedV6WithPortAboveSixteenBits", L"[::1]:70000", "::1", 0},
                      AddressCase{"NonAsciiHost", L"\u043f\u0440\u043e\u043a\u0441\u0438:8080",
                                  "\xD0\xBF\xD1\x80\xD0\xBE\xD0\xBA\xD1\x81\xD0\xB8", 8080},
                      AddressCase{"BracketedV6WithPort", L"[2001:db8::1]:3128", "2001:db8::1", 3128},
                      AddressCase{"BracketedV6Alone", L"[::1]", "::1", 80},
                      AddressCase{"BareV6IsAHost", L"fe80::1", "fe80::1", 80},
                      AddressCase{"TextAfterBracketsKeepsWholeAddress", L"[::1]x", "[::1]x", 80},
                      AddressCase{"UnclosedBracketKeepsWholeAddress", L"[::1:3128", "[::1:3128", 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpProxySettings, EmptyAddressGivesTheDefaultsWithoutReadingCredentials) {
  // The unit has no login or password property. Reading them would raise, so the test also proves
  // that an empty address ends the reading first.
  HttpProxySettings settings(ProxyUnit({{"settings.mode", L"custom"}, {"settings.address", L""}}));
  const Network::HttpProxy proxy = settings.GetProxySettings();
  EXPECT_EQ(proxy.host, "");
  EXPECT_EQ(proxy.port, 80);
  EXPECT_EQ(proxy.login, "");
}

TEST(HttpProxySettings, DisabledProxyStillYieldsItsAddress) {
  HttpProxySettings settings(ProxyUnit({{"settings.mode", L"none"},
                                        {"settings.address", L"proxy:3128"},
                                        {"settings.login", L""},
                                        {"settings.password", L""}}));
  EXPECT_FALSE(settings.IsEnabled());
  // The mode does not affect the address, so a caller has to ask IsEnabled before using the proxy.
  EXPECT_EQ(settings.GetProxySettings().host, "proxy");
}

TEST(HttpProxySettings, MissingPropertiesRaise) {
  EXPECT_EQ(CodeOf([] { HttpProxySettings(ProxyUnit({})).GetProxySettings(); }), kPropertyNotFound);
  // The address is enough to get past the first read; the missing credentials then raise the same
  // code.
  EXPECT_EQ(CodeOf([] { HttpProxySettings(ProxyUnit({{"settings.address", L"h:1"}})).GetProxySettings(); }),
            kPropertyNotFound);
  EXPECT_EQ(CodeOf([] { HttpProxySettings(ProxyUnit({})).IsEnabled(); }), kPropertyNotFound);
}

TEST(HttpProxySettings, WritesModeAddressAndCredentials) {
  struct Case {
    std::string host;
    std::uint16_t port;
    std::wstring mode;
    std::wstring address;
  };
  // The mode follows from the host: with one it becomes "custom", without one "none". An IPv6 host
  // is written in brackets, since "::1:3128" could not be split into host and port again.
  for (const Case& c : {Case{"proxy.example", 3128, L"custom", L"proxy.example:3128"},
                        Case{"", 8080, L"none", L":8080"}, Case{"::1", 3128, L"custom", L"[::1]:3128"}}) {
    // Begins with a mode that no case expects and without the other properties, so the write has
    // to replace the one and add the rest.
    auto specification = ProxyUnit({{"settings.mode", L"system"}});
    HttpProxySettings settings(specification);
    Network::HttpProxy proxy;
    proxy.host = c.host;
    proxy.port = c.port;
    // UTF-8 bytes of a name that is not ASCII: the unit must hold it as wide text, and reading
    // must give the same bytes back.
    proxy.login = "\xD0\xB8\xD0\xBC\xD1\x8F";
    proxy.password = "p;w";
    settings.SetProxySettings(proxy);

    auto unit = specification->Get(L"httpProxy");
    EXPECT_EQ(unit->GetProperty("settings.mode"), c.mode) << c.host;
    EXPECT_EQ(unit->GetProperty("settings.address"), c.address) << c.host;
    EXPECT_EQ(unit->GetProperty("settings.login"), L"\u0438\u043c\u044f");
    EXPECT_EQ(unit->GetProperty("settings.password"), L"p;w");
    // What is written reads back as it was given.
    const Network::HttpProxy back = settings.GetProxySettings();
    // With no host, the address ":8080" is only checked as written; what it reads back as is left
    // open.
    if (!c.host.empty()) {
      EXPECT_EQ(back.host, c.host);
      EXPECT_EQ(back.port, c.port);
      EXPECT_EQ(back.login, proxy.login);
    }
  }
}

TEST(HttpProxySettings, ModeAndInternalUseAreComparedExactly) {
  struct Case {
    std::wstring mode;
    std::wstring internal;
    bool enabled;
    bool internalUse;
  };
  // Only the exact text "none" turns the proxy off, so "None" leaves it on. In the same way only
  // "1" means internal use, and "yes" does not.
  for (const Case& c : {Case{L"none", L"1", false, true}, Case{L"custom", L"0", true, false},
                        Case{L"system", L"", true, false}, Case{L"None", L"yes", true, false}}) {
    HttpProxySettings settings(
        ProxyUnit({{"settings.mode", c.mode}, {"settings.useForInternalCommunications", c.internal}}));
    EXPECT_EQ(settings.IsEnabled(), c.enabled);
    EXPECT_EQ(settings.IsUsedForInternalCommunications(), c.internalUse);
  }
  EXPECT_EQ(CodeOf([] { HttpProxySettings(ProxyUnit({})).IsUsedForInternalCommunications(); }), kPropertyNotFound);
}

TEST(HttpProxySettings, InternalUseWritesOneOrZero) {
  auto specification = ProxyUnit({});
  HttpProxySettings settings(specification);
  // The unit starts without this property, so the first write has to add it and the second to
  // replace it.
  settings.SetUsedForInternalCommunications(true);
  EXPECT_EQ(specification->Get(L"httpProxy")->GetProperty("settings.useForInternalCommunications"), L"1");
  settings.SetUsedForInternalCommunications(false);
  EXPECT_EQ(specification->Get(L"httpProxy")->GetProperty("settings.useForInternalCommunications"), L"0");
}

TEST(HttpProxySettings, WithoutTheUnitNoProxyAndWritesAreIgnored) {
  // There is a unit, but not the proxy's; reads then give the defaults where a proxy unit without
  // properties would raise.
  auto specification = MakeSpecification({{{"id", L"product"}}});
  HttpProxySettings settings(specification);
  const Network::HttpProxy proxy = settings.GetProxySettings();
  EXPECT_EQ(proxy.host, "");
  EXPECT_EQ(proxy.port, 80);
  EXPECT_FALSE(settings.IsEnabled());
  EXPECT_FALSE(settings.IsUsedForInternalCommunications());

  Network::HttpProxy written;
  written.host = "proxy";
  settings.SetProxySettings(written);
  settings.SetUsedForInternalCommunications(true);
  EXPECT_EQ(specification->Find(L"httpProxy"), nullptr);
  // The ignored writes must not end up in some other unit either.
  EXPECT_EQ(specification->Get(L"product")->GetPropertyNames(), std::vector<std::string>{"id"});
}

TEST(HttpProxySettings, KeepsTheLastCheckError) {
  HttpProxySettings settings(ProxyUnit({}));
  EXPECT_FALSE(settings.GetCheckError().IsSet());
  settings.SetCheckError(Common::Error(COMMON_ERROR_LOCATION, 0x624E94, L"unreachable"));
  EXPECT_EQ(settings.GetCheckError().GetCode(), 0x624E94u);
  // A default error is not set, so storing one clears the result of the previous check.
  settings.SetCheckError({});
  EXPECT_FALSE(settings.GetCheckError().IsSet());
}

}  // namespace
}  // namespace OrvaInstaller
