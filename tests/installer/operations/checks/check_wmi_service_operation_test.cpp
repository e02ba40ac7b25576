/*
 * Puts the Winmgmt service of a test machine into a chosen state, runs the WMI check and compares
 * two results: the error codes the retry object was asked about, and the wmiServiceState text left
 * in the intermediateSettings unit. The states are table driven, with one row for each combination
 * of service state and number of retries. A separate test covers a specification that has no unit
 * to write to.
 */
#include "installer/operations/checks/check_wmi_service_operation.h"

#include <gtest/gtest.h>

#include "core/process/windows_service.h"
#include "installer/domain/retry/query_retry.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"
#include "support/machine_fixture.h"

namespace OperationsTest {
namespace {

namespace EI = EnterpriseInstaller;

// Answers true the given number of times, then false; keeps the codes asked about.
class CountingRetry : public EI::QueryRetry {
 public:
  explicit CountingRetry(int retries) : retries_(retries) {}
  bool Retry(const std::string&, const Common::Error& error) override {
    // The code is kept before the answer is given, so a refused retry is listed too. With one
    // retry and a service that stays disabled, the first call answers true and the second false,
    // leaving two codes.
    codes.push_back(error.GetCode());
    return retries_-- > 0;
  }
  std::vector<std::uint32_t> codes;

 private:
  int retries_;
};

enum class Winmgmt { kManual, kDisabled, kAbsent };

// One row of the table: the service state to set up, how many retries are granted, and the codes
// and text expected. A list of n granted retries yields n + 1 codes when every check fails.
struct WmiCase {
  const char* name;
  Winmgmt state;
  int retries;
  std::vector<std::uint32_t> asked;
  const wchar_t* recordedPrefix;  // null: nothing recorded
};

class CheckWmiServiceTest : public ::testing::TestWithParam<WmiCase> {};

TEST_P(CheckWmiServiceTest, RecordsTheLastFailedCheck) {
  TestMachine machine;
  ServiceSupp::WindowsService winmgmt(L"Winmgmt");
  ServiceSupp::ServiceConfig config;
  if (GetParam().state == Winmgmt::kAbsent) {
    // A running service that is deleted stays registered until it stops, so it is stopped first to
    // be really absent when the check runs.
    winmgmt.Stop();
    winmgmt.Delete();
  } else {
    // Windows start types: 4 is disabled, 3 is started on demand. The manual case shows that a
    // service need not start automatically to pass.
    config.startType = GetParam().state == Winmgmt::kDisabled ? 4 : 3;
    winmgmt.SetConfig(config);
  }
  auto specification = MakeSpecification({{{"id", L"intermediateSettings"}}});
  auto retry = std::make_shared<CountingRetry>(GetParam().retries);
  EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  OrvaInstaller::CheckWmiServiceOperation(std::make_shared<FakeInstallerLogic>(specification), retry).Execute(handler);

  EXPECT_EQ(retry->codes, GetParam().asked);
  const auto unit = specification->Get(L"intermediateSettings");
  if (GetParam().recordedPrefix == nullptr) {
    EXPECT_FALSE(unit->HasProperty("wmiServiceState"));
  } else {
    ASSERT_TRUE(unit->HasProperty("wmiServiceState"));
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix and leaves the rest of the recorded text open.
    EXPECT_EQ(unit->GetProperty("wmiServiceState").rfind(GetParam().recordedPrefix, 0), 0u);
  }
}

// The row names become part of the test names, so they must be unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    States, CheckWmiServiceTest,
    ::testing::Values(WmiCase{"Manual", Winmgmt::kManual, 0, {}, nullptr},
                      WmiCase{"Disabled", Winmgmt::kDisabled, 0, {OrvaInstaller::kWmiServiceDisabledCode},
                              L"The WMI service (winmgmt) is disabled."},
                      WmiCase{"DisabledRetriedOnce", Winmgmt::kDisabled, 1,
                              {OrvaInstaller::kWmiServiceDisabledCode, OrvaInstaller::kWmiServiceDisabledCode},
                              L"The WMI service (winmgmt) is disabled."},
                      WmiCase{"Absent", Winmgmt::kAbsent, 0, {OrvaInstaller::kWmiServiceNotFoundCode},
                              L"The WMI service (winmgmt) is not found."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckWmiServiceOperation, WithoutIntermediateSettingsNothingIsWritten) {
  TestMachine machine;
  ServiceSupp::ServiceConfig config;
  // Disabled, so that the check does fail and there would be something to record if the unit
  // existed.
  config.startType = 4;
  ServiceSupp::WindowsService(L"Winmgmt").SetConfig(config);
  auto specification = MakeSpecification({{{"id", L"product"}}});
  EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  OrvaInstaller::CheckWmiServiceOperation(std::make_shared<FakeInstallerLogic>(specification),
                                          std::make_shared<CountingRetry>(0))
      .Execute(handler);
  EXPECT_FALSE(specification->Get(L"product")->HasProperty("wmiServiceState"));
}

}  // namespace
}  // namespace OperationsTest
