/*
 * Tests hotfix lookup, COM initialisation, Windows version checks and thread impersonation against
 * a simulated machine. A TestMachine object sets up the platform state for its scope, and the
 * Platform functions change or inspect that state around the code under test. COM and
 * impersonation belong to a thread, so these tests check the thread's state before, inside and
 * after the scope of each holder.
 */
#include "core/system/hotfix.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/system/com_holder.h"
#include "core/security/security_context.h"
#include "core/error/trace.h"
#include "core/system/windows_version_predicates.h"
#include "support/machine_fixture.h"
#include "platform/security/token.h"
#include "platform/services/wmi.h"

namespace {

TEST(HotfixTest, MatchesWholeIdWithCase) {
  TestMachine machine;
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_QuickFixEngineering",
                                       {{L"HotFixID", Platform::WbemValue::OfText(L"KB940349")}}));
  // A row whose id is null must be passed over and must not match the empty id asked for below.
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_QuickFixEngineering",
                                       {{L"HotFixID", Platform::WbemValue::OfNull()}}));
  struct Case {
    const wchar_t* id;
    bool installed;
  };
  // KB5017316 is found although this test does not add it, so it belongs to the data TestMachine
  // provides.
  for (const auto& c : std::vector<Case>{{L"KB940349", true}, {L"kb940349", false}, {L"KB94034", false},
                                         {L"KB9403490", false}, {L"KB5017316", true}, {L"", false}}) {
    EXPECT_EQ(EnterpriseInstaller::IsKbInstalled(c.id), c.installed) << c.installed;
  }
  EXPECT_FALSE(Platform::IsComInitialized());  // the holder balanced its initialisation
}

// The trace callback captures nothing, so it collects its text here. No lock is needed, because
// each thread is joined before the next one starts.
std::string g_events;

TEST(ComHolderTest, ReportsAnInitialisationInAnotherApartment) {
  // A new thread has no COM state yet, and whatever this case sets up cannot affect other tests.
  std::thread([] {
    auto previous = Common::SetTraceEventCallback(
        [](int, std::uint32_t, std::uint32_t, std::wstring_view text) {
          g_events += std::string(text.begin(), text.end());
        });
    // Joins the multithreaded apartment first, so that the holder's request for another kind fails
    // and its assertion is traced.
    ASSERT_EQ(Platform::CoInitializeEx(nullptr, Platform::COINIT_MULTITHREADED), Platform::Hr::S_OK);
    { EnterpriseInstaller::COMLibraryHolder holder; }
    EXPECT_NE(g_events.find("result == S_OK || result == S_FALSE"), std::string::npos) << g_events;
    EXPECT_TRUE(Platform::IsComInitialized());  // the failed holder did not uninitialise
    // Balances the explicit initialisation above; if the holder had wrongly released it, the
    // preceding check would have failed.
    Platform::CoUninitialize();
    EXPECT_FALSE(Platform::IsComInitialized());
    Common::SetTraceEventCallback(previous);
  }).join();

  std::thread([] {
    g_events.clear();
    {
      EnterpriseInstaller::COMLibraryHolder outer;
      // A repeated initialisation in the same apartment counts as a success, so both holders must
      // uninitialise. COM stays usable until the outer one ends.
      EnterpriseInstaller::COMLibraryHolder inner;  // S_FALSE is fine
      EXPECT_TRUE(Platform::IsComInitialized());
    }
    EXPECT_FALSE(Platform::IsComInitialized());
    EXPECT_EQ(g_events, "");
  }).join();
}

TEST(WindowsVersionPredicatesTest, OldWindowsAreToldApart) {
  struct Case {
    const char* profile;
    bool xp, xp64, server2003, vista;
  };
  // Version 5.2 is shared by XP x64 and Server 2003, so only the workstation or server kind tells
  // them apart. Likewise the 6.0 server is not Vista.
  const std::vector<Case> cases = {
      {"win51-workstation", true, false, false, false},
      {"win52-workstation", true, true, false, false},
      {"win52-server", false, false, true, false},
      {"win60-workstation", false, false, false, true},
      {"win60-server", false, false, false, false},
      {"default", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    TestMachine machine(c.profile);
    EXPECT_EQ(Windows::IsWindowsXP(), c.xp);
    EXPECT_EQ(Windows::IsWindowsXPx64(), c.xp64);
    EXPECT_EQ(Windows::IsWindowsServer2003(), c.server2003);
    EXPECT_EQ(Windows::IsWindowsVista(), c.vista);
  }
}

TEST(SecurityContextTest, RunsAsTheProcessAndRestoresTheImpersonation) {
  TestMachine machine;
  {
    // A null token stands for the process itself, so the scope takes any impersonation off the
    // thread and puts it back at its end.
    Windows::SecurityContext scope(nullptr);  // not impersonating: nothing to change
    EXPECT_EQ(Platform::OpenThreadToken(), nullptr);
  }
  EXPECT_EQ(Platform::OpenThreadToken(), nullptr);

  // The duplicate is a separate token object, so the comparisons below can tell it from the
  // process token and from the second duplicate.
  Platform::TokenRef impersonated = Platform::OpenProcessToken()->Duplicate();
  ASSERT_TRUE(Platform::ImpersonateLoggedOnUser(impersonated));
  {
    Windows::SecurityContext scope(nullptr);
    EXPECT_EQ(Platform::OpenThreadToken(), nullptr);
  }
  EXPECT_EQ(Platform::OpenThreadToken(), impersonated);

  Platform::TokenRef other = Platform::OpenProcessToken()->Duplicate();
  {
    Windows::SecurityContext scope(other);
    EXPECT_EQ(Platform::OpenThreadToken(), other);
  }
  EXPECT_EQ(Platform::OpenThreadToken(), impersonated);
  // The test thread is shared with later tests, so the impersonation must end here.
  Platform::RevertToSelf();
}

}  // namespace
