/*
 * Tests the marking of components that the installer does not carry and would have to download. A
 * reader function supplies the ids of the carried components as one semicolon-separated string,
 * and the tests replace it with lambdas that return a list, return nothing or throw. The results
 * are read from two properties of the units: 'external', and 'selection.disabled.checks', which
 * gains an internet connection check for external components.
 */
#include "installer/operations/checks/mark_external_components_operation.h"

#include <gtest/gtest.h>

#include "installer/framework/operations/operation_handler.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"

namespace OperationsTest {
namespace {

namespace EI = EnterpriseInstaller;

class MarkExternalComponentsTest : public LogCaptureTest {
 protected:
  void Run(OrvaInstaller::MarkExternalComponentsOperation::EmbeddedComponentsReader reader) {
    EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
    OrvaInstaller::MarkExternalComponentsOperation(logic_, std::move(reader)).Execute(handler);
  }
  // Reads a property without raising when it is absent; '(none)' keeps an absent property distinct
  // from an empty one.
  std::wstring Property(const std::wstring& id, const char* name) {
    const auto unit = specification_->Get(id);
    return unit->HasProperty(name) ? unit->GetProperty(name) : L"(none)";
  }

  // The first three units have an msi.feature or exe.files and are therefore candidates for
  // marking. 'installationFiles' has neither and must stay untouched.
  std::shared_ptr<EI::MemorySpecification> specification_ = MakeSpecification({
      {{"id", L"agentCore"}, {"msi.feature", L"Core"}},
      {{"id", L"agentForSql"}, {"msi.feature", L"Sql"}, {"selection.disabled.checks", L"SQL"}},
      {{"id", L"vcRedist2017"}, {"exe.files", L"OrvaRuntimeSetup.exe"}},
      {{"id", L"installationFiles"}, {"settings.cacheDirectory", L""}},
  });
  std::shared_ptr<FakeInstallerLogic> logic_ = std::make_shared<FakeInstallerLogic>(specification_);
};

TEST_F(MarkExternalComponentsTest, MarksEveryInstallableComponentThatIsNotCarried) {
  Run([] { return std::wstring(L"agentCore"); });
  EXPECT_EQ(Property(L"agentCore", "external"), L"0");
  EXPECT_EQ(Property(L"agentCore", "selection.disabled.checks"), L"(none)");
  EXPECT_EQ(Property(L"agentForSql", "external"), L"1");
  // The new check is appended to an existing list with a semicolon, while 'vcRedist2017', which
  // had no list, gets the bare id without a leading separator.
  EXPECT_EQ(Property(L"agentForSql", "selection.disabled.checks"), L"SQL;INTERNET_CONNECTION");
  EXPECT_EQ(Property(L"vcRedist2017", "external"), L"1");
  EXPECT_EQ(Property(L"vcRedist2017", "selection.disabled.checks"), L"INTERNET_CONNECTION");
  EXPECT_EQ(Property(L"installationFiles", "external"), L"(none)");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"External components:", "  - 'agentForSql'.", "  - 'vcRedist2017'."}));

  Run([] { return std::wstring(L"agentCore"); });  // a second run marks nothing more
  EXPECT_EQ(Property(L"agentForSql", "selection.disabled.checks"), L"SQL;INTERNET_CONNECTION");
}

TEST_F(MarkExternalComponentsTest, WithoutTheEntryNothingIsMarked) {
  // An error from the reader is taken to mean that there is no list, so it is not passed on. Units
  // then do not even get an 'external' of "0".
  Run([]() -> std::wstring { throw Common::Error(COMMON_ERROR_LOCATION, 25, L"missing"); });
  EXPECT_EQ(Property(L"agentForSql", "external"), L"(none)");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Skipped. We are either have no components inside (web-installer) or all components "
                            "(full-installer)"}));
}

TEST_F(MarkExternalComponentsTest, AnEmptyEntryMarksNothingAsAMissingOne) {
  Run([] { return std::wstring(); });
  EXPECT_EQ(Property(L"agentCore", "external"), L"(none)");
  EXPECT_EQ(Property(L"agentForSql", "selection.disabled.checks"), L"SQL");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Skipped. We are either have no components inside (web-installer) or all components "
                            "(full-installer)"}));
}

TEST_F(MarkExternalComponentsTest, AnUnknownCarriedComponentFails) {
  // Every item of the list must name a unit. In 'agentCore;' the trailing separator leaves an
  // empty last item, which counts as an unknown component just as 'ghost' does.
  for (const wchar_t* embedded : {L"agentCore;ghost", L"agentCore;"}) {
    try {
      Run([embedded] { return std::wstring(embedded); });
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), 0x624E82u);
    }
  }
}

}  // namespace
}  // namespace OperationsTest
