// The built orva-setup's HTTP proxy page as a person fills it under Xvfb: a
// port out of range (99999, 0) is refused on the page with the message under
// the fields, and the page stays; a focus change leaves the message, an edit
// takes it away; letters typed into the port box are refused, so a port typed
// with letters among its digits is the port, and Done goes on through the
// proxy (tinyproxy on loopback) back to the summary.

#include <gtest/gtest.h>

#include <string>

#include "app/x11/forms_on_xvfb.h"
#include "support/peer_fixture.h"

namespace {

using namespace WizardOnXvfb;

// The band under the fields where the page's message shows.
constexpr std::int32_t kMessageTop = 385;
constexpr std::int32_t kMessageHeight = 50;

constexpr char kPortTestUser[] = "agent";
constexpr char kPortTestPassword[] = "pw-port-test-2741";

class ProxyPortOnXvfb : public FormsOnXvfb {
 protected:
  // The rows of the message in the gallery's picture of the refused port.
  void SetUp() override {
    FormsOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    message_ = Reference("page-http-proxy-port");
    ASSERT_FALSE(message_.IsEmpty());
    messageRows_ = MessageRows(message_, 0, kMessageTop, kPageWidth, kMessageHeight);
    ASSERT_FALSE(messageRows_.Empty()) << "no message in the gallery's picture";
  }

  // The page shows the port's message exactly as the gallery draws it.
  bool ShowsPortMessage(const Platform::Image& shown) const {
    return X11Test::ShowsArea(shown, kPageLeft, messageRows_.top, message_, 0, messageRows_.top, kPageWidth,
                              messageRows_.bottom - messageRows_.top);
  }
  // Back lit by the pointer over it.
  static bool LightsBack(const Platform::Image& shown) {
    for (std::int32_t y = kBackButton.y - 12; y <= kBackButton.y + 12; ++y) {
      for (std::int32_t x = kBackButton.x - 40; x <= kBackButton.x + 40; ++x) {
        if (shown.Pixel(x, y) == 0xFFC7E1F9) return true;  // the buttons' hover colour
      }
    }
    return false;
  }
  static bool ShowsNoMessage(const Platform::Image& shown) {
    return MessageRows(shown, kPageLeft, kMessageTop, kPageWidth, kMessageHeight).Empty();
  }

  Platform::Image message_;
  Rows messageRows_;
};

TEST_F(ProxyPortOnXvfb, APortOutOfRangeIsRefusedOnThePageAndATypedPortWithLettersIsThePort) {
  NetTest::TinyproxyPeer proxy;
  ORVA_REQUIRE_PEER(proxy.Start(kPortTestUser, kPortTestPassword));
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  const std::vector<Point> change = OpenSummary(window);
  ASSERT_EQ(change.size(), 5u) << "a Change link per block\n" << Log();
  Click(window, change.back());
  ASSERT_FALSE(WaitForTitle(window, "page-http-proxy-port").IsEmpty()) << Log();

  Click(window, kProxyPageUseProxy);
  ASSERT_TRUE(WaitUntilEnabled(window, kProxyPageHost));
  Retype(window, kProxyPageHost, "127.0.0.1");
  Retype(window, kProxyPageLogin, kPortTestUser);
  Retype(window, kProxyPagePassword, kPortTestPassword);

  for (const char* port : {"99999", "0"}) {
    SCOPED_TRACE(port);
    Retype(window, kProxyPagePort, port);
    ASSERT_FALSE(WaitUntil(window, &ShowsNoMessage).IsEmpty()) << "the edit left the message";
    Click(window, kLastButton);
    ASSERT_FALSE(WaitUntil(window, [&](const Platform::Image& shown) { return ShowsPortMessage(shown); }).IsEmpty())
        << "no message for the port\n" << Log();
    // The focus going from box to box is no edit: the message stays. The
    // pointer then lights Back, so the picture comes after the clicks.
    Click(window, kProxyPageHost);
    Click(window, kProxyPagePort);
    Click(window, kProxyPageLogin);
    const X11Test::WindowState state = Client().State(window);
    Client().MovePointer(state.x + kBackButton.x, state.y + kBackButton.y);
    const Platform::Image after = WaitUntil(window, &LightsBack);
    ASSERT_FALSE(after.IsEmpty()) << "Back never lit";
    EXPECT_TRUE(ShowsPortMessage(after)) << "a focus change took the message away";
  }

  // Letters among the digits are refused as they are typed.
  std::string typed;
  for (char digit : std::to_string(proxy.Port())) typed += std::string{digit} + "x-";
  Retype(window, kProxyPagePort, typed);
  ASSERT_FALSE(WaitUntil(window, &ShowsNoMessage).IsEmpty()) << "the edit left the message";
  Click(window, kLastButton);
  ASSERT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty())
      << "the page did not go on with port " << proxy.Port() << "\n" << Log();
  EXPECT_NE(Log().find("HTTP proxy: '127.0.0.1:" + std::to_string(proxy.Port()) + "'."), std::string::npos) << Log();
}

}  // namespace
