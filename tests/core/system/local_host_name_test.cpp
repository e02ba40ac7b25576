/*
 * Runs GetLocalHostName against simulated machines, each built from a named profile, and checks
 * which name it picks: the DNS name where there is a usable one, else the NetBIOS name.
 */
#include "core/system/local_host_name.h"

#include <gtest/gtest.h>

#include "core/registry/registry_functions.h"
#include "support/machine_fixture.h"

namespace {

constexpr wchar_t kTcpip[] = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";

TEST(LocalHostName, FullyQualifiedNameElseNetBiosName) {
  struct Case {
    const char* what;
    const char* profile;
    std::wstring hostname;  // written to the machine when not empty
    std::wstring expected;
  };
  // In the last case 240 characters plus the 17 of .corp.example.com make 257, one over the limit.
  const Case cases[] = {
      {"domain member", "domain-member", L"", L"ORVA-SRV.corp.example.com"},
      {"workgroup machine", "default", L"", L"ORVA-SRV"},
      {"changed DNS host name", "domain-member", L"web01", L"web01.corp.example.com"},
      // A DNS name that does not fit 256 characters falls back to NetBIOS.
      {"DNS name too long", "domain-member", std::wstring(240, L'h'), L"ORVA-SRV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine machine(c.profile);
    if (!c.hostname.empty()) {
      // Only the host part is replaced; the domain still comes from the profile.
      ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kTcpip, L"Hostname",
                                              Common::RegValueData(c.hostname))
                       .IsSet());
    }
    EXPECT_EQ(Network::GetLocalHostName(), c.expected);
  }
}

}  // namespace
