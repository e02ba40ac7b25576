/*
 * Tests running file operations under another account's token. Credentials given to a directory
 * through IOCTL become a token, which the directory keeps, uses for its operations and passes on
 * to directories opened from it. The scope objects put a token on the current thread and give the
 * earlier identity back when they are destroyed, so they have to end in the reverse order of their
 * start. The tests read the thread's token to see which identity is in force.
 */
#include "files/paths/token_substitution.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_ioctl.h"
#include "files/paths/file_system_root.h"
#include "files/files_test_support.h"
#include "platform/security/accounts.h"

namespace {

class TokenSubstitutionTest : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_EQ(Platform::AddLocalUser(L"alice", L"secret-1", {}), 0u);
  }
};

TEST_F(TokenSubstitutionTest, AccountsAreSplitAtTheirFirstBackslash) {
  struct Case {
    std::wstring account;
    bool logsOn;
  };
  const std::vector<Case> cases = {
      {L"alice", true},
      {L".\\alice", true},
      {L"nobody\\alice\\x", false},
      {L"alice\\", false},
  };
  for (const Case& c : cases) {
    SubstituteToken token;
    const Common::Error error = SubstToken::CreateLogonToken(c.account, L"secret-1", token);
    EXPECT_EQ(!error.IsSet(), c.logsOn) << Platform::Utf16UnitsToUtf8(c.account);
    // A failed logon leaves the token null, so a caller can test either the error or the token.
    EXPECT_EQ(token != nullptr, c.logsOn);
  }
}

TEST_F(TokenSubstitutionTest, AWrongPasswordKeepsTheEarlierToken) {
  auto root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> dir(root->OpenDir(Win().c_str()));
  ioctl_credentials good;
  good.account = L"alice";
  good.password = L"secret-1";
  dir->IOCTL(good);
  ASSERT_FALSE(dir->HasError());
  ioctl_substitute_token first;
  dir->IOCTL(first);
  ASSERT_TRUE(first.token);

  ioctl_credentials bad;
  bad.account = L"alice";
  bad.password = L"wrong";
  dir->IOCTL(bad);
  // Taking the error also clears it, which the check after the directory is created relies on.
  const Common::Error error = dir->TakeLastError();
  EXPECT_EQ(error.GetCode(), FileError::kInvalidHandle);
  EXPECT_EQ(error.GetText(), L"Invalid file handle.");
  EXPECT_EQ(FilesTest::WindowsCause(error), 1326u);  // ERROR_LOGON_FAILURE
  ioctl_substitute_token kept;
  dir->IOCTL(kept);
  // The same token must come back, not a new one for the same account.
  EXPECT_EQ(kept.token, first.token);

  // Operations run under the token and leave the thread as it was.
  dir->CreateDir(L"made", nullptr);
  EXPECT_FALSE(dir->HasError());
  EXPECT_TRUE(FilesTest::HostExists(Host("made")));
  // No token on the thread means that it runs under the identity of the process again.
  EXPECT_EQ(Platform::OpenThreadToken(), nullptr);
  // Directories opened from it share the token.
  std::unique_ptr<rio_dir> child(dir->OpenDir(L"made"));
  ioctl_substitute_token inherited;
  child->IOCTL(inherited);
  EXPECT_EQ(inherited.token, first.token);
}

TEST_F(TokenSubstitutionTest, ScopesNestAndRestoreTheEarlierIdentity) {
  SubstituteToken alice;
  ASSERT_FALSE(SubstToken::CreateLogonToken(L"alice", L"secret-1", alice).IsSet());
  {
    // The object is declared first and started by the call below; its destructor at the end of the
    // block restores the thread.
    TokenSubstitutionExecutor outer;
    Common::Error outcome;
    BeginTokenSubstitution(outer, alice, outcome);
    ASSERT_FALSE(outcome.IsSet());
    EXPECT_NE(Platform::OpenThreadToken(), nullptr);
    {
      TokenSubstitutionExecutor inner;
      BeginTokenSubstitution(inner, alice, outcome);
      EXPECT_FALSE(outcome.IsSet());
    }
    EXPECT_NE(Platform::OpenThreadToken(), nullptr) << "the inner scope gave the outer token back";
    TokenSubstitutionExecutor none;
    // An error is put in beforehand, so that the clearing becomes visible.
    outcome = Common::Error::FromCode(COMMON_ERROR_LOCATION, 1);
    BeginTokenSubstitution(none, nullptr, outcome);
    EXPECT_FALSE(outcome.IsSet()) << "without a token the outcome is cleared";
  }
  // The outer scope found no token on the thread, so ending it leaves none.
  EXPECT_EQ(Platform::OpenThreadToken(), nullptr);
}

}  // namespace
