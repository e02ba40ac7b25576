// The product's GUI steps: which operations each step runs, in order, and
// the preparation chain run for real over the sample set of a fresh machine,
// its outcomes relayed to this thread through the window system's loop.

#include "app/executor/installer_logic_executor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/application/orva_application.h"
#include "app/installer_options.h"
#include "app/log/log_directory.h"
#include "app/option_checks/options_issues_consumer.h"
#include "core/strings/text_conversion.h"
#include "files/zip/module_zip.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/framework/launch/inspection_issues_consumer.h"
#include "installer/framework/operations/progress_callback.h"
#include "platform/files/drive_map.h"
#include "platform/msi/msi_install.h"
#include "platform/window/window_system_connect.h"
#include "support/message_pump.h"
#include "support/sample_machine.h"
#include "support/scoped_environment.h"
#include "support/wizard/flow_wizard.h"
#include "support/wizard/recording_executor.h"

namespace OrvaInstaller {
namespace {

using Names = std::vector<std::string>;

// The token and address are given on the command line, so the registration steps have values to
// work with and nobody needs to be asked for them.
std::shared_ptr<OptionsProcessor> SampleGuiOptions() {
  return SampleSetOptions(L"--reg-token=T --reg-address=https://cloud.test");
}

// Keeps each step's operation names instead of running them.
class ListingExecutor : public InstallerLogicExecutor {
 public:
  using InstallerLogicExecutor::InstallerLogicExecutor;
  Names last;

 protected:
  // The callback is dropped without a call, which lets the listing test pass null callbacks. The
  // list is filled before the step's method returns, so no message loop is needed to read it.
  void StartStep(OperationCallback*, EnterpriseInstaller::OperationList operations) override {
    last.clear();
    for (const auto& operation : operations) last.push_back(operation->GetName());
  }
};

// Keeps the latest outcome and the number received, so a test can wait for the count to grow and
// then read which kind arrived. The fields have no lock because outcomes are delivered on the
// thread that pumps the messages.
class RecordingOutcome : public OperationCallback {
 public:
  int outcomes = 0;
  std::string last;
  Common::Error error;
  void OnError(const Common::Error& e) override { Note("error", e); }
  void OnCancelled() override { Note("cancelled", {}); }
  void OnCompleted() override { Note("completed", {}); }

 private:
  // Each outcome overwrites the error too, so a completed or cancelled step leaves an empty error
  // and not the one of an earlier step.
  void Note(const char* what, const Common::Error& e) {
    ++outcomes;
    last = what;
    error = e;
  }
};

class InstallerLogicExecutorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ASSERT_TRUE(TestSupport::TrustSamplesCa());
    std::string logs;
    ASSERT_TRUE(Platform::WindowsPathToHost(L"C:\\Logs", logs));
    // The host folder that stands for C:\Logs has to be created by hand, before it is named as the
    // log directory.
    std::filesystem::create_directories(logs);
    SetLogDirectory(L"C:\\Logs");
    Platform::ConnectWindowSystem();
  }
  // Each call makes new run inputs but hands out the same optionIssues_, so a test can read there
  // what its executor reported.
  ExecutorInputs Inputs() { return {CreateOrvaRunInputs(SampleGuiOptions()), optionIssues_, L"Orva Agent Setup"}; }

  // Must stay declared before root_, whose initializer reads this machine's root. Members are
  // destroyed in reverse order, so the environment setting also ends before the machine does.
  TestSupport::SampleMachine machine_;
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Machine().Root()};
  std::shared_ptr<OptionsIssuesConsumer> optionIssues_ = std::make_shared<OptionsIssuesConsumer>();
  EnterpriseInstaller::NullProgressCallback progress_;
};

TEST_F(InstallerLogicExecutorTest, EachStepRunsItsOperationsInOrder) {
  ListingExecutor executor(Inputs());
  auto issues = std::make_shared<InspectionIssuesConsumer>();
  auto retry = std::make_shared<EnterpriseInstaller::NullRetry>();
  struct Case {
    const char* step;
    std::function<void()> start;
    Names expected;
  };
  // The lists are compared whole, so a missing, added or swapped operation fails its case. A
  // change to a step's operations needs the same change here.
  const Case cases[] = {
      {"InitializeInstallation",
       [&] { executor.InitializeInstallation(nullptr, nullptr, retry); },
       {"ResolveInstallationFilesCloudOperation", "InitializeExtraMstOperation", "MarkExternalComponentsOperation",
        "RefineCmdHelpOperation",
        "InitializeCmdOperation", "VerifyCmdOperation"}},
      {"CheckInternetConnection",
       [&] { executor.CheckInternetConnection(nullptr, retry); },
       {"CheckInternetConnectionOperation"}},
      {"CheckWmiService", [&] { executor.CheckWmiService(nullptr, retry); }, {"CheckWmiServiceOperation"}},
      {"PrepareInstallation",
       [&] { executor.PrepareInstallation(nullptr, issues); },
       {"SetUpOperation", "SelectInstalledComponentsOperation", "DeselectUnsupportedComponentsOperation",
        "ApplyCmdOperation", "DisableInaccessibleComponentsOperation", "SelectComponentsOperation",
        "ResolveHttpProxyOperation", "CheckHttpProxyOperation", "ResolveCacheDirectoryOperation",
        "ResolveServiceAccountOperation", "ResolveWhiteLabelingOperation", "ResolveRegistrationOperation",
        "ResolveRegistrationAddressOperation", "CheckCloudRegistrationOperation",
        "CheckAntiTamperProtectionOperation", "UpdateDiskUsageOperation", "CheckInstallationOptionsOperation"}},
      {"PrepareMstGeneration",
       [&] { executor.PrepareMstGeneration(nullptr); },
       {"SetUpMstOperation", "MstApplyCmdOperation", "MstResolveHttpProxyOperation",
        "MstResolveCacheDirectoryOperation", "MstResolveServiceAccountOperation",
        "MstResolveWhiteLabelingOperation", "MstResolveRegistrationOperation",
        "MstResolveRegistrationAddressOperation"}},
      {"GenerateMst",
       [&] { executor.GenerateMst(&progress_, nullptr); },
       {"ResolveProductLanguageOperation", "GenerateMstOperation"}},
      {"RebootToContinue", [&] { executor.RebootToContinue(nullptr); }, {"RebootToContinueOperation"}},
  };
  for (const Case& c : cases) {
    c.start();
    EXPECT_EQ(executor.last, c.expected) << c.step;
  }
}

// The inputs are complete except for the one pointer set to null, so the error can be put down to
// it. It has to come from the constructor, before any step is started.
TEST_F(InstallerLogicExecutorTest, AnEmptyInputIsAnInternalError) {
  ExecutorInputs inputs = Inputs();
  inputs.optionIssues = nullptr;
  try {
    InstallerLogicExecutor executor(inputs);
    ADD_FAILURE() << "made without an option-issues consumer";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E20u);
  }
}

// The chain the wizard runs before its first page, each step on a worker
// and its outcome delivered here; no step needs the network.
TEST_F(InstallerLogicExecutorTest, ThePreparationChainCompletesOverTheSampleSet) {
  InstallerLogicExecutor executor(Inputs());
  RecordingOutcome outcome;
  // Launch and preparation issues go to separate consumers because they are judged differently at
  // the end.
  auto launchIssues = std::make_shared<InspectionIssuesConsumer>();
  auto preparationIssues = std::make_shared<InspectionIssuesConsumer>();
  auto retry = std::make_shared<EnterpriseInstaller::NullRetry>();
  struct Step {
    const char* name;
    std::function<void()> start;
  };
  const Step chain[] = {
      {"InitializeInstallation", [&] { executor.InitializeInstallation(&outcome, &progress_, retry); }},
      {"PrepareMstGeneration", [&] { executor.PrepareMstGeneration(&outcome); }},
      {"CheckLaunchConditions", [&] { executor.CheckLaunchConditions(&outcome, launchIssues); }},
      {"CheckWmiService", [&] { executor.CheckWmiService(&outcome, retry); }},
      {"PrepareInstallation", [&] { executor.PrepareInstallation(&outcome, preparationIssues); }},
  };
  for (const Step& step : chain) {
    // Taken before the start, so an outcome delivered while the step is still starting is counted
    // as well. The second step, for example, begins at 1 and is over when the count reaches 2.
    const int before = outcome.outcomes;
    step.start();
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return outcome.outcomes > before; })) << step.name;
    // An assertion and not an expectation: a step that fails or is cancelled ends the test here,
    // before later steps run on what it left unfinished.
    ASSERT_EQ(outcome.last, "completed") << step.name << ": " << outcome.error.GetFullTextUtf8();
  }
  EXPECT_FALSE(optionIssues_->HasIssues());
  // Launch issues must be absent altogether, while the preparation may leave issues as long as
  // none is an error.
  EXPECT_TRUE(launchIssues->GetIssues().empty());
  EXPECT_FALSE(preparationIssues->HasErrors());
}

// The same chain as the wizard runs it, each step started from the message
// the previous one's callback posted, up to the first page, which the
// product found on the machine decides.
TEST_F(InstallerLogicExecutorTest, TheWizardsPreparationReachesItsFirstPageOverTheSampleSet) {
  struct Case {
    const char* name;
    const wchar_t* installed;  // a package of the set installed first; null: none
    std::function<WizardPage*(FlowTest::FlowWizard&)> firstPage;
    CompletionKind kind;
  };
  const Case cases[] = {
      {"a fresh machine", nullptr, [](FlowTest::FlowWizard& w) { return w.install; }, CompletionKind::kNewInstallation},
      {"the product installed", L"C:\\Setup\\AgentForWindows.msi", [](FlowTest::FlowWizard& w) { return w.modify; },
       CompletionKind::kModify},
  };
  for (const Case& c : cases) {
    // Each case gets its own machine in place of the fixture's, so the package installed in one
    // case can't be found by another.
    TestSupport::SampleMachine machine;
    TestSupport::ScopedEnvironment root{"ORVA_MACHINE_ROOT", machine.Machine().Root()};
    if (c.installed) {
      // Installed before the executor and the wizard exist, so the preparation finds the product
      // already there. The result 0 is the Windows Installer's success code.
      ASSERT_EQ(Platform::MsiInstallProduct(c.installed, L""), 0u) << c.name;
    }
    // Declared ahead of the wizard so that it is destroyed after it.
    WTLWidgets::Object uiThreadRoot(nullptr);
    ExecutorInputs inputs = Inputs();
    auto executor = std::make_shared<InstallerLogicExecutor>(inputs);
    // The wizard takes its logic from the same inputs the executor was built with, so that both
    // work on one state and the first page follows from what the steps found.
    FlowTest::FlowWizard wizard(inputs.run.logic, executor, std::make_shared<FlowTest::FlowCommandLine>());
    wizard.Create(nullptr);
    // No message has been pumped since the wizard was created, so no step's outcome can have moved
    // it on yet.
    EXPECT_EQ(wizard.GetCurrentPage(), wizard.preparing) << c.name;
    // Waits for any other page and not for the expected one: a failed step then ends the wait at
    // once, and the check below can print the error page's text instead of timing out.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return wizard.GetCurrentPage() != wizard.preparing; })) << c.name;
    EXPECT_EQ(wizard.GetCurrentPage(), c.firstPage(wizard))
        << c.name << ": " << Common::WideToUtf8String(wizard.error->GetText().c_str());
    // Compares the whole list, so the completion kind must have been set exactly once and to this
    // value.
    EXPECT_EQ(wizard.frame.completed->kinds, (std::vector{c.kind})) << c.name;
    EXPECT_TRUE(wizard.GetLaunchIssues()->GetIssues().empty()) << c.name;
    EXPECT_FALSE(wizard.GetPreparationIssues().HasErrors()) << c.name;
  }
}

}  // namespace
}  // namespace OrvaInstaller
