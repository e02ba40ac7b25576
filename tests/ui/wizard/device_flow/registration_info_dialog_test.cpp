// The registration information dialog: its boxes, the countdown on the
// virtual clock, and how it ends.
#include "ui/wizard/device_flow/registration_info_dialog.h"

#include <gtest/gtest.h>

#include <future>

#include "support/clock_test_support.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/wizard/relay/dialog_request.h"
#include "ui/wizard/support/dialog_ui_thread.h"
#include "ui/wizard/support/dialog_widgets.h"

namespace OrvaInstaller {
namespace {

using WizardTest::DialogUiThread;
using WizardTest::ShownDialog;

// Checks the countdown label first as plain text from a table of times, then in a live dialog
// whose clock the test moves by hand. Open starts the request on a second thread, and
// WaitForDialog hands back what InspectInfoDialog recorded about the shown dialog. LabelAfter then
// advances the clock and reads the label, until a press or WM_CLOSE ends the dialog and the future
// yields its result.
constexpr std::int64_t kObtained = 1'700'000'000;
constexpr std::int64_t kSecond = 1'000'000'000;

TEST(RegistrationCodeLabelTest, TheRemainingTimeOrExpired) {
  struct Case {
    std::int32_t expiresIn;
    std::int64_t obtained;
    std::int64_t elapsed;
    std::wstring label;
  };
  // Zero seconds left still counts as valid, so 900 elapsed of 900 shows 00:00:00 and 901 is the
  // first expired value. Hours neither wrap at a day nor stop at two digits: 400000 s is 111 h
  // (399600 s) plus 400 s, hence 111:06:40.
  const Case cases[] = {
      {900, kObtained, 0, L"Registration code (expires in 00:15:00):"},
      {3725, kObtained, 0, L"Registration code (expires in 01:02:05):"},
      {900, kObtained, 899, L"Registration code (expires in 00:00:01):"},
      {900, kObtained, 900, L"Registration code (expires in 00:00:00):"},
      {900, kObtained, 901, L"Registration code (expired):"},
      {400000, kObtained, 0, L"Registration code (expires in 111:06:40):"},
      {900, 0, kObtained, L"Registration code (expired):"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.label, RegistrationCodeLabelText(c.expiresIn, c.obtained, c.obtained + c.elapsed))
        << c.expiresIn << " " << c.elapsed;
  }
}

void InspectInfoDialog(BaseDialog& dialog, ShownDialog& shown) {
  auto* info = dynamic_cast<RegistrationInfoDialog*>(&dialog);
  if (!info) return;
  shown.buttons[kCloseCommand] = WizardTest::CentreOf(*info->GetCloseButton());
  shown.text = info->GetCodeLabelText();
}

class RegistrationInfoDialogTest : public ::testing::Test {
 protected:
  RegistrationInfoDialogTest() {
    clock_.systemTimeNs = kObtained * kSecond;
    data_.userCode = "WXYZ-0001";
    data_.verificationUri = "https://127.0.0.1/bc/device";
    // Two seconds let three one-second steps pass through 1 and 0 to expired.
    data_.expiresIn = 2;
  }
  // The request returns when the dialog ends, so it needs its own thread. dialog_ is set by the
  // factory on the way, so wait for the dialog before using it, and end the dialog in each test,
  // as the future's destructor waits for the thread.
  std::future<std::intptr_t> Open() {
    return std::async(std::launch::async, [this] {
      return RequestDialog(ui_.Host(), kRetryConnectionDialogRequest, [this] {
        dialog_ = std::make_shared<RegistrationInfoDialog>(nullptr, data_, kObtained);
        return dialog_;
      });
    });
  }
  std::wstring Label() {
    std::wstring label;
    ui_.Run([&] { label = dialog_->GetCodeLabelText(); });
    return label;
  }
  // The label once the dialog's timer has run after the clocks moved on:
  // the UI thread takes a due timer between two of the test's calls.
  std::wstring LabelAfter(std::uint64_t tickMs, std::int64_t wallSeconds) {
    const std::wstring before = Label();
    clock_.tick += tickMs;
    clock_.systemTimeNs = (kObtained + wallSeconds) * kSecond;
    std::wstring label = before;
    // Polls until the label differs from the one before the step. The bound makes a timer that
    // never fires return the old label and fail the caller's comparison instead of hanging.
    for (int round = 0; round < 10000 && label == before; ++round) label = Label();
    return label;
  }

  ClockTest::FakeClock clock_;
  DialogUiThread ui_{&InspectInfoDialog};
  RegistrationRestApi::DeviceAuthorizationData data_;
  std::shared_ptr<RegistrationInfoDialog> dialog_;
};

TEST_F(RegistrationInfoDialogTest, CountsDownEveryHalfSecondAndShowsExpiredOneSecondAfterTheEnd) {
  auto answer = Open();
  const ShownDialog shown = ui_.WaitForDialog();
  EXPECT_EQ(shown.text, L"Registration code (expires in 00:00:02):");
  ui_.Run([&] {
    EXPECT_EQ(dialog_->GetAddressBox()->GetEditText(), L"https://127.0.0.1/bc/device");
    EXPECT_EQ(dialog_->GetCodeBox()->GetEditText(), L"WXYZ-0001");
  });
  // The wall clock alone changes nothing until the timer runs.
  clock_.systemTimeNs = (kObtained + 1) * kSecond;
  for (int round = 0; round < 100; ++round) ASSERT_EQ(Label(), L"Registration code (expires in 00:00:02):");
  EXPECT_EQ(LabelAfter(500, 1), L"Registration code (expires in 00:00:01):");
  EXPECT_EQ(LabelAfter(500, 2), L"Registration code (expires in 00:00:00):");
  EXPECT_EQ(LabelAfter(500, 3), L"Registration code (expired):");
  DialogUiThread::Press(shown, kCloseCommand);
  EXPECT_EQ(answer.get(), 1);
}

TEST_F(RegistrationInfoDialogTest, TheWindowsCloseEndsItWithZero) {
  auto answer = Open();
  const ShownDialog shown = ui_.WaitForDialog();
  // Posting returns at once; the get below waits for the dialog to end. Zero tells this ending
  // from the button's 1.
  Platform::PostMessageW(shown.window, Platform::Win32::WM_CLOSE, 0, 0);
  EXPECT_EQ(answer.get(), 0);
}

}  // namespace
}  // namespace OrvaInstaller
