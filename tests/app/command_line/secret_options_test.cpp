#include "app/command_line/secret_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvaInstaller {
namespace {

struct MaskCase {
  const wchar_t* line;
  const wchar_t* masked;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

// The options of these lines, as a processor would have declared them.
const DeclaredOptionNames kDeclared = {L"quiet",         L"log-dir",        L"password",   L"service-password",
                                       L"access-token",  L"CLIENT-SECRET",  L"proxy-auth", L"auth-mode",
                                       L"proxy-authority", L"token"};

TEST_P(MaskTest, HidesSecretAndUndeclaredValuesOnly) {
  EXPECT_EQ(MaskSecretCommandLine(GetParam().line, kDeclared), GetParam().masked);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MaskTest,
    ::testing::Values(
        MaskCase{L"--quiet --log-dir=C:\\logs", L"--quiet --log-dir=C:\\logs"},
        MaskCase{L"--password=hunter2 --quiet", L"--password=***** --quiet"},
        MaskCase{L"--service-password hunter2 --quiet", L"--service-password ***** --quiet"},
        MaskCase{L"--access-token=\"a b c\"", L"--access-token=*****"},
        MaskCase{L"--CLIENT-SECRET \"a b\" x", L"--CLIENT-SECRET ***** x"},
        MaskCase{L"--proxy-auth user:pass", L"--proxy-auth *****"},
        MaskCase{L"--proxy-auth=user:pass", L"--proxy-auth=*****"},
        // "-auth" must end the name; "auth" elsewhere is not a secret.
        MaskCase{L"--auth-mode=oauth --proxy-authority=p", L"--auth-mode=oauth --proxy-authority=p"},
        // A long option after a bare secret name is the next option, not its value.
        MaskCase{L"--password --quiet", L"--password --quiet"},
        MaskCase{L"--password", L"--password"},
        MaskCase{L"--password=", L"--password=*****"},
        MaskCase{L"-password=x /password=y password=z", L"-password=***** /password=y password=z"},
        // The value of a secret given twice is hidden both times.
        MaskCase{L"--token a --token=b", L"--token ***** --token=*****"},
        MaskCase{L"--password=\"open quote", L"--password=*****"},
        // A name no one declared (a mistyped secret, say) never shows its value.
        MaskCase{L"--reg-tokn=T-1 --quiet", L"--reg-tokn=***** --quiet"},
        MaskCase{L"--http-proxy-pasword PW --quiet", L"--http-proxy-pasword ***** --quiet"},
        MaskCase{L"--log-dirr=C:\\x -v=1", L"--log-dirr=***** -v=*****"},
        MaskCase{L"--colour --quiet", L"--colour --quiet"},
        // Only "--" forms are declared: a single dash is another, unknown name.
        MaskCase{L"-log-dir=C:\\logs", L"-log-dir=*****"},
        // A line the parser cannot split either is hidden whole.
        MaskCase{L"--password=\"p\\", L"*****"}));

TEST(SecretOptionsTest, UnrecognizedTokensKeepTheirNamesOnly) {
  const std::vector<std::wstring> unrecognized = {L"--db-password=p@ss", L"--db-password", L"--other=1", L"--flag"};
  EXPECT_EQ(MaskSecretOptions(unrecognized, {}),
            (std::vector<std::wstring>{L"--db-password=*****", L"--db-password", L"--other=*****", L"--flag"}));
}

TEST(SecretOptionsTest, SecretNames) {
  for (const wchar_t* name : {L"password", L"sqlPassword", L"api-token", L"TOKEN", L"secret-key", L"x-auth"}) {
    EXPECT_TRUE(IsSecretOptionName(name)) << name;
  }
  for (const wchar_t* name : {L"", L"auth", L"author", L"-authx", L"pass", L"log-dir"}) {
    EXPECT_FALSE(IsSecretOptionName(name)) << name;
  }
}

}  // namespace
}  // namespace OrvaInstaller
