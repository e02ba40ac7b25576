// The built orva-setup under Xvfb on a member server of a domain whose
// controller (127.0.0.1:389 in the test's own network) takes the connection
// and never answers. On the logon-account page, Browse opens the account
// picker, which reads the domain's users; closing the picker while it reads,
// by CANCEL or by its window's X, closes it at once and the read ends as
// cancelled; the page then answers (the window's close button lights under
// the pointer), and the window's X and QUIT end the program at once. The
// wizard's X while the picker is open asks only once the picker has closed.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/x11/forms_on_xvfb.h"
#include "app/x11/wizard_in_private_network.h"
#include "support/stalling_peer.h"

namespace {

using namespace WizardOnXvfb;
using TestSupport::StallingPeer;

constexpr std::uint16_t kLdapPort = 389;
constexpr char kReadCancelled[] = "Operation 'ReadDirectoryAccountsOperation' cancelled.";

// The controller listens on the port the program dials, in the test's own
// network.
class AccountPickerOnXvfb : public InPrivateNetworkOnXvfb<FormsOnXvfb> {
 protected:
  void SetUp() override {
    InPrivateNetworkOnXvfb<FormsOnXvfb>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    controller_.emplace(StallingPeer::Stall::kSilent, kLdapPort);
    ASSERT_EQ(controller_->Port(), kLdapPort);
    // Joined to CORP, whose controller the machine knows by its address.
    const std::vector<std::vector<std::string>> values = {
        {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", "Domain", "corp.example.com"},
        {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters", "DomainName", "CORP"},
        {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters", "DnsDomainName", "corp.example.com"},
        {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters", "PrimaryDomainController", "127.0.0.1"},
    };
    for (const std::vector<std::string>& value : values) {
      const std::vector<std::string> add = {TestSupport::MachineProgram(), "--root", machine_.Root(), "reg", "add",
                                            value[0], "/v", value[1], "/t", "REG_SZ", "/d", value[2], "/f"};
      const TestSupport::ProgramResult result = TestSupport::RunProgram(add);
      ASSERT_TRUE(result.Succeeded()) << result.Describe(add);
    }
  }

  // From the first page to the logon-account page, Browse, until the picker
  // is open and its read has reached the controller; the picker, or 0.
  std::uint32_t OpenThePickerWhileItReads(std::uint32_t window) {
    const std::vector<Point> change = OpenSummary(window);
    EXPECT_EQ(change.size(), 5u) << "a Change link per block\n" << Log();
    if (change.size() != 5u) return 0;
    Click(window, change[3]);  // Logon account for the agent service
    EXPECT_FALSE(WaitForTitle(window, "page-logon-account").IsEmpty()) << Log();
    Click(window, kUseFollowingAccount);
    EXPECT_TRUE(WaitUntilEnabled(window, kAccountLogin));
    if (HasFailure()) return 0;
    Click(window, kBrowse);
    const std::uint32_t picker = WaitForQuestion(window);
    EXPECT_NE(picker, 0u) << "no account picker\n" << Log();
    EXPECT_TRUE(controller_->WaitForClients(1, kPageBound)) << "the picker never asked the controller\n" << Log();
    return HasFailure() ? 0 : picker;
  }
  // CANCEL, the last button of the dialog's bottom row; or the picker's
  // window's X, as the window manager sends it.
  void ClosePicker(std::uint32_t picker, bool byCancel) {
    if (!byCancel) return Client().Close(picker);
    const X11Test::WindowState state = Client().State(picker);
    Click(picker, {state.width * 3 / 4, state.height - 48});
  }

  std::optional<StallingPeer> controller_;
};

struct PickerClosing {
  const char* name;
  bool byCancel;  // else by its window's X
  friend void PrintTo(const PickerClosing& closing, std::ostream* out) { *out << closing.name; }
};

class PickerClosedWhileItReads : public AccountPickerOnXvfb, public ::testing::WithParamInterface<PickerClosing> {};

TEST_P(PickerClosedWhileItReads, ClosesAtOnceAndLeavesTheWizardAnswering) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  const std::uint32_t picker = OpenThePickerWhileItReads(window);
  ASSERT_NE(picker, 0u);

  ClosePicker(picker, GetParam().byCancel);
  EXPECT_TRUE(TestSupport::PollUntil([&] { return Client().TopmostViewable() == window; }, kAtOnce))
      << "the picker stayed\n"
      << Log();
  ASSERT_NO_FATAL_FAILURE(QuitAtOnceWhileWaiting(window));
  EXPECT_NE(Log().find(kReadCancelled), std::string::npos) << Log();
}

TEST_F(AccountPickerOnXvfb, TheWizardsXWhileThePickerIsOpenAsksOnlyOnceThePickerHasClosed) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  const std::uint32_t picker = OpenThePickerWhileItReads(window);
  ASSERT_NE(picker, 0u);

  Client().Close(window);
  // CANCEL lights under the pointer once the program has taken what came
  // before: the wizard's close.
  ASSERT_TRUE(ButtonLightsUnderThePointer(picker, 1, 2)) << "the picker did not answer\n" << Log();
  EXPECT_EQ(Client().TopmostViewable(), picker) << "the question opened over the picker\n" << Log();

  ClosePicker(picker, true);
  const std::uint32_t question = WaitForQuestion(window, picker, kAtOnce);
  ASSERT_NE(question, 0u) << "no question once the picker closed\n" << Log();
  ASSERT_NO_FATAL_FAILURE(AnswerQuit(question));
  EXPECT_EQ(WaitEnd(kAtOnce), 0) << Log();
  EXPECT_NE(Log().find(kReadCancelled), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(Ways, PickerClosedWhileItReads,
                         ::testing::Values(PickerClosing{"ByCancel", true}, PickerClosing{"ByItsWindowsX", false}),
                         [](const ::testing::TestParamInfo<PickerClosing>& info) { return std::string(info.param.name); });

}  // namespace
