// A step ended by the user shows the cancelled text, whichever step it was
// and however the cancellation reached the wizard: the batch's own
// cancellation, a run the user ended (0x627539) or a transfer the user
// ended (0x1760006), as the error itself or as its cause. Other failures
// keep their texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "platform/window/window_system_connect.h"
#include "support/message_pump.h"
#include "support/wizard/flow_wizard.h"
#include "support/wizard/recording_executor.h"

namespace {
using namespace FlowTest;

Common::Error Plain(std::uint32_t code, const wchar_t* text) { return Common::Error(COMMON_ERROR_LOCATION, code, text); }

// A failure whose cause carries the code.
Common::Error Wrapping(std::uint32_t code, const wchar_t* text) {
  Common::Error error = Plain(0x176001B, L"Failed to download 'AgentCore.msi'.");
  error.SetCause(Plain(code, text));
  return error;
}

struct Outcome {
  const char* name;
  const char* step;
  Common::Error error;
  std::wstring shown;
};

// The error page of a wizard whose step ends with the error; a resumed run
// installs at once, so every step is reached without a click.
std::wstring ShownAfter(const Outcome& outcome) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Platform::ConnectWindowSystem();
  auto logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  auto executor = std::make_shared<RecordingExecutor>(logic);
  auto commandLine = std::make_shared<FlowCommandLine>();
  commandLine->options = {L"continue"};
  executor->failAt = outcome.step;
  executor->failure = outcome.error;
  FlowWizard wizard(logic, executor, commandLine);
  wizard.Create(nullptr);
  EXPECT_TRUE(TestSupport::PumpMessagesUntil([&] { return wizard.GetCurrentPage() == wizard.error; }));
  EXPECT_TRUE(wizard.IsFinished());
  return wizard.error->GetText();
}

TEST(CancellationFlowTest, EveryRoadShowsTheCancelledTextForEveryCancellationAndTheFailureTextOtherwise) {
  const std::wstring preparationCancelled = Common::GetLocalizedString(Common::Msg::WizardPreparationCancelled);
  const std::wstring failed = Common::GetLocalizedString(Common::Msg::WizardInstallationFailed);
  const struct {
    const char* name;
    Common::Error error;
  } cancellations[] = {
      {"batch", EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION)},
      {"run ended by the user", Plain(0x627539, L"Canceled")},
      {"transfer ended by the user", Plain(0x1760006, L"The file operation has been canceled by user.")},
      {"run ended by the user, as a cause", Wrapping(0x627539, L"Canceled")},
      {"transfer ended by the user, as a cause",
       Wrapping(0x1760006, L"The file operation has been canceled by user.")},
  };
  const struct {
    const char* step;
    std::wstring cancelled;
  } roads[] = {
      {"Initialize", preparationCancelled},
      {"PrepareLocal", preparationCancelled},
      {"InstallationFiles", L"Cancelled."},
      {"Prerequisites", L"Cancelled."},
      {"Install", L"Cancelled."},
  };
  std::vector<Outcome> outcomes = {
      {"download failed", "InstallationFiles", Wrapping(0x1760005, L"Failure when receiving data from the peer"),
       failed},
      {"prerequisite failed", "Prerequisites", Plain(0x62756C, L"Failed to install the runtime. Result code is '1602'."),
       L"Failed to install the runtime. Result code is '1602'."},
      {"package failed", "Install", Plain(0x627536, L"Failed to install the agent. Result code is '1603'."), failed},
  };
  for (const auto& road : roads) {
    for (const auto& cancellation : cancellations) {
      outcomes.push_back({cancellation.name, road.step, cancellation.error, road.cancelled});
    }
  }
  for (const Outcome& outcome : outcomes) {
    SCOPED_TRACE(std::string(outcome.step) + ": " + outcome.name);
    EXPECT_EQ(ShownAfter(outcome), outcome.shown);
  }
}

}  // namespace
