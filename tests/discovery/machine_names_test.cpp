/*
 * Checks the lookups of computer name, domain and local addresses. The name tests build a
 * TestMachine first and then compare a lookup with the platform's own answer, with a value seeded
 * in the registry, or with an empty result. The address test uses no fixture: it compares the
 * results of different family masks with each other, so it holds whatever addresses the host has.
 */
#include "discovery/common/machine_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/error/error.h"
#include "discovery/common/local_ip_addresses.h"
#include "registry_seed.h"
#include "platform/machine/system_info.h"
#include "support/machine_fixture.h"

namespace {

using namespace DedIzeriz;

std::wstring PlatformName(Platform::ComputerNameFormat format) {
  wchar_t buffer[1024];
  std::uint32_t size = 1024;
  // size goes in as the capacity and comes back as the length without the terminator, so it can
  // bound the string.
  EXPECT_TRUE(Platform::GetComputerNameEx(format, buffer, &size));
  return std::wstring(buffer, size);
}

TEST(MachineNames, NamesOfTheComputer) {
  TestMachine machine("domain-member");
  EXPECT_EQ(PlatformName(Platform::ComputerNameFormat::PhysicalNetBIOS), GetCurrentComputerName(NetBiosName));
  const std::wstring dns = GetCurrentComputerName(DnsFullyQualifiedName);
  EXPECT_EQ(PlatformName(Platform::ComputerNameFormat::PhysicalDnsFullyQualified), dns);
  EXPECT_FALSE(GetCurrentDomainName().empty());
  // The check for a non-empty domain has to accompany this one, because searching for an empty
  // string succeeds at position 0.
  EXPECT_NE(std::wstring::npos, dns.find(GetCurrentDomainName()));
  try {
    GetCurrentComputerName(2);
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(kUnknownNameFormat, e.GetCode());
    EXPECT_NE(std::wstring::npos, e.GetText().find(L"'2'"));
  }
}

TEST(MachineNames, ANameLongerThanTheFirstBufferIsReadWhole) {
  TestMachine machine;
  const std::wstring name(300, L'N');
  Seed(L"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", L"ComputerName", name);
  EXPECT_EQ(name, GetCurrentComputerName(NetBiosName));
}

TEST(MachineNames, AWorkgroupComputerHasNoDomain) {
  TestMachine machine("win10-workstation");
  EXPECT_EQ(L"", GetCurrentDomainName());
}

TEST(LocalIpAddresses, SelectedByFamily) {
  // The stale entry shows that the vector is cleared even when a mask of 0 selects nothing.
  std::vector<std::wstring> addresses{L"stale"};
  GetLocalIpAddresses(addresses, 0);
  EXPECT_TRUE(addresses.empty());

  GetLocalIpAddresses(addresses, kIpv4Addresses);
  for (const auto& a : addresses) EXPECT_EQ(std::wstring::npos, a.find(L':'));
  const auto ipv4 = addresses;
  GetLocalIpAddresses(addresses, kOtherAddresses);
  for (const auto& a : addresses) EXPECT_NE(std::wstring::npos, a.find(L':'));
  const auto others = addresses;
  GetLocalIpAddresses(addresses, kIpv4Addresses | kOtherAddresses);
  // Equal sizes mean that the combined mask neither drops nor repeats an address. Sorting a copy
  // brings duplicates together, where adjacent_find can see them.
  EXPECT_EQ(ipv4.size() + others.size(), addresses.size());
  std::vector<std::wstring> sorted = addresses;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << "each address once";
}

}  // namespace
