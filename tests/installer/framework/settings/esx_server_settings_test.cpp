// The ESX agent's host and credentials, and the step that checks them.

#include "installer/framework/settings/esx_server_settings_impl.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/strings/text_conversion.h"
#include "installer/framework/services_test_support.h"

namespace OrvaInstaller {
namespace {

using ServicesTest::CodeOf;
using ServicesTest::MakeSpecification;

class FixedActionExpert : public EnterpriseInstaller::ComponentExpert {
 public:
  std::uint32_t GetInstalledState(const EnterpriseInstaller::SpecificationUnitPtr&) override { return 0; }
  std::uint32_t GetAction(const EnterpriseInstaller::SpecificationUnitPtr& unit) override {
    asked.push_back(unit->GetProperty("id"));
    return action;
  }
  std::uint32_t GetResultingState(const EnterpriseInstaller::SpecificationUnitPtr&) override { return 0; }

  std::uint32_t action = EnterpriseInstaller::kActionInstall;
  std::vector<std::wstring> asked;
};

class NullHandler : public EnterpriseInstaller::OperationHandler {
 public:
  void SetStatusText(const wchar_t*) override {}
  void* GetUserData() override { return nullptr; }
  void* GetOwner() override { return nullptr; }
  bool IsSynchronous() override { return true; }
};

struct CheckCall {
  std::wstring host, user, password;
  VirtualWareRaw::ConnectionTrust trust;
};

class ESXServerSettingsTest : public ::testing::Test {
 protected:
  EnterpriseInstaller::SpecificationPtr EsxUnit(const std::wstring& host, const std::wstring& user,
                                                const std::wstring& password) {
    return MakeSpecification({{{"id", L"agentForEsx"},
                               {"settings.esxServer.host", host},
                               {"settings.esxServer.user", user},
                               {"settings.esxServer.password", password}}});
  }

  ESXServerSettingsImpl Make(const EnterpriseInstaller::SpecificationPtr& specification, bool required = true) {
    return ESXServerSettingsImpl(required, specification, expert_,
                                 [this](const auto& h, const auto& u, const auto& p, const auto& trust) {
                                   calls_.push_back({h, u, p, trust});
                                   return answer_;
                                 });
  }

  std::shared_ptr<FixedActionExpert> expert_ = std::make_shared<FixedActionExpert>();
  std::vector<CheckCall> calls_;
  Common::Error answer_;
};

TEST_F(ESXServerSettingsTest, NeededOnlyWhenTheAgentIsToBeInstalled) {
  auto settings = Make(EsxUnit(L"", L"", L""));
  for (auto [action, needed] : {std::pair{EnterpriseInstaller::kActionInstall, true},
                                {EnterpriseInstaller::kActionKeep, false},
                                {EnterpriseInstaller::kActionUpgrade, false},
                                {EnterpriseInstaller::kActionRemove, false},
                                {0u, false}}) {
    expert_->action = action;
    EXPECT_EQ(settings.IsNeeded(), needed) << action;
  }
  EXPECT_EQ(expert_->asked.front(), L"agentForEsx");
}

TEST_F(ESXServerSettingsTest, CompleteNeedsAllThreeUnlessNotRequiredAndNoHost) {
  struct Case {
    bool required;
    const wchar_t* host;
    const wchar_t* user;
    const wchar_t* password;
    bool complete;
  };
  for (const Case& c : {Case{true, L"vc", L"root", L"pw", true}, Case{true, L"vc", L"root", L"", false},
                        Case{true, L"vc", L"", L"pw", false}, Case{true, L"", L"root", L"pw", false},
                        Case{true, L"", L"", L"", false}, Case{false, L"", L"", L"", true},
                        Case{false, L"", L"root", L"", true}, Case{false, L"vc", L"root", L"", false}}) {
    auto settings = Make(EsxUnit(c.host, c.user, c.password), c.required);
    EXPECT_EQ(settings.IsComplete(), c.complete)
        << c.required << " '" << Common::WideToUtf8String(c.host) << "' '" << Common::WideToUtf8String(c.user) << "'";
  }
}

TEST_F(ESXServerSettingsTest, SetServerWritesTheUnit) {
  auto specification = EsxUnit(L"", L"", L"");
  auto settings = Make(specification);
  settings.SetServer(L"vcenter.example", L"administrator@vsphere.local", L"s3cret");
  EXPECT_EQ(settings.GetHost(), L"vcenter.example");
  EXPECT_EQ(settings.GetUser(), L"administrator@vsphere.local");
  EXPECT_EQ(specification->Get(L"agentForEsx")->GetProperty("settings.esxServer.password"), L"s3cret");
  EXPECT_TRUE(settings.IsComplete());
}

TEST_F(ESXServerSettingsTest, WithoutTheUnitEverythingIsEmpty) {
  auto specification = MakeSpecification({{{"id", L"agentCore"}}});
  auto settings = Make(specification);
  settings.SetServer(L"vc", L"root", L"pw");
  EXPECT_EQ(settings.GetHost(), L"");
  EXPECT_EQ(settings.GetPassword(), L"");
  EXPECT_FALSE(settings.IsNeeded());
  EXPECT_TRUE(expert_->asked.empty());
  EXPECT_FALSE(settings.IsComplete());
  EXPECT_TRUE(Make(specification, false).IsComplete());
  EXPECT_EQ(specification->Find(L"agentForEsx"), nullptr);
}

TEST_F(ESXServerSettingsTest, MissingKeyRaises) {
  auto settings = Make(MakeSpecification({{{"id", L"agentForEsx"}, {"settings.esxServer.host", L"vc"}}}));
  EXPECT_EQ(CodeOf([&] { settings.GetUser(); }), 0x624E81u);
}

TEST_F(ESXServerSettingsTest, CheckOperationConnectsWithTheGivenCredentials) {
  auto settings = Make(EsxUnit(L"stored", L"stored", L"stored"));
  auto operation = settings.CreateCheckOperation(L"vc.example", L"root", L"pw");
  EXPECT_EQ(operation->GetName(), "CheckESXServerCredentialsOperation");
  EXPECT_TRUE(calls_.empty());

  NullHandler handler;
  operation->Execute(handler);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].host, L"vc.example");
  EXPECT_EQ(calls_[0].user, L"root");
  EXPECT_EQ(calls_[0].password, L"pw");
}

// The host's certificate is trusted by the unit's pinned thumbprint, else not
// checked once "skip-https-cert-verification" was applied, else checked
// against the machine's stores; what counts is what holds when the check is
// made.
TEST_F(ESXServerSettingsTest, CheckOperationTrustsTheHostAsTheSettingsSay) {
  constexpr wchar_t kPin[] = L"0A:1B:2C";
  const struct {
    const char* name;
    const wchar_t* thumbprint;  // null: the unit has no such key
    const wchar_t* skip;        // null: the unit "installationFiles" has no such key
    std::string pinned;
    bool skipped;
  } cases[] = {
      {"neither", nullptr, L"0", "", false},
      {"no installation files unit", nullptr, nullptr, "", false},
      {"the option applied", nullptr, L"1", "", true},
      {"an empty thumbprint", L"", L"1", "", true},
      {"a pinned thumbprint", kPin, L"0", "0A:1B:2C", false},
      {"a pinned thumbprint and the option", kPin, L"1", "0A:1B:2C", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::Properties esx{{"id", L"agentForEsx"},
                                {"settings.esxServer.host", L"vc"},
                                {"settings.esxServer.user", L"root"},
                                {"settings.esxServer.password", L"pw"}};
    if (c.thumbprint) esx.push_back({"settings.esxServer.thumbprint", c.thumbprint});
    auto specification = MakeSpecification({esx});
    if (c.skip) {
      specification->Add(
          TestSupport::MakeUnit({{"id", L"installationFiles"}, {"settings.skipHttpsCertVerification", c.skip}}));
    }
    auto settings = Make(specification);
    calls_.clear();
    NullHandler handler;
    settings.CreateCheckOperation(L"vc", L"root", L"pw")->Execute(handler);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].trust.pinnedFingerprint, c.pinned);
    EXPECT_EQ(calls_[0].trust.skipVerification, c.skipped);
  }
}

TEST_F(ESXServerSettingsTest, TheTrustIsReadWhenTheCheckIsMade) {
  auto specification = MakeSpecification({{{"id", L"agentForEsx"}},
                                           {{"id", L"installationFiles"}, {"settings.skipHttpsCertVerification", L"0"}}});
  auto settings = Make(specification);
  specification->Get(L"installationFiles")->SetProperty("settings.skipHttpsCertVerification", L"1");
  specification->Get(L"agentForEsx")->SetProperty("settings.esxServer.thumbprint", L"AA:BB");
  NullHandler handler;
  settings.CreateCheckOperation(L"vc", L"root", L"pw")->Execute(handler);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].trust.pinnedFingerprint, "AA:BB");
  EXPECT_TRUE(calls_[0].trust.skipVerification);
}

TEST_F(ESXServerSettingsTest, CheckOperationRaisesTheConnectionErrorUnchanged) {
  auto settings = Make(EsxUnit(L"", L"", L""));
  answer_ = Common::Error(COMMON_ERROR_LOCATION, 0x01234567, L"Cannot complete login due to an incorrect user name");
  auto operation = settings.CreateCheckOperation(L"vc", L"root", L"bad");
  NullHandler handler;
  try {
    operation->Execute(handler);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x01234567u);
    EXPECT_EQ(error.GetText(), L"Cannot complete login due to an incorrect user name");
  }
  operation->Cancel();
}

}  // namespace
}  // namespace OrvaInstaller
