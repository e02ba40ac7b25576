/*
 * Checks how a failed download becomes a question to the user and how the answer becomes a
 * decision. The retry policy gets the URL and the error, builds a message from the innermost
 * cause, the URL's origin and the proxy in use, and passes it to the question object. A scripted
 * question gives a fixed answer and records what it was asked, so the tests see both ends. The
 * message builder and the origin function are also called directly, which lets the proxy be given
 * as an argument.
 */
#include "installer/framework/retry/user_interaction_retry.h"

#include <gtest/gtest.h>

#include "installer/domain/files/installation_files_errors.h"
#include "installer/framework/retry/url_origin.h"
#include "net/proxy/http_proxy.h"
#include "support/machine_fixture.h"
#include "support/scoped_environment.h"

namespace OrvaInstaller {
namespace {

// Keeps the texts of the last question only, with a count of all of them. The policy is given its
// address, so each test declares the question first and it outlives the policy.
class ScriptedQuestion : public RetryConnectionQuestion {
 public:
  explicit ScriptedQuestion(int answer) : answer_(answer) {}
  int AskRetryConnection(const std::wstring& title, const std::wstring& message,
                         const std::wstring& secondCaption) override {
    ++asked;
    // The parameters hide the members of the same names, so this-> is needed to reach the members.
    this->title = title;
    this->message = message;
    this->secondCaption = secondCaption;
    return answer_;
  }
  int asked = 0;
  std::wstring title, message, secondCaption;

 private:
  int answer_;
};

Common::Error Plain(std::uint32_t code, const wchar_t* text) { return Common::Error(COMMON_ERROR_LOCATION, code, text); }

// Takes the head by value, so the caller's error stays as it was. Calls nest: Chain(a, Chain(b,
// c)) gives a with the cause b, whose cause is c.
Common::Error Chain(Common::Error head, const Common::Error& cause) {
  head.SetCause(cause);
  return head;
}

constexpr char kKey[] = "https://files.example:8443/builds/1.2/agent.msi";

TEST(UserInteractionRetry, MessageFollowsTheInnermostCause) {
  // No proxy anywhere, whatever the developer's machine uses.
  TestMachine machine;
  TestSupport::ScopedEnvironment https("https_proxy", nullptr);
  TestSupport::ScopedEnvironment http("http_proxy", nullptr);
  struct Case {
    const char* name;
    Common::Error error;
    std::wstring message;
  };
  // Two codes get a text of their own when they are the innermost cause: this one says the server
  // cannot be reached, and the response code below says the files are not on it. Other causes show
  // their own text.
  const Common::Error transfer = EnterpriseInstaller::MakeFilesError(
      COMMON_ERROR_LOCATION, EnterpriseInstaller::kFilesTransferLibraryError, L"Couldn't connect to server");
  const Common::Error status = Plain(EnterpriseInstaller::kFilesResponseCode, L"HTTP 404");
  // In the first case the walk goes from 0x01760004 through 0x00627001 to the transfer error, and
  // only that last one shapes the message. In the last case the cause has code 0, so the walk
  // stops before it and the text is "outer", not "zero".
  const Case cases[] = {
      {"transfer failure deep in the chain", Chain(Plain(0x01760004, L"Not found."), Chain(Plain(0x00627001, L"mid"), transfer)),
       L"Cannot connect to server 'https://files.example:8443'. Please check your Internet connection and ensure "
       L"that the firewall is not blocking the specified address, and then try again."},
      {"error status", Chain(Plain(0x01760004, L"Not found."), status),
       L"Cannot find the installation files on server 'https://files.example:8443'."},
      {"no cause: the error's own text", Plain(0x01760004, L"The file is missing."), L"The file is missing."},
      {"other innermost cause", Chain(Plain(0x01760004, L"outer"), Plain(0x00040002, L"inner words")), L"inner words"},
      {"a cause with code 0 ends the walk", Chain(Plain(0x01760004, L"outer"), Plain(0, L"zero")), L"outer"},
  };
  for (const Case& c : cases) {
    ScriptedQuestion question(20);
    UserInteractionRetry retry(&question, L"Installation files are not available");
    EXPECT_TRUE(retry.Retry(kKey, c.error)) << c.name;
    EXPECT_EQ(question.message, c.message) << c.name;
    EXPECT_EQ(question.title, L"Installation files are not available") << c.name;
    EXPECT_EQ(question.secondCaption, L"CANCEL") << c.name;
  }
}

// A transfer that went through a proxy failed: the message names the proxy
// that was tried beside the server, not the server alone.
TEST(UserInteractionRetry, ATransferFailureThroughAProxyNamesTheProxy) {
  const Common::Error transfer = Chain(Plain(0x01760004, L"Not found."),
                                       EnterpriseInstaller::MakeFilesError(
                                           COMMON_ERROR_LOCATION, EnterpriseInstaller::kFilesTransferLibraryError,
                                           L"Couldn't connect to server"));
  // An error status means that a server did answer, so the message leaves the proxy out even when
  // one was used.
  const Common::Error status = Chain(Plain(0x01760004, L"Not found."), Plain(EnterpriseInstaller::kFilesResponseCode, L"HTTP 404"));
  struct Case {
    const char* name;
    Common::Error error;
    std::string proxy;
    std::wstring message;
  };
  const Case cases[] = {
      {"through a proxy", transfer, "proxy.example.test:3128",
       L"Cannot connect to server 'https://files.example:8443' through the HTTP proxy server "
       L"'proxy.example.test:3128'. Please check the proxy settings and your Internet connection, and then try "
       L"again."},
      {"without a proxy", transfer, "",
       L"Cannot connect to server 'https://files.example:8443'. Please check your Internet connection and ensure "
       L"that the firewall is not blocking the specified address, and then try again."},
      {"an error status came back through it", status, "proxy.example.test:3128",
       L"Cannot find the installation files on server 'https://files.example:8443'."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeConnectionFailure(kKey, c.error, c.proxy), c.message) << c.name;
  }
}

// The policy asks with the proxy the transfer resolved: the installer's own.
TEST(UserInteractionRetry, AsksWithTheProxyInUse) {
  TestMachine machine;
  TestSupport::ScopedEnvironment https("https_proxy", nullptr);
  TestSupport::ScopedEnvironment http("http_proxy", nullptr);
  Network::HttpProxy proxy;
  proxy.host = "proxy.example.test";
  proxy.port = 3128;
  // Retry has no proxy argument, so the saved settings are the only place this test gives it one.
  ASSERT_TRUE(proxy.SaveProductSettings());
  ScriptedQuestion question(12);
  UserInteractionRetry retry(&question, L"t");
  // The error has no cause here, so it is itself the innermost one and gets the connection text.
  retry.Retry(kKey, EnterpriseInstaller::MakeFilesError(COMMON_ERROR_LOCATION,
                                                        EnterpriseInstaller::kFilesTransferLibraryError, L"x"));
  EXPECT_NE(question.message.find(L"'proxy.example.test:3128'"), std::wstring::npos) << question.message;
}

TEST(UserInteractionRetry, OnlyRetryTriesAgain) {
  // 20 is the one answer here that makes Retry return true; 0 and -1 count as a refusal like the
  // rest.
  for (const int answer : {20, 12, 13, 0, -1}) {
    ScriptedQuestion question(answer);
    UserInteractionRetry retry(&question, L"t");
    EXPECT_EQ(retry.Retry(kKey, Plain(0x01760004, L"x")), answer == 20) << answer;
    EXPECT_EQ(question.asked, 1);
  }
}

// The policy neither limits the attempts nor remembers an earlier answer: three calls ask three
// questions.
TEST(UserInteractionRetry, EveryCallAsksAgain) {
  ScriptedQuestion question(20);
  UserInteractionRetry retry(&question, L"t");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(retry.Retry(kKey, Plain(0x01760004, L"x")));
  EXPECT_EQ(question.asked, 3);
}

TEST(UserInteractionRetry, RefusesAMissingQuestion) {
  try {
    // The missing question is refused at construction, before any download can fail and need it.
    UserInteractionRetry retry(nullptr, L"t");
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E20u);
  }
}

// The scheme and the port stay in the origin. A URL without a scheme is cut at its first slash,
// and one without a path comes back whole.
TEST(UrlOrigin, CutsAfterTheHost) {
  EXPECT_EQ("https://cloud.example:8443", GetUrlOrigin("https://cloud.example:8443/api/v2"));
  EXPECT_EQ("cloud.example", GetUrlOrigin("cloud.example/api"));
  EXPECT_EQ("https://cloud.example", GetUrlOrigin("https://cloud.example"));
  EXPECT_EQ("", GetUrlOrigin(""));
}

}  // namespace
}  // namespace OrvaInstaller
