/*
 * Runs the launch condition checks on emulated machines and reads the outcome from a shared issues
 * consumer. A machine can pass with no issue, fail a condition, which adds an error issue and ends
 * the run, or make an inspector itself fail, which throws out of the operation. Each test shapes
 * the machine first, through its profile, registry, msi.dll and service state, and then executes
 * the operation.
 */
#include "installer/framework/launch/check_launch_conditions_operation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/registry/registry_functions.h"
#include "installer/framework/launch/inspection_issues_consumer.h"
#include "installer/framework/operations/operation_handler.h"
#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"
#include "platform/services/service_manager.h"
#include "support/machine_fixture.h"
#include "support/pe_version_image.h"

namespace {

using EnterpriseInstaller::Message;
using OrvaInstaller::CheckLaunchConditionsOperation;
using OrvaInstaller::InspectionIssuesConsumer;

const wchar_t kMsiDll[] = L"C:\\Windows\\system32\\msi.dll";

// Windows Installer busy with another installation.
void MakeInstallerBusy() {
  Platform::ServiceBehaviour behaviour;
  // A running service that accepts no control codes cannot be asked to stop, which is how the busy
  // state is imitated.
  behaviour.acceptedControls = 0;
  ASSERT_TRUE(Platform::SetServiceBehaviour(L"msiserver", behaviour));
  ASSERT_TRUE(Platform::SetServiceState(L"msiserver", Platform::Win32::SERVICE_RUNNING));
}

// The caller keeps its own reference to the consumer, so when Execute throws and nothing is
// returned, the issues gathered so far can still be read.
std::vector<Message> Check(const std::shared_ptr<InspectionIssuesConsumer>& consumer) {
  CheckLaunchConditionsOperation operation(consumer);
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
  return consumer->GetIssues();
}

TEST(CheckLaunchConditionsOperation, AMachineThatMeetsEveryConditionGivesNoIssue) {
  TestMachine machine;
  TestSupport::WritePeVersionFile(kMsiDll, 5, 0, 7601, 0);
  auto consumer = std::make_shared<InspectionIssuesConsumer>();
  EXPECT_TRUE(Check(consumer).empty());
}

// The run stops at the first inspector that reports an error: the busy
// Windows Installer is never looked at.
TEST(CheckLaunchConditionsOperation, TheFirstErrorEndsTheRun) {
  struct Case {
    const char* profile;
    bool oldServicePack;
    std::wstring issue;
  };
  const Case cases[] = {
      {"not-admin", false, L"Only administrators can install the product."},
      {"win51-workstation", true,
       L"You are trying to install Vorn Veltrane on a machine with an unsupported Microsoft Windows version.\n"
       L"Windows XP SP3 or later is required to install Vorn Veltrane on this machine."},
  };
  for (const Case& c : cases) {
    TestMachine machine(c.profile);
    if (c.oldServicePack) {
      // The service pack's major number sits in the high byte: 2 << 8 is 512, Service Pack 2, one
      // below the SP3 that the expected text asks for.
      ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE,
                                              L"SYSTEM\\CurrentControlSet\\Control\\Windows", L"CSDVersion",
                                              std::uint32_t{2 << 8})
                       .IsSet());
    }
    TestSupport::WritePeVersionFile(kMsiDll, 3, 0, 0, 0);
    // Adds another reason to complain, so a run that went past the first error could show more
    // than one issue.
    MakeInstallerBusy();
    auto consumer = std::make_shared<InspectionIssuesConsumer>();

    const std::vector<Message> issues = Check(consumer);

    ASSERT_EQ(issues.size(), 1u) << c.profile;
    EXPECT_EQ(issues[0].code, 1);
    EXPECT_EQ(issues[0].text, c.issue);
    EXPECT_TRUE(consumer->HasErrors());
  }
}

TEST(CheckLaunchConditionsOperation, AFailingInspectorEndsTheOperationWithItsError) {
  TestMachine machine;
  std::string host;
  // The emulated Windows path has to be turned into the host's file name before the standard
  // library can delete the file.
  ASSERT_TRUE(Platform::WindowsPathToHost(kMsiDll, host));
  std::filesystem::remove(host);
  auto consumer = std::make_shared<InspectionIssuesConsumer>();
  try {
    Check(consumer);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E9Au);
  }
  // The failure travels as an exception and is not also recorded as an issue.
  EXPECT_TRUE(consumer->GetIssues().empty());
}

}  // namespace
