// The steps of an unattended installation, in their order, run over the
// installer logic on the sample set of a fresh machine, ending in the
// report's success line and the products recorded by the Windows Installer.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/command_line/installer_cmd_logic.h"
#include "app/option_checks/verify_cmd_operation.h"
#include "app/options_test_support.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/product_inspectors.h"
#include "installer/framework/command_line/apply_cmd_operation.h"
#include "installer/framework/disk/disk_usage_inspector.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/launch/check_launch_conditions_operation.h"
#include "installer/framework/launch/inspection_issues_consumer.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/console_operation_sequence.h"
#include "installer/framework/report/file_report.h"
#include "installer/operations/steps/install_msi_operation.h"
#include "installer/operations/steps/resolve_white_labeling_operation.h"
#include "msi/install/null_messages_callback.h"
#include "platform/files/drive_map.h"
#include "platform/msi/msi_install.h"
#include "support/file_text.h"
#include "support/sample_machine.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

// A step of the run whose operation is not made here: the logic's own call.
class Step : public EI::Operation {
 public:
  Step(std::string name, std::function<void()> work) : name_(std::move(name)), work_(std::move(work)) {}
  std::string GetName() override { return name_; }
  void Execute(EI::OperationHandler&) override { work_(); }
  void Cancel() override {}

 private:
  std::string name_;
  std::function<void()> work_;
};

class WhiteLabeled : public ProductProfile {
 public:
  bool IsWhiteLabeled() const override { return true; }
};

std::string HostPath(const std::wstring& windowsPath) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
  return host;
}

void RunSampleSet() {
  TestSupport::SampleMachine machine;
  std::filesystem::create_directories(HostPath(L"C:\\Logs"));

  auto logic = std::make_shared<InstallerLogic>();
  logic->SetProductProfile(std::make_shared<WhiteLabeled>());
  auto issues = std::make_shared<InspectionIssuesConsumer>();
  auto optionIssues = std::make_shared<AppTest::IssueTexts>();
  std::vector<std::wstring> productCodes;
  {
    FileReport report(L"C:\\report.txt");
    EI::NullProgressCallback progress;
    const auto run = [&](std::initializer_list<EI::OperationPtr> operations) {
      ConsoleOperationSequence sequence(&report);
      for (const auto& operation : operations) sequence.Add(operation);
      sequence.Run();
    };

    run({std::make_shared<Step>("ResolveInstallationFiles", [&] {
           logic->Initialize(std::make_shared<EI::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder), nullptr);
           logic->SetOptionsProcessor(AppTest::ProcessorWithOptions(L"--language=en", logic->GetSpecification()));
         }),
         std::make_shared<CheckLaunchConditionsOperation>(issues)});
    ASSERT_FALSE(issues->HasErrors());

    run({std::make_shared<Step>("SetUp", [&] { logic->SetUpLocalServices(); }),
         std::make_shared<VerifyCmdOperation<InstallerLogic>>(logic, optionIssues),
         std::make_shared<ApplyCmdOperation>(std::make_shared<InstallerCmdLogic>(logic)),
         std::make_shared<ResolveWhiteLabelingOperation>(logic),
         std::make_shared<Step>("UpdateDiskUsage", [&] { logic->GetDiskUsageManagement()->Update(); })});
    ASSERT_TRUE(optionIssues->texts.empty());

    auto inspection = std::make_shared<EI::InspectionOperation>(false);
    inspection->AddInspector(
        std::make_shared<EI::RestrictedProductsInspector>(logic->GetPackageRepository(), logic->GetMachine()));
    inspection->AddInspector(
        std::make_shared<EI::DetectDowngradeInspector>(logic->GetPackageRepository(), logic->GetMachine()));
    logic->AddProductInspectors(inspection);
    inspection->AddInspector(
        std::make_shared<EI::DiskUsageInspector>(logic->GetDiskUsageManagement(), logic->GetProductExpert()));
    inspection->AddInspector(std::make_shared<EI::EmptyInstallationInspector>(logic->GetPackageRepository(),
                                                                              logic->GetInstallationModeService()));
    issues->Clear();
    run({std::make_shared<Step>("CheckInstallationOptions", [&] { inspection->RunInspectors(*issues); })});
    ASSERT_FALSE(issues->HasErrors());

    ConsoleOperationSequence installation(&report);
    for (auto packages = logic->GetPackageRepository()->GetPackages(); packages->IsValid(); packages->Next()) {
      const std::wstring name = packages->Value()->GetName();
      productCodes.push_back(packages->Value()->GetProductCode());
      installation.Add(std::make_shared<InstallMsiOperation>(
          logic, name, std::wstring(TestSupport::kSampleSetupFolder) + L"\\" + name, &progress,
          std::make_shared<EI::Msi::NullMessagesCallback>(), std::make_shared<EI::Msi::NullCancelHandler>(),
          L"C:\\Logs"));
    }
    installation.Run();
  }

  const std::string text = TestSupport::ReadFile(HostPath(L"C:\\report.txt"));
  EXPECT_NE(text.find("[Result] Success [Code] 0 [Description] "), std::string::npos) << text;
  ASSERT_EQ(productCodes.size(), 3u);
  for (const std::wstring& code : productCodes) {
    EXPECT_EQ(Platform::MsiQueryProductState(code.c_str()), Platform::Win32::INSTALLSTATE_DEFAULT);
  }
  EXPECT_TRUE(TestSupport::PathExists(HostPath(L"C:\\Logs\\AgentForWindows.msi.log")));
}

TEST(UnattendedRun, InstallsTheSampleSetAndReportsSuccess) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  try {
    RunSampleSet();
  } catch (const Common::Error& error) {
    ADD_FAILURE() << Common::Error::GetFullTextUtf8(error);
  }
}

}  // namespace
}  // namespace OrvaInstaller
