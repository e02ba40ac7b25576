// The HTTP proxy page on the headless window system; the check runs on a
// real worker against a real proxy on loopback.

#include "ui/wizard/settings/http_proxy_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/free_port.h"
#include "support/logging_test_support.h"
#include "support/message_pump.h"
#include "support/peer_fixture.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/retry/retry_connection_dialog.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace {

using namespace OrvaInstaller;
using SettingsTest::SettingsPageHost;
using SettingsTest::SettingsLogic;

// Exercises a proxy settings page from filling its fields to the connection check that follows
// Done. Tests store settings first, call Open, edit the fields through the host and then press a
// button. Done stores the values before a worker checks them, and CheckEnded pumps messages until
// the page is back with an error or a command has reached the host. The fixture also records the
// log, so tests can tell whether a password was written to it.
constexpr char kProxyPageUser[] = "agent";
constexpr char kProxyPagePassword[] = "s3cret-pw";
// Differs from the password the proxy is started with, so it makes authentication fail, and it is
// distinctive enough to search the log for.
constexpr wchar_t kProxyPageTypedPassword[] = L"typed-Pa55word";

class ProxyPageTest : public LoggingTest::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // The recorder takes messages down to debug trace level, so a password logged at a detailed
    // level is caught as well.
    ASSERT_EQ(0, TuneCustom("capture", tracer, Logging::DEBUG_TRACE));
    ASSERT_EQ(0, LoggingTest::Manager().SetDefaultChannel("capture"));
    // Created hidden and not opened here, because the fields are filled on showing and many tests
    // have to store a proxy first.
    page = new PageHttpProxySettings(&host, logic);
    page->Hide();
  }
  void Open() { host.ShowAsWizard(page); }
  WTLWidgets::HintEditBoxWidget& Edit(std::uint32_t id) { return *page->GetEdit(id); }
  void Fill(const std::wstring& host_, const std::wstring& port, const std::wstring& login,
            const std::wstring& password) {
    host.Replace(kProxyHostControl, host_);
    host.Replace(kProxyPortControl, port);
    host.Replace(kProxyLoginControl, login);
    host.Replace(kProxyPasswordControl, password);
  }
  std::wstring Stored(const char* name) { return logic->GetSpecification()->Get(L"httpProxy")->GetProperty(name); }
  // Either ending counts, so the caller must check which one came. Commands left from an earlier
  // round would end the wait at once, which is why the looping tests clear them first.
  bool CheckEnded() {
    return host.RunUntil([&] { return page->IsVisible() || !host.commands.empty(); });
  }
  // Keys as a person types them into the box, which takes the focus.
  void TypeKeys(std::uint32_t id, const std::wstring& keys) {
    // With empty keys this moves the focus and nothing else, which the focus test below uses.
    host.Focus(Edit(id));
    host.TypeKeys(keys);
  }
  // Moves the focus to the host window and pumps the queue, so that what a box does on losing the
  // focus has happened before the test reads it.
  void LeaveTheBoxes() {
    Platform::SetFocus(host.GetHostWindow());
    TestSupport::PumpQueuedMessages();
  }
  bool LogsMention(const std::string& text) {
    for (const std::string& line : tracer.Texts()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  LoggingTest::RecordingTracer tracer;
  std::shared_ptr<SettingsLogic> logic =
      std::make_shared<SettingsLogic>(SettingsTest::MakeSettingsSpecification(L"C:\\Q"));
  SettingsPageHost host;
  PageHttpProxySettings* page = nullptr;
};

TEST_F(ProxyPageTest, ShowFillsTheFieldsFromTheStoredProxy) {
  logic->Set(L"httpProxy", "settings.mode", L"custom");
  // One stored string fills two boxes: the part before the colon becomes the host and 3128 the
  // port.
  logic->Set(L"httpProxy", "settings.address", L"proxy.example:3128");
  logic->Set(L"httpProxy", "settings.login", L"me");
  logic->Set(L"httpProxy", "settings.password", L"pw");
  Open();
  EXPECT_TRUE(page->GetProxyCheckBox()->IsChecked());
  EXPECT_EQ(Edit(kProxyHostControl).GetEditText(), L"proxy.example");
  EXPECT_EQ(Edit(kProxyPortControl).GetEditText(), L"3128");
  EXPECT_EQ(Edit(kProxyLoginControl).GetEditText(), L"me");
  EXPECT_EQ(Edit(kProxyPasswordControl).GetEditText(), L"pw");
  EXPECT_TRUE(Edit(kProxyPasswordControl).IsPasswordMode());
  for (const wchar_t* label : {L"Name/IP", L"Port", L"Login", L"Password"}) EXPECT_TRUE(host.Shows("label", label));
  EXPECT_FALSE(page->GetErrorLine()->IsVisible());
  EXPECT_TRUE(host.IsEnabled(L"Done"));
}

TEST_F(ProxyPageTest, DoneNeedsHostAndPortOnlyWhileTheProxyIsTicked) {
  Open();
  EXPECT_FALSE(page->GetProxyCheckBox()->IsChecked());
  EXPECT_FALSE(Edit(kProxyHostControl).IsEnabled());
  EXPECT_TRUE(host.IsEnabled(L"Done"));
  page->GetProxyCheckBox()->SetChecked(true);
  // SetChecked changes the tick alone; the command a click would send is passed by hand so that
  // the page enables its fields and updates Done.
  page->OnCommand(kUseProxyCommand, false);
  EXPECT_TRUE(Edit(kProxyHostControl).IsEnabled());
  struct Case {
    const wchar_t* host;
    const wchar_t* port;
    bool enabled;
  };
  // All four combinations of empty and filled, of which just the last is enough for Done.
  for (const Case& c :
       {Case{L"", L"", false}, Case{L"proxy", L"", false}, Case{L"", L"80", false}, Case{L"proxy", L"80", true}}) {
    host.Replace(kProxyHostControl, c.host);
    host.Replace(kProxyPortControl, c.port);
    EXPECT_EQ(host.IsEnabled(L"Done"), c.enabled);
  }
  // The host is emptied before the box is cleared, so the enabled Done shows that the fields no
  // longer count, not that they happen to be filled.
  host.Replace(kProxyHostControl, L"");
  page->GetProxyCheckBox()->SetChecked(false);
  page->OnCommand(kUseProxyCommand, false);
  EXPECT_TRUE(host.IsEnabled(L"Done"));
  EXPECT_FALSE(Edit(kProxyPasswordControl).IsEnabled());
}

TEST_F(ProxyPageTest, HostAndLoginAreReadTrimmedAndThePasswordWhole) {
  Open();
  page->GetProxyCheckBox()->SetChecked(true);
  // Blanks and tabs around the host and login are dropped, as they cannot belong to them, but a
  // password may begin or end with a blank and is kept as typed.
  Fill(L"  proxy.example\t", L"3128", L" me ", L" pass word ");
  const std::optional<Network::HttpProxy> proxy = page->ReadProxy();
  ASSERT_TRUE(proxy.has_value());
  EXPECT_EQ(proxy->host, "proxy.example");
  EXPECT_EQ(proxy->port, 3128);
  EXPECT_EQ(proxy->login, "me");
  EXPECT_EQ(proxy->password, " pass word ");
  page->GetProxyCheckBox()->SetChecked(false);
  // No proxy is still a value, with an empty host and port 80. An empty optional is kept for a
  // port that cannot be read, so callers can tell the two apart.
  ASSERT_TRUE(page->ReadProxy().has_value());
  EXPECT_EQ(page->ReadProxy()->host, "");
  EXPECT_EQ(page->ReadProxy()->port, 80);
}

// Port texts as the box may hold them (typed ones are digits only, stored
// ones anything) and what Done makes of them: a number from 1 to 65535 is
// stored and checked, anything else is refused on the page with the message.
struct PortCase {
  const wchar_t* text;
  std::optional<std::uint16_t> port;
};
// 65536 and 99999 do not fit in 16 bits; cut down to that size they would pass as 0 and 34463. A
// blank or a sign is refused although the digits after it are a good port, while the leading zero
// of 080 is accepted and gives 80.
const PortCase kPortCases[] = {
    {L"", std::nullopt},      {L"0", std::nullopt},    {L"1", 1},
    {L"65535", 65535},        {L"65536", std::nullopt}, {L"99999", std::nullopt},
    {L"8a0-", std::nullopt},  {L" 80", std::nullopt},  {L"-1", std::nullopt},
    {L"+80", std::nullopt},   {L"080", 80},
};
constexpr wchar_t kPortMessage[] = L"Port: enter a number from 1 to 65535";

TEST_F(ProxyPageTest, OnlyAPortFromOneTo65535IsRead) {
  Open();
  page->GetProxyCheckBox()->SetChecked(true);
  for (const PortCase& c : kPortCases) {
    Fill(L"proxy.example", c.text, L"me", L"pw");
    const std::optional<Network::HttpProxy> proxy = page->ReadProxy();
    // An ASSERT, because the comparison below reads both optionals and is valid just when the two
    // agree on having a value.
    ASSERT_EQ(proxy.has_value(), c.port.has_value()) << "'" << Common::WideToUtf8String(c.text) << "'";
    if (proxy) {
      EXPECT_EQ(proxy->port, *c.port);
    }
  }
}

TEST_F(ProxyPageTest, DoneRefusesAPortThatIsNotOneWithTheMessageAndStays) {
  logic->Set(L"httpProxy", "settings.mode", L"custom");
  logic->Set(L"httpProxy", "settings.address", L"old.example:8080");
  // A port with no listener, so a check started against it ends with a refused connection.
  const std::wstring closedPort = std::to_wstring(NetTest::FreePort());
  for (const PortCase& c : kPortCases) {
    SCOPED_TRACE("'" + Common::WideToUtf8String(c.text) + "'");
    // CheckEnded takes any command as the end of a check, so one left by the previous port would
    // hide a check that is still running.
    host.commands.clear();
    Open();
    Fill(L"127.0.0.1", c.text, L"", L"");
    // An empty port leaves Done disabled; Enter still reaches the page.
    page->OnCommand(kSettingsDoneCommand, false);
    // Three outcomes follow: an empty port is ignored in silence, a bad one brings the message and
    // leaves the old address stored, and a good one is stored and checked.
    if (!c.text[0]) {
      EXPECT_FALSE(page->GetErrorLine()->IsVisible());
      EXPECT_EQ(Stored("settings.address"), L"old.example:8080");
    } else if (!c.port) {
      EXPECT_TRUE(page->IsVisible());
      EXPECT_TRUE(page->GetErrorLine()->IsVisible());
      EXPECT_EQ(page->GetErrorLine()->GetText(), kPortMessage);
      EXPECT_TRUE(host.Shows("label", kPortMessage));
      EXPECT_FALSE(host.IsEnabled(L"Done"));
      EXPECT_FALSE(page->GetWaitingPage()->IsVisible());
      EXPECT_EQ(Stored("settings.address"), L"old.example:8080");
      // An edit takes the message away and lets Done be pressed again.
      host.Replace(kProxyPortControl, closedPort);
      EXPECT_FALSE(page->GetErrorLine()->IsVisible());
      EXPECT_TRUE(host.IsEnabled(L"Done"));
    } else {
      // Stored at once; the check then runs (nobody listens there).
      EXPECT_EQ(Stored("settings.address"), L"127.0.0.1:" + std::to_wstring(*c.port));
      ASSERT_TRUE(CheckEnded());
      // The check may fail in its own way here; what matters is that a port in range is not
      // answered with the port message.
      EXPECT_NE(page->GetErrorLine()->GetText(), kPortMessage);
      // The accepted port has overwritten the stored proxy, so the old one is put back for the
      // rows that expect to find it untouched.
      logic->Set(L"httpProxy", "settings.mode", L"custom");
      logic->Set(L"httpProxy", "settings.address", L"old.example:8080");
      // A kept error would be shown as soon as the page is opened again, and the next row would
      // start with an error line of its own.
      logic->GetHttpProxySettings()->SetCheckError({});
    }
    page->Hide();
  }
}

TEST_F(ProxyPageTest, ThePortBoxTakesTypedDigitsOnly) {
  Open();
  page->GetProxyCheckBox()->SetChecked(true);
  page->OnCommand(kUseProxyCommand, false);
  EXPECT_TRUE(Edit(kProxyPortControl).IsDigitsOnly());
  EXPECT_FALSE(Edit(kProxyHostControl).IsDigitsOnly());
  // Typed as keys and not set with Fill, which puts any text into the box; the filter works on
  // typing. Of 8a0-x the 8 and the 0 are left.
  TypeKeys(kProxyPortControl, L"8a0-x");
  LeaveTheBoxes();
  EXPECT_EQ(Edit(kProxyPortControl).GetEditText(), L"80");
}

// The message stays while the boxes only gain and lose the focus (which
// rewrites their texts unchanged); a typed character or a toggle of the box
// takes it away.
TEST_F(ProxyPageTest, TheMessageGoesWithAnEditNotWithAFocusChange) {
  struct Case {
    const char* name;
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"a digit typed", [&] { TypeKeys(kProxyPortControl, L"0"); }},
      {"a character of the password typed", [&] { TypeKeys(kProxyPasswordControl, L" "); }},
      {"the box cleared", [&] {
         page->GetProxyCheckBox()->SetChecked(false);
         page->OnCommand(kUseProxyCommand, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    page->GetProxyCheckBox()->SetChecked(true);
    page->OnCommand(kUseProxyCommand, false);
    // 99999 is well-formed but too large, so Done is enabled and pressing it brings up the message
    // that the rest of the round is about.
    Fill(L"proxy.example", L"99999", L"me", L"pw");
    host.Press(L"Done");
    ASSERT_TRUE(page->GetErrorLine()->IsVisible());
    // Each box gains and loses the focus without a key, which must not be taken for an edit.
    for (std::uint32_t id : {kProxyHostControl, kProxyPortControl, kProxyPasswordControl}) {
      TypeKeys(id, L"");
      LeaveTheBoxes();
    }
    EXPECT_TRUE(page->GetErrorLine()->IsVisible());
    EXPECT_FALSE(host.IsEnabled(L"Done"));
    c.edit();
    LeaveTheBoxes();
    EXPECT_FALSE(page->GetErrorLine()->IsVisible());
    EXPECT_TRUE(host.IsEnabled(L"Done"));
    page->Hide();
  }
}

TEST_F(ProxyPageTest, ThePasswordIsStoredWithItsBlanks) {
  NetTest::TinyproxyPeer proxy;
  ORVA_REQUIRE_PEER(proxy.Start(kProxyPageUser, kProxyPagePassword));
  Open();
  page->GetProxyCheckBox()->SetChecked(true);
  page->OnCommand(kUseProxyCommand, false);
  // Blanks surround three of the values, and just those of the password may survive. It is not the
  // proxy's password, so the check fails, which does not matter for what is stored.
  Fill(L" 127.0.0.1 ", std::to_wstring(proxy.Port()), L" agent ", L"  two  blanks  ");
  host.Press(L"Done");
  // Read before the check has ended: the values are stored when Done is pressed, whatever the
  // check says later.
  EXPECT_EQ(Stored("settings.address"), L"127.0.0.1:" + std::to_wstring(proxy.Port()));
  EXPECT_EQ(Stored("settings.login"), L"agent");
  EXPECT_EQ(Stored("settings.password"), L"  two  blanks  ");
  // Waits for the worker to finish with the proxy, which is a local object and goes away when the
  // test returns.
  ASSERT_TRUE(CheckEnded());
}

TEST_F(ProxyPageTest, WithoutAProxyDoneStoresNoneAndTheCheckSkipsToTheSummary) {
  logic->Set(L"httpProxy", "settings.mode", L"custom");
  logic->Set(L"httpProxy", "settings.address", L"old.example:8080");
  Open();
  page->GetProxyCheckBox()->SetChecked(false);
  page->OnCommand(kUseProxyCommand, false);
  host.Press(L"Done");
  ASSERT_TRUE(host.RunUntilCommand());
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kSettingsAcceptedCommand});
  EXPECT_EQ(Stored("settings.mode"), L"none");
  // An empty host joined to the default port 80 by the colon, which is how the absence of a proxy
  // looks in the address setting.
  EXPECT_EQ(Stored("settings.address"), L":80");
  EXPECT_FALSE(page->GetWaitingPage()->IsVisible());
}

// A failing check through a real proxy (tinyproxy refuses the wrong
// password) and one to a proxy that is not there: the page comes back with
// the error under the fields and Done disabled until the next edit; the new
// values stay stored, Back restores what the page was opened with, and the
// typed password never reaches the log.
TEST_F(ProxyPageTest, AFailingCheckShowsItsErrorLineAndBackRestoresTheSavedValues) {
  NetTest::TinyproxyPeer proxy;
  ORVA_REQUIRE_PEER(proxy.Start(kProxyPageUser, kProxyPagePassword));
  const std::wstring port = std::to_wstring(proxy.Port());
  const std::wstring closedPort = std::to_wstring(NetTest::FreePort());
  struct Case {
    const char* name;
    std::wstring port;
    std::wstring error;
  };
  // The first row reaches the real proxy and is turned away for its password; the second meets a
  // port without a listener. The texts differ, so the page must show the cause and not a general
  // failure.
  const Case cases[] = {
      {"wrong password", port,
       L"The specified HTTP proxy server '127.0.0.1:" + port +
           L"' requires authentication. Ensure that you have entered the correct credentials."},
      {"nobody listening", closedPort, L"Failed to connect to HTTP proxy server '127.0.0.1:" + closedPort + L"'."},
  };
  // A mode and a flag that differ from what Done stores, so that restoring them on Back can be
  // seen. The rows do not tick the box, yet Done stores custom from a page opened in this mode.
  logic->Set(L"httpProxy", "settings.mode", L"system");
  logic->Set(L"httpProxy", "settings.useForInternalCommunications", L"1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.commands.clear();
    Open();
    Fill(L"127.0.0.1", c.port, L"agent", kProxyPageTypedPassword);
    host.Press(L"Done");
    ASSERT_TRUE(CheckEnded());
    EXPECT_TRUE(host.commands.empty());
    EXPECT_TRUE(page->GetErrorLine()->IsVisible());
    EXPECT_EQ(page->GetErrorLine()->GetText(), c.error);
    EXPECT_FALSE(host.IsEnabled(L"Done"));
    EXPECT_EQ(Stored("settings.mode"), L"custom");
    EXPECT_EQ(Stored("settings.password"), kProxyPageTypedPassword);
    // Any field will do to make another try possible, not just the one at fault; the edit itself
    // is not stored.
    host.Replace(kProxyLoginControl, L"agent2");
    EXPECT_TRUE(host.IsEnabled(L"Done"));
    EXPECT_FALSE(page->GetErrorLine()->IsVisible());

    host.Press(L"Back");
    // The failed check sent nothing, so the Back command stands alone in the list.
    EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kBackCommand});
    EXPECT_EQ(Stored("settings.mode"), L"system");
    EXPECT_EQ(Stored("settings.address"), L"");
    EXPECT_EQ(Stored("settings.password"), L"");
    EXPECT_EQ(Stored("settings.useForInternalCommunications"), L"1");
    // The failed check had left its error in the settings. Back takes that away too, since there
    // was none when the page was opened.
    EXPECT_FALSE(logic->GetHttpProxySettings()->GetCheckError().IsSet());
    page->Hide();
  }
  // Shows first that the check did write to the recorded log; without this, the missing password
  // below would prove nothing.
  EXPECT_TRUE(LogsMention("Checking connection to"));
  EXPECT_FALSE(LogsMention(Common::WideToUtf8String(kProxyPageTypedPassword)));
}

TEST_F(ProxyPageTest, AnErrorKeptFromAnEarlierCheckShowsAtOnceAndBackKeepsIt) {
  const Common::Error kept(COMMON_ERROR_LOCATION, 0x80070005,
                           L"Connection to HTTP proxy server 'p:1' has been timed out.");
  logic->Set(L"httpProxy", "settings.mode", L"custom");
  logic->Set(L"httpProxy", "settings.address", L"p:1");
  // Set before Open, because the page looks for a kept error while it is being shown.
  logic->GetHttpProxySettings()->SetCheckError(kept);
  Open();
  EXPECT_TRUE(page->IsVisible());
  EXPECT_EQ(page->GetErrorLine()->GetText(), kept.GetText());
  EXPECT_TRUE(page->GetErrorLine()->IsVisible());
  EXPECT_FALSE(host.IsEnabled(L"Done"));
  host.Replace(kProxyPortControl, L"2");
  EXPECT_TRUE(host.IsEnabled(L"Done"));
  EXPECT_FALSE(page->GetErrorLine()->IsVisible());
  host.Press(L"Back");
  // The edit hid the line on the page but did not touch the stored error, so Back leaves it as it
  // was found, along with the address p:1 and not the typed port 2.
  EXPECT_EQ(logic->GetHttpProxySettings()->GetCheckError().GetText(), kept.GetText());
  EXPECT_EQ(Stored("settings.address"), L"p:1");
}

// The right credentials through the real proxy: whatever the proxy then
// answers about the cloud's host, the proxy itself was reached, and the page
// returns to the summary.
TEST_F(ProxyPageTest, ACheckThatReachesTheProxyReturnsToTheSummary) {
  NetTest::TinyproxyPeer proxy;
  ORVA_REQUIRE_PEER(proxy.Start(kProxyPageUser, kProxyPagePassword));
  Open();
  page->GetProxyCheckBox()->SetChecked(true);
  page->OnCommand(kUseProxyCommand, false);
  Fill(L"127.0.0.1", std::to_wstring(proxy.Port()), L"agent", Common::Utf8ToWString(kProxyPagePassword));
  host.Press(L"Done");
  ASSERT_TRUE(CheckEnded());
  // Tells success from failure, as CheckEnded would also have returned for a page that came back
  // with an error.
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kSettingsAcceptedCommand});
  EXPECT_FALSE(logic->GetHttpProxySettings()->GetCheckError().IsSet());
  EXPECT_EQ(Stored("settings.address"), L"127.0.0.1:" + std::to_wstring(proxy.Port()));
  EXPECT_FALSE(LogsMention(kProxyPagePassword));
}

}  // namespace
