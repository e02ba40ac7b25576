// The connection-failed dialog of a device-flow registration over the
// sample set, run modally on a UI thread of the test's own; RETRY runs the
// real registration check against a stand-in registration server on
// 127.0.0.1:443 in the test's own network namespace.

#include "ui/wizard/registration/device_flow_connection_failed_dialog.h"

#include <gtest/gtest.h>

#include <future>

#include "cloud/registration_check/registration_check_errors.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "platform/window/window_system_connect.h"
#include "support/fake_cmd_logic.h"
#include "support/free_port.h"
#include "support/log_capture.h"
#include "support/peer_fixture.h"
#include "support/poll_until.h"
#include "support/stand_in_server.h"
#include "ui/wizard/support/dialog_ui_thread.h"
#include "ui/wizard/support/dialog_widgets.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

using WizardTest::DialogUiThread;
using WizardTest::ShownDialog;

// Shared by the test that reads it back from the panel and the one that searches the log for it,
// so the text has to be unusual enough not to turn up there by chance.
constexpr char kProxyPasswordTyped[] = "Prx-pass-77";

// Records the points that Press clicks later: the centre for a button, the start of the text for
// the link. The positions are those of the moment of inspection and are not renewed when the panel
// opens. For another kind of dialog the cast gives null and nothing is recorded.
void InspectConnectionFailedDialog(BaseDialog& dialog, ShownDialog& shown) {
  auto* failed = dynamic_cast<DeviceFlowConnectionFailedDialog*>(&dialog);
  if (!failed) return;
  for (std::uint32_t id :
       {kRetryCommand, kContinueCommand, kCancelCommand}) {
    shown.buttons[id] = WizardTest::CentreOf(*failed->GetButton(id));
  }
  shown.buttons[kProxyLinkCommand] = WizardTest::TextStartOf(*failed->GetProxyLink());
}

// RequestDialog blocks until the dialog ends, so Open runs it on a worker while the test thread
// presses buttons and looks at the dialog through OnUi. The factory fills dialog_, so a test must
// have come back from WaitForDialog before it uses OnUi or WindowRect.
class ConnectionFailedDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
    // Before the UI thread starts, so that its checks' workers share the
    // stand-in's network.
    ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());
    ui_ = std::make_unique<DialogUiThread>(&InspectConnectionFailedDialog);
    // The check reports through the launcher's relay window.
    Platform::ConnectWindowSystem();
    managements_ = UseCloudVeskManagement(*sample_.logic);
    sample_.SetUp();
    options_ = std::make_shared<TestSupport::FakeCmdLogic>([logic = sample_.logic] { return logic->GetSpecification(); });
    // The dialog is about a check that has already failed, so mode, address and error are all
    // stored before it opens.
    Registration()->SetMode(kRegistrationDeviceFlow);
    Registration()->SetDcAddress("localhost/");
    Registration()->SetValidationError(
        Common::Error(COMMON_ERROR_LOCATION, kCloudCannotConnectCode, L"Cannot connect to server 'https://localhost/bc'."));
  }
  ~ConnectionFailedDialogTest() override {
    // A handler still waiting for the release would keep the server from stopping. This body runs
    // before the members are destroyed, so the handler is let go first. A second set_value would
    // throw, hence the flag.
    if (!released_) release_.set_value();
  }
  // The registration server's metadata answer; held until released when asked.
  [[nodiscard]] TestSupport::PeerProblem Serve(int status, bool held = false) {
    // A promise gives out its future only once, so a test can ask for a held answer only once. It
    // is set before the server starts, so the first request already finds it.
    if (held) answerReleased_ = release_.get_future().share();
    return server_.Start(
        [this, status](const TestSupport::Received&) -> TestSupport::Reply {
          // Without a hold the future is not valid and waiting on it is not allowed. Once released
          // it stays ready, so later requests pass straight through.
          if (answerReleased_.valid()) answerReleased_.wait();
          return {status, R"({"issuer":"https://localhost/bc"})"};
        },
        true, 443);
  }
  // May be called once per test, as the promise throws when it is set again.
  void ReleaseAnswer() {
    release_.set_value();
    released_ = true;
  }
  std::shared_ptr<CloudVeskManagement> Registration() { return managements_->Current(*sample_.logic); }
  std::shared_ptr<HttpProxySettings> Proxy() { return sample_.logic->GetHttpProxySettings(); }
  // The future of std::async waits in its destructor for the call to return, so a test has to end
  // the dialog before the future goes out of scope.
  std::future<std::intptr_t> Open() {
    return std::async(std::launch::async, [this] {
      return RequestDialog(ui_->Host(), kInteractionDialogRequest, [this] {
        // Keeping a reference here lets the test look at the dialog after RequestDialog has
        // returned, and decide itself when the dialog is destroyed.
        dialog_ = std::make_shared<DeviceFlowConnectionFailedDialog>(
            nullptr, sample_.logic, managements_, options_, [] { return NetTest::TestCa::Get().CaPem(); });
        return dialog_;
      });
    });
  }
  // The dialog's result; -2 when it is still open after a minute.
  static std::intptr_t ResultOf(std::future<std::intptr_t>& answer) {
    // On a timeout get is not called, since it would block for as long as the dialog stays open.
    // The comparison in the test fails instead.
    if (answer.wait_for(std::chrono::minutes(1)) != std::future_status::ready) return -2;
    return answer.get();
  }
  Platform::RECT WindowRect() {
    Platform::RECT rect{};
    // The lambda writes to a local through a reference, so this relies on Run returning only after
    // the call is done. OnUi and WaitUntilIdle rely on the same.
    ui_->Run([&] { Platform::GetWindowRect(dialog_->GetHostWindow(), &rect); });
    return rect;
  }
  template <typename Call>
  void OnUi(Call call) {
    ui_->Run([&] { call(*dialog_); });
  }
  // Whether the dialog left the busy state within a minute.
  bool WaitUntilIdle() {
    // The steady clock is not moved by changes to the system time, so the minute is a real one.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < bound) {
      bool busy = true;
      OnUi([&](DeviceFlowConnectionFailedDialog& d) { busy = d.IsBusy(); });
      if (!busy) return true;
      ui_->Flush();
    }
    return false;
  }

  // Members are destroyed in reverse order: the dialog reference, the UI thread, the server, and
  // this capture after all of them, so it outlives whatever they still log.
  TestSupport::LogCapture log_;
  SettingsTest::SampleLogic sample_;
  std::shared_ptr<CloudVeskManagements> managements_;
  std::shared_ptr<TestSupport::FakeCmdLogic> options_;
  std::promise<void> release_;
  bool released_ = false;
  std::shared_future<void> answerReleased_;
  // After what its handler reads, so it stops before that goes.
  TestSupport::StandInServer server_;
  // Created in SetUp rather than with the fixture, because the thread must not exist before the
  // private network is entered.
  std::unique_ptr<DialogUiThread> ui_;
  std::shared_ptr<DeviceFlowConnectionFailedDialog> dialog_;
};

TEST_F(ConnectionFailedDialogTest, ShowsTheCheckErrorAndThePanelGrowsAndShrinksAboutTheCentre) {
  auto answer = Open();
  const ShownDialog shown = ui_->WaitForDialog();
  const Platform::RECT first = WindowRect();
  std::int32_t collapsed = 0, panel = 0;
  OnUi([&](DeviceFlowConnectionFailedDialog& d) {
    EXPECT_FALSE(d.IsProxyPanelShown());
    EXPECT_FALSE(d.GetUseProxyBox()->IsChecked());
    EXPECT_EQ(d.GetProxyLink()->GetText(), L"Show proxy settings");
    collapsed = d.GetCollapsedHeight();
    panel = d.GetPanelHeight();
  });
  EXPECT_EQ(first.bottom - first.top, collapsed);
  // The middle lies at (50 + 562) / 2 = 306, whatever height the dialog has.
  EXPECT_EQ((first.top + first.bottom) / 2, (50 + 562) / 2) << "centred on the owner";
  EXPECT_GT(panel, 0);

  DialogUiThread::Press(shown, kProxyLinkCommand);
  ui_->Flush();
  const Platform::RECT grown = WindowRect();
  EXPECT_EQ(grown.bottom - grown.top, collapsed + panel);
  // Half of the added height goes above, the rest below. With a panel of 101 the top rises by 101
  // / 2 = 50 and the bottom sinks by 51.
  EXPECT_EQ(grown.top, first.top - panel / 2);
  OnUi([](DeviceFlowConnectionFailedDialog& d) {
    EXPECT_TRUE(d.IsProxyPanelShown());
    EXPECT_EQ(d.GetProxyLink()->GetText(), L"Hide proxy settings");
  });
  OnUi([](DeviceFlowConnectionFailedDialog& d) { d.ToggleProxySettings(); });
  const Platform::RECT again = WindowRect();
  EXPECT_EQ(again.top, first.top);
  EXPECT_EQ(again.bottom, first.bottom);
  EXPECT_EQ(again.left, first.left);

  // The click positions in shown were taken from the collapsed dialog. They fit again because the
  // window is back at its first place and size.
  DialogUiThread::Press(shown, kContinueCommand);
  EXPECT_EQ(ResultOf(answer), static_cast<std::intptr_t>(kContinueCommand));
}

TEST_F(ConnectionFailedDialogTest, AStoredProxyFillsThePanelAndRetryUntickedTurnsItOffBeforeASuccessfulCheck) {
  ORVA_REQUIRE_PEER(Serve(200));
  Network::HttpProxy stored;
  stored.host = "cache.test";
  stored.port = 3128;
  stored.login = "me";
  stored.password = kProxyPasswordTyped;
  Proxy()->SetProxySettings(stored);
  auto answer = Open();
  const ShownDialog shown = ui_->WaitForDialog();
  OnUi([](DeviceFlowConnectionFailedDialog& d) {
    EXPECT_FALSE(d.IsProxyPanelShown());
    // A stored proxy ticks the box and fills the edits, but does not unfold the panel.
    EXPECT_TRUE(d.GetUseProxyBox()->IsChecked());
    EXPECT_EQ(d.GetEdit(kProxyHostControl)->GetEditText(), L"cache.test");
    EXPECT_EQ(d.GetEdit(kProxyPortControl)->GetEditText(), L"3128");
    EXPECT_EQ(d.GetEdit(kProxyLoginControl)->GetEditText(), L"me");
    EXPECT_EQ(d.GetEdit(kProxyPasswordControl)->GetEditText(), Common::Utf8ToWString(kProxyPasswordTyped));
    d.GetUseProxyBox()->SetChecked(false);
  });
  DialogUiThread::Press(shown, kRetryCommand);
  // A passed check ends the dialog with the same id as pressing CONTINUE, so the caller cannot
  // tell the two apart by the result.
  ASSERT_EQ(ResultOf(answer), static_cast<std::intptr_t>(kContinueCommand))
      << "a passed check is 21\n" << log_.All();
  EXPECT_EQ(Proxy()->GetProxySettings().host, "");
  EXPECT_FALSE(Proxy()->IsEnabled());
  // With cache.test still in force the request would have gone to that proxy. Its arrival here
  // shows that the proxy was dropped before the check, not after it.
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].target, "/bc/.well-known/openid-configuration");
  // Code 0 means that the error stored in SetUp has been cleared by the passed check.
  EXPECT_EQ(Registration()->GetValidationError().GetCode(), 0u);
}

TEST_F(ConnectionFailedDialogTest, AFailedRetryShowsTheButtonsAgainAndCancelEndsWith12) {
  // The held answer keeps the dialog busy for as long as the test needs to look at it. An answer
  // given at once could end the check before the expectations run.
  ORVA_REQUIRE_PEER(Serve(404, true));
  auto answer = Open();
  const ShownDialog shown = ui_->WaitForDialog();
  DialogUiThread::Press(shown, kRetryCommand);
  ui_->Flush();
  OnUi([](DeviceFlowConnectionFailedDialog& d) {
    EXPECT_TRUE(d.IsBusy());
    for (std::uint32_t id :
         {kRetryCommand, kContinueCommand, kCancelCommand}) {
      EXPECT_FALSE(d.GetButton(id)->IsVisibleInTree()) << id;
    }
    EXPECT_FALSE(d.GetButton(kRetryCommand)->IsEnabled());
  });
  ReleaseAnswer();
  // The release only lets the server answer. The worker and then the dialog take notice some time
  // later, so the state has to be polled.
  ASSERT_TRUE(WaitUntilIdle());
  OnUi([](DeviceFlowConnectionFailedDialog& d) {
    for (std::uint32_t id :
         {kRetryCommand, kContinueCommand, kCancelCommand}) {
      EXPECT_TRUE(d.GetButton(id)->IsVisibleInTree()) << id;
    }
    EXPECT_TRUE(d.GetButton(kRetryCommand)->IsEnabled());
  });
  // Still one request, so the dialog did not repeat the failed check by itself.
  EXPECT_EQ(server_.Requests().size(), 1u);
  DialogUiThread::Press(shown, kCancelCommand);
  EXPECT_EQ(ResultOf(answer), static_cast<std::intptr_t>(kCancelCommand));
}

// The window closed (as a window manager closes it) while the check waits on
// a server that does not answer: the dialog ends at once with 0, and goes at
// once, as the wizard lets it go, the check cut short rather than waited out.
TEST_F(ConnectionFailedDialogTest, ClosingTheWindowDuringTheCheckEndsAtOnceAndTheDialogGoesAtOnce) {
  ORVA_REQUIRE_PEER(Serve(200, true));
  auto answer = Open();
  const ShownDialog shown = ui_->WaitForDialog();
  DialogUiThread::Press(shown, kRetryCommand);
  // The request is counted on arrival, while its answer is still held. Closing before this point
  // could end a check that has not reached the server yet.
  ASSERT_TRUE(TestSupport::PollUntil([&] { return server_.Requests().size() == 1; }, std::chrono::seconds(30)))
      << "the check never reached the server\n" << log_.All();
  // Posted, not sent: the message goes through the queue of the dialog's modal loop like one from
  // outside.
  ui_->Run([&] { Platform::PostMessageW(dialog_->GetHostWindow(), Platform::Win32::WM_CLOSE, 0, 0); });
  EXPECT_EQ(ResultOf(answer), 0);
  const auto going = std::chrono::steady_clock::now();
  // Done on the UI thread because a window can be destroyed only by the thread that created it.
  // The answer is still held, so a destructor that waited for the server could not return in time.
  ui_->Run([&] { dialog_.reset(); });
  EXPECT_LT(std::chrono::steady_clock::now() - going, std::chrono::seconds(10)) << "the check was waited out";
  EXPECT_NE(log_.All().find("Operation 'CheckCloudRegistrationOperation' cancelled."), std::string::npos)
      << log_.All();
}

TEST_F(ConnectionFailedDialogTest, RetryTickedStoresTheBoxesBeforeTheCheckAndNeverLogsThePassword) {
  ORVA_REQUIRE_PEER(Serve(200));
  // Kept to show that the refused RETRY below leaves the stored proxy as it was.
  const Network::HttpProxy before = Proxy()->GetProxySettings();
  auto answer = Open();
  const ShownDialog shown = ui_->WaitForDialog();
  OnUi([&](DeviceFlowConnectionFailedDialog& d) {
    d.GetUseProxyBox()->SetChecked(true);
    d.GetEdit(kProxyHostControl)->SetEditText(L"127.0.0.1");
    d.GetEdit(kProxyPortControl)->SetEditText(L"not a port");
    d.GetEdit(kProxyLoginControl)->SetEditText(L"user");
    // The leading blank shows later that the password is stored without trimming.
    d.GetEdit(kProxyPasswordControl)->SetEditText(L" " + Common::Utf8ToWString(kProxyPasswordTyped));
  });
  // A port that is not one is refused where it was typed: nothing is stored
  // and no check runs.
  DialogUiThread::Press(shown, kRetryCommand);
  ui_->Flush();
  OnUi([](DeviceFlowConnectionFailedDialog& d) {
    EXPECT_FALSE(d.IsBusy());
    EXPECT_TRUE(d.IsProxyPanelShown());
    EXPECT_TRUE(d.GetProxyErrorLine()->IsVisibleInTree());
    EXPECT_EQ(d.GetProxyErrorLine()->GetText(), L"Port: enter a number from 1 to 65535");
  });
  EXPECT_EQ(Proxy()->GetProxySettings().host, before.host);
  EXPECT_EQ(Proxy()->GetProxySettings().password, before.password);
  EXPECT_TRUE(server_.Requests().empty());
  const std::uint16_t port = NetTest::FreePort();
  OnUi([port](DeviceFlowConnectionFailedDialog& d) {
    // Typed as a person types: the box has the focus.
    const Platform::HWND box = d.GetEdit(kProxyPortControl)->GetControlWindow();
    Platform::SetFocus(box);
    Platform::SetWindowTextW(box, L"");
    // One WM_CHAR for each digit, so a port of 8080 arrives as four keystrokes and the box handles
    // them as typing.
    for (wchar_t c : std::to_wstring(port)) Platform::SendMessageW(box, Platform::Win32::WM_CHAR, c, 0);
    Platform::SetFocus(d.GetHostWindow());
  });
  ui_->Flush();
  OnUi([](DeviceFlowConnectionFailedDialog& d) {
    EXPECT_FALSE(d.GetProxyErrorLine()->IsVisibleInTree());
    // Called directly because the panel is open now, while the positions in shown belong to the
    // collapsed dialog.
    d.OnCommand(kRetryCommand, false);
  });
  EXPECT_EQ(ResultOf(answer), static_cast<std::intptr_t>(kContinueCommand)) << log_.All();
  const Network::HttpProxy proxy = Proxy()->GetProxySettings();
  EXPECT_TRUE(Proxy()->IsEnabled());
  EXPECT_EQ(proxy.host, "127.0.0.1");
  EXPECT_EQ(proxy.port, port);
  EXPECT_EQ(proxy.login, "user");
  // Blanks belong to the password.
  EXPECT_EQ(proxy.password, std::string(" ") + kProxyPasswordTyped);
  // Searched without the leading blank, so a trimmed password in the log would be found as well.
  EXPECT_EQ(log_.All().find(kProxyPasswordTyped), std::string::npos) << log_.All();
}

}  // namespace
}  // namespace OrvaInstaller
