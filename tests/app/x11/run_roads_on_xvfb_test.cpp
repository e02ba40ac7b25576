// The built orva-setup's installation run as a person meets it under Xvfb:
// after the last package the completed page follows promptly although no
// agent answers the question on enhanced security, and Cancel, confirmed
// while the installation files download (slowly, from the test's nginx),
// ends on the page that says the installation was cancelled.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "app/x11/wizard_program_on_xvfb.h"
#include "support/samples_server.h"

namespace {

using namespace WizardOnXvfb;

// "Within a second", with room for a loaded machine; the agent's client
// alone takes fifteen seconds to give up.
constexpr std::chrono::seconds kCompletedAfterLastPackage{5};
constexpr PageLook kCancelledPage{"page-cancelled", 30, 70};
// The progress page's "Cancel" link.
constexpr Point kCancelLink{kPageLeft + 256, 454};

// The time a line of the log was written: it begins
// "YYYY-MM-DDTHH:MM:SS:mmm+HH:MM" (local time and its offset from UTC).
std::optional<std::chrono::system_clock::time_point> LineTime(const std::string& line) {
  std::tm local{};
  int milliseconds = 0, offsetHours = 0, offsetMinutes = 0;
  char sign = '+';
  if (std::sscanf(line.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d:%3d%c%2d:%2d", &local.tm_year, &local.tm_mon,
                  &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &milliseconds, &sign, &offsetHours,
                  &offsetMinutes) != 10) {
    return std::nullopt;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  const std::time_t asUtc = timegm(&local);
  const int offset = (sign == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
  return std::chrono::system_clock::from_time_t(asUtc - offset) + std::chrono::milliseconds(milliseconds);
}

// When the log says the last package was installed; none when it does not.
std::optional<std::chrono::system_clock::time_point> LastPackageInstalled(const std::string& log) {
  const std::size_t at = log.rfind("Operation 'InstallMsiOperation' has been successfully completed.");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t newline = log.rfind('\n', at);
  const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
  return LineTime(log.substr(start, at - start));
}

class RunRoadsOnXvfb : public WizardProgramOnXvfb {
 protected:
  // The question come up over the wizard: the topmost window without a title
  // and smaller than the wizard (its shadow is larger and lies below it);
  // 0 when none came within the bound.
  std::uint32_t WaitForCancelQuestion(std::uint32_t wizard) {
    const X11Test::WindowState frame = Client().State(wizard);
    std::uint32_t question = 0;
    const bool came = TestSupport::PollUntil(
        [&] {
          question = Client().FindTopLevel("");
          const X11Test::WindowState state = Client().State(question);
          return question != 0 && state.width < frame.width && state.height < frame.height;
        },
        kPageBound);
    return came ? question : 0;
  }

  // The question's first button from the keyboard, the pointer over it.
  void AnswerFirstButton(std::uint32_t question) {
    const X11Test::WindowState state = Client().State(question);
    Client().MovePointer(state.x + state.width / 2, state.y + state.height / 2);
    PressKey(X11Test::kTabKey);
    PressKey(X11Test::kReturnKey);
  }
};

TEST_F(RunRoadsOnXvfb, TheCompletedPageFollowsTheLastPackageWithNoAgentAnswering) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();

  Click(window, kInstallButton);
  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  const auto shown = std::chrono::system_clock::now();
  const std::string log = Log();
  const auto installed = LastPackageInstalled(log);
  ASSERT_TRUE(installed.has_value()) << log;
  EXPECT_LT(shown - *installed, kCompletedAfterLastPackage)
      << std::chrono::duration_cast<std::chrono::milliseconds>(shown - *installed).count()
      << " ms after the last package\n"
      << log;

  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();
}

TEST_F(RunRoadsOnXvfb, CancelWhileTheFilesDownloadShowsTheInstallationCancelled) {
  TestSupport::SamplesServer server;
  ORVA_REQUIRE_PEER(server.Start());
  const std::uint32_t window =
      StartWizard({"--reg-token=tok-on-display", "--reg-address=https://cloud.test"}, server.Url("127.0.0.1", "slow/"));
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();

  Click(window, kInstallButton);
  ASSERT_TRUE(WaitForLog("Operation 'PrepareInstallationFilesOperation' has started.")) << Log();
  Click(window, kCancelLink);
  const std::uint32_t question = WaitForCancelQuestion(window);
  ASSERT_NE(question, 0u) << "no question came up\n" << Log();
  AnswerFirstButton(question);  // YES

  ASSERT_TRUE(WaitForPage(window, kCancelledPage)) << Log();
  EXPECT_EQ(Log().find("Operation 'PrepareInstallationFilesOperation' has been successfully completed."),
            std::string::npos)
      << "the download ended before the cancel\n"
      << Log();
  Click(window, kWindowClose);
  EXPECT_EQ(WaitEnd(), 0) << Log();
  EXPECT_EQ(Products().find("Orva"), std::string::npos) << Products();
}

}  // namespace
