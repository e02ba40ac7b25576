/*
 * Exercises the functions that turn a specification into lists of install operations, one for
 * prerequisites and one for MSI packages. Most tests describe units as property lists, wrap the
 * resulting specification in a fake logic, call a builder and then compare the operations and the
 * captured log lines. The package test uses the real logic over the sample set instead, since
 * package names have to come from real units. Operations are only built and counted here; none is
 * executed.
 */
#include "installer/operations/builders/installation_operation_builders.h"

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "installer/domain/files/installation_files_by_location.h"
#include "installer/domain/specification/specification_errors.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/progress_callback.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"
#include "msi/install/null_messages_callback.h"
#include "support/machine_fixture.h"
#include "support/sample_set.h"

namespace {

using namespace OperationsTest;
namespace EI = EnterpriseInstaller;

// Builds a unit with every property the prerequisite builder is tested on. Title and command line
// are derived from the id, so L"tool" gives 'tool title' and 'tool.exe /quiet', which lets the
// expected log text be traced back to its unit.
Properties Prerequisite(const wchar_t* id, const wchar_t* state, const wchar_t* handler) {
  return {{"id", id},
          {"selection.state", state},
          {"exe.title", std::wstring(id) + L" title"},
          {"exe.resultHandler", handler},
          {"exe.commandLine", std::wstring(id) + L".exe /quiet"}};
}

class InstallationOperationBuildersTest : public LogCaptureTest {
 protected:
  EI::NullProgressCallback progress_;
};

TEST_F(InstallationOperationBuildersTest, OnePrerequisiteOperationPerSelectedUnitWithACommandLine) {
  // Four units leave two operations: 'unselected' drops out for its state "0", and the third for
  // having no command line although it is selected. 'tool' stays, because an empty result handler
  // is a legal value and not a reason to skip.
  auto specification = MakeSpecification({
      Prerequisite(L"vcRedist", L"1", L"VC_REDIST_INSTALL"),
      Prerequisite(L"unselected", L"0", L"EXE_PREREQUISITES_INSTALL"),
      {{"id", L"selectedWithoutCommandLine"}, {"selection.state", L"1"}},
      Prerequisite(L"tool", L"1", L""),
  });
  const EI::OperationList operations =
      OrvaInstaller::CreateInstallPrerequisiteOperations(std::make_shared<FakeInstallerLogic>(specification), progress_, L"C:\\logs");
  ASSERT_EQ(2u, operations.size());
  for (const auto& operation : operations) EXPECT_EQ("InstallPrerequisiteOperation", operation->GetName());
  // The count is logged before the scheduling lines and covers just the units that pass both
  // conditions, hence '2' and not '4'. The order of the lines follows the order of the units in
  // the specification.
  EXPECT_EQ((std::vector<std::string>{
                "count of prerequisites: '2'.",
                "Scheduling install prerequisite operation:\n  Title: 'vcRedist title'\n  Result handler: "
                "'VC_REDIST_INSTALL'\n  Command line: 'vcRedist.exe /quiet'",
                "Scheduling install prerequisite operation:\n  Title: 'tool title'\n  Result handler: ''\n  Command "
                "line: 'tool.exe /quiet'"}),
            LogLines());
}

TEST_F(InstallationOperationBuildersTest, NoPrerequisiteGivesAnEmptyList) {
  const EI::OperationList operations = OrvaInstaller::CreateInstallPrerequisiteOperations(
      std::make_shared<FakeInstallerLogic>(MakeSpecification({{{"id", L"product"}}})), progress_, L"C:\\logs");
  EXPECT_TRUE(operations.empty());
  EXPECT_EQ(std::vector<std::string>{"count of prerequisites: '0'."}, LogLines());
}

TEST_F(InstallationOperationBuildersTest, PrerequisiteWithoutTitleFails) {
  // The unit is selected and has a command line, so it passes the selection and reaches the point
  // where its title is read. An absent title raises an error, unlike the empty handler next to it,
  // which is accepted.
  auto specification = MakeSpecification(
      {{{"id", L"tool"}, {"selection.state", L"1"}, {"exe.resultHandler", L""}, {"exe.commandLine", L"t.exe"}}});
  try {
    OrvaInstaller::CreateInstallPrerequisiteOperations(std::make_shared<FakeInstallerLogic>(specification), progress_, L"");
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(EI::kPropertyNotFoundCode, error.GetCode());
  }
}

// Over the sample set, whose three packages are named by five units.
TEST_F(InstallationOperationBuildersTest, OnePackageFilePerPackageInTheCacheDirectory) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestMachine machine;
  auto logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  logic->Initialize(
      EI::CreateInstallationFilesByLocation(Common::Utf8ToWString(TestSupport::SamplesFile("")), "", nullptr), nullptr);
  const auto unit = logic->GetSpecification()->Get(L"installationFiles");
  struct Case {
    std::wstring cache, joined;
  };
  // Each pair holds a cache directory and the prefix expected before the file name. A backslash is
  // added only when the directory is not empty and does not already end in a backslash or slash:
  // 'C:\cache\d' gains one, 'C:\cache\d/' keeps its slash, and an empty directory leaves the bare
  // file name.
  for (const Case& c : {Case{L"C:\\cache\\d", L"C:\\cache\\d\\"}, Case{L"C:\\cache\\d\\", L"C:\\cache\\d\\"},
                        Case{L"C:\\cache\\d/", L"C:\\cache\\d/"}, Case{L"", L""}}) {
    unit->SetProperty("settings.cacheDirectory", c.cache);
    std::vector<std::wstring> names, paths;
    for (const auto& file : OrvaInstaller::ListMsiPackageFiles(*logic)) {
      names.push_back(file.name);
      paths.push_back(file.path);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"AgentCore.msi", L"AgentForWindows.msi", L"TrayMonitor.msi"}), names);
    EXPECT_EQ((std::vector<std::wstring>{c.joined + L"AgentCore.msi", c.joined + L"AgentForWindows.msi",
                                         c.joined + L"TrayMonitor.msi"}),
              paths);
  }
  // The last case above left the cache directory empty, and the operations are built in that
  // state: the property has to be present, but it may be empty.
  const EI::OperationList operations = OrvaInstaller::CreateInstallMsiOperations(
      logic, progress_, std::make_shared<EI::Msi::NullMessagesCallback>(), std::make_shared<EI::Msi::NullCancelHandler>(),
      L"C:\\logs");
  ASSERT_EQ(3u, operations.size());
  EXPECT_EQ("InstallMsiOperation", operations.front()->GetName());
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(InstallationOperationBuildersTest, MsiOperationsNeedTheCacheDirectory) {
  // The two specifications fail at successive steps of the same lookup. Without the
  // installationFiles unit the unit itself is not found; with the unit but no
  // settings.cacheDirectory the property is not found, so the codes tell the two apart.
  const auto noUnit = MakeSpecification({{{"id", L"product"}}});
  const auto noProperty = MakeSpecification({{{"id", L"installationFiles"}}});
  for (const auto& [specification, code] :
       {std::pair{noUnit, EI::kUnitNotFoundCode}, std::pair{noProperty, EI::kPropertyNotFoundCode}}) {
    try {
      OrvaInstaller::CreateInstallMsiOperations(std::make_shared<FakeInstallerLogic>(specification), progress_, nullptr, nullptr,
                                                L"");
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(code, error.GetCode());
    }
  }
}

}  // namespace
