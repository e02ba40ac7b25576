/*
 * Runs the service manager against a fresh TestMachine in each test: creation, start and stop with
 * dependencies, scripted status steps, size-first queries and deletion. Create registers a service
 * and closes its own handles, Opened holds a manager and a service handle for a scope, and State
 * opens a service just long enough to read its state. TestMachine comes first in each test, since
 * the later calls act on the services of that machine.
 */
#include "platform/services/service_manager.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using namespace Platform;

// Opens name on the local manager; both closed at the end.
class Opened {
 public:
  explicit Opened(const wchar_t* name) : manager_(OpenSCManager(nullptr, nullptr, Win32::GENERIC_READ)) {
    // Stays null when the name does not open; the tests for missing and removed services compare
    // Get() with null.
    service_ = OpenService(manager_, name, Win32::GENERIC_READ);
  }
  ~Opened() {
    if (service_ != nullptr) CloseServiceHandle(service_);
    CloseServiceHandle(manager_);
  }
  SC_HANDLE Get() const { return service_; }

 private:
  // Declared first, so it is set before the constructor body hands it to OpenService.
  SC_HANDLE manager_;
  SC_HANDLE service_ = nullptr;
};

std::uint32_t State(const wchar_t* name) {
  SERVICE_STATUS status;
  Opened opened(name);
  EXPECT_TRUE(QueryServiceStatus(opened.Get(), status));
  return status.dwCurrentState;
}

// dependencies is a list of NUL-ended names closed by one more NUL: L"Base\0" has one written NUL
// and the literal's own, so it names just Base.
void Create(const wchar_t* name, const wchar_t* dependencies = nullptr) {
  SC_HANDLE manager = OpenSCManager(nullptr, nullptr, Win32::GENERIC_WRITE);
  SC_HANDLE service = CreateService(manager, name, nullptr, Win32::SERVICE_ALL_ACCESS,
                                    Win32::SERVICE_WIN32_OWN_PROCESS, Win32::SERVICE_DEMAND_START,
                                    Win32::SERVICE_ERROR_NORMAL, L"C:\\svc.exe", nullptr, nullptr,
                                    dependencies, nullptr, nullptr);
  // ASSERT leaves Create only, so the calling test goes on after a failure here.
  ASSERT_NE(service, nullptr) << GetLastError();
  CloseServiceHandle(service);
  CloseServiceHandle(manager);
}

TEST(ServiceManagerTest, NewMachineHasTheSystemServices) {
  TestMachine machine;
  // By plain code units "W" would sort before "m", so the expected order is not that one. The
  // State calls below spell the names in another case and still find them.
  EXPECT_EQ(ListServices(), (std::vector<std::wstring>{L"msiserver", L"Winmgmt"}));
  EXPECT_EQ(State(L"MSISERVER"), Win32::SERVICE_STOPPED);
  EXPECT_EQ(State(L"winmgmt"), Win32::SERVICE_RUNNING);
}

TEST(ServiceManagerTest, RefusalsAnswerTheirCodes) {
  TestMachine machine;
  Create(L"Base");
  Create(L"Top", L"Base\0");
  Opened base(L"Base");
  Opened top(L"Top");
  SERVICE_STATUS status;
  struct Case {
    const char* what;
    std::uint32_t answer;  // 0 on success, else the last error
    std::uint32_t code;
  };
  auto answer = [](bool ok) { return ok ? 0u : GetLastError(); };
  // Each call runs while its row is pushed, so the rows are a sequence and must keep their order;
  // the loop below only compares the stored codes.
  std::vector<Case> cases;
  cases.push_back({"stop a stopped service", answer(ControlService(base.Get(), Win32::SERVICE_CONTROL_STOP, status)), Win32::ERROR_SERVICE_NOT_ACTIVE});
  // Starting Top also starts Base. The next two rows need Base running, the second also with Top
  // depending on it.
  cases.push_back({"start with dependency", answer(StartService(top.Get(), 0, nullptr)), 0});
  cases.push_back({"start again", answer(StartService(base.Get(), 0, nullptr)), Win32::ERROR_SERVICE_ALREADY_RUNNING});
  cases.push_back({"stop with running dependent", answer(ControlService(base.Get(), Win32::SERVICE_CONTROL_STOP, status)), Win32::ERROR_DEPENDENT_SERVICES_RUNNING});
  // Top is running by now, so the refusal is for the control code and not for a stopped service.
  cases.push_back({"unknown control", answer(ControlService(top.Get(), 77, status)), Win32::ERROR_INVALID_SERVICE_CONTROL});
  // The temporary Opened lives until the whole statement ends, so GetLastError is read before its
  // destructor closes the manager handle.
  cases.push_back({"open a missing service", answer(Opened(L"Nope").Get() != nullptr), Win32::ERROR_SERVICE_DOES_NOT_EXIST});
  cases.push_back({"remote manager", answer(OpenSCManager(L"\\\\elsewhere", nullptr, 0) != nullptr), Win32::RPC_S_SERVER_UNAVAILABLE});
  cases.push_back({"bad handle", answer(QueryServiceStatus(nullptr, status)), Win32::ERROR_INVALID_HANDLE});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.answer, c.code);
  }
  // Clears the code left by the table, so the one checked next must come from this stop.
  SetLastError(0);
  EXPECT_FALSE(ControlService(base.Get(), Win32::SERVICE_CONTROL_STOP, status));
  EXPECT_EQ(GetLastError(), Win32::ERROR_DEPENDENT_SERVICES_RUNNING);
  // The dependent has to stop first; after that the same request to Base is accepted.
  EXPECT_TRUE(ControlService(top.Get(), Win32::SERVICE_CONTROL_STOP, status));
  EXPECT_TRUE(ControlService(base.Get(), Win32::SERVICE_CONTROL_STOP, status));
  EXPECT_EQ(State(L"Base"), Win32::SERVICE_STOPPED);
}

TEST(ServiceManagerTest, ScriptedStepsAreTakenOnePerQueryAndTheLastStays) {
  TestMachine machine;
  Create(L"Slow");
  ServiceBehaviour behaviour;
  behaviour.startSteps = {{Win32::SERVICE_START_PENDING, 1, 3000}, {Win32::SERVICE_START_PENDING, 2, 3000}};
  ASSERT_TRUE(SetServiceBehaviour(L"Slow", behaviour));
  Opened slow(L"Slow");
  ASSERT_TRUE(StartService(slow.Get(), 0, nullptr));
  std::vector<std::uint32_t> checkPoints;
  // Four queries meet two steps: the first reads check point 1, the second 2, and the rest repeat
  // 2. StartService itself uses up no step.
  for (int i = 0; i < 4; ++i) {
    SERVICE_STATUS status;
    ASSERT_TRUE(QueryServiceStatus(slow.Get(), status));
    EXPECT_EQ(status.dwCurrentState, Win32::SERVICE_START_PENDING);
    EXPECT_EQ(status.dwControlsAccepted, 0u);
    checkPoints.push_back(status.dwCheckPoint);
  }
  EXPECT_EQ(checkPoints, (std::vector<std::uint32_t>{1, 2, 2, 2}));
}

TEST(ServiceManagerTest, BufferQueriesReportTheirSizeFirst) {
  TestMachine machine;
  Create(L"Base");
  Create(L"Top", L"Base\0");
  Opened base(L"Base");
  std::uint32_t needed = 0;
  EXPECT_FALSE(QueryServiceConfig(base.Get(), nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), Win32::ERROR_INSUFFICIENT_BUFFER);
  QUERY_SERVICE_CONFIG config;
  // One byte too few is refused as well, and needed must still hold the full size afterwards,
  // because the next call uses it.
  EXPECT_FALSE(QueryServiceConfig(base.Get(), &config, needed - 1, &needed));
  ASSERT_TRUE(QueryServiceConfig(base.Get(), &config, needed, &needed));
  EXPECT_EQ(config.lpBinaryPathName, L"C:\\svc.exe");

  std::uint32_t count = 7;
  EXPECT_FALSE(EnumDependentServices(base.Get(), Win32::SERVICE_STATE_ALL, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), Win32::ERROR_MORE_DATA);
  std::vector<ENUM_SERVICE_STATUS> dependents;
  ASSERT_TRUE(EnumDependentServices(base.Get(), Win32::SERVICE_STATE_ALL, &dependents, needed, &needed, &count));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(dependents[0].lpServiceName, L"Top");
  // Top was never started, so no dependent is active, and an empty result succeeds without a
  // buffer.
  EXPECT_TRUE(EnumDependentServices(base.Get(), Win32::SERVICE_ACTIVE, nullptr, 0, &needed, &count));
  EXPECT_EQ(count, 0u);
}

TEST(ServiceManagerTest, RunningServiceIsRemovedOnceStopped) {
  TestMachine machine;
  Create(L"Doomed");
  Opened doomed(L"Doomed");
  ASSERT_TRUE(StartService(doomed.Get(), 0, nullptr));
  // Deleting a running service succeeds but only marks it, which is why a second delete gets its
  // own code.
  ASSERT_TRUE(DeleteService(doomed.Get()));
  EXPECT_FALSE(DeleteService(doomed.Get()));
  EXPECT_EQ(GetLastError(), Win32::ERROR_SERVICE_MARKED_FOR_DELETE);
  SERVICE_STATUS status;
  // The stop completes the removal, even though the doomed handle is still open.
  ASSERT_TRUE(ControlService(doomed.Get(), Win32::SERVICE_CONTROL_STOP, status));
  EXPECT_EQ(Opened(L"Doomed").Get(), nullptr);
}

}  // namespace
