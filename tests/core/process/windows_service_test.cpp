/*
 * Checks WindowsService against a simulated machine: the tests set up a TestMachine, create
 * services or use seeded ones, drive them through WindowsService and compare state, error code and
 * underlying Win32 cause. Where a start or stop has to be slow or fail, the test scripts the
 * service's behaviour through the platform layer before making the call. WaitClock replaces both
 * the sleep and the tick source of the service wait, so time-outs of many seconds pass at once and
 * can still be measured. Where both are used, the machine is built before the clock, so the
 * clock's hooks are removed first on the way out.
 */
#include "core/process/windows_service.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "platform/threading/clock.h"
#include "support/machine_fixture.h"
#include "platform/services/service_manager.h"

namespace {

using namespace ServiceSupp;
namespace Win32 = Platform::Win32;

// The tick clock advances only when the service wait sleeps.
class WaitClock : public Platform::Clock {
 public:
  // The sleep hook captures nothing and reaches the instance through current, so current is set
  // before the hook is installed, and two of these clocks must not be alive at the same time.
  WaitClock() {
    current = this;
    Platform::SetClockForTesting(this);
    SetServiceWaitSleepForTesting([](std::uint32_t ms) {
      current->tick += ms;
      ++current->sleeps;
    });
  }
  // Both hooks are cleared because they would otherwise outlive the object they work on, which is
  // a local of the test.
  ~WaitClock() override {
    SetServiceWaitSleepForTesting(nullptr);
    Platform::SetClockForTesting(nullptr);
  }
  std::uint64_t TickMs() override { return tick; }
  std::int64_t SystemTimeNs() override { return 0; }

  static inline WaitClock* current = nullptr;
  // The start lies 4096 ms below 2^32, so a wait of 5000 ms crosses the 32-bit limit. This counter
  // is 64 bits wide and simply grows on, which lets a test subtract the start value to get the
  // time slept.
  std::uint64_t tick = 0xFFFFF000;  // near the wrap of the 32-bit tick
  int sleeps = 0;
};

// Reads the numeric "code" parameter of the error's cause. An error without a cause gives 0, which
// no value built by Win() can equal.
std::uint64_t CauseCode(const Common::Error& error) {
  Common::Error cause = error.GetCause();
  if (!cause.IsSet()) return 0;
  return cause.GetNode()->type->GetNumberParam(cause.GetNode(), "code");
}

// Puts a Win32 code into the HRESULT form that causes carry: 1053 is 0x41D and becomes 0x8007041D.
// The OR is exact only for codes up to 0xFFFF.
constexpr std::uint64_t Win(std::uint32_t code) { return 0x80070000u | code; }

// Registers a service that runs only when started on demand, so a new one is stopped until a test
// starts it or something that depends on it. The settings not given here are left for Create to
// fill in.
void MakeService(const std::wstring& name, std::vector<std::wstring> dependencies = {}) {
  ServiceConfig config;
  config.name = name;
  config.binaryPath = L"C:\\Program Files\\Orva\\" + name + L".exe";
  config.startType = Win32::SERVICE_DEMAND_START;
  config.dependencies = std::move(dependencies);
  WindowsService(name).Create(config);
}

// Scripts the states a service passes through when started. A step gives state, check point, wait
// hint in milliseconds and exit code, with trailing zeros left out. A list that ends in a pending
// state leaves the service hanging there.
Platform::ServiceBehaviour Starting(std::vector<Platform::ServiceStep> steps) {
  Platform::ServiceBehaviour behaviour;
  behaviour.startSteps = std::move(steps);
  return behaviour;
}

// The counterpart for stopping. The start steps stay at their default, so the service can still be
// started normally.
Platform::ServiceBehaviour Stopping(std::vector<Platform::ServiceStep> steps) {
  Platform::ServiceBehaviour behaviour;
  behaviour.stopSteps = std::move(steps);
  return behaviour;
}

// An error of 0 means that the call is not refused. Passing 0 for accepted describes a service
// that takes no stop control at all, which is a different failure from one whose control call
// returns an error.
Platform::ServiceBehaviour Refusing(std::uint32_t startError, std::uint32_t controlError,
                                    std::uint32_t accepted = Win32::SERVICE_ACCEPT_STOP) {
  Platform::ServiceBehaviour behaviour;
  behaviour.startError = startError;
  behaviour.controlError = controlError;
  behaviour.acceptedControls = accepted;
  return behaviour;
}

// One row of the start table. With code 0 the test checks a running service and does not look at
// cause or minWait.
struct StartCase {
  const char* what;
  Platform::ServiceBehaviour behaviour;
  std::uint32_t code;     // 0: started
  std::uint64_t cause;
  std::uint64_t minWait;  // milliseconds the wait must have lasted
};

TEST(WindowsServiceTest, StartWaitsThroughPendingStatesAndReportsFailures) {
  const std::uint32_t P = Win32::SERVICE_START_PENDING;
  // A check point that moves from 1 to 2 counts as progress and the start succeeds. One that stays
  // at 1 must end in 1053 once its 5000 ms hint has passed, or after 30000 ms when the hint is 0.
  // A service that stops while starting passes its own exit code, 1067, on as the cause.
  const std::vector<StartCase> cases = {
      {"no pending state", {}, 0, 0, 0},
      {"advancing check points", Starting({{P, 1, 3000}, {P, 2, 3000}, {Win32::SERVICE_RUNNING}}), 0, 0, 0},
      {"frozen check point", Starting({{P, 1, 5000}}), kServiceStatusWaitFailed, Win(1053), 5000},
      {"frozen, no wait hint", Starting({{P, 1, 0}}), kServiceStatusWaitFailed, Win(1053), 30000},
      {"dies while starting",
       Starting({{P, 1, 2000}, {Win32::SERVICE_STOPPED, 0, 0, Win32::ERROR_PROCESS_ABORTED}}),
       kServiceStatusWaitFailed, Win(1067), 0},
      {"refuses to start", Refusing(Win32::ERROR_ACCESS_DENIED, 0), kServiceStartFailed, Win(5), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh machine and clock for each row let the same service name be created again and make
    // the elapsed time count from the same tick.
    TestMachine machine;
    WaitClock clock;
    MakeService(L"OrvaAgent");
    ASSERT_TRUE(Platform::SetServiceBehaviour(L"OrvaAgent", c.behaviour));
    WindowsService service(L"OrvaAgent");
    // Start reports failure by throwing, so reaching the checks below already means that the wait
    // ended well.
    if (c.code == 0) {
      service.Start();
      EXPECT_FALSE(service.IsStopped());
      EXPECT_TRUE(service.CanStop());
      EXPECT_NE(service.GetProcessId(), 0u);
      continue;
    }
    try {
      service.Start();
      // Records a failure without throwing a Common::Error, so a Start that wrongly succeeds is
      // not mistaken for the expected error.
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), c.code);
      EXPECT_EQ(CauseCode(error), c.cause);
      // This is a lower bound because the last sleep may carry the clock past the limit. Rows with
      // a minWait of 0 accept any duration.
      EXPECT_GE(clock.tick - 0xFFFFF000, c.minWait);
    }
  }
}

TEST(WindowsServiceTest, StartOfRunningServiceDoesNotWaitAndDisabledServiceFails) {
  TestMachine machine;
  WaitClock clock;
  // Winmgmt is already running on the seeded machine. Start must notice this and return without a
  // single sleep.
  WindowsService(L"Winmgmt").Start();
  EXPECT_EQ(clock.sleeps, 0);

  MakeService(L"Off");
  // Only the start type is given. SetConfig leaves settings that are not given as they are, so the
  // service keeps its name and binary path.
  ServiceConfig disable;
  disable.startType = Win32::SERVICE_DISABLED;
  WindowsService(L"Off").SetConfig(disable);
  try {
    WindowsService(L"Off").Start();
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kServiceStartFailed);
    EXPECT_EQ(CauseCode(error), Win(Win32::ERROR_SERVICE_DISABLED));
    EXPECT_EQ(error.GetText(), L"Failed to start service 'Off'.");
  }
}

TEST(WindowsServiceTest, StopStopsActiveDependentsFirst) {
  TestMachine machine;
  WaitClock clock;
  // The dependencies form a chain, Top on Middle on Base, with Idle as a second branch on Base
  // that is not started.
  MakeService(L"Base");
  MakeService(L"Middle", {L"Base"});
  // The lower-case name must still find Middle, since service names are compared without regard to
  // case.
  MakeService(L"Top", {L"middle"});
  MakeService(L"Idle", {L"Base"});
  WindowsService(L"Top").Start();  // starts Middle and Base too
  EXPECT_FALSE(WindowsService(L"Base").IsStopped());
  // The list holds the services that depend on Base, not those Base needs, and it reaches through
  // levels: Top names only Middle and is still included. Top comes before Middle, which is the
  // order in which they have to be stopped.
  EXPECT_EQ(WindowsService(L"Base").GetDependencies(Win32::SERVICE_ACTIVE),
            (std::vector<std::wstring>{L"Top", L"Middle"}));
  EXPECT_EQ(WindowsService(L"Base").GetDependencies(Win32::SERVICE_INACTIVE),
            std::vector<std::wstring>{L"Idle"});

  // Base cannot stop while Middle and Top are running, so this one call has to bring down all
  // three.
  WindowsService(L"Base").Stop();
  for (const wchar_t* name : {L"Base", L"Middle", L"Top", L"Idle"}) {
    EXPECT_TRUE(WindowsService(name).IsStopped()) << Common::WideToUtf8String(name);
  }
  WindowsService(L"Base").Stop();  // a stopped service is left alone
  EXPECT_TRUE(WindowsService(L"Top").GetDependencies(Win32::SERVICE_STATE_ALL).empty());
}

TEST(WindowsServiceTest, StopFailuresCarryTheirCodes) {
  // Here a code of 0 means that Stop must return normally and leave the service stopped.
  struct Case {
    const char* what;
    Platform::ServiceBehaviour behaviour;
    std::uint32_t code;
    std::uint64_t cause;
  };
  const std::uint32_t S = Win32::SERVICE_STOP_PENDING;
  // The first two rows fail when the control is sent and carry kServiceStopFailed; the hanging
  // stop fails later, in the wait, and carries kServiceStatusWaitFailed. The last row reaches the
  // stopped state with exit code 1067 and counts as success, whereas the same exit code during a
  // start is an error.
  const std::vector<Case> cases = {
      {"does not accept stop", Refusing(0, 0, 0), kServiceStopFailed, Win(1052)},
      {"refuses the control", Refusing(0, Win32::ERROR_ACCESS_DENIED), kServiceStopFailed, Win(5)},
      {"stop hangs", Stopping({{S, 4, 2000}}), kServiceStatusWaitFailed, Win(1053)},
      {"stops with an exit code", Stopping({{S, 1, 1000}, {Win32::SERVICE_STOPPED, 0, 0, 1067}}), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine machine;
    WaitClock clock;
    MakeService(L"Svc");
    // The service is started before the behaviour is attached, so the script affects only the
    // stop.
    WindowsService(L"Svc").Start();
    ASSERT_TRUE(Platform::SetServiceBehaviour(L"Svc", c.behaviour));
    try {
      WindowsService(L"Svc").Stop();
      // Reached only if Stop did not throw, so a row that expects an error fails here.
      EXPECT_EQ(c.code, 0u);
      EXPECT_TRUE(WindowsService(L"Svc").IsStopped());
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), c.code);
      EXPECT_EQ(CauseCode(error), c.cause);
    }
  }
}

TEST(WindowsServiceTest, StopOfStopPendingServiceOnlyWaits) {
  TestMachine machine;
  WaitClock clock;
  MakeService(L"Svc");
  WindowsService(L"Svc").Start();
  // Puts the service into the pending state directly, as if a stop had been requested elsewhere.
  // Stop must treat this as a stop under way and come back once the service is stopped, not fail.
  ASSERT_TRUE(Platform::SetServiceState(L"Svc", Win32::SERVICE_STOP_PENDING));
  WindowsService(L"Svc").Stop();
  EXPECT_TRUE(WindowsService(L"Svc").IsStopped());
}

TEST(WindowsServiceTest, ExistsIsFalseForMissingServiceOrUnreachableMachine) {
  TestMachine machine;
  // Exists answers false both for an unknown service and for a machine that cannot be reached.
  // Other calls, such as IsStopped below, throw in the second case and name the machine in the
  // error text.
  EXPECT_TRUE(WindowsService(L"msiserver").Exists());
  EXPECT_TRUE(WindowsService(L"MSISERVER", L"localhost").Exists());
  EXPECT_FALSE(WindowsService(L"NoSuchService").Exists());
  EXPECT_FALSE(WindowsService(L"msiserver", L"far-away-host").Exists());
  try {
    WindowsService(L"msiserver", L"far-away-host").IsStopped();
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kServiceManagerOpenFailed);
    EXPECT_EQ(error.GetText(), L"Failed to open Service Control Manager on machine 'far-away-host'.");
    EXPECT_EQ(CauseCode(error), Win(Win32::RPC_S_SERVER_UNAVAILABLE));
  }
}

TEST(WindowsServiceTest, SeededServicesAnswerTheInstallerChecks) {
  TestMachine machine;
  WindowsService installer(L"msiserver");
  EXPECT_TRUE(installer.IsStopped());
  // A service that is not running accepts no controls, so CanStop is false here although nothing
  // is wrong with the service.
  EXPECT_FALSE(installer.CanStop());
  WindowsService wmi(L"Winmgmt");
  EXPECT_NE(wmi.GetConfig().startType, 4u);
  EXPECT_FALSE(wmi.IsStopped());
  EXPECT_FALSE(wmi.GetDescription().empty());
}

TEST(WindowsServiceTest, CreateFillsDefaultsAndNormalizesTheAccount) {
  TestMachine machine;
  // Service type, start type, error control, display name and dependencies are left out on
  // purpose, so the values read back below are the defaults Create supplies.
  ServiceConfig config;
  config.name = L"OrvaAgent";
  config.binaryPath = L"C:\\agent.exe";
  config.account = L"Admin";
  config.password = L"secret";
  WindowsService service(L"OrvaAgent");
  service.Create(config);
  ServiceConfig read = service.GetConfig();
  EXPECT_EQ(read.name, L"OrvaAgent");
  EXPECT_EQ(read.serviceType, Win32::SERVICE_WIN32_OWN_PROCESS);
  EXPECT_EQ(read.startType, Win32::SERVICE_AUTO_START);
  EXPECT_EQ(read.errorControl, Win32::SERVICE_ERROR_NORMAL);
  // An account without a domain gets the local prefix and is lower-cased: "Admin" becomes
  // ".\admin".
  EXPECT_EQ(read.account, L".\\admin");
  EXPECT_TRUE(read.dependencies.empty());
  // The password can be set but is not handed back by GetConfig.
  EXPECT_TRUE(read.password.empty());
  EXPECT_EQ(read.displayName, L"OrvaAgent");

  service.SetConfig(ServiceConfig{});  // all not given: nothing changes
  ServiceConfig again = service.GetConfig();
  EXPECT_EQ(again.startType, read.startType);
  EXPECT_EQ(again.binaryPath, read.binaryPath);
  EXPECT_EQ(again.account, read.account);

  try {
    // The name is already taken by the first Create, so the second must fail and leave the
    // existing service to the Delete below.
    service.Create(config);
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kServiceCreateFailed);
    EXPECT_EQ(CauseCode(error), Win(Win32::ERROR_SERVICE_EXISTS));
  }
  service.Delete();
  EXPECT_FALSE(service.Exists());
}

TEST(WindowsServiceTest, OptionalSettingsRoundTrip) {
  TestMachine machine;
  MakeService(L"Svc");
  WindowsService service(L"Svc");
  EXPECT_EQ(service.GetDescription(), L"");
  service.SetDescription(L"Backs up.");
  service.SetDescription(L"");  // leaves it
  EXPECT_EQ(service.GetDescription(), L"Backs up.");

  auto policy = std::make_shared<ServiceRecoveryPolicy>();
  policy->actions = {{1, 60000}, {1, 120000}, {0, 0}};
  policy->resetPeriod = 86400;
  policy->failureActionsOnNonCrashFailures = true;
  service.SetRecoveryPolicy(policy);
  auto read = service.GetRecoveryPolicy();
  // The policies are compared by content: the one read back is a separate object from the one that
  // was set.
  EXPECT_EQ(read->actions, policy->actions);
  EXPECT_EQ(read->resetPeriod, 86400u);
  EXPECT_EQ(read->command, L"");
  EXPECT_TRUE(read->failureActionsOnNonCrashFailures);

  // A policy without settings replaces the three actions with a single {0, 0} entry, so the result
  // is not an empty list.
  service.SetRecoveryPolicy(std::make_shared<ServiceRecoveryPolicy>());
  EXPECT_EQ(service.GetRecoveryPolicy()->actions, (decltype(policy->actions){{0, 0}}));

  EXPECT_TRUE(service.SetDelayedAutoStart(true));
  EXPECT_TRUE(service.IsDelayedAutoStart());
  EXPECT_TRUE(service.SetLaunchProtected());
  EXPECT_TRUE(service.IsLaunchProtected());
}

TEST(WindowsServiceTest, OldWindowsSkipsNewerSettingsWithoutOpening) {
  // The flags say which of the two settings the Windows version of the profile supports.
  struct Case {
    const char* profile;
    bool delayed;
    bool protectedLaunch;
  };
  for (const auto& c : std::vector<Case>{{"win51-workstation", false, false},
                                         {"win61-server", true, false},
                                         {"win63-server", true, true}}) {
    SCOPED_TRACE(c.profile);
    TestMachine machine(c.profile);
    // No such service exists, so a call that tried to open it would throw. Getting a plain false
    // shows that the version is checked first. The calls are made only for settings the profile
    // lacks; win61-server, for example, tries just SetLaunchProtected.
    WindowsService missing(L"NoSuchService");
    if (!c.protectedLaunch) {
      EXPECT_FALSE(missing.SetLaunchProtected());
    }
    if (!c.delayed) {
      EXPECT_FALSE(missing.SetDelayedAutoStart(true));
    }
    missing.SetDescription(L"");  // opens nothing, so no error either
    MakeService(L"Svc");
    // With a service that does exist, the return value says whether the setting was applied, and
    // the getter has to agree with it.
    EXPECT_EQ(WindowsService(L"Svc").SetDelayedAutoStart(true), c.delayed);
    EXPECT_EQ(WindowsService(L"Svc").IsDelayedAutoStart(), c.delayed);
    EXPECT_EQ(WindowsService(L"Svc").SetLaunchProtected(), c.protectedLaunch);
  }
}

}  // namespace
