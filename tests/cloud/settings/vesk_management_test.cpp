#include "cloud/settings/vesk_management_impl.h"

#include <gtest/gtest.h>

#include "cloud/stand_in/cloud_fixture.h"
#include "support/log_capture.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"

namespace {

using CloudTest::ErrorOf;
using OrvaInstaller::Credentials;
using OrvaInstaller::RegistrationMode;

// The other properties stay absent until a test sets them, which the missing-property and filter
// tests rely on.
std::shared_ptr<EnterpriseInstaller::SpecificationUnitImpl> MakeUnit(const std::wstring& id) {
  auto unit = std::make_shared<EnterpriseInstaller::SpecificationUnitImpl>();
  unit->SetProperty("id", id);
  return unit;
}

// Keeps a shared pointer to the unit it adds to the specification, so a property set through unit
// is seen by a management made here, and the reverse. Each Management() call builds a new object
// over the same specification.
struct Settings {
  std::shared_ptr<EnterpriseInstaller::MemorySpecification> specification =
      std::make_shared<EnterpriseInstaller::MemorySpecification>();
  std::shared_ptr<EnterpriseInstaller::SpecificationUnitImpl> unit = MakeUnit(L"registration");
  Settings() { specification->Add(unit); }
  OrvaInstaller::CloudVeskManagementImpl Management(EnhancedSecurity::EnhancedSecurityApiFactory factory = {}) {
    return OrvaInstaller::CloudVeskManagementImpl(specification, std::move(factory));
  }
};

TEST(VeskManagement, ModeTextsAreExact) {
  Settings settings;
  auto management = settings.Management();
  // Matching is exact: a capital letter or a trailing space turns a known text into skip, just as
  // an empty text does.
  const std::pair<std::wstring, RegistrationMode> cases[] = {
      {L"by-credentials", OrvaInstaller::kRegistrationByCredentials},
      {L"by-token", OrvaInstaller::kRegistrationByToken},
      {L"device-flow", OrvaInstaller::kRegistrationDeviceFlow},
      {L"script", OrvaInstaller::kRegistrationScript},
      {L"By-token", OrvaInstaller::kRegistrationSkip},
      {L"by-token ", OrvaInstaller::kRegistrationSkip},
      {L"", OrvaInstaller::kRegistrationSkip},
      {L"skip", OrvaInstaller::kRegistrationSkip},
  };
  for (const auto& [text, mode] : cases) {
    settings.unit->SetProperty("settings.mode", text);
    EXPECT_EQ(mode, management.GetMode()) << Core::ConvertToUtf8(text);
  }
  // The number 7 cast to a mode is written as skip, so the unit still holds a text that can be
  // read back.
  management.SetMode(static_cast<RegistrationMode>(7));
  EXPECT_EQ(L"skip", settings.unit->GetProperty("settings.mode"));
  management.SetMode(OrvaInstaller::kRegistrationDeviceFlow);
  EXPECT_EQ(L"device-flow", settings.unit->GetProperty("settings.mode"));
}

TEST(VeskManagement, SettingsGoToTheUnitAsUtf16) {
  Settings settings;
  auto management = settings.Management();
  // The bytes D0 96 are the UTF-8 form of U+0416, so the unit must hold one wide character and the
  // getter must return the same two bytes.
  management.SetAddress("https://dc.example/\xD0\x96");
  management.SetDcAddress("dc");
  management.SetRegToken("tok");
  management.SetCredentials({L"ann", L"pw"});
  EXPECT_EQ(L"https://dc.example/\u0416", settings.unit->GetProperty("settings.address"));
  EXPECT_EQ("https://dc.example/\xD0\x96", management.GetAddress());
  EXPECT_EQ("dc", management.GetDcAddress());
  EXPECT_EQ("tok", management.GetRegToken());
  EXPECT_EQ(L"pw", management.GetCredentials().password);
  settings.unit->SetProperty("settings.script", L"s.ps1");
  settings.unit->SetProperty("settings.scriptParams", L"-x");
  std::wstring script, parameters;
  management.GetScript(script, parameters);
  EXPECT_EQ(L"s.ps1", script);
  EXPECT_EQ(L"-x", parameters);
  // A property the unit lacks is the unit's error.
  settings.unit = MakeUnit(L"registration");
  Settings bare;
  EXPECT_EQ(0x624E81u, ErrorOf([&] { bare.Management().GetRegToken(); }).GetCode());
}

TEST(VeskManagement, WithoutTheUnitNothingIsReadOrWritten) {
  auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  OrvaInstaller::CloudVeskManagementImpl management(specification, {});
  management.SetAddress("a");
  management.SetMode(OrvaInstaller::kRegistrationByToken);
  EXPECT_EQ("", management.GetAddress());
  EXPECT_EQ(OrvaInstaller::kRegistrationSkip, management.GetMode());
  EXPECT_TRUE(management.GetCredentials().login.empty());
  // Filled beforehand so that an output left untouched can be told from one cleared to empty.
  std::wstring script = L"kept", parameters = L"kept";
  management.GetScript(script, parameters);
  EXPECT_EQ(L"kept", script);
  // Unlike the getters, which fall back to empty text or skip, asking for the console address
  // throws here.
  EXPECT_EQ(0x624E20u, ErrorOf([&] { management.GetBackupConsoleAddress("ca.pem"); }).GetCode());
}

TEST(VeskManagement, ValidationErrorIsKeptAndLoggedEvenWhenEmpty) {
  TestSupport::LogCapture log;
  Settings settings;
  auto management = settings.Management();
  management.SetValidationError(Common::Error(COMMON_ERROR_LOCATION, 0x627569, L"No address."));
  EXPECT_EQ(0x627569u, management.GetValidationError().GetCode());
  // An empty error replaces the stored one, so code 0 comes back, and it still writes a line with
  // nothing between the quotes.
  management.SetValidationError(Common::Error());
  EXPECT_EQ(0u, management.GetValidationError().GetCode());
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_TRUE(lines[0].starts_with("Validation error:\n'") && lines[0].find("No address.") != std::string::npos)
      << lines[0];
  EXPECT_EQ("Validation error:\n''", lines[1]);
  management.SetUnavailableHosts({"h:1 (x)"});
  management.SetUnavailableCriticalHosts({"w:443 (web)"});
  EXPECT_EQ(std::vector<std::string>{"h:1 (x)"}, management.GetUnavailableHosts());
  EXPECT_EQ(std::vector<std::string>{"w:443 (web)"}, management.GetUnavailableCriticalHosts());
}

// Answers on for 1 and off for 0, and throws for a negative number to play a service that fails.
class FixedSecurity : public EnhancedSecurity::EnhancedSecurityApi {
 public:
  explicit FixedSecurity(int answer) : answer_(answer) {}
  bool IsEnhancedSecurityEnabled() override {
    if (answer_ < 0) throw Common::Error(COMMON_ERROR_LOCATION, 0x2470001, L"no service");
    return answer_ == 1;
  }
  EnhancedSecurity::PasswordCheckResult ValidatePassword(const std::wstring&) override { return {}; }
  void SetPassword(const std::wstring&) override {}

 private:
  int answer_;
};

TEST(VeskManagement, EnhancedSecurityFailureReadsAsOffWithOneLine) {
  Settings settings;
  for (const int answer : {1, 0, -1}) {
    TestSupport::LogCapture log;
    auto management = settings.Management([answer] { return std::make_unique<FixedSecurity>(answer); });
    // For -1 the thrown error must not escape: the result is false, and the single log line
    // carries the error's text in place of the mode.
    EXPECT_EQ(answer == 1, management.IsEnhancedSecurityEnabled());
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    if (answer < 0) {
      EXPECT_TRUE(lines[0].starts_with("Failed to get enhanced security mode:\n'") &&
                  lines[0].find("no service") != std::string::npos)
          << lines[0];
    } else {
      EXPECT_EQ(answer == 1 ? "enhanced security: '1'." : "enhanced security: '0'.", lines[0]);
    }
  }
}

TEST(VeskManagement, RegisterableFilterNeedsTheRegistrationProperty) {
  Settings settings;
  auto filter = settings.Management().GetRegisterableComponentsFilter();
  auto registering = MakeUnit(L"agent");
  // An empty value is enough, because the filter accepts a unit for having the property and not
  // for what it holds.
  registering->SetProperty("registration", L"");
  EXPECT_TRUE(filter->Accept(registering));
  EXPECT_FALSE(filter->Accept(MakeUnit(L"other")));
}

class BackupConsoleTest : public CloudTest::HttpsServiceTest {};

TEST_F(BackupConsoleTest, AsksTheDataCentreOfTheLoginAndAddsTheScheme) {
  std::string consoleAddress;
  ORVA_REQUIRE_PEER(StartService([&](const CloudTest::Received& request) {
    if (request.target.starts_with("/api/1/accounts/")) return CloudTest::Reply{200, R"({"server_url":"localhost/"})"};
    return CloudTest::Reply{200, "{\"server_address\":\"" + consoleAddress + "\"}"};
  }));
  Settings settings;
  auto management = settings.Management();
  management.SetAddress(" localhost ");
  management.SetCredentials({L"", L""});
  // An empty login is refused before anything is sent, as the empty request list confirms.
  EXPECT_EQ(0x624E20u, ErrorOf([&] { management.GetBackupConsoleAddress(CaBundle()); }).GetCode());
  EXPECT_TRUE(server_.Requests().empty());

  management.SetCredentials({L"ann", L"pw"});
  for (const auto& [reply, expected] : std::vector<std::pair<std::string, std::wstring>>{
           {"bc.example", L"https://bc.example"},
           {"https://bc.example", L"https://bc.example"},
           {"x-https://bc", L"https://x-https://bc"}}) {
    consoleAddress = reply;
    EXPECT_EQ(expected, management.GetBackupConsoleAddress(CaBundle()));
  }
  // The first two requests belong to the first round: the account lookup carries no authorization
  // header, the console request does.
  const std::vector<CloudTest::Received> requests = server_.Requests();
  EXPECT_EQ("/api/1/accounts/?login=ann", requests.at(0).target);
  EXPECT_EQ(0u, requests.at(0).headers.count("authorization"));
  EXPECT_EQ("/api/1/groups/self/backupconsole", requests.at(1).target);
  EXPECT_EQ(1u, requests.at(1).headers.count("authorization"));
}

}  // namespace
