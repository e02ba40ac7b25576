/*
 * Runs the operation that carries command line options over into the specification, and reads the
 * resulting properties back. A fake command line supplies the known options, the given ones and a
 * specification with two units whose properties start as "default". An option's key names its
 * target as unit, dot, property: in "installationFiles.settings.attemptsNumber" the unit ends at
 * the first dot and the property is "settings.attemptsNumber". The options are handled in turn, so
 * what was set before a failing one stays set.
 */
#include "installer/framework/command_line/apply_cmd_operation.h"

#include <gtest/gtest.h>

#include "installer/domain/specification/specification_unit_impl.h"
#include "support/fake_cmd_logic.h"
#include "support/operation_error.h"

namespace {

using OrvaInstaller::ApplyCmdOperation;
using OrvaInstaller::CmdOption;

// A command line over a specification of the test's units.
class FakeCmdLogic : public TestSupport::FakeCmdLogic {
 public:
  // Declares each property by giving it the value "default". The operation accepts only declared
  // properties, and the same value later tells the tests that a property was left alone. The id is
  // set before the unit is added, since the specification finds units by it.
  void AddUnit(const std::wstring& id, const std::vector<std::string>& properties) {
    auto unit = std::make_shared<EnterpriseInstaller::SpecificationUnitImpl>();
    unit->SetProperty("id", id);
    for (const std::string& property : properties) unit->SetProperty(property, L"default");
    GetSpecification()->Add(unit);
  }
  std::wstring Property(const std::wstring& id, const std::string& property) {
    return GetSpecification()->Get(id)->GetProperty(property);
  }
};

class ApplyCmdOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The property names of this unit contain a dot themselves, while the next unit is called
    // "settings". A key split at the wrong dot would therefore miss its target or reach the other
    // unit.
    logic_->AddUnit(L"installationFiles", {"settings.skipFileTrustVerification", "settings.attemptsNumber"});
    logic_->AddUnit(L"settings", {"cacheDirectory"});
  }

  // The error the operation ended with (empty for none).
  Common::Error Apply() {
    // Each call builds a new operation over the same logic, so a test may change the options
    // between calls while the specification keeps its values.
    ApplyCmdOperation operation(logic_);
    return TestSupport::ExecuteForError(operation);
  }

  std::shared_ptr<FakeCmdLogic> logic_ = std::make_shared<FakeCmdLogic>();
};

TEST_F(ApplyCmdOperationTest, GivenOptionsSetTheirPropertiesAndSwitchesSetOne) {
  // The second field tells whether the option takes a value. A switch such as
  // skip-file-trust-verification has none, and its property becomes "1". The last two options
  // share one key; the later one wins, so "C:\first" is overwritten.
  logic_->options = {{"skip-file-trust-verification", false, "installationFiles.settings.skipFileTrustVerification"},
                     {"attempts", true, "installationFiles.settings.attemptsNumber"},
                     {"cache-directory", true, "settings.cacheDirectory"},
                     {"cache-again", true, "settings.cacheDirectory"}};
  logic_->given = {{"skip-file-trust-verification", L""},
                   {"attempts", L"7"},
                   {"cache-directory", L"C:\\first"},
                   {"cache-again", L"C:\\Кэш"}};

  EXPECT_TRUE(Apply().IsEmpty());

  EXPECT_EQ(logic_->Property(L"installationFiles", "settings.skipFileTrustVerification"), L"1");
  EXPECT_EQ(logic_->Property(L"installationFiles", "settings.attemptsNumber"), L"7");
  EXPECT_EQ(logic_->Property(L"settings", "cacheDirectory"), L"C:\\Кэш");
}

TEST_F(ApplyCmdOperationTest, OptionsWithoutKeyOrNotGivenChangeNothing) {
  // Three ways to change nothing: "quiet" is given but has no key, "attempts" has a key but is not
  // given, and "report-file" has a key that names no unit. That last key raises no error, because
  // the option is not given.
  logic_->options = {{"quiet", false, ""}, {"attempts", true, "installationFiles.settings.attemptsNumber"},
                     {"report-file", true, "no.such"}};
  logic_->given = {{"quiet", L""}};

  EXPECT_TRUE(Apply().IsEmpty());

  EXPECT_EQ(logic_->Property(L"installationFiles", "settings.attemptsNumber"), L"default");
}

// The key must name a unit and a property that the specification declares.
TEST_F(ApplyCmdOperationTest, AKeyThatNamesNoDeclaredPropertyStopsTheOperation) {
  // In turn: a known unit without that property, an unknown unit, a key with no dot, and a key
  // whose property part is empty.
  for (const std::string key : {"settings.undeclared", "nounit.cacheDirectory", "settings", "settings."}) {
    logic_->options = {{"attempts", true, "installationFiles.settings.attemptsNumber"},
                       {"bad", false, key},
                       {"cache-directory", true, "settings.cacheDirectory"}};
    // The bad option stands between two good ones. The first is applied and remains, the third is
    // not reached: the operation stops at the error and does not undo earlier settings.
    logic_->given = {{"attempts", L"3"}, {"bad", L""}, {"cache-directory", L"C:\\cache"}};

    const Common::Error error = Apply();

    EXPECT_EQ(error.GetCode(), 0x624E92u) << key;
    EXPECT_EQ(error.GetText(),
              L"Settings that have ID '" + std::wstring(key.begin(), key.end()) + L"' are not found in the repository.");
    EXPECT_EQ(logic_->Property(L"installationFiles", "settings.attemptsNumber"), L"3");
    EXPECT_EQ(logic_->Property(L"settings", "cacheDirectory"), L"default") << key;
  }
}

TEST_F(ApplyCmdOperationTest, AMissingValueEndsTheOperationWithTheProcessorsError) {
  logic_->options = {{"cache-directory", true, "settings.cacheDirectory"}};
  // The option is known, but asking for its value raises the processor's error. It passes through
  // under its own code, and the property is not touched.
  logic_->withoutValue = {"cache-directory"};

  EXPECT_EQ(Apply().GetCode(), 0x627553u);
  EXPECT_EQ(logic_->Property(L"settings", "cacheDirectory"), L"default");
}

}  // namespace
