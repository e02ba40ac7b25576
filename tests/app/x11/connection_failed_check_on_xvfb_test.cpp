// The built orva-setup under Xvfb with device-flow registration whose
// authorisation server (127.0.0.1:443 in the test's own network) was out of
// reach while the wizard prepared: Install brings the "No connection with
// management server" dialog, and its RETRY checks again while the server
// takes the connection and never answers. The dialog keeps painting (its
// "Connecting..." turns) while the check waits; closed as a window manager
// closes it, it goes at once, the check's connection cut rather than waited
// out, and the wizard goes on as for a closed dialog, to the registration
// settings, where the window's X and QUIT end the program at once.

#include <gtest/gtest.h>

#include <string>

#include "app/x11/wizard_in_private_network.h"
#include "support/stalling_peer.h"

namespace {

using namespace WizardOnXvfb;
using TestSupport::StallingPeer;

constexpr char kCheckCancelled[] = "Operation 'CheckCloudRegistrationOperation' cancelled.";
// Within the dialog's first button, RETRY: its buttons sit 28 above the
// bottom edge, 48 high, the first 24 from the left edge.
constexpr Point kRetryFromBottomLeft{24 + 24, 28 + 24};

class ConnectionFailedCheckOnXvfb : public WizardInPrivateNetworkOnXvfb {
 protected:
  // Waits until the dialog's picture is no longer `before`; false after the
  // bound (a dialog that does not repaint).
  bool Repaints(std::uint32_t dialog, const Platform::Image& before, std::chrono::milliseconds bound) {
    const X11Test::WindowState state = Client().State(dialog);
    return !Client()
                .WaitUntilShows(
                    dialog,
                    [&](const Platform::Image& shown) {
                      return !X11Test::ShowsArea(shown, 0, 0, before, 0, 0, state.width, state.height);
                    },
                    bound)
                .IsEmpty();
  }
};

TEST_F(ConnectionFailedCheckOnXvfb, ClosingTheDialogWhileItsCheckWaitsEndsItAtOnceAndQuitEndsTheProgramAtOnce) {
  // Nothing listens yet: the preparation's check fails at once.
  const std::uint32_t window = StartWizard({"--registration=device-flow", "--reg-address=https://127.0.0.1"});
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();
  Click(window, kInstallButton);
  const std::uint32_t dialog = WaitForQuestion(window);
  ASSERT_NE(dialog, 0u) << "no connection-failed dialog\n" << Log();

  StallingPeer peer(StallingPeer::Stall::kSilent, 443);
  ASSERT_EQ(peer.Port(), 443);
  const X11Test::WindowState shown = Client().State(dialog);
  Click(dialog, {kRetryFromBottomLeft.x, shown.height - kRetryFromBottomLeft.y});
  ASSERT_TRUE(peer.WaitForClients(1, kPageBound)) << "RETRY checked nothing\n" << Log();
  EXPECT_TRUE(Repaints(dialog, Client().Read(dialog), kAtOnce)) << "the dialog did not repaint\n" << Log();

  Client().Close(dialog);
  EXPECT_TRUE(TestSupport::PollUntil([&] { return !Client().State(dialog).viewable; }, kAtOnce))
      << "the dialog stayed\n" << Log();
  EXPECT_TRUE(peer.WaitForClosed(1, kAtOnce)) << "the check's connection was left open\n" << Log();
  EXPECT_TRUE(WaitForLog(kCheckCancelled)) << Log();

  // A closed dialog goes on as ADVANCED SETTINGS does.
  ASSERT_FALSE(WaitForTitle(window, "page-registration").IsEmpty()) << Log();
  ASSERT_NO_FATAL_FAILURE(QuitAtOnceWhileWaiting(window));
}

}  // namespace
