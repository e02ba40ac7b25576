// The trust-failed page: what it says of the failed file, and the skip flag
// written by Retry only.

#include "ui/wizard/trust/trust_verification_failed_page.h"

#include <gtest/gtest.h>

#include "core/strings/number_text.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/trust/file_trust.h"
#include "platform/files/drive_map.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {
namespace {

using SettingsTest::SettingsPageHost;

// Shows the trust-failed page in a host that records the commands sent up to it, over a sample
// logic whose specification stores the skip flag. Open makes the page, gives it the error and then
// shows it; from there a test reads the message as displayed and the flag as stored. Keeping box
// and flag apart is the point: a click changes the box at once, while the specification must stay
// as it was until Retry.
class TrustVerificationFailedPageTest : public ::testing::Test {
 protected:
  void Open(const Common::Error& error) {
    // A test that needs the specification earlier, to raise its error, has already initialised it
    // and keeps that one.
    if (!sample_.logic->GetSpecification()) sample_.Initialize();
    page_ = new PageTrustVerificationFailed(&host_, sample_.logic);
    page_->SetError(error);
    page_->Show();
    host_.Present(512, 512);
  }
  // Reads the stored property, not the box, so a tick that was never written still gives "0".
  std::wstring SkipFlag() {
    return sample_.logic->GetSpecification()->Get(L"installationFiles")->GetProperty(
        "settings.skipFileTrustVerification");
  }
  // Returns the first visible text widget, so the message has to come before any other text on the
  // page.
  std::wstring Message() {
    for (const PagesTest::Widget& widget : host_.Visible()) {
      if (widget.kind == "text") return widget.text;
    }
    // No text widget is visible.
    return L"";
  }
  // What the trust check of an unsigned package raises.
  static Common::Error UnsignedPackageFailure() {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // check opens it. A stream creates no folders: Setup must already exist in the folder mapped
    // to drive C.
    std::ofstream(std::filesystem::path(Platform::GetDriveFolder(L'C')) / "Setup" / "Unsigned.msi") << "no signature";
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
    try {
      EnterpriseInstaller::VerifyInstallationFileTrust(L"C:\\Setup\\Unsigned.msi", EnterpriseInstaller::TrustCheck::kSignature);
    } catch (const Common::Error& error) {
      return error;
    }
    // Reached when the check throws nothing. ADD_FAILURE is used because the fatal assertions
    // cannot stand in a function that returns a value.
    ADD_FAILURE() << "the unsigned package passed";
    return {};
  }

  // Declared before the host and so destroyed after it: the logic outlives the host.
  SettingsTest::SampleLogic sample_;
  SettingsPageHost host_;
  PageTrustVerificationFailed* page_ = nullptr;
};

TEST_F(TrustVerificationFailedPageTest, NamesTheFileWithBreaksAfterEachBackslashAndTheSystemError) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  // Open would initialise too late here, as the failure is raised before it.
  sample_.Initialize();
  const Common::Error error = UnsignedPackageFailure();
  ASSERT_EQ(error.GetCode(), EnterpriseInstaller::kFilesTrustFailed);
  // "0x", eight digits and the terminator make 11 characters.
  wchar_t code[11] = {};
  // The Windows code is a parameter of the cause, not of the trust error around it.
  Common::FormatHex32(code, static_cast<std::uint32_t>(error.GetCause().GetNode()->type->GetNumberParam(
                                error.GetCause().GetNode(), "code")),
                      Common::HEX_PREFIX | Common::HEX_TERMINATE);
  Open(error);
  const std::wstring message = Message();
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  // U+200B is a zero-width space, where a long path may wrap.
  EXPECT_EQ(message.rfind(L"Cannot verify if the following file can be trusted:\nC:\\\u200BSetup\\\u200BUnsigned.msi\n"
                          L"Windows error " + std::wstring(code) + L": '" + error.GetCause().GetText() + L"'.\n",
                          0),
            0u)
      << Common::WideToUtf8String(message);
  EXPECT_TRUE(std::regex_search(message, std::wregex(L"Windows error 0x[0-9A-F]{8}: ")));
  EXPECT_EQ(message.find(L"Windows error 0x00000000"), std::wstring::npos);
  EXPECT_NE(message.find(L"you can disable the certificate verification and retry the installation."),
            std::wstring::npos);
  // Three backslashes give three breaks, the leading pair included.
  EXPECT_EQ(BreakablePath(L"\\\\server\\share"), L"\\\u200B\\\u200Bserver\\\u200Bshare");
}

TEST_F(TrustVerificationFailedPageTest, WithoutAnErrorTheMessageHasAnEmptyPathAndCodeZero) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Open(Common::Error());
  EXPECT_EQ(Message().rfind(L"Cannot verify if the following file can be trusted:\n\nWindows error 0x00000000: ''.\n", 0),
            0u);
}

TEST_F(TrustVerificationFailedPageTest, OnlyRetryWritesTheBoxAndTheNextShowingReadsIt) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Open(Common::Error());
  ASSERT_EQ(SkipFlag(), L"0");
  EXPECT_FALSE(host_.Checked(kDisableTrustCheckCommand));
  host_.ClickText(L"Disable the certificate verification");
  ASSERT_TRUE(host_.Checked(kDisableTrustCheckCommand));
  host_.ClickButton(kBackCommand);
  EXPECT_EQ(SkipFlag(), L"0") << "Back writes nothing";
  host_.ClickButton(kNextCommand);
  EXPECT_EQ(SkipFlag(), L"1");
  std::erase(host_.commands, kDisableTrustCheckCommand);  // the box's own clicks go up unheeded
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand, kNextCommand}));
  page_->Show();
  host_.Pump();
  EXPECT_TRUE(host_.Checked(kDisableTrustCheckCommand));
  // The second click clears the box, so Retry must also write "0" over a stored "1".
  host_.ClickText(L"Disable the certificate verification");
  host_.ClickButton(kNextCommand);
  EXPECT_EQ(SkipFlag(), L"0");
}

TEST_F(TrustVerificationFailedPageTest, AHiddenPageSwallowsEveryCommand) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Open(Common::Error());
  page_->Hide();
  // Called directly, since a hidden page has no button to click.
  EXPECT_TRUE(page_->OnCommand(kNextCommand, false));
  EXPECT_TRUE(page_->OnCommand(kBackCommand, false));
  EXPECT_EQ(SkipFlag(), L"0");
}

}  // namespace
}  // namespace OrvaInstaller
