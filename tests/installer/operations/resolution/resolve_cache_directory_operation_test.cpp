/*
 * Checks that the operation replaces the configured cache directory with a new, uniquely named
 * folder below it, and that a missing unit or property is an error. The operation reads and
 * rewrites the same setting in the specification held by the logic. The folder belongs to the
 * logic, not to the operation: it must outlive the operation and vanish with the logic.
 */
#include "installer/operations/resolution/resolve_cache_directory_operation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/strings/text_conversion.h"
#include "installer/domain/specification/specification_errors.h"
#include "installer/operations/operations_test_support.h"
#include "installer/operations/logic_test_support.h"
#include "support/machine_fixture.h"

namespace {

using namespace OperationsTest;

class ResolveCacheDirectoryOperationTest : public LogCaptureTest {
 protected:
  TestMachine machine_;
};

TEST_F(ResolveCacheDirectoryOperationTest, MakesANewFolderBelowTheBaseThatLivesWithTheLogic) {
  const std::wstring base = L"C:\\cache\\base";
  auto specification = MakeSpecification({{{"id", L"installationFiles"}, {"settings.cacheDirectory", base}}});
  auto logic = std::make_shared<FakeInstallerLogic>(specification);
  {
    // The block destroys the operation, and any hold it has on the logic, before the folder is
    // checked. The folder therefore survives the operation, and the reset further down drops the
    // last owner.
    OrvaInstaller::ResolveCacheDirectoryOperation operation(logic);
    EXPECT_EQ("ResolveCacheDirectoryOperation", operation.GetName());
    ExecuteOperation(operation);
  }

  const std::wstring path = specification->Get(L"installationFiles")->GetProperty("settings.cacheDirectory");
  ASSERT_TRUE(path.starts_with(base + L"\\")) << Common::WideToUtf8String(path);
  EXPECT_EQ(L'\\', path.back());
  // The path is the base, a backslash, the name and a closing backslash, so the name is the total
  // length less the base and two characters.
  const std::wstring name = path.substr(base.size() + 1, path.size() - base.size() - 2);
  EXPECT_GE(name.size(), 32u);  // a GUID
  // Drive C: of the test machine is the drive_c folder below its root, which lets the result be
  // checked with ordinary file functions.
  const auto folder =
      std::filesystem::path(machine_.Root()) / "drive_c" / "cache" / "base" / Common::WideToUtf8String(name);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::vector<std::string>{"cache directory: '" + Common::WideToUtf8String(path) + "'."}, LogLines());

  // The specification still holds the path after this, but the folder it names is gone.
  logic.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(ResolveCacheDirectoryOperationTest, MissingUnitOrPropertyFails) {
  const std::initializer_list<Properties> withoutUnit = {{{"id", L"product"}}};
  // The two causes have different codes: no installationFiles unit at all, and a unit without
  // settings.cacheDirectory.
  for (const auto& [units, code] :
       {std::pair{MakeSpecification(withoutUnit), EnterpriseInstaller::kUnitNotFoundCode},
        std::pair{MakeSpecification({{{"id", L"installationFiles"}}}), EnterpriseInstaller::kPropertyNotFoundCode}}) {
    OrvaInstaller::ResolveCacheDirectoryOperation operation(std::make_shared<FakeInstallerLogic>(units));
    EXPECT_EQ(code, ExecuteForCode(operation));
  }
}

}  // namespace
