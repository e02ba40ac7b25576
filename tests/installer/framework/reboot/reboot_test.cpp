/*
 * Checks the two steps for continuing a setup after a restart: RegisterRunOnce stores a command
 * line for this program under the current user's RunOnce key, and Reboot asks the platform for the
 * restart. Every test creates a TestMachine before it touches the registry or asks for a restart.
 * Requests are read back through GetRebootRequests, and a refused one shows up as an error
 * instead.
 */
#include "installer/framework/reboot/reboot.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/registry/registry_functions.h"
#include "platform/files/path_system.h"
#include "platform/machine/reboot.h"
#include "platform/registry/registry.h"
#include "support/machine_fixture.h"

namespace {

using EnterpriseInstaller::RegisterRunOnce;

constexpr wchar_t kRunOnce[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr std::uint32_t kNotAllAssigned = 1300;

std::wstring RunOnceValue(const std::wstring& name) {
  std::wstring value;
  const Common::Error error = Common::RegistryReadValue(Platform::HKEY_CURRENT_USER, kRunOnce, name, value);
  // A failed read is noted without ending the test, and the value then comes back empty.
  EXPECT_FALSE(error.IsSet()) << Common::Error::GetFullTextUtf8(error);
  return value;
}

std::wstring ThisProgram() {
  wchar_t buffer[261] = {};
  // The returned length sets the size of the string. 261 characters hold a path of MAX_PATH, 260,
  // and one more.
  const std::uint32_t length = Platform::GetModuleFileNameW(nullptr, buffer, 261);
  return std::wstring(buffer, length);
}

TEST(RegisterRunOnce, TheQuotedProgramPathIsFollowedByOneBlankAndTheArguments) {
  TestMachine machine;
  const std::wstring program = ThisProgram();
  // Makes sure a real path was found, since an empty one would make the comparisons below say
  // little.
  ASSERT_NE(program.find(L"framework_tests"), std::wstring::npos);

  RegisterRunOnce(L"Orva Setup", L"--continue --configuration-file \"C:\\cache\\config.xml\"");
  RegisterRunOnce(L"Empty", L"");

  EXPECT_EQ(RunOnceValue(L"Orva Setup"),
            L"\"" + program + L"\" --continue --configuration-file \"C:\\cache\\config.xml\"");
  // The blank after the closing quote is written even when no arguments follow.
  EXPECT_EQ(RunOnceValue(L"Empty"), L"\"" + program + L"\" ");
}

TEST(Reboot, AsksForARestartWithoutForcingApplicationsClosed) {
  TestMachine machine;
  EnterpriseInstaller::Reboot();
  const std::vector<Platform::RebootRequest> requests = Platform::GetRebootRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].reboot);
  EXPECT_FALSE(requests[0].force);
  EXPECT_EQ(requests[0].result, 0u);
}

TEST(Reboot, ARefusalIsReportedWithTheWindowsErrorAndTheRunOnceValueStays) {
  // On this machine the restart is refused, while writing the current user's RunOnce value still
  // works.
  TestMachine machine("not-admin");
  RegisterRunOnce(L"Orva Setup", L"--continue");
  try {
    EnterpriseInstaller::Reboot();
    FAIL() << "restarted";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E9Eu);
    EXPECT_EQ(error.GetText(), L"Automatic restart failed. Please restart the machine manually.");
    const Common::Error cause = error.GetCause();
    ASSERT_NE(cause.GetNode(), nullptr);
    EXPECT_EQ(cause.GetCode(), Common::kSystemErrorCode);
    // The cause holds the Windows error as an HRESULT: 1300 is 0x514, so the expected value is
    // 0x80070514.
    EXPECT_EQ(cause.GetNode()->type->GetNumberParam(cause.GetNode(), "code"), 0x80070000u | kNotAllAssigned);
  }
  // The failed restart does not take the registration back, so the setup can still continue after
  // a manual restart.
  EXPECT_EQ(RunOnceValue(L"Orva Setup"), L"\"" + ThisProgram() + L"\" --continue");
  EXPECT_TRUE(Platform::GetRebootRequests().empty());
}

}  // namespace
