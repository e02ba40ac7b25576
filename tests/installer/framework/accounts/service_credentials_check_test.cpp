// The check of a custom service account against the accounts of the machine.

#include "installer/framework/accounts/service_credentials_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "platform/machine/machine_profile.h"
#include "platform/security/accounts.h"
#include "support/machine_fixture.h"

namespace OrvaInstaller {
namespace {

namespace Win32 = Platform::Win32;

// The fixture gives this one password to svc-admin, svc-user and Guest, so a case can fail on the
// password only where it passes a different one.
constexpr wchar_t kPassword[] = L"Sv3-pass!";

// Answers the administrator question as told and counts the questions; with
// `raise`, the question fails instead.
class ScriptedQuestion : public AdministratorRequiredCallback {
 public:
  // With `raise` set the answer is not reached, because the throw comes before the return.
  explicit ScriptedQuestion(bool answer, bool raise = false) : answer_(answer), raise_(raise) {}
  bool ConfirmNonAdministratorAccount() override {
    // Counted before the possible throw, so a question that fails still counts as asked.
    ++asked;
    if (raise_) throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, L"the dialog failed");
    return answer_;
  }
  int asked = 0;

 private:
  bool answer_;
  bool raise_;
};

// Looks up the node that carries the system error code and reads its "code" parameter. Without
// such a node the result is 0, which cannot equal the 0x80070000-based values the tests expect, so
// a lost Windows error shows up as a failure.
std::uint64_t WindowsErrorIn(const Common::Error& error) {
  const Common::Error node = error.FindByCode(Common::kSystemErrorCode);
  return node.IsEmpty() ? 0 : node.GetNode()->type->GetNumberParam(node.GetNode(), "code");
}

class ServiceCredentialsCheckTest : public ::testing::Test {
 protected:
  // A failed ASSERT here ends SetUp and keeps the test body from running, so no test judges a
  // logon against accounts that were not created. Each call must return 0, the Windows code for
  // success.
  void SetUp() override {
    ASSERT_EQ(Platform::AddLocalUser(L"svc-admin", kPassword, {L"Administrators"}), 0u);
    ASSERT_EQ(Platform::AddLocalUser(L"svc-user", kPassword, {L"Users"}), 0u);
    // The built-in guest is disabled; with a password its logon reaches that test.
    ASSERT_EQ(Platform::SetUserPassword(L"Guest", kPassword), 0u);
  }

  static std::wstring Computer() {
    return std::wstring(Platform::FindMachineProfile(Platform::kDefaultMachineProfile)->computerName);
  }

  // Constructed with the fixture and therefore before SetUp, which adds its accounts to this
  // machine. Each test gets a fixture and a machine of its own.
  TestMachine machine_;
};

struct CheckCase {
  const char* name;
  std::wstring login;
  std::wstring password;
  bool checkAdministrator;
  // What the question would reply. The cases that expect no question and yet success set it to
  // false, so an answer that was used by mistake would turn them into a cancellation.
  bool answer;
  std::uint32_t code;
  // Empty for success.
  std::wstring text;
  int questions;
  // The bare Windows code, or 0 when the case ends without a logon error; 0 skips the checks of
  // the cause.
  std::uint32_t windowsError;
};

// Runs the whole check once for each case. The table also fixes the order of the steps: a missing
// account is reported without a question although the administrator check is on, and the question
// comes only for an account that logs on, is no administrator and has the check switched on.
TEST_F(ServiceCredentialsCheckTest, AnswersEachAccountAsThePageShowsIt) {
  // Read from the catalog, so the refused case expects the text that belongs to the message and
  // not a copy of it.
  const std::wstring canceled = Common::GetLocalizedString(Common::Msg::OperationCanceled);
  const CheckCase cases[] = {
      {"unknown account", L"nobody", kPassword, true, true, kServiceAccountMissingCode,
       L"The specified account 'nobody' does not exist. Enter the correct specified account manually.", 0, 0},
      {"wrong password", L"svc-user", L"wrong", false, true, kServiceAccountRefusedCode,
       L"The password is incorrect.", 0, Win32::ERROR_LOGON_FAILURE},
      {"disabled account", L"Guest", kPassword, false, true, kServiceAccountRefusedCode,
       L"This is a disabled local account. You cannot use an account of such type.", 0, Win32::ERROR_ACCOUNT_DISABLED},
      {"administrator", L"svc-admin", kPassword, true, false, 0, L"", 0, 0},
      {"non-administrator accepted", L"svc-user", kPassword, true, true, 0, L"", 1, 0},
      {"non-administrator refused", L"svc-user", kPassword, true, false, kServiceAccountCanceledCode, canceled, 1, 0},
      {"no question without the flag", L"svc-user", kPassword, false, false, 0, L"", 0, 0},
      {"domain and backslash", Computer() + L"\\svc-user", kPassword, false, false, 0, L"", 0, 0},
      {"user at domain", L"svc-admin@" + Computer(), kPassword, true, false, 0, L"", 0, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // A new question for each case starts its counter at 0, so the counts do not add up over the
    // table.
    const auto question = std::make_shared<ScriptedQuestion>(test.answer);
    const Common::Error error =
        CheckCredentialsForService({test.login, test.password}, question, test.checkAdministrator);
    EXPECT_EQ(error.GetCode(), test.code) << Common::WideToUtf8String(error.GetFullText());
    EXPECT_EQ(error.GetText(), test.text);
    EXPECT_EQ(question->asked, test.questions);
    // A refused logon has two levels below the page's text: the general "incorrect" error as the
    // cause, and the Windows error within the chain.
    if (test.windowsError != 0) {
      EXPECT_EQ(error.GetCause().GetCode(), kServiceAccountIncorrectCode);
      EXPECT_EQ(error.GetCause().GetText(), L"The account is incorrect.");
      // The Windows code is stored as an HRESULT. For example ERROR_LOGON_FAILURE is 1326, or
      // 0x52E, and is expected as 0x8007052E.
      EXPECT_EQ(WindowsErrorIn(error), 0x80070000u | test.windowsError);
    }
  }
}

// An exception from the callback must not leave the check. It comes back as the cancellation code,
// with the thrown error 0x624E20 kept as the cause. The administrator check has to be on and the
// account has to be a plain user, or the question would not be asked.
TEST_F(ServiceCredentialsCheckTest, AFailingQuestionIsACancellationWithItsCause) {
  const auto question = std::make_shared<ScriptedQuestion>(true, true);
  const Common::Error error = CheckCredentialsForService({L"svc-user", kPassword}, question, true);
  EXPECT_EQ(error.GetCode(), kServiceAccountCanceledCode);
  EXPECT_EQ(error.GetCause().GetCode(), 0x624E20u);
}

// With nobody to ask, the result is the same as a refusal: svc-user logs on, but the missing
// confirmation counts as a no.
TEST_F(ServiceCredentialsCheckTest, WithoutACallbackANonAdministratorIsDeclined) {
  EXPECT_EQ(CheckCredentialsForService({L"svc-user", kPassword}, nullptr, true).GetCode(),
            kServiceAccountCanceledCode);
}

// One token variable serves three logons in a row, so each call has to replace what the one before
// left there. Both "." and an empty domain reach the local accounts.
TEST_F(ServiceCredentialsCheckTest, TheLogonTokenIsTheAccountsOwn) {
  Platform::TokenRef token;
  ASSERT_FALSE(CheckLogon(L"svc-admin", L".", kPassword, token).IsSet());
  ASSERT_NE(token, nullptr);
  EXPECT_TRUE(IsAdministrator(token));
  ASSERT_FALSE(CheckLogon(L"svc-user", L"", kPassword, token).IsSet());
  EXPECT_FALSE(IsAdministrator(token));
  // The token still holds the logon of svc-user at this point. The failed logon must reset it to
  // null, or a caller could go on with the token of an earlier account.
  EXPECT_TRUE(CheckLogon(L"svc-user", L"", L"", token).IsSet());
  EXPECT_EQ(token, nullptr);
}

// The Windows errors a logon can end with; the platform's machine produces
// only some of them, so the table runs the mapping itself.
TEST(ServiceLogonRefusal, EachWindowsErrorHasItsText) {
  // ERROR_LOGON_TYPE_NOT_GRANTED is the one entry that yields no error. ERROR_ACCESS_DENIED shows
  // the fallback: its text is the general one that the cause of a refused logon carries too.
  const struct {
    std::uint32_t windowsError;
    const wchar_t* text;  // null: accepted
  } cases[] = {
      {Win32::ERROR_LOGON_FAILURE, L"The password is incorrect."},
      {Win32::ERROR_ACCOUNT_RESTRICTION,
       L"This is a limited local account with an empty password. You cannot use an account of such type."},
      {Win32::ERROR_ACCOUNT_DISABLED, L"This is a disabled local account. You cannot use an account of such type."},
      {Win32::ERROR_LOGON_TYPE_NOT_GRANTED, nullptr},
      {Win32::ERROR_PASSWORD_MUST_CHANGE, L"The user's password must be changed before signing in."},
      {Win32::ERROR_ACCOUNT_LOCKED_OUT, L"This is a locked-out account. You cannot use an account of such type."},
      {Win32::ERROR_ACCESS_DENIED, L"The account is incorrect."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.windowsError);
    const Common::Error error = MakeLogonRefusedError(test.windowsError);
    if (test.text == nullptr) {
      EXPECT_FALSE(error.IsSet());
      // An accepted code gives an empty error, which has no code, text or cause to compare.
      continue;
    }
    EXPECT_EQ(error.GetCode(), kServiceAccountRefusedCode);
    EXPECT_EQ(error.GetText(), test.text);
    EXPECT_EQ(error.GetCause().GetCode(), kServiceAccountIncorrectCode);
    EXPECT_EQ(WindowsErrorIn(error), 0x80070000u | test.windowsError);
  }
}

TEST(ServiceAdministratorTest, ANullTokenIsTheCallersOwn) {
  // The object is not used by name, but it has to live through the check: it sets up the machine
  // whose caller a null token stands for. The default profile runs as an administrator, while
  // "not-admin" in the next test does not.
  TestMachine administrator;
  EXPECT_TRUE(IsAdministrator(nullptr));
}

TEST(ServiceAdministratorTest, ANullTokenOfAStandardUserIsNoAdministrator) {
  TestMachine standardUser("not-admin");
  EXPECT_FALSE(IsAdministrator(nullptr));
}

}  // namespace
}  // namespace OrvaInstaller
