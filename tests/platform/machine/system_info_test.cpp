/*
 * Checks what a TestMachine answers about its Windows version, processor architecture and computer
 * names. The machine has to be built before the calls, which take no machine argument and answer
 * for the current one. The version tests read whole records or compare parts of them through
 * Verify, and one changes a registry value to see the answer follow it. The name tests are mostly
 * about buffer lengths, both on success and when the buffer is too short.
 */
#include "platform/machine/system_info.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"
#include "platform/machine/version_info.h"

using namespace Platform;
using namespace Platform::Win32;

namespace {

TEST(VersionInfo, ProfilesAnswerTheirVersionRecord) {
  struct Case {
    const char* profile;
    std::uint32_t major, minor, build;
    std::uint16_t spMajor;
    std::uint8_t productType;
    std::uint16_t architecture;
    const wchar_t* csd;
  };
  const Case cases[] = {
      {"win51-workstation", 5, 1, 2600, 3, VER_NT_WORKSTATION, PROCESSOR_ARCHITECTURE_INTEL, L"Service Pack 3"},
      {"win52-server", 5, 2, 3790, 2, VER_NT_SERVER, PROCESSOR_ARCHITECTURE_INTEL, L"Service Pack 2"},
      {"win52-workstation", 5, 2, 3790, 2, VER_NT_WORKSTATION, PROCESSOR_ARCHITECTURE_AMD64, L"Service Pack 2"},
      {"win60-server", 6, 0, 6002, 2, VER_NT_SERVER, PROCESSOR_ARCHITECTURE_AMD64, L"Service Pack 2"},
      {"win60-workstation", 6, 0, 6002, 2, VER_NT_WORKSTATION, PROCESSOR_ARCHITECTURE_AMD64, L"Service Pack 2"},
      {"win61-server", 6, 1, 7601, 1, VER_NT_SERVER, PROCESSOR_ARCHITECTURE_AMD64, L"Service Pack 1"},
      {"win61-workstation", 6, 1, 7601, 1, VER_NT_WORKSTATION, PROCESSOR_ARCHITECTURE_AMD64, L"Service Pack 1"},
      {"win63-server", 6, 3, 9600, 0, VER_NT_SERVER, PROCESSOR_ARCHITECTURE_AMD64, L""},
      {"win63-workstation", 6, 3, 9600, 0, VER_NT_WORKSTATION, PROCESSOR_ARCHITECTURE_AMD64, L""},
      {"win10-server", 10, 0, 17763, 0, VER_NT_SERVER, PROCESSOR_ARCHITECTURE_AMD64, L""},
      {"win10-workstation", 10, 0, 19045, 0, VER_NT_WORKSTATION, PROCESSOR_ARCHITECTURE_AMD64, L""},
      {"default", 10, 0, 20348, 0, VER_NT_SERVER, PROCESSOR_ARCHITECTURE_AMD64, L""},
      {"domain-controller", 10, 0, 20348, 0, VER_NT_DOMAIN_CONTROLLER, PROCESSOR_ARCHITECTURE_AMD64, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    TestMachine machine(c.profile);
    OSVERSIONINFOEX info;
    ASSERT_TRUE(GetVersionEx(info));
    EXPECT_EQ(info.dwMajorVersion, c.major);
    EXPECT_EQ(info.dwMinorVersion, c.minor);
    EXPECT_EQ(info.dwBuildNumber, c.build);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.wServicePackMajor, c.spMajor);
    EXPECT_EQ(info.wProductType, c.productType);
    EXPECT_EQ(std::wstring(info.szCSDVersion.data()), c.csd);
    // GetVersion packs the three numbers into one value: major in the low byte, minor in the next,
    // build from bit 16 up. For 6.1.7601 that is 6 | 0x100 | 0x1DB10000 = 0x1DB10106.
    EXPECT_EQ(GetVersion(), c.major | (c.minor << 8) | (c.build << 16));
    SYSTEM_INFO system;
    GetNativeSystemInfo(system);
    EXPECT_EQ(system.wProcessorArchitecture, c.architecture);
    SYSTEM_INFO plain;
    GetSystemInfo(plain);
    EXPECT_EQ(plain.wProcessorArchitecture, c.architecture);
  }
}

TEST(VersionInfo, SizeOfTheRecordIsChecked) {
  TestMachine machine;
  OSVERSIONINFOEX info;
  // The size field tells the call which form of the record the caller holds. 100 matches neither
  // form, so the call is refused.
  info.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionEx(info));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  info.dwOSVersionInfoSize = OSVERSIONINFOEX::kBasicSize;
  ASSERT_TRUE(GetVersionEx(info));
  EXPECT_EQ(info.dwMajorVersion, 10u);
  // With the basic size the call succeeds without reporting the extended fields, so the product
  // type reads 0, a value that stands for none of the types in the table above.
  EXPECT_EQ(info.wProductType, 0);
}

// One version comparison and its outcome. A negative number leaves that part out of the
// comparison, and the one condition applies to each part that is left in.
struct VerifyCase {
  const char* profile;
  int major, minor, spMajor;
  std::uint8_t condition;
  bool expected;
};

// Puts the wanted numbers in a record and marks each one in the mask. The condition value is
// passed back into VerSetConditionMask each time so that it gathers the conditions of all marked
// parts. The profile and expected fields are not read here: the caller builds the machine and
// judges the result.
bool Verify(const VerifyCase& c) {
  OSVERSIONINFOEX info;
  std::uint32_t mask = 0;
  std::uint64_t conditions = 0;
  if (c.major >= 0) {
    info.dwMajorVersion = static_cast<std::uint32_t>(c.major);
    mask |= VER_MAJORVERSION;
    conditions = VerSetConditionMask(conditions, VER_MAJORVERSION, c.condition);
  }
  if (c.minor >= 0) {
    info.dwMinorVersion = static_cast<std::uint32_t>(c.minor);
    mask |= VER_MINORVERSION;
    conditions = VerSetConditionMask(conditions, VER_MINORVERSION, c.condition);
  }
  if (c.spMajor >= 0) {
    info.wServicePackMajor = static_cast<std::uint16_t>(c.spMajor);
    mask |= VER_SERVICEPACKMAJOR;
    conditions = VerSetConditionMask(conditions, VER_SERVICEPACKMAJOR, c.condition);
  }
  return VerifyVersionInfo(info, mask, conditions);
}

// A later part counts only while the earlier ones are equal. On 10.0, "greater than 6.3" holds
// because 10 > 6 settles it, although minor 0 is below 3. On 6.1 with service pack 1, "at least
// 6.1 sp2" ties on 6 and 1, so 1 >= 2 decides and fails.
TEST(VersionInfo, VerifyComparesMajorMinorAndServicePackInOrder) {
  const VerifyCase cases[] = {
      {"win10-workstation", 10, 0, -1, VER_EQUAL, true},
      {"win10-workstation", 6, 2, -1, VER_GREATER_EQUAL, true},
      {"win10-workstation", 6, 1, -1, VER_LESS, false},
      {"win10-workstation", 6, 3, -1, VER_GREATER, true},
      {"win61-workstation", 6, 1, 1, VER_GREATER_EQUAL, true},
      {"win61-workstation", 6, 1, 2, VER_GREATER_EQUAL, false},
      {"win61-workstation", 6, 1, -1, VER_EQUAL, true},
      {"win61-workstation", 6, 0, -1, VER_EQUAL, false},
      {"win61-workstation", 6, 2, -1, VER_LESS, true},
      {"win51-workstation", 5, 1, 3, VER_EQUAL, true},
      {"win52-server", 5, 2, 2, VER_GREATER_EQUAL, true},
      {"win52-server", 6, -1, -1, VER_LESS, true},
  };
  for (const auto& c : cases) {
    TestMachine machine(c.profile);
    EXPECT_EQ(Verify(c), c.expected) << c.profile << " " << c.major << "." << c.minor << " sp" << c.spMajor
                                     << " condition " << int{c.condition};
    // The last error is looked at only after a failed comparison; nothing is asked of it when the
    // comparison holds.
    if (!c.expected) {
      EXPECT_EQ(GetLastError(), ERROR_OLD_WIN_VERSION);
    }
  }
}

TEST(VersionInfo, ServicePackFollowsTheRegistry) {
  TestMachine machine("win61-workstation");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Windows", 0, KEY_SET_VALUE,
                         &key),
            ERROR_SUCCESS);
  // The value is written as a REG_DWORD, so the data has to be the four bytes that the size
  // argument 4 announces.
  const std::string none = DwordRegData(0);
  ASSERT_EQ(RegSetValueEx(key, L"CSDVersion", 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(none.data()), 4),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The same comparison holds for this profile in the table above, where the service pack is 1.
  // After the write it is 0, so 0 >= 1 fails and 0 == 0 holds.
  EXPECT_FALSE(Verify({"", 6, 1, 1, VER_GREATER_EQUAL, false}));
  EXPECT_TRUE(Verify({"", 6, 1, 0, VER_EQUAL, true}));
}

TEST(VersionInfo, VerifyRejectsEmptyMasks) {
  TestMachine machine;
  OSVERSIONINFOEX info;
  // Both halves are needed: first a condition without any marked part, then a marked part without
  // a condition.
  EXPECT_FALSE(VerifyVersionInfo(info, 0, 1));
  EXPECT_EQ(GetLastError(), ERROR_BAD_ARGUMENTS);
  EXPECT_FALSE(VerifyVersionInfo(info, VER_MAJORVERSION, 0));
  EXPECT_EQ(GetLastError(), ERROR_BAD_ARGUMENTS);
}

TEST(ComputerNames, FormatsAndBufferSizes) {
  TestMachine machine("domain-member");
  struct Case {
    ComputerNameFormat format;
    std::wstring expected;
  };
  const Case cases[] = {
      {ComputerNameFormat::NetBIOS, L"ORVA-SRV"},
      {ComputerNameFormat::DnsHostname, L"ORVA-SRV"},
      {ComputerNameFormat::DnsDomain, L"corp.example.com"},
      {ComputerNameFormat::DnsFullyQualified, L"ORVA-SRV.corp.example.com"},
      {ComputerNameFormat::PhysicalDnsFullyQualified, L"ORVA-SRV.corp.example.com"},
  };
  for (const auto& c : cases) {
    wchar_t buffer[256];
    std::uint32_t size = 256;
    ASSERT_TRUE(GetComputerNameEx(c.format, buffer, &size));
    EXPECT_EQ(std::wstring(buffer, size), c.expected);
    // The capacity has to include the terminator. A buffer of exactly the text's length is one
    // short: ORVA-SRV has 8 characters, so 8 fails and the size comes back as 9. On success the
    // size excludes the terminator.
    std::uint32_t small = static_cast<std::uint32_t>(c.expected.size());
    EXPECT_FALSE(GetComputerNameEx(c.format, buffer, &small));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
    EXPECT_EQ(small, c.expected.size() + 1);
  }
  std::uint32_t size = 256;
  EXPECT_FALSE(GetComputerNameEx(static_cast<ComputerNameFormat>(8), nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  wchar_t name[4];
  size = 4;
  EXPECT_FALSE(GetComputerName(name, &size));
  // GetComputerName reports a short buffer with a different code than GetComputerNameEx, but the
  // size it returns follows the same rule: 8 characters plus the terminator.
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 9u);
}

TEST(ComputerNames, WorkgroupMachineHasNoDomainSuffix) {
  TestMachine machine;
  wchar_t buffer[256];
  std::uint32_t size = 256;
  ASSERT_TRUE(GetComputerNameEx(ComputerNameFormat::DnsFullyQualified, buffer, &size));
  // Without a domain the full name is the bare host name, with no trailing dot.
  EXPECT_EQ(std::wstring(buffer, size), L"ORVA-SRV");
}

}  // namespace
