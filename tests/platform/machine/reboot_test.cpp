/*
 * Asks a TestMachine to shut down or restart, then reads back the requests it recorded. The tests
 * set the shutdown privilege on the process token, make their calls, and compare GetRebootRequests
 * with them in call order.
 */
#include "platform/machine/reboot.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "platform/security/token.h"

using namespace Platform;
using namespace Platform::Win32;

namespace {

// Switches the privilege on the process token. It returns void because ASSERT_TRUE needs that, and
// a failed assertion ends this helper but not the calling test.
void EnableShutdown(bool enable) {
  std::uint64_t luid = 0;
  ASSERT_TRUE(LookupPrivilegeValue(L"SeShutdownPrivilege", luid));
  ASSERT_TRUE(AdjustTokenPrivileges(OpenProcessToken(), luid, enable ? SE_PRIVILEGE_ENABLED : 0));
}

TEST(Reboot, RequestsAreRecordedWithTheirOutcome) {
  TestMachine machine;
  struct Case {
    bool privilege;
    bool locked;
    bool force;
    bool ok;
    std::uint32_t result;
  };
  const Case cases[] = {
      {false, false, false, false, ERROR_PRIVILEGE_NOT_HELD},
      {true, false, false, true, ERROR_SUCCESS},
      {true, true, false, false, ERROR_MACHINE_LOCKED},
      {true, true, true, true, ERROR_SUCCESS},
  };
  for (const auto& c : cases) {
    EnableShutdown(c.privilege);
    ASSERT_TRUE(SetMachineLocked(c.locked));
    EXPECT_EQ(InitiateSystemShutdown(nullptr, L"Restarting to finish", 0, c.force, true), c.ok);
    EXPECT_EQ(GetLastError(), c.result);
  }
  const auto requests = GetRebootRequests();
  // Refused requests are recorded too: four cases leave four entries, two of them with an error as
  // their result.
  ASSERT_EQ(requests.size(), std::size(cases));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].function, "InitiateSystemShutdown");
    EXPECT_EQ(requests[i].force, cases[i].force);
    EXPECT_TRUE(requests[i].reboot);
    EXPECT_EQ(requests[i].result, cases[i].result);
    EXPECT_EQ(requests[i].message, L"Restarting to finish");
  }
}

TEST(Reboot, OtherMachinesAreNotReached) {
  TestMachine machine;
  EnableShutdown(true);
  EXPECT_FALSE(InitiateSystemShutdown(L"\\\\other", nullptr, 0, false, true));
  EXPECT_EQ(GetLastError(), 53u);
  EXPECT_TRUE(InitiateSystemShutdown(L"\\\\orva-srv", nullptr, 0, false, true));
  EXPECT_EQ(NtShutdownSystem(SHUTDOWN_REBOOT), STATUS_SUCCESS);
  const auto requests = GetRebootRequests();
  // Three calls leave two entries, since the one naming the other machine leaves none.
  // NtShutdownSystem is therefore at index 1.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].function, "NtShutdownSystem");
  EXPECT_TRUE(requests[1].force);
}

}  // namespace
