/*
 * Runs the operations that fill in settings a specification leaves open, and checks the properties
 * and log lines they leave. Each test builds in-memory units with MakeSpecification, hands them to
 * a FakeInstallerLogic and executes one operation. The results are read back through the same spec
 * pointer, so an operation has to write into the specification it was given. LogLines keeps
 * collecting for the whole test, so loops compare only the last line, while single runs can
 * compare the full list.
 */
#include "installer/operations/resolution/resolve_settings_operations.h"

#include <gtest/gtest.h>

#include "core/i18n/localized_catalog.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/specification/specification_errors.h"
#include "installer/operations/resolution/server_address.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"

namespace {

using namespace OperationsTest;

class ResolveSettingsOperationsTest : public LogCaptureTest {};

TEST_F(ResolveSettingsOperationsTest, EmptyProductLanguageBecomesTheUiLanguage) {
  // The UI language depends on the machine running the test, so the expected value of the empty
  // case is computed. The second case shows that a given language is kept.
  for (const auto& [given, expected] :
       {std::pair<std::wstring, std::wstring>{L"", Common::Utf8ToWString(Common::GetUILanguage())}, {L"ru", L"ru"}}) {
    auto spec = MakeSpecification({{{"id", L"product"}, {"settings.language", given}}});
    OrvaInstaller::ResolveProductLanguageOperation operation(std::make_shared<FakeInstallerLogic>(spec));
    ExecuteOperation(operation);
    EXPECT_EQ(expected, spec->Get(L"product")->GetProperty("settings.language"));
  }
  // This line belongs to the second case, whose language is fixed; the line of the first case
  // would vary with the UI language.
  EXPECT_EQ("resolved product language: 'ru'.", LogLines().back());
}

TEST_F(ResolveSettingsOperationsTest, ProductLanguageNeedsTheProductUnit) {
  OrvaInstaller::ResolveProductLanguageOperation operation(std::make_shared<FakeInstallerLogic>(MakeSpecification({})));
  // A missing product unit is an error here, unlike a missing registration unit, which is merely
  // skipped.
  EXPECT_EQ(EnterpriseInstaller::kUnitNotFoundCode, ExecuteForCode(operation));
}

// One row of the mode table. The address starts as "unchanged", so expecting that value means the
// operation must not touch it; injected is the address handed to the operation's constructor.
struct RegistrationCase {
  const char* name;
  std::wstring mode, login, token, script;
  bool transform;
  std::string injected;
  std::wstring expectedMode, expectedAddress;
};

TEST_F(ResolveSettingsOperationsTest, RegistrationMode) {
  const std::wstring fallback = Common::Utf8ToWString(OrvaInstaller::GetDefaultRegistrationAddress());
  // The rows fix the precedence: a given mode, then login, then token, then script, which counts
  // in a transform alone. The token row also carries a script and is a transform, so it proves
  // that the token wins there. When none of these applies, the mode is by-token in a transform and
  // device-flow otherwise, and the address is replaced by the injected one, or by the default if
  // that is empty.
  const RegistrationCase cases[] = {
      {"explicit mode kept", L"by-token", L"user", L"", L"", false, "", L"by-token", L"unchanged"},
      {"login wins over token", L"", L"user", L"tok", L"", false, "", L"by-credentials", L"unchanged"},
      {"token", L"", L"", L"tok", L"s.cmd", true, "", L"by-token", L"unchanged"},
      {"script in a transform", L"", L"", L"", L"s.cmd", true, "", L"script", L"unchanged"},
      {"script ignored on the machine", L"", L"", L"", L"s.cmd", false, "https://inj.example", L"device-flow",
       L"https://inj.example"},
      {"device flow, default address", L"", L"", L"", L"", false, "", L"device-flow", fallback},
      {"transform falls back to a token", L"", L"", L"", L"", true, "https://inj.example", L"by-token",
       L"https://inj.example"},
  };
  for (const RegistrationCase& c : cases) {
    auto spec = MakeSpecification({{{"id", L"registration"},
                                    {"settings.mode", c.mode},
                                    {"settings.login", c.login},
                                    {"settings.regToken", c.token},
                                    {"settings.script", c.script},
                                    {"settings.dcAddress", L"unchanged"}}});
    auto logic = std::make_shared<FakeInstallerLogic>(spec);
    // Switched before the operation is built, so it meets the transform services from the start.
    if (c.transform) logic->SwitchToMstServices();
    OrvaInstaller::ResolveRegistrationOperation operation(logic, c.injected);
    ExecuteOperation(operation);
    const auto unit = spec->Get(L"registration");
    EXPECT_EQ(c.expectedMode, unit->GetProperty("settings.mode")) << c.name;
    EXPECT_EQ(c.expectedAddress, unit->GetProperty("settings.dcAddress")) << c.name;
    // The mode has to be the last thing logged, also in rows where the address is replaced.
    EXPECT_EQ("mode: '" + Common::WideToUtf8String(c.expectedMode) + "'.", LogLines().back()) << c.name;
  }
}

TEST_F(ResolveSettingsOperationsTest, RegistrationWithoutUnitIsSkipped) {
  OrvaInstaller::ResolveRegistrationOperation operation(std::make_shared<FakeInstallerLogic>(MakeSpecification({})), "");
  ExecuteOperation(operation);
  // Comparing the whole list shows that nothing is logged besides the skip.
  EXPECT_EQ(std::vector<std::string>{"Skipped."}, LogLines());
}

TEST_F(ResolveSettingsOperationsTest, ServiceAccountWithALoginBecomesCustom) {
  // Four situations in one run: a login with a system account turns custom, an empty login changes
  // nothing, an account that is already custom stays, and a unit with neither property is passed
  // over without an error.
  auto spec = MakeSpecification({
      {{"id", L"agentForSql"}, {"settings.serviceUser.account", L"system"}, {"settings.serviceUser.login", L"dom\\u"}},
      {{"id", L"agentCore"}, {"settings.serviceUser.account", L"system"}, {"settings.serviceUser.login", L""}},
      {{"id", L"trayMonitor"}, {"settings.serviceUser.account", L"custom"}, {"settings.serviceUser.login", L"u"}},
      {{"id", L"product"}},
  });
  OrvaInstaller::ResolveServiceAccountOperation operation(std::make_shared<FakeInstallerLogic>(spec));
  ExecuteOperation(operation);
  EXPECT_EQ(L"custom", spec->Get(L"agentForSql")->GetProperty("settings.serviceUser.account"));
  EXPECT_EQ(L"system", spec->Get(L"agentCore")->GetProperty("settings.serviceUser.account"));
  EXPECT_EQ(L"custom", spec->Get(L"trayMonitor")->GetProperty("settings.serviceUser.account"));
  // Only the unit that really changed is logged; trayMonitor was custom before and gets no line.
  EXPECT_EQ(std::vector<std::string>{"Specify custom account for 'agentForSql'."}, LogLines());
}

TEST_F(ResolveSettingsOperationsTest, ServiceAccountWithoutLoginPropertyFails) {
  // The login property is absent here, not empty. Once a unit has the account property, a missing
  // login is an error, whereas an empty one means no custom account.
  auto spec = MakeSpecification({{{"id", L"agentForSql"}, {"settings.serviceUser.account", L"system"}}});
  OrvaInstaller::ResolveServiceAccountOperation operation(std::make_shared<FakeInstallerLogic>(spec));
  EXPECT_EQ(EnterpriseInstaller::kPropertyNotFoundCode, ExecuteForCode(operation));
}

}  // namespace
