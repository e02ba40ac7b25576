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
    return ESXServerSettingsImpl(required, specification, expert_, [this](const auto& h, const auto& u, const auto& p) {
      calls_.push_back({h, u, p});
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
