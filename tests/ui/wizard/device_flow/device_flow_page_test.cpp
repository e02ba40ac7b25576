// The device-flow page against a scripted authorisation server: the code,
// the polls, each way the registration ends, and what the user sees.
#include "ui/wizard/device_flow/device_flow_page.h"

#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <optional>
#include <thread>

#include "core/threading/event.h"
#include "platform/threading/thread.h"
#include "support/log_capture.h"
#include "support/poll_until.h"
#include "support/recording_opener.h"
#include "support/stalling_peer.h"
#include "ui/wizard/support/device_flow_fixture.h"

namespace {

using namespace DeviceFlowTest;
using OrvaInstaller::kDeviceFlowGivenUpCommand;
using OrvaInstaller::kDeviceFlowRegisteredCommand;

constexpr char kToken[] = "at-5c1e0d2b9a77";

std::string Pending() { return R"({"error":"authorization_pending"})"; }
std::string SlowDown() { return R"({"error":"slow_down"})"; }
std::string TokenReply() { return std::string(R"({"access_token":")") + kToken + R"(","token_type":"Bearer"})"; }

// The authorisation server below https://127.0.0.1/bc: its document, device
// codes numbered from 1, and the token replies of the test's list (the last
// repeats).
class ScriptedAuthorizationServer {
 public:
  // The private network is entered before the server takes port 443. The first problem met is
  // returned, so that the calling test can decide whether it can run.
  TestSupport::PeerProblem Start() {
    if (TestSupport::PeerProblem problem = TestSupport::EnterPrivateNetwork()) return problem;
    return server_.Start([this](const TestSupport::Received& request) { return Answer(request); }, true, 443);
  }
  // Replaces whatever is left of the earlier list. The lock allows this while the page is polling,
  // as the test of the expiring code does.
  void SetTokenReplies(std::vector<TestSupport::Reply> replies) {
    std::lock_guard<std::mutex> guard(lock_);
    tokenReplies_.assign(replies.begin(), replies.end());
  }
  // What the address with the code filled in starts with.
  void SetCompleteUriPrefix(const std::string& prefix) {
    std::lock_guard<std::mutex> guard(lock_);
    completeUriPrefix_ = prefix;
  }
  // The reply is used for the device code requests from now on and is not used up by the first
  // one.
  void SetDeviceReply(TestSupport::Reply reply) {
    std::lock_guard<std::mutex> guard(lock_);
    deviceFailure_ = std::move(reply);
  }
  // The token requests get no answer until the server goes.
  void HoldTokenReplies() {
    std::lock_guard<std::mutex> guard(lock_);
    holdingTokens_ = true;
  }
  // Waits until a token request is held; false after the bound.
  bool WaitForAHeldTokenRequest() {
    // The count is raised under the same lock, so a request that was held before this call is
    // noticed as well.
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return heldTokenRequests_ > 0; });
  }
  // This body runs before the members are destroyed. Without the release, a handler waiting in
  // Answer would still be waiting when server_ tries to stop its thread. The lock is dropped
  // before the notification so that the handler can take it.
  ~ScriptedAuthorizationServer() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      holdingTokens_ = false;
    }
    changed_.notify_all();
  }
  // Compares the whole request target, so a path with a query added would not be counted.
  int Count(const std::string& path) {
    int count = 0;
    for (const TestSupport::Received& request : server_.Requests()) count += request.target == path ? 1 : 0;
    return count;
  }
  std::vector<TestSupport::Received> Requests() { return server_.Requests(); }

 private:
  TestSupport::Reply Answer(const TestSupport::Received& request) {
    // A unique_lock, because the wait below has to give the lock up; otherwise a held token
    // request would block the test's own calls to the server.
    std::unique_lock<std::mutex> guard(lock_);
    if (request.target == "/bc/token" && holdingTokens_) {
      ++heldTokenRequests_;
      changed_.notify_all();
      // Once released, the request goes on to the normal replies below instead of being dropped.
      changed_.wait(guard, [&] { return !holdingTokens_; });
    }
    if (request.target == "/bc/.well-known/openid-configuration") {
      return {200, R"({"device_authorization_endpoint":"https://127.0.0.1/bc/device/auth",)"
                   R"("token_endpoint":"https://127.0.0.1/bc/token"})"};
    }
    if (request.target == "/bc/device/auth") {
      // Checked before the counter is raised, so a failed request uses up no code number.
      if (deviceFailure_.status != 0) return deviceFailure_;
      // The first request gives devcode-1 and WXYZ-0001, the second devcode-2 and WXYZ-0002, which
      // lets a test tell which code the page ended with. A life of 900 seconds at an interval of 5
      // makes 180 waits per code.
      const std::string n = std::to_string(++codes_);
      return {200, R"({"device_code":"devcode-)" + n + R"(","user_code":"WXYZ-000)" + n +
                       R"(","verification_uri":"https://127.0.0.1/bc/device",)"
                       R"("verification_uri_complete":")" + completeUriPrefix_ + "WXYZ-000" + n +
                       R"(","expires_in":900,"interval":5})"};
    }
    if (request.target == "/bc/token" && !tokenReplies_.empty()) {
      TestSupport::Reply reply = tokenReplies_.front();
      // The last reply stays in the list. Pending followed by a token gives pending once and then
      // the token for every later poll; with no list set, the request falls through to the 404.
      if (tokenReplies_.size() > 1) tokenReplies_.pop_front();
      return reply;
    }
    return {404, "{}"};
  }

  // Guards the members below up to codes_, which the test's thread sets and the server's handler
  // reads or changes.
  std::mutex lock_;
  std::condition_variable changed_;
  bool holdingTokens_ = false;
  int heldTokenRequests_ = 0;
  std::deque<TestSupport::Reply> tokenReplies_;
  // Status 0 means that no failure is set and codes are given out.
  TestSupport::Reply deviceFailure_{0, ""};
  std::string completeUriPrefix_ = "https://127.0.0.1/bc/device?user_code=";
  int codes_ = 0;
  // Last, so its thread stops before the replies it reads go.
  TestSupport::StandInServer server_;
};

class DeviceFlowAgainstServerTest : public DeviceFlowPageTest {
 protected:
  ScriptedAuthorizationServer server_;
};

TEST_F(DeviceFlowAgainstServerTest, PendingAndSlowDownAreWaitedOutThenTheToolRegistersWithTheToken) {
  ORVA_REQUIRE_PEER(server_.Start());
  // The first poll comes without a wait, so four replies make three waits: 5 seconds after the
  // first pending, 10 after slow_down, and still 10 after the second pending, since the longer
  // interval is kept.
  server_.SetTokenReplies({{400, Pending()}, {400, SlowDown()}, {400, Pending()}, {200, TokenReply()}});
  TestSupport::LogCapture log;
  MakePage();
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowRegisteredCommand});
  EXPECT_TRUE(dialogs_.shown.empty());
  using std::chrono::milliseconds;
  // The server's interval, five seconds more from its slow_down on.
  EXPECT_EQ(pacer_->Waits(), (std::vector<milliseconds>{milliseconds(5000), milliseconds(10000), milliseconds(10000)}));
  const std::vector<std::string> arguments = tool_.Arguments();
  const std::vector<std::string> expected = {"-t", "cloud", "-o", "register", "-a", "https://127.0.0.1/",
                                             "--token", kToken, "--raw"};
  EXPECT_EQ(arguments, expected);
  EXPECT_EQ(page_->GetAuthorization().userCode, "WXYZ-0001");
  EXPECT_GT(page_->GetTimeObtained(), 0);
  // The request names the installer's client and this machine.
  const std::string body = server_.Requests().at(1).body;
  // Request 0 fetched the server's document, which names the endpoints; request 1, whose body this
  // is, asked for the device code.
  EXPECT_NE(body.find("client_id=4b0a4b8e-1f4e-4c38-9d5f-6a1c2e7b9f10"), std::string::npos) << body;
  const std::string all = log.All();
  // The token, the user code and the device code must not appear in the log.
  for (const char* secret : {kToken, "WXYZ-0001", "devcode-1"}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
}

TEST_F(DeviceFlowAgainstServerTest, AnExpiredCodeIsReplacedWithoutADialog) {
  ORVA_REQUIRE_PEER(server_.Start());
  // The first code expires at the server; the second is confirmed.
  server_.SetTokenReplies({{400, R"({"error":"expired_token"})"}, {200, TokenReply()}});
  MakePage();
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowRegisteredCommand});
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(server_.Count("/bc/device/auth"), 2);
  // The authorization kept by the page is the replacement, not the code that expired.
  EXPECT_EQ(page_->GetAuthorization().userCode, "WXYZ-0002");
}

// One pending reply repeats until the first code's 900 seconds are used up by 180 waits of 5
// seconds. Wait 181 is then the first one of the second code, and the hook swaps in the token
// there, so the following poll succeeds. The time passes on the pacer's clock and not in reality.
TEST_F(DeviceFlowAgainstServerTest, ACodeWhoseLifePassesOnTheVirtualClockIsReplaced) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetTokenReplies({{400, Pending()}});
  MakePage();
  // 900 seconds of five-second waits, then the second code is confirmed.
  pacer_->onWait = [&] {
    // The first code's last wait is the 180th: it expires at its next poll.
    if (pacer_->Waits().size() == 181) server_.SetTokenReplies({{200, TokenReply()}});
  };
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowRegisteredCommand});
  EXPECT_EQ(server_.Count("/bc/device/auth"), 2);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(DeviceFlowAgainstServerTest, ARefusalShowsTheServersMessageAndRetryAsksForANewCode) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetTokenReplies({{400, R"({"error":"access_denied","error_description":"Denied by the admin"})"}});
  // A single Retry is scripted; the second dialog finds no further answer and ends the
  // registration. That is why two dialogs and two code requests are expected.
  dialogs_.retries = {true};
  MakePage();
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowGivenUpCommand});
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  for (const ShownDialog& dialog : dialogs_.shown) {
    EXPECT_EQ(dialog.kind, "retry");
    EXPECT_EQ(dialog.title, L"Registration failed");
    // rfind with position 0 asks whether the text starts this way; the rest of the message is left
    // unchecked.
    EXPECT_EQ(dialog.text.rfind(L"Failed to register the agent: 'Denied by the admin'.\n\nClick 'Retry'", 0), 0u);
  }
  EXPECT_EQ(server_.Count("/bc/device/auth"), 2);
  EXPECT_EQ(tool_.Runs(), 0);
}

TEST_F(DeviceFlowAgainstServerTest, AFailedCodeRequestShowsAnInternalErrorAndSkipRunsNothing) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetDeviceReply({500, R"({"error_description":"trace"})"});
  MakePage();
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowGivenUpCommand});
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, L"Registration failed");
  // The description "trace" that came with the status 500 is not shown to the user, unlike the
  // text of a refusal in the test above.
  EXPECT_EQ(dialogs_.shown[0].text.rfind(L"Failed to register the agent: 'An internal error'.", 0), 0u);
  EXPECT_EQ(server_.Count("/bc/token"), 0);
  EXPECT_EQ(tool_.Runs(), 0);
  // Stays 0 when no code was obtained; a successful registration leaves it above 0.
  EXPECT_EQ(page_->GetTimeObtained(), 0);
}

TEST_F(DeviceFlowAgainstServerTest, EachToolFailureBecomesItsDialog) {
  struct Case {
    const char* name;
    std::vector<int> codes;
    std::string reply;
    std::string kind;
    std::wstring textStart;
    int toolRuns;
  };
  // Codes 1, 3 and 4 end the registration after a single run, while 2, 5 and 7 are tried 60 times
  // before their dialog comes. The single code in a list then serves for all 60 runs. A "message"
  // dialog, unlike a "retry" one, offers no second attempt.
  const Case cases[] = {
      {"server refused", {3}, R"(409;{"origin":{"text":"o","suberror":{"text":"Machine exists"}}})", "retry",
       L"Failed to register the agent: 'Machine exists'.", 1},
      {"access denied", {4}, "", "retry", L"Failed to register the agent: 'Access is denied'.", 1},
      {"invalid parameters", {1}, "", "message", L"Failed to start the registration tool due to invalid parameters.",
       1},
      {"management service unreachable", {2}, "", "retry", L"Connection to the management server has been lost.",
       60},
      {"registration server unavailable", {5}, "", "retry", L"The registration server is not available.", 60},
      {"directory re-registration", {7}, "", "message", L"LDAP re-registration error.", 60},
  };
  ORVA_REQUIRE_PEER(server_.Start());
  // The token comes with the first poll and repeats, so that each case gets as far as the tool.
  server_.SetTokenReplies({{200, TokenReply()}});
  for (const Case& c : cases) {
    TestSupport::WriteFile(tool_.HostFolder() + "/runs", "0");
    tool_.SetCodes(c.codes);
    tool_.SetReply(c.reply);
    host_.commands.clear();
    dialogs_.shown.clear();
    delete page_;
    MakePage();
    OpenAndWaitForTheEnd();
    EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowGivenUpCommand}) << c.name;
    ASSERT_EQ(dialogs_.shown.size(), 1u) << c.name;
    EXPECT_EQ(dialogs_.shown[0].kind, c.kind) << c.name;
    EXPECT_EQ(dialogs_.shown[0].title, L"Registration failed") << c.name;
    EXPECT_EQ(dialogs_.shown[0].text.rfind(c.textStart, 0), 0u) << c.name;
    // The beginning of the token must not turn up in the dialog's text.
    EXPECT_EQ(dialogs_.shown[0].text.find(L"at-5c1e"), std::wstring::npos) << c.name;
    EXPECT_EQ(tool_.Runs(), c.toolRuns) << c.name;
  }
}

TEST_F(DeviceFlowAgainstServerTest, RetryAfterTheToolLostItsServiceRunsOnlyTheToolWithTheSameToken) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetTokenReplies({{200, TokenReply()}});
  // The 60 failures use up the first round of attempts and bring up the dialog. The run after
  // Retry takes the 0 at the end of the list, which makes 61 runs.
  std::vector<int> codes(60, 2);
  codes.push_back(0);
  tool_.SetCodes(codes);
  dialogs_.retries = {true};
  MakePage();
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowRegisteredCommand});
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(tool_.Runs(), 61);
  // One token request and one code request in total: Retry goes on from the tool and uses the
  // token it already has.
  EXPECT_EQ(server_.Count("/bc/token"), 1);
  EXPECT_EQ(server_.Count("/bc/device/auth"), 1);
  // Index 7 is the value after "--token" in the tool's argument list.
  EXPECT_EQ(tool_.Arguments().at(7), kToken);
}

TEST_F(DeviceFlowAgainstServerTest, TheServerIsVerifiedAgainstTheInstallersCaBundleUnlessSkipped) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetTokenReplies({{200, TokenReply()}});
  // A bundle without the server's CA: the server is not trusted.
  MakePage([] {
    Vesk::TlsOptions tls;
    tls.caBundlePath = NetTest::TestCa::Get().OtherPem();
    return tls;
  });
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowGivenUpCommand});
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, L"Connection lost");
  // The connection is refused while it is being secured, before a request is sent, and so it is
  // reported as a lost connection and not as a server error.
  EXPECT_EQ(server_.Count("/bc/device/auth"), 0);

  host_.commands.clear();
  delete page_;
  MakePage([] {
    Vesk::TlsOptions tls;
    // The same server with the same certificate is accepted now, so the failure above came from
    // the verification alone.
    tls.skipVerification = true;
    return tls;
  });
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowRegisteredCommand});
}

TEST_F(DeviceFlowPageTest, NoServerShowsConnectionLostWithThePort) {
  ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());  // nothing listens on 443
  // With one Retry scripted there are two dialogs. The one looked at below is the second, which
  // shows that a repeated failure is reported with the port too.
  dialogs_.retries = {true};
  MakePage();
  OpenAndWaitForTheEnd();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowGivenUpCommand});
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].title, L"Connection lost");
  EXPECT_EQ(dialogs_.shown[1].text.rfind(L"Cannot connect to the registration server by using port '443'.", 0), 0u)
      << std::string(dialogs_.shown[1].text.begin(), dialogs_.shown[1].text.end());
}

TEST_F(DeviceFlowAgainstServerTest, TheButtonOpensOnlyAWebAddressAndTheLinkShowsTheInfo) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetTokenReplies({{400, Pending()}});
  // With the answer pending and the waits held, the registration stops at its first wait. The page
  // keeps showing its code while the buttons are clicked.
  pacer_->holdWaits = true;
  TestSupport::RecordingOpener opener;
  struct Case {
    std::string prefix;
    std::vector<std::wstring> opened;
  };
  // Only http and https addresses are opened, whatever the case of the letters: "HTTP:" passes,
  // while the file address and the command line open nothing. The numbers rise because each case
  // asks the same server for a new code.
  const Case cases[] = {
      {"https://127.0.0.1/bc/device?user_code=", {L"https://127.0.0.1/bc/device?user_code=WXYZ-0001"}},
      {"HTTP://127.0.0.1/bc/device?user_code=", {L"HTTP://127.0.0.1/bc/device?user_code=WXYZ-0002"}},
      {"file:///etc/passwd?", {}},
      {"cmd.exe /c calc ", {}},
  };
  for (const Case& c : cases) {
    // Set before the page is made, because the address reaches the page inside the device code
    // reply.
    server_.SetCompleteUriPrefix(c.prefix);
    opener.files.clear();
    dialogs_.shown.clear();
    host_.commands.clear();
    delete page_;
    MakePage();
    OpenAndWaitForTheCode();
    host_.Click(host_.Find("button", L"Register the machine"));
    host_.Click(host_.Find("link", L"Show registration info"));
    EXPECT_EQ(opener.files, c.opened) << c.prefix;
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, "info");
    // The case's index plus 1 is its code number: the third case, at index 2, shows WXYZ-0003. The
    // info dialog works even where the button opened nothing.
    EXPECT_EQ(dialogs_.shown[0].text, L"WXYZ-000" + std::to_wstring(&c - cases + 1));
    // Both travel on to the wizard; the registration goes on meanwhile.
    EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{OrvaInstaller::kOpenVerificationCommand,
                                                          OrvaInstaller::kShowRegistrationInfoCommand}));
  }
}

// Well below the client's 20 s for a connection that never completes, and
// its 120 s for a reply.
constexpr std::chrono::seconds kCutShort{10};

// Deletes the page; false when that waited out the work it stopped.
[[nodiscard]] bool DeletesAtOnce(OrvaInstaller::PageDeviceFlowRegistration*& page) {
  const auto destroyed = std::chrono::steady_clock::now();
  delete page;
  // The caller's pointer is cleared through the reference, so that it is not left pointing at a
  // deleted page.
  page = nullptr;
  return std::chrono::steady_clock::now() - destroyed < kCutShort;
}

// An authorisation server that takes the connection and never answers.
class DeviceFlowSilentServerTest : public DeviceFlowPageTest {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());
    // Built here and not as a plain member, because the private network has to be entered before
    // port 443 is taken.
    peer_.emplace(TestSupport::StallingPeer::Stall::kSilent, 443);
    ASSERT_EQ(peer_->Port(), 443);
  }
  // The page's look while it asks for a code.
  bool ShowsRequesting() {
    // Shown through three signs together: the connecting label, a register button that is present
    // but disabled, and no info link yet.
    return host_.Shows("label", L"Connecting...") && !host_.Find("button", L"Register the machine").enabled &&
           !host_.Shows("link", L"Show registration info");
  }

  std::optional<TestSupport::StallingPeer> peer_;
};

TEST_F(DeviceFlowSilentServerTest, ThePageWaitsWhileTheCodeIsAskedForAndTheLostConnectionIsShownOnceNoDialogIsOpen) {
  MakePage();
  page_->Show();
  // The page has already returned from Show and no messages are handled in this wait, so the
  // connection must have been made away from the UI thread.
  ASSERT_TRUE(peer_->WaitForClients(1, std::chrono::seconds(30)));
  host_.Pump();
  EXPECT_TRUE(page_->IsRequestingCode()) << "the page waited for the server";
  EXPECT_TRUE(ShowsRequesting()) << PagesTest::DescribeVisible(&host_);

  // A dialog over the wizard when the server hangs up: the failure waits.
  host_.dialogOpen = true;
  peer_->HangUp();
  // The outcome has arrived but waits in the host, so the page must look unchanged and show no
  // dialog until CloseDialog hands it over.
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !host_.held.empty(); }));
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_TRUE(ShowsRequesting());
  host_.CloseDialog();
  WaitForTheEnd();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, L"Connection lost");
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowGivenUpCommand});
  EXPECT_FALSE(ShowsRequesting());
}

TEST_F(DeviceFlowSilentServerTest, RetryAsksAgainWhileThePageKeepsWaiting) {
  dialogs_.retries = {true};
  MakePage();
  page_->Show();
  ASSERT_TRUE(peer_->WaitForClients(1, std::chrono::seconds(30)));
  peer_->HangUp();
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return dialogs_.shown.size() == 1; }));
  // The count includes the first connection, so 2 means that Retry connected again.
  ASSERT_TRUE(peer_->WaitForClients(2, std::chrono::seconds(30))) << "Retry asked no code";
  host_.Pump();
  EXPECT_TRUE(ShowsRequesting()) << PagesTest::DescribeVisible(&host_);
  // The scripted Retry has been used, so this second loss ends the registration after its dialog.
  peer_->HangUp();
  WaitForTheEnd();
  EXPECT_EQ(dialogs_.shown.size(), 2u);
}

TEST_F(DeviceFlowSilentServerTest, DestroyingThePageCutsTheCodeRequestShort) {
  TestSupport::LogCapture log;
  MakePage();
  page_->Show();
  ASSERT_TRUE(peer_->WaitForClients(1, std::chrono::seconds(30)));
  EXPECT_TRUE(DeletesAtOnce(page_)) << "the request was waited out";
  // Handles messages that were still queued when the page was deleted; an outcome arriving late
  // must not open a dialog.
  host_.Pump();
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_NE(log.All().find("Operation 'RequestDeviceAuthorizationOperation' cancelled."), std::string::npos)
      << log.All();
}

TEST_F(DeviceFlowAgainstServerTest, DestroyingThePageCutsATokenRequestInFlightShort) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.HoldTokenReplies();
  MakePage();
  OpenAndWaitForTheCode();
  // The page is deleted only once the server holds its request, or the test might just delete a
  // page that is between two polls.
  ASSERT_TRUE(server_.WaitForAHeldTokenRequest());
  EXPECT_TRUE(DeletesAtOnce(page_)) << "the token request was waited out";
  EXPECT_EQ(tool_.Runs(), 0);
}

// The registration's second step, the tool, paused between its runs until
// the page goes.
TEST_F(DeviceFlowAgainstServerTest, DestroyingThePageWhileTheToolPausesEndsItAtOnceAndNothingComesAfter) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetTokenReplies({{200, TokenReply()}});
  // Code 2 is one that the tool is run again for, so a pause follows the first run.
  tool_.SetCodes({2});
  Common::Event paused(true, false);
  std::atomic<std::uint32_t> pauseThread{0};
  // The token comes with the first poll, which has no wait before it. The first wait held here is
  // therefore the tool's pause and not one between polls.
  pacer_->holdWaits = true;
  pacer_->onWait = [&] {
    // Recorded on the thread that does the waiting and compared below with the test's own thread,
    // which is the UI thread.
    pauseThread = Platform::GetCurrentThreadId();
    paused.Set();
  };
  TestSupport::LogCapture log;
  MakePage();
  page_->Show();
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !page_->IsRequestingCode(); })) << "no code came";
  // No messages are handled during this wait, so reaching the pause shows that the registration
  // needs no help from the UI thread at that point.
  ASSERT_TRUE(paused.Wait(30000)) << "the tool never paused";
  EXPECT_NE(pauseThread, Platform::GetCurrentThreadId()) << "the registration ran on the UI thread";
  EXPECT_TRUE(DeletesAtOnce(page_)) << "the pause was waited out";
  host_.Pump();
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_TRUE(dialogs_.shown.empty());
  // The pause was ended by the deletion and not followed by another attempt.
  EXPECT_EQ(tool_.Runs(), 1);
  EXPECT_NE(log.All().find("Operation 'RegisterAgentOperation' cancelled."), std::string::npos) << log.All();
}

// The tool itself running, and never ending by itself, when the page goes.
TEST_F(DeviceFlowAgainstServerTest, DestroyingThePageWhileTheToolRunsEndsItsRunAtOnce) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetTokenReplies({{200, TokenReply()}});
  tool_.SetCodes({TestSupport::RegistrationToolStandIn::kNeverEnds});
  TestSupport::LogCapture log;
  MakePage();
  OpenAndWaitForTheCode();
  // The page's messages are handled between the checks, so that the registration is not held up by
  // a UI thread that only waits.
  ASSERT_TRUE(TestSupport::PollUntil(
      [&] {
        host_.Pump();
        return tool_.LastProcess() != 0;
      },
      std::chrono::seconds(30)))
      << "the tool never ran";
  // Kept in a local variable because the watchdog needs it while the page is being deleted.
  const pid_t tool = tool_.LastProcess();
  // A deletion that waits the tool out is freed here, so the test reports it.
  std::atomic<bool> deleted = false;
  std::thread watchdog([&] {
    // The bound is the one DeletesAtOnce measures against. A deletion that returns only after this
    // kill has taken too long, and so the test fails instead of hanging.
    if (!TestSupport::PollUntil([&] { return deleted.load(); }, kCutShort)) ::kill(tool, SIGKILL);
  });
  EXPECT_TRUE(DeletesAtOnce(page_)) << "the tool's run was waited out";
  // Tells the watchdog to finish without killing. It must be joined before the variables it refers
  // to go out of scope.
  deleted = true;
  watchdog.join();
  host_.Pump();
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(tool_.Runs(), 1);
  EXPECT_NE(log.All().find("Operation 'RegisterAgentOperation' cancelled."), std::string::npos) << log.All();
}

TEST_F(DeviceFlowAgainstServerTest, TheEndOfTheRegistrationWaitsUntilNoDialogIsOpen) {
  ORVA_REQUIRE_PEER(server_.Start());
  server_.SetTokenReplies({{200, TokenReply()}});
  MakePage();
  OpenAndWaitForTheCode();
  // From here on the end of the registration is held back, although its code was already on show
  // without a dialog.
  host_.dialogOpen = true;
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !host_.held.empty(); }));
  EXPECT_TRUE(host_.commands.empty());
  host_.CloseDialog();
  // The held command is delivered exactly once, as soon as the dialog closes.
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kDeviceFlowRegisteredCommand});
}

TEST_F(DeviceFlowPageTest, ARegistrationAloneHidesTheTitle) {
  ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());  // the code request fails at once
  MakePage();
  page_->Show();
  host_.Pump();
  EXPECT_TRUE(host_.Shows("label", L"Almost done..."));
  EXPECT_TRUE(host_.Shows("label", L"To complete the setup, register the machine in the management server."));
  // Called on a page that is already shown, so the change has to appear in the existing labels and
  // not just at the next showing.
  page_->PrepareForRegistrationOnly();
  host_.Pump();
  EXPECT_FALSE(host_.Shows("label", L"Almost done..."));
  EXPECT_TRUE(host_.Shows("label", L"Register the machine in the management server."));
  EXPECT_EQ(page_->GetExitQuestionText().rfind(L"Please do not quit the setup program until you confirm", 0), 0u);
}

}  // namespace
