/*
 * Opens the retry dialog on a UI thread and checks where it stands, how its proxy panel opens and
 * closes, which ports it takes and what it leaves in the registry. Open() waits for the answer on
 * a thread of its own, so the test thread can wait for the dialog, press its widgets and read its
 * state through OnUi() and WindowRect(). The future then yields the id of the command that ended
 * the dialog. Press positions are collected once, with the panel collapsed; while it is shown the
 * tests call the dialog directly instead of pressing. The last test reaches the dialog through the
 * retry policy rather than Open().
 */
#include "ui/wizard/retry/retry_connection_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "core/registry/registry_key.h"
#include "core/strings/text_conversion.h"
#include "installer/framework/retry/user_interaction_retry.h"
#include "net/proxy/http_proxy.h"
#include "platform/registry/registry.h"
#include "platform/window/headless.h"
#include "platform/window/window.h"
#include "support/machine_fixture.h"
#include "support/scoped_environment.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/relay/dialog_request.h"
#include "ui/wizard/retry/retry_connection_prompt.h"
#include "ui/wizard/support/dialog_ui_thread.h"
#include "ui/wizard/support/dialog_widgets.h"

namespace OrvaInstaller {
namespace {

using WizardTest::DialogUiThread;
using WizardTest::ShownDialog;

// Read directly under HKEY_LOCAL_MACHINE, so the tests can check the stored values themselves and
// whether the key exists at all, not only what HttpProxy reads back.
constexpr wchar_t kProductProxyKey[] = L"Software\\Quorbel\\Global\\HttpProxy";
constexpr int kNativeView = 1;

// The retry dialog's clickable widgets by command id; its edits' state.
void InspectRetryDialog(BaseDialog& dialog, ShownDialog& shown) {
  // The cast gives null for another kind of dialog, which then adds no buttons to `shown`.
  auto* retry = dynamic_cast<RetryConnectionDialog*>(&dialog);
  if (!retry) return;
  shown.buttons[kRetryCommand] = WizardTest::CentreOf(*retry->GetRetryButton());
  shown.buttons[kCancelCommand] = WizardTest::CentreOf(*retry->GetSecondButton());
  shown.buttons[kProxyLinkCommand] = WizardTest::TextStartOf(*retry->GetProxyLink());
}

// A fresh machine without proxy settings anywhere, and a UI thread.
class RetryConnectionDialogTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order: the UI thread ends before the environment variables
  // and the machine it ran with are put away.
  TestMachine machine_;
  TestSupport::ScopedEnvironment https_{"https_proxy", nullptr};
  TestSupport::ScopedEnvironment http_{"http_proxy", nullptr};
  DialogUiThread ui_{&InspectRetryDialog};
  std::shared_ptr<RetryConnectionDialog> dialog_;

  std::future<std::intptr_t> Open() {
    // RequestDialog returns only with the dialog's answer, so it gets its own thread. The future
    // of std::async also waits in its destructor: a test that leaves early without ending the
    // dialog would hang there.
    return std::async(std::launch::async, [this] {
      return RequestDialog(ui_.Host(), kRetryConnectionDialogRequest, [this] {
        // The factory keeps a second reference in dialog_ for the helpers below, so they may be
        // used only after WaitForDialog() has returned. A second Open() replaces the reference.
        dialog_ = std::make_shared<RetryConnectionDialog>(nullptr, L"Installation files are not available",
                                                          L"Cannot connect <url='https://evil.example'>x</url>",
                                                          L"CANCEL");
        return dialog_;
      });
    });
  }
  Platform::RECT WindowRect() {
    Platform::RECT rect{};
    // The lambda writes to a local of this function, so this relies on Run() returning only after
    // the lambda has finished.
    ui_.Run([&] { Platform::GetWindowRect(dialog_->GetHostWindow(), &rect); });
    return rect;
  }
  // Runs on the UI thread, where the dialog's tree lives.
  template <typename Call>
  void OnUi(Call call) {
    ui_.Run([&] { call(*dialog_); });
  }
};

// The owner near the top of a small screen: centred on it, the dialog would
// start above the screen, more so with its panel shown.
TEST_F(RetryConnectionDialogTest, StaysInsideTheWorkAreaCollapsedAndExpandedAndReturnsToItsPlace) {
  const Platform::ScreenSize before = Platform::GetScreenSize();
  Platform::SetScreenSize({1024, 600});
  // The owner spans -200 to 312 vertically, so its centre is at 56: a centred dialog taller than
  // 112 would have a negative top.
  ui_.Run([&] { Platform::SetWindowPos(ui_.Host(), 100, -200, 768, 512, 0); });
  auto answer = Open();
  const ShownDialog shown = ui_.WaitForDialog();
  // The right and bottom of a RECT lie just outside the window, so 1024 and 600 themselves still
  // count as inside.
  const auto inside = [](const Platform::RECT& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= 1024 && r.bottom <= 600;
  };
  const Platform::RECT first = WindowRect();
  EXPECT_TRUE(inside(first)) << first.left << "," << first.top << " " << first.right << "," << first.bottom;
  DialogUiThread::Press(shown, kProxyLinkCommand);
  ui_.Flush();
  const Platform::RECT expanded = WindowRect();
  EXPECT_GT(expanded.bottom - expanded.top, first.bottom - first.top);
  EXPECT_TRUE(inside(expanded)) << expanded.top << " " << expanded.bottom;
  // Toggled by a call, not a press: the link's position in `shown` dates from before the dialog
  // grew and moved.
  OnUi([](RetryConnectionDialog& d) { d.ToggleProxySettings(); });
  const Platform::RECT again = WindowRect();
  EXPECT_EQ(again.top, first.top);
  EXPECT_EQ(again.bottom, first.bottom);
  // The screen size outlives the dialog, so it is put back for later tests. The checks above are
  // EXPECTs, which don't end the test, so a failed one still gets here.
  Platform::SetScreenSize(before);
  DialogUiThread::Press(shown, kCancelCommand);
  EXPECT_EQ(answer.get(), static_cast<std::intptr_t>(kCancelCommand));
}

TEST_F(RetryConnectionDialogTest, OpensCollapsedWithoutAProxyAndTogglesBackToTheSamePlace) {
  auto answer = Open();
  const ShownDialog shown = ui_.WaitForDialog();
  // Open() passes a message holding a url tag; the opening of that tag must not turn up in the
  // text the dialog shows.
  EXPECT_EQ(shown.text.find(L"<url"), std::wstring::npos);
  OnUi([](RetryConnectionDialog& d) {
    EXPECT_FALSE(d.IsProxyPanelShown());
    EXPECT_FALSE(d.GetUseProxyBox()->IsChecked());
    // Without a proxy the port box has to be empty like the others, not show a 0.
    for (std::uint32_t id : {kProxyHostControl, kProxyPortControl, kProxyLoginControl, kProxyPasswordControl}) {
      EXPECT_FALSE(d.GetEdit(id)->IsEnabled()) << id;
      EXPECT_EQ(d.GetEdit(id)->GetEditText(), L"") << id;
    }
    EXPECT_EQ(d.GetProxyLink()->GetText(), L"Show proxy settings");
  });
  const Platform::RECT first = WindowRect();
  std::int32_t collapsed = 0, extra = 0;
  OnUi([&](RetryConnectionDialog& d) {
    collapsed = d.GetCollapsedHeight();
    extra = d.GetPanelHeight();
  });
  EXPECT_EQ(first.bottom - first.top, collapsed);
  // Centred on the owner (the host window at 100, 50, 768 x 512).
  EXPECT_EQ(first.top, (50 + 562 - collapsed) / 2);

  DialogUiThread::Press(shown, kProxyLinkCommand);
  ui_.Flush();
  const Platform::RECT expanded = WindowRect();
  EXPECT_EQ(expanded.bottom - expanded.top, collapsed + extra);
  // The panel's height is shared between both ends, with the halving rounded down: an extra height
  // of 101 moves the top up by 50 and the bottom down by 51. Collapsing must undo exactly this, or
  // the dialog would creep with each toggle.
  EXPECT_EQ(expanded.top, first.top - extra / 2);
  EXPECT_EQ(expanded.left, first.left);
  OnUi([](RetryConnectionDialog& d) {
    EXPECT_TRUE(d.IsProxyPanelShown());
    EXPECT_EQ(d.GetProxyLink()->GetText(), L"Hide proxy settings");
  });

  OnUi([](RetryConnectionDialog& d) { d.ToggleProxySettings(); });
  const Platform::RECT again = WindowRect();
  EXPECT_EQ(again.top, first.top);
  EXPECT_EQ(again.bottom, first.bottom);
  EXPECT_EQ(again.left, first.left);
  EXPECT_EQ(again.right, first.right);

  DialogUiThread::Press(shown, kCancelCommand);
  EXPECT_EQ(answer.get(), static_cast<std::intptr_t>(kCancelCommand));
}

TEST_F(RetryConnectionDialogTest, RetryWithTheBoxTickedSavesTheProxy) {
  auto answer = Open();
  const ShownDialog shown = ui_.WaitForDialog();
  // The panel stays collapsed, so the buttons stay where they were read.
  OnUi([](RetryConnectionDialog& d) {
    // Ticking the box in code is followed by its command, sent by hand; after both, the edits must
    // accept text.
    d.GetUseProxyBox()->SetChecked(true);
    d.OnCommand(kUseProxyCommand, false);
    EXPECT_TRUE(d.GetEdit(kProxyHostControl)->IsEnabled());
    d.GetEdit(kProxyHostControl)->SetEditText(L"proxy.test");
    d.GetEdit(kProxyPortControl)->SetEditText(L"3128");
    d.GetEdit(kProxyLoginControl)->SetEditText(L"user");
    // Blanks belong to the password.
    d.GetEdit(kProxyPasswordControl)->SetEditText(L" s3cret ");
  });
  DialogUiThread::Press(shown, kRetryCommand);
  // Waiting for the answer first makes sure the dialog has finished with RETRY before the settings
  // are read.
  EXPECT_EQ(answer.get(), static_cast<std::intptr_t>(kRetryCommand));

  Network::HttpProxy saved;
  saved.ReadProductSettings();
  EXPECT_EQ(saved.host, "proxy.test");
  EXPECT_EQ(saved.login, "user");
  EXPECT_EQ(saved.password, " s3cret ");
  const Windows::RegistryKey key(Platform::HKEY_LOCAL_MACHINE, kNativeView);
  // The fallbacks 99 and 0 differ from the expected values, so a value that was never written
  // can't pass for a saved one.
  EXPECT_EQ(key.GetDWord(kProductProxyKey, L"Port", 99), 3128u);
  EXPECT_EQ(key.GetDWord(kProductProxyKey, L"Enabled", 0), 1u);
}

// Port texts as the box may hold them (typed ones are digits only, filled
// ones anything): RETRY takes a number from 1 to 65535 and refuses anything
// else where it was typed, with the panel shown, the message under the
// boxes and nothing saved; the next edit takes the message away.
TEST_F(RetryConnectionDialogTest, RetryRefusesAPortThatIsNotOneWithTheMessage) {
  struct Case {
    const wchar_t* text;
    // Zero can mark a refusal because port 0 is itself refused.
    std::uint32_t saved;  // 0: refused
  };
  // The edges of the range are tried from both sides: 1 and 65535 pass, 0 and 65536 don't. A sign
  // or a leading blank is refused although a lenient parser would read " 80" and "+80" as 80,
  // while the leading zero of "080" is accepted and 80 is saved.
  const Case cases[] = {{L"", 0},     {L"0", 0},     {L"1", 1},     {L"65535", 65535}, {L"65536", 0}, {L"99999", 0},
                        {L"8a0-", 0}, {L" 80", 0},   {L"-1", 0},    {L"+80", 0},       {L"080", 80}};
  const Windows::RegistryKey key(Platform::HKEY_LOCAL_MACHINE, kNativeView);
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + Common::WideToUtf8String(c.text) + "'");
    // An accepted port leaves the key behind, which would fill the next dialog and break the check
    // that a refusal saves nothing. Deleting must also succeed when there is no key, as in the
    // first round.
    ASSERT_TRUE(Network::DeleteProductProxySettings());
    auto answer = Open();
    const ShownDialog shown = ui_.WaitForDialog();
    std::int32_t collapsed = 0;
    OnUi([&](RetryConnectionDialog& d) {
      collapsed = d.GetCollapsedHeight();
      d.GetUseProxyBox()->SetChecked(true);
      d.OnCommand(kUseProxyCommand, false);
      d.GetEdit(kProxyHostControl)->SetEditText(L"proxy.test");
      d.GetEdit(kProxyPortControl)->SetEditText(c.text);
    });
    DialogUiThread::Press(shown, kRetryCommand);
    if (c.saved) {
      EXPECT_EQ(answer.get(), static_cast<std::intptr_t>(kRetryCommand));
      EXPECT_EQ(key.GetDWord(kProductProxyKey, L"Port", 0), c.saved);
      // The dialog has ended and its answer has been taken, so the checks for a refusal below
      // don't apply.
      continue;
    }
    ui_.Flush();
    const Platform::RECT rect = WindowRect();
    std::int32_t panel = 0;
    OnUi([&](RetryConnectionDialog& d) {
      panel = d.GetPanelHeight();
      EXPECT_TRUE(d.IsProxyPanelShown());
      EXPECT_TRUE(d.GetProxyErrorLine()->IsVisibleInTree());
      EXPECT_EQ(d.GetProxyErrorLine()->GetText(), L"Port: enter a number from 1 to 65535");
    });
    // The dialog grew by the panel and by the message.
    EXPECT_GT(rect.bottom - rect.top, collapsed + panel);
    // The host was valid, yet it must not be saved either: one bad port keeps the whole key from
    // being written.
    EXPECT_FALSE(key.KeyExists(kProductProxyKey, 0, true, nullptr));
    // A wait of zero seconds only polls. Since Open() uses std::launch::async, a timeout here
    // means that the dialog is still waiting for an answer.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the dialog ended";
    // A digit typed into the port box.
    OnUi([](RetryConnectionDialog& d) {
      const Platform::HWND port = d.GetEdit(kProxyPortControl)->GetControlWindow();
      Platform::SetFocus(port);
      Platform::SendMessageW(port, Platform::Win32::WM_CHAR, L'3', 0);
      Platform::SetFocus(d.GetHostWindow());
    });
    ui_.Flush();
    const Platform::RECT edited = WindowRect();
    OnUi([](RetryConnectionDialog& d) { EXPECT_FALSE(d.GetProxyErrorLine()->IsVisibleInTree()); });
    // Only the message's height is given back; the panel stays open after the edit.
    EXPECT_EQ(edited.bottom - edited.top, collapsed + panel);
    // The panel is still shown, so CANCEL is no longer where `shown` has it and the command is
    // sent directly.
    OnUi([](RetryConnectionDialog& d) { d.OnCommand(kCancelCommand, false); });
    EXPECT_EQ(answer.get(), static_cast<std::intptr_t>(kCancelCommand));
  }
}

// The boxes only gain and lose the focus (which rewrites their texts
// unchanged): the message stays; hiding the panel takes it away, and the
// dialog returns exactly to where it was.
TEST_F(RetryConnectionDialogTest, TheMessageStaysThroughFocusChangesAndGoesWithThePanel) {
  auto answer = Open();
  const ShownDialog shown = ui_.WaitForDialog();
  const Platform::RECT first = WindowRect();
  OnUi([](RetryConnectionDialog& d) {
    d.GetUseProxyBox()->SetChecked(true);
    d.OnCommand(kUseProxyCommand, false);
    d.GetEdit(kProxyHostControl)->SetEditText(L"proxy.test");
    d.GetEdit(kProxyPortControl)->SetEditText(L"0");
  });
  DialogUiThread::Press(shown, kRetryCommand);
  ui_.Flush();
  // Measured with both the panel and the message shown, as the reference for the focus changes
  // that follow.
  const Platform::RECT refused = WindowRect();
  OnUi([](RetryConnectionDialog& d) {
    for (std::uint32_t id : {kProxyHostControl, kProxyPortControl, kProxyPasswordControl}) {
      Platform::SetFocus(d.GetEdit(id)->GetControlWindow());
      Platform::SetFocus(d.GetHostWindow());
    }
  });
  ui_.Flush();
  OnUi([](RetryConnectionDialog& d) { EXPECT_TRUE(d.GetProxyErrorLine()->IsVisibleInTree()); });
  const Platform::RECT focused = WindowRect();
  EXPECT_EQ(focused.top, refused.top);
  EXPECT_EQ(focused.bottom, refused.bottom);
  OnUi([](RetryConnectionDialog& d) { d.ToggleProxySettings(); });
  const Platform::RECT collapsed = WindowRect();
  EXPECT_EQ(collapsed.top, first.top);
  EXPECT_EQ(collapsed.bottom, first.bottom);
  // Asks for the line's own visibility, not for that in its tree, so hiding the panel around it
  // would not be enough.
  OnUi([](RetryConnectionDialog& d) { EXPECT_FALSE(d.GetProxyErrorLine()->IsVisible()); });
  // The dialog is back at its first place, so the position read at the start is valid for a press
  // again.
  DialogUiThread::Press(shown, kCancelCommand);
  EXPECT_EQ(answer.get(), static_cast<std::intptr_t>(kCancelCommand));
}

TEST_F(RetryConnectionDialogTest, AProxyInUseIsShownAndRetryWithTheBoxClearedDeletesIt) {
  Network::HttpProxy proxy;
  proxy.host = "cache.test";
  proxy.port = 3128;
  proxy.login = "me";
  proxy.password = "pw";
  // Saved before Open(), so that the dialog finds the proxy when it fills its boxes.
  ASSERT_TRUE(proxy.SaveProductSettings());
  auto answer = Open();
  const ShownDialog shown = ui_.WaitForDialog();
  OnUi([](RetryConnectionDialog& d) {
    EXPECT_TRUE(d.GetUseProxyBox()->IsChecked());
    EXPECT_TRUE(d.GetEdit(kProxyPortControl)->IsEnabled());
    EXPECT_EQ(d.GetEdit(kProxyHostControl)->GetEditText(), L"cache.test");
    EXPECT_EQ(d.GetEdit(kProxyPortControl)->GetEditText(), L"3128");
    EXPECT_EQ(d.GetEdit(kProxyPasswordControl)->GetEditText(), L"pw");
    d.GetUseProxyBox()->SetChecked(false);
    // Clearing the box disables the edits but touches no settings yet; the key goes with RETRY.
    d.OnCommand(kUseProxyCommand, false);
    EXPECT_FALSE(d.GetEdit(kProxyPortControl)->IsEnabled());
  });
  DialogUiThread::Press(shown, kRetryCommand);
  EXPECT_EQ(answer.get(), static_cast<std::intptr_t>(kRetryCommand));
  const Windows::RegistryKey key(Platform::HKEY_LOCAL_MACHINE, kNativeView);
  EXPECT_FALSE(key.KeyExists(kProductProxyKey, 0, true, nullptr));

  // Again with no key at all: still RETRY, no failure.
  auto again = Open();
  const ShownDialog second = ui_.WaitForDialog();
  DialogUiThread::Press(second, kRetryCommand);
  EXPECT_EQ(again.get(), static_cast<std::intptr_t>(kRetryCommand));
  EXPECT_FALSE(key.KeyExists(kProductProxyKey, 0, true, nullptr));
}

TEST_F(RetryConnectionDialogTest, TheRetryPolicyAsksThroughTheDialog) {
  // The prompt makes its own dialog, so dialog_ stays empty here and OnUi() and WindowRect() can't
  // be used.
  RetryConnectionPrompt prompt([this] { return ui_.Host(); });
  UserInteractionRetry retry(&prompt, L"Installation files are not available");
  for (const std::uint32_t press : {kRetryCommand, kCancelCommand}) {
    // Retry() waits for the person's answer, so it runs on another thread while this one presses
    // the button.
    auto asked = std::async(std::launch::async, [&retry] {
      return retry.Retry("https://files.example/a/b.msi",
                         Common::Error(COMMON_ERROR_LOCATION, 0x01760005, L"Couldn't connect"));
    });
    const ShownDialog shown = ui_.WaitForDialog();
    // Of the address, only the scheme and host are named: the path /a/b.msi is left out of the
    // message.
    EXPECT_TRUE(shown.text.starts_with(L"Cannot connect to server 'https://files.example'."));
    DialogUiThread::Press(shown, press);
    // RETRY makes the policy return true, CANCEL false; the same policy object serves both rounds.
    EXPECT_EQ(asked.get(), press == kRetryCommand);
  }
}

}  // namespace
}  // namespace OrvaInstaller
