// The built orva-setup under Xvfb, driven by the keyboard after a modal
// dialog closes: the focus is back on the control that had it, so the keys
// do what they did before the dialog. On the settings summary, the quit
// question (the window's X) closed with CANCEL by Tab, Tab, Space or by a
// click: from Install, Tab twice reaches the help link, Shift+Tab twice
// comes back, Enter presses Install. On the logon-account page, the account
// picker (Browse) closed with CANCEL: Space presses Browse again, then Tab
// and Space press Back.

#include <gtest/gtest.h>

#include "app/x11/forms_on_xvfb.h"

namespace {

using namespace WizardOnXvfb;

constexpr std::uint32_t kSpaceKey = 0x20;
constexpr std::uint32_t kSidePanelColour = 0xFF00204D;
// On the side panel: where the pointer rests, away from the help link; and
// the help link's row beside its caption, the panel's blue until the link
// has the focus.
constexpr Point kRestOnSidePanel{128, 300};
constexpr Point kHelpRow{200, 470};

class FocusAfterDialogsOnXvfb : public FormsOnXvfb {
 protected:
  // A dialog over the wizard: the topmost window, narrower than the wizard
  // (its overlay and shadow are not); 0 when none came within the bound.
  std::uint32_t WaitForDialog(std::uint32_t wizard) {
    std::uint32_t dialog = 0;
    const bool came = TestSupport::PollUntil(
        [&] {
          dialog = Client().TopmostViewable();
          return dialog != 0 && dialog != wizard && Client().State(dialog).width < Client().State(wizard).width;
        },
        kPageBound);
    return came ? dialog : 0;
  }
  // Waits until the wizard is the topmost window again and shows its side
  // panel undimmed, then rests the pointer on it, where the keyboard's keys
  // go.
  bool WaitForDialogGone(std::uint32_t wizard) {
    if (!TestSupport::PollUntil([&] { return Client().TopmostViewable() == wizard; }, kPageBound)) return false;
    if (!WaitUntilHelpLinkFocused(wizard, false)) return false;
    const X11Test::WindowState frame = Client().State(wizard);
    Client().MovePointer(frame.x + kRestOnSidePanel.x, frame.y + kRestOnSidePanel.y);
    return true;
  }
  // CANCEL, the last button of a dialog's bottom row.
  void ClickCancel(std::uint32_t dialog) {
    const X11Test::WindowState state = Client().State(dialog);
    Click(dialog, {state.width * 3 / 4, state.height - 48});
  }
  bool WaitUntilHelpLinkFocused(std::uint32_t wizard, bool focused) {
    return !WaitUntil(wizard, [&](const Platform::Image& shown) {
              return (shown.Pixel(kHelpRow.x, kHelpRow.y) != kSidePanelColour) == focused;
            }).IsEmpty();
  }
};

struct Closing {
  const char* name;
  bool byKeys;  // Tab, Tab, Space; else a click on CANCEL
  friend void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.name; }
};

class QuitQuestionClosed : public FocusAfterDialogsOnXvfb, public ::testing::WithParamInterface<Closing> {};

TEST_P(QuitQuestionClosed, LeavesTabAndEnterWorkingOnTheSummary) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_FALSE(OpenSummary(window).empty()) << "no summary\n" << Log();
  Click(window, kWindowClose);
  const std::uint32_t question = WaitForDialog(window);
  ASSERT_NE(question, 0u) << "no quit question\n" << Log();
  if (GetParam().byKeys) {
    // The keys go where the pointer is.
    const X11Test::WindowState state = Client().State(question);
    Client().MovePointer(state.x + state.width / 2, state.y + 20);
    PressKey(X11Test::kTabKey);
    PressKey(X11Test::kTabKey);
    PressKey(kSpaceKey);
  } else {
    ClickCancel(question);
  }
  ASSERT_TRUE(WaitForDialogGone(window)) << "the question stayed";

  // Install, the last stop, has the focus again: Tab passes the window's
  // resting place and reaches the side panel's help link, which comes before
  // the page's controls. From the resting place one Tab would go past it.
  PressKey(X11Test::kTabKey);
  PressKey(X11Test::kTabKey);
  ASSERT_TRUE(WaitUntilHelpLinkFocused(window, true)) << "Tab, Tab did not reach the help link";
  ASSERT_TRUE(Client().Key(X11Test::kShiftKey, true));
  PressKey(X11Test::kTabKey);
  PressKey(X11Test::kTabKey);
  ASSERT_TRUE(Client().Key(X11Test::kShiftKey, false));
  ASSERT_TRUE(WaitUntilHelpLinkFocused(window, false)) << "Shift+Tab did not leave the help link";
  PressKey(X11Test::kReturnKey);
  EXPECT_TRUE(WaitForPage(window, kCompletedPage)) << "Enter did not press Install\n" << Log();
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitQuestionClosed,
                         ::testing::Values(Closing{"ByTabTabSpace", true}, Closing{"ByAClickOnCancel", false}),
                         [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

TEST_F(FocusAfterDialogsOnXvfb, TheAccountPickerClosedLeavesTheKeysOnTheLogonPage) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  const std::vector<Point> change = OpenSummary(window);
  ASSERT_EQ(change.size(), 5u) << "a Change link per block\n" << Log();
  Click(window, change[3]);  // Logon account for the agent service
  ASSERT_FALSE(WaitForTitle(window, "page-logon-account").IsEmpty()) << Log();
  Click(window, kUseFollowingAccount);
  ASSERT_TRUE(WaitUntilEnabled(window, kAccountLogin));
  Click(window, kBrowse);
  const std::uint32_t picker = WaitForDialog(window);
  ASSERT_NE(picker, 0u) << "no account picker\n" << Log();
  ClickCancel(picker);
  ASSERT_TRUE(WaitForDialogGone(window)) << "the picker stayed";

  // Browse has the focus again: Space presses it.
  PressKey(kSpaceKey);
  const std::uint32_t again = WaitForDialog(window);
  ASSERT_NE(again, 0u) << "Space did not press Browse\n" << Log();
  ClickCancel(again);
  ASSERT_TRUE(WaitForDialogGone(window)) << "the picker stayed";
  // From Browse, Tab reaches Back (Done is disabled); Space presses it.
  PressKey(X11Test::kTabKey);
  PressKey(kSpaceKey);
  EXPECT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty()) << "Tab and Space did not press Back\n"
                                                                         << Log();
}

}  // namespace
