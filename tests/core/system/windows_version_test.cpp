/*
 * Checks the Windows version comparisons and the product type on simulated machines. The functions
 * take no machine argument and answer for the one in place, so each test creates its TestMachine
 * before asking.
 */
#include "core/system/windows_version.h"

#include <gtest/gtest.h>

#include "core/registry/registry_functions.h"
#include "support/machine_fixture.h"

using namespace EnterpriseInstaller::WindowsDiscovering;

namespace {

enum class Check { Equal, OrGreater, Less };

TEST(WindowsVersionPredicates, AnswerFromTheMachine) {
  struct Case {
    const char* profile;
    // A field of -1 is left out of the comparison: {6, 1, -1, -1} equals the win61 machine,
    // although that machine also satisfies {6, 1, 1, -1} and so has a service pack.
    WindowsVersion version;
    Check check;
    bool expected;
  };
  const Case cases[] = {
      {"win10-workstation", {10, 0, -1, -1}, Check::Equal, true},
      {"win10-workstation", {6, 2, -1, -1}, Check::OrGreater, true},
      {"win10-workstation", {6, 1, -1, -1}, Check::Less, false},
      {"win61-workstation", {6, 1, 1, -1}, Check::OrGreater, true},
      {"win61-workstation", {6, 1, -1, -1}, Check::Equal, true},
      {"win52-server", {5, 2, 2, 0}, Check::Equal, true},
      {"win52-server", {6, 0, -1, -1}, Check::Less, true},
      {"win60-server", {6, 0, 2, -1}, Check::OrGreater, true},
      {"win63-server", {6, 3, -1, -1}, Check::Equal, true},
  };
  for (const auto& c : cases) {
    TestMachine machine(c.profile);
    const bool answer = c.check == Check::Equal       ? IsVersionEqual(c.version)
                        : c.check == Check::OrGreater ? IsVersionOrGreater(c.version)
                                                      : IsVersionLess(c.version);
    EXPECT_EQ(answer, c.expected) << c.profile << " " << c.version.major << "." << c.version.minor;
  }
}

TEST(WindowsVersionPredicates, ServicePackOfWindows7) {
  TestMachine machine("win61-workstation");
  // The service pack is read from this value. With 0 written, the question that is true for the
  // unchanged profile turns false.
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Windows",
                                          L"CSDVersion", std::uint32_t{0})
                   .IsSet());
  EXPECT_FALSE(IsVersionOrGreater({6, 1, 1, -1}));
  // With all four fields left out there is nothing to compare, and the answer is false rather than
  // true.
  EXPECT_FALSE(CompareVersion({-1, -1, -1, -1}, Platform::Win32::VER_EQUAL));
}

TEST(ProductTypes, ServerWorkstationAndNeither) {
  struct Case {
    const char* profile;
    bool server, workstation, amd64;
  };
  // Server and workstation are not opposites: a domain controller is neither, so one flag cannot
  // be derived from the other.
  const Case cases[] = {
      {"default", true, false, true},
      {"win10-workstation", false, true, true},
      {"domain-controller", false, false, true},
      {"win51-workstation", false, true, false},
  };
  for (const auto& c : cases) {
    TestMachine machine(c.profile);
    const ProductType type;
    EXPECT_EQ(type.IsServer(), c.server) << c.profile;
    EXPECT_EQ(type.IsWorkstation(), c.workstation) << c.profile;
    EXPECT_EQ(SystemInfo().IsAmd64(), c.amd64) << c.profile;
  }
}

}  // namespace
