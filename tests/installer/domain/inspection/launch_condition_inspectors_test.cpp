/*
 * Checks the inspectors that judge the machine itself: its Windows version, the user's rights, the
 * Windows Installer version and the state of the msiserver service. A TestMachine is set up first,
 * the test then adjusts its registry, files or services, and Examined runs one inspector and
 * returns what it reported. An empty list means the condition is met, code 1 marks a refusal and
 * code 0 a warning. A version that cannot be read is a raised error instead of a message.
 */
#include "installer/domain/inspection/launch_condition_inspectors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/registry/registry_functions.h"
#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/recording_consumer.h"
#include "platform/files/drive_map.h"
#include "platform/services/service_manager.h"
#include "support/machine_fixture.h"
#include "support/pe_version_image.h"

namespace {

using namespace EnterpriseInstaller;

const wchar_t kOldWindows[] =
    L"You are trying to install Vorn Veltrane on a machine with an unsupported Microsoft Windows version.\n"
    L"Windows XP SP3 or later is required to install Vorn Veltrane on this machine.";
const wchar_t kNotAdmin[] = L"Only administrators can install the product.";
const wchar_t kOldMsi[] = L"To install Vorn Veltrane Agent, Microsoft Installer 3.1 should be installed.";
const wchar_t kBusy[] =
    L"Another installation is in progress. Please wait until another product installation has completed and "
    L"restart the setup program.";

const wchar_t kMsiDll[] = L"C:\\Windows\\system32\\msi.dll";

// Stores the service pack number in the high byte of the value, so pack 2 is written as 2 << 8 =
// 512. Call it after the TestMachine is made, so that it overrides what the profile set.
void SetServicePack(std::uint32_t major) {
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Windows",
                                          L"CSDVersion", std::uint32_t{major << 8})
                   .IsSet());
}

TEST(SystemVersionInspector, WindowsXPNeedsServicePack3) {
  struct Case {
    const char* profile;
    int servicePack;  // -1: as the profile has it
    // Only Windows XP with pack 2 reports. The same profile with its own pack passes, which shows
    // that the pack decides and not the XP version alone.
    bool reports;
  } cases[] = {{"win51-workstation", 2, true},
               {"win51-workstation", -1, false},
               {"win52-server", -1, false},
               {"win10-workstation", -1, false}};
  for (const Case& c : cases) {
    TestMachine machine(c.profile);
    if (c.servicePack >= 0) SetServicePack(static_cast<std::uint32_t>(c.servicePack));
    const auto messages = Examined(SystemVersionInspector());
    ASSERT_EQ(c.reports ? 1u : 0u, messages.size()) << c.profile;
    if (c.reports) {
      EXPECT_EQ(1, messages[0].code);
      EXPECT_EQ(kOldWindows, messages[0].text);
    }
  }
}

TEST(AdminPermissionsInspector, OnlyAStandardUserIsRefused) {
  {
    TestMachine machine("not-admin");
    const auto messages = Examined(AdminPermissionsInspector());
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(1, messages[0].code);
    EXPECT_EQ(kNotAdmin, messages[0].text);
  }
  TestMachine machine;
  EXPECT_TRUE(Examined(AdminPermissionsInspector()).empty());
  EXPECT_TRUE(Examined(CheckBitnessInspector()).empty());
}

TEST(MsiVersionInspector, VersionsBelow31AreRefused) {
  struct Case {
    std::uint16_t major, minor, build;
    // 3.1.0 is the lowest version that passes. 2.9.9999 is refused although its minor number
    // exceeds 1, so the major number has to be compared first.
    bool reports;
  } cases[] = {{3, 0, 3790, true}, {3, 1, 0, false}, {3, 1, 4000, false}, {4, 5, 6002, false}, {2, 9, 9999, true}};
  TestMachine machine;
  for (const Case& c : cases) {
    // Overwrites the same DLL on one machine for every case, so the inspector must read the
    // version from the file afresh each time.
    TestSupport::WritePeVersionFile(kMsiDll, c.major, c.minor, c.build, 0);
    const auto messages = Examined(MsiVersionInspector());
    ASSERT_EQ(c.reports ? 1u : 0u, messages.size()) << c.major << "." << c.minor;
    if (c.reports) {
      EXPECT_EQ(kOldMsi, messages[0].text);
    }
  }
}

TEST(MsiVersionInspector, AnUnreadableVersionEndsTheRun) {
  TestMachine machine;
  std::string host;
  // std::filesystem works on host paths, so the Windows path has to be translated before the DLL
  // can be deleted.
  ASSERT_TRUE(Platform::WindowsPathToHost(kMsiDll, host));
  std::filesystem::remove(host);
  // Made without stopping on errors, yet the run still ends, because a raised error is not a
  // reported message.
  InspectionOperation operation(false);
  operation.AddInspector(std::make_shared<MsiVersionInspector>());
  RecordingConsumer consumer;
  try {
    operation.RunInspectors(consumer);
    FAIL() << "no error";
  } catch (const Common::Error& e) {
    EXPECT_EQ(0x624E9Au, e.GetCode());
    EXPECT_EQ(L"Failed to get the Windows Installer version.", e.GetText());
    // The inspector's own error is outermost and the system error that made the read fail is kept
    // as its cause.
    EXPECT_EQ(Common::kSystemErrorCode, e.GetCause().GetCode());
  }
  EXPECT_TRUE(consumer.messages.empty());
}

// Both facts are needed for a busy result: the service runs and does not accept a stop. Running
// with SERVICE_ACCEPT_STOP passes, and so does a stopped service that accepts nothing.
TEST(ConcurrentInstallationInspector, ARunningServiceThatRefusesToStopIsBusy) {
  TestMachine machine;
  struct Case {
    std::uint32_t state;
    std::uint32_t accepted;
    bool reports;
  } cases[] = {{Platform::Win32::SERVICE_RUNNING, 0, true},
               {Platform::Win32::SERVICE_RUNNING, Platform::Win32::SERVICE_ACCEPT_STOP, false},
               {Platform::Win32::SERVICE_STOPPED, 0, false}};
  for (const Case& c : cases) {
    Platform::ServiceBehaviour behaviour;
    behaviour.acceptedControls = c.accepted;
    ASSERT_TRUE(Platform::SetServiceBehaviour(L"msiserver", behaviour));
    ASSERT_TRUE(Platform::SetServiceState(L"msiserver", c.state));
    const auto messages = Examined(ConcurrentInstallationInspector());
    ASSERT_EQ(c.reports ? 1u : 0u, messages.size()) << c.state << " " << c.accepted;
    if (c.reports) {
      EXPECT_EQ(1, messages[0].code);
      EXPECT_EQ(kBusy, messages[0].text);
    }
  }
}

TEST(ConcurrentInstallationInspector, AMissingServiceIsOnlyAWarning) {
  TestMachine machine;
  const auto manager = Platform::OpenSCManager(nullptr, nullptr, 0xF003F);
  const auto service = Platform::OpenService(manager, L"msiserver", Platform::Win32::SERVICE_ALL_ACCESS);
  ASSERT_TRUE(Platform::DeleteService(service));
  // Windows removes a deleted service only when its open handles are closed, so both handles go
  // before the inspector looks for it.
  Platform::CloseServiceHandle(service);
  Platform::CloseServiceHandle(manager);
  const auto messages = Examined(ConcurrentInstallationInspector());
  ASSERT_EQ(1u, messages.size());
  // Code 0 means that a failed check does not block the installation; the text only warns that
  // setup may fail.
  EXPECT_EQ(0, messages[0].code);
  EXPECT_EQ(L"Failed to check if another installation is in progress. If you continue, the setup program may fail.",
            messages[0].text);
}

}  // namespace
