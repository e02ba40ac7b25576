// The service accounts of the components, read and changed in their units.

#include "installer/framework/accounts/account_management.h"

#include <gtest/gtest.h>

#include "installer/framework/services_test_support.h"

namespace OrvaInstaller {
namespace {

using ServicesTest::CodeOf;
using ServicesTest::MakeSpecification;

// The code raised when a unit is asked for a property it does not have.
constexpr std::uint32_t kPropertyNotFound = 0x624E81;

// Three units that differ in what they hold: agentCore has no account kind and so gets no account,
// agentForSql has the kind, login, password and administrator preference, and agentForExchange has
// the kind alone. Tests pick a unit by what it lacks.
EnterpriseInstaller::SpecificationPtr TwoComponents() {
  return MakeSpecification({
      {{"id", L"agentCore"}},
      {{"id", L"agentForSql"},
       {"settings.serviceUser.account", L"system"},
       {"settings.serviceUser.login", L""},
       {"settings.serviceUser.password", L""},
       {"settings.serviceUser.administratorIsPrefered", L"1"}},
      {{"id", L"agentForExchange"}, {"settings.serviceUser.account", L"new"}},
  });
}

// Counts notifications and reads the credentials back from inside the callback, so a test can see
// what state the account was in at that moment. It refers to the account without owning it, so the
// account has to outlive it.
class Listener : public SettingsChangeListener {
 public:
  explicit Listener(const Account& account) : account_(account) {}
  void OnSettingsChanged() override {
    ++calls;
    // The change is complete when listeners hear of it.
    seen = account_.GetCredentials();
  }
  int calls = 0;
  Credentials seen;

 private:
  const Account& account_;
};

TEST(AccountManagement, OffersAnAccountPerUnitWithAnAccountKind) {
  AccountManagement management(TwoComponents());
  EXPECT_TRUE(management.GetAccountFor(L"agentForSql")->IsSystemAccount());
  EXPECT_TRUE(management.GetAccountFor(L"agentForExchange")->IsNewAccount());
  // Asking twice gives the same account, so listeners added through one result also hear changes
  // made through another.
  EXPECT_EQ(management.GetAccountFor(L"agentForSql"), management.GetAccountFor(L"agentForSql"));
  // One id has a unit but no account kind, one differs from a real id only in case, and one does
  // not exist. All three end in the same error, so ids are matched exactly.
  for (const wchar_t* id : {L"agentCore", L"AgentForSql", L"missing"}) {
    EXPECT_EQ(CodeOf([&] { management.GetAccountFor(id); }), kNoAccountForComponentCode) << id;
  }
}

TEST(AccountManagement, MissingAccountNamesTheComponent) {
  AccountManagement management(MakeSpecification({{{"id", L"agentCore"}}}));
  try {
    management.GetAccountFor(L"agentCore");
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetText(), L"There is no account for component 'agentCore' in the configuration.");
  }
}

// A specification that hands out a unit without "id" (a real one refuses it).
struct SpecificationWithBareUnit : EnterpriseInstaller::MemorySpecification {
  // Ignores the filter and returns a unit that has an account kind, so the lack of an "id" is the
  // only thing that can fail.
  std::vector<EnterpriseInstaller::SpecificationUnitPtr> GetUnits(EnterpriseInstaller::UnitFilterPtr) const override {
    return {ServicesTest::MakeUnit({{"settings.serviceUser.account", L"new"}})};
  }
};

TEST(AccountManagement, UnitWithoutIdFailsTheConstruction) {
  // The lambda does nothing but construct the object, which shows that ids are read in the
  // constructor and not at the first GetAccountFor.
  EXPECT_EQ(CodeOf([] { AccountManagement management(std::make_shared<SpecificationWithBareUnit>()); }),
            kPropertyNotFound);
}

TEST(Account, PasswordRequiredOnlyForOne) {
  struct Case {
    const char* name;
    ServicesTest::Properties extra;
    bool required;
  };
  // The value must be exactly "1". A missing property, an empty one and "1 " with a trailing blank
  // all mean that no password is required, and none of them is an error.
  for (const Case& c : {Case{"missing", {}, false}, Case{"empty", {{"settings.serviceUser.passwordRequired", L""}}, false},
                        Case{"zero", {{"settings.serviceUser.passwordRequired", L"0"}}, false},
                        Case{"one", {{"settings.serviceUser.passwordRequired", L"1"}}, true},
                        Case{"spaced", {{"settings.serviceUser.passwordRequired", L"1 "}}, false}}) {
    ServicesTest::Properties unit{{"id", L"c"}, {"settings.serviceUser.account", L"system"}};
    // The case's property is appended to a unit that is otherwise complete, so it alone decides
    // the result.
    unit.insert(unit.end(), c.extra.begin(), c.extra.end());
    auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
    specification->Add(ServicesTest::MakeUnit(unit));
    EXPECT_EQ(AccountManagement(specification).GetAccountFor(L"c")->IsPasswordRequired(), c.required) << c.name;
  }
}

TEST(Account, GettersOfMissingPropertiesRaise) {
  AccountManagement management(TwoComponents());
  auto account = management.GetAccountFor(L"agentForExchange");
  // This unit has neither the preference nor a login or password, and these getters raise an error
  // for that, while IsPasswordRequired answers false when its property is missing.
  EXPECT_EQ(CodeOf([&] { account->IsAdministratorPreferred(); }), kPropertyNotFound);
  EXPECT_EQ(CodeOf([&] { account->GetCredentials(); }), kPropertyNotFound);
  EXPECT_TRUE(management.GetAccountFor(L"agentForSql")->IsAdministratorPreferred());
}

TEST(Account, KindsAreComparedExactly) {
  auto specification = MakeSpecification({{{"id", L"c"}, {"settings.serviceUser.account", L"System"}}});
  // "System" with a capital letter is neither the system nor the new kind. The AccountManagement
  // is a temporary that ends with this line, so the account must stay usable without it.
  auto account = AccountManagement(specification).GetAccountFor(L"c");
  EXPECT_FALSE(account->IsSystemAccount());
  EXPECT_FALSE(account->IsNewAccount());
}

TEST(Account, CustomAccountWritesTheUnitAndNotifiesOnceAfterTheThreeWrites) {
  auto specification = TwoComponents();
  AccountManagement management(specification);
  // This unit starts without login and password, so setting a custom account has to add those
  // properties, not just overwrite them.
  auto account = management.GetAccountFor(L"agentForExchange");
  Listener listener(*account);
  account->AddListener(&listener);

  account->SetCustomAccount({L"DOMAIN\\svc", L"p@ss"});

  // Kind, login and password are written, but the listener is called once. The credentials it saw
  // are already the new ones, so the call came after the writes.
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.seen.login, L"DOMAIN\\svc");
  EXPECT_EQ(listener.seen.password, L"p@ss");
  EXPECT_FALSE(account->IsSystemAccount());
  EXPECT_FALSE(account->IsNewAccount());
  // The unit is fetched again from the specification, which shows that the change reached the
  // shared configuration and not just the account object.
  auto unit = specification->Get(L"agentForExchange");
  EXPECT_EQ(unit->GetProperty("settings.serviceUser.account"), L"custom");
  EXPECT_EQ(unit->GetProperty("settings.serviceUser.login"), L"DOMAIN\\svc");
}

TEST(Account, KindChangesNotifyEveryListenerUntilRemoved) {
  auto specification = TwoComponents();
  auto account = AccountManagement(specification).GetAccountFor(L"agentForSql");
  Listener first(*account), second(*account);
  account->AddListener(&first);
  account->AddListener(&second);

  account->SetNewAccount();
  EXPECT_TRUE(account->IsNewAccount());
  // The second listener leaves between the two changes, so it hears only the first: two calls for
  // one listener, one for the other.
  account->RemoveListener(&second);
  account->SetSystemAccount();

  EXPECT_TRUE(account->IsSystemAccount());
  EXPECT_EQ(specification->Get(L"agentForSql")->GetProperty("settings.serviceUser.account"), L"system");
  EXPECT_EQ(first.calls, 2);
  EXPECT_EQ(second.calls, 1);
}

}  // namespace
}  // namespace OrvaInstaller
