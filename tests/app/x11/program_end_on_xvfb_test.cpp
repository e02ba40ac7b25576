// The built orva-setup ends when it must, wherever the person left it: SIGTERM
// or SIGINT on the first page, with a question open over it, while the
// installation runs, and with the cancel question open over the running
// installation, each cancel what runs as Cancel does, close the wizard and
// end the program with 0x627539 (exit status 57) well before the bound that
// would end it at once; nothing stays installed. The X server going away ends
// it likewise, with 0x6275A0 (exit status 160).
//
// The installation is held in its prerequisite: the sample set's
// prerequisite is a signed shell that says through a FIFO that it runs and
// then reads another FIFO, which nobody writes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "app/x11/wizard_program_on_xvfb.h"
#include "support/sample_variant.h"

namespace {

using namespace WizardOnXvfb;

// Well inside the 30 s after which the program ends itself at once.
constexpr std::chrono::seconds kEndAfterSignal{20};
constexpr int kExitNoDisplay = 0xA0;  // 0x6275A0, no display

// The FIFO the prerequisite reads has a reader: the prerequisite still runs.
// A reader found is released (end of file), so it ends.
bool PrerequisiteStillRuns(const std::string& hold) {
  const int fd = ::open(hold.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

struct EndCase {
  const char* name;
  int signal;
  bool installing;    // the prerequisite runs when the signal comes
  bool questionOpen;  // a modal question is open over the wizard
  friend void PrintTo(const EndCase& end, std::ostream* out) { *out << end.name; }
};

class ProgramEndOnSignal : public WizardProgramOnXvfb, public ::testing::WithParamInterface<EndCase> {
 protected:
  void SetUp() override {
    WizardProgramOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    started_ = folder_.Path("started.fifo");
    hold_ = folder_.Path("hold.fifo");
    ASSERT_EQ(::mkfifo(started_.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(hold_.c_str(), 0600), 0);
    const TestSupport::SampleVariant set(folder_.Path("set"));
    set.HoldPrerequisite(started_, hold_);
    installationFiles_ = set.Folder();
  }
  // A program left running is killed; a prerequisite it left is released.
  void TearDown() override {
    WizardProgramOnXvfb::TearDown();
    PrerequisiteStillRuns(hold_);
  }

  // Waits for the prerequisite's word, or for the program's end.
  bool PrerequisiteStarted(int startedFd) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, ProgramPid(), 0));
    pollfd fds[2] = {{startedFd, POLLIN, 0}, {pidfd, POLLIN, 0}};
    const bool said = ::poll(fds, 2, static_cast<int>(kPageBound.count() * 1000)) > 0 && (fds[0].revents & POLLIN);
    ::close(pidfd);
    return said;
  }

  // The modal question over the wizard: a borderless window of the
  // screen's depth inside the wizard's rectangle and smaller than it (the
  // shadow and the overlay are not); 0 when none shows within the bound.
  std::uint32_t WaitForQuestionOver(std::uint32_t wizard) {
    std::uint32_t question = 0;
    const auto over = [&](std::uint32_t window, const X11Test::WindowState& frame) {
      const X11Test::WindowState state = Client().State(window);
      return window != wizard && state.viewable && state.overrideRedirect && state.depth == frame.depth &&
             state.x > frame.x && state.y > frame.y && state.x + state.width < frame.x + frame.width &&
             state.y + state.height < frame.y + frame.height;
    };
    const bool came = TestSupport::PollUntil(
        [&] {
          const X11Test::WindowState frame = Client().State(wizard);
          for (std::uint32_t window : Client().TopLevels()) {
            if (over(window, frame)) {
              question = window;
              return true;
            }
          }
          return false;
        },
        kPageBound);
    return came ? question : 0;
  }

  // Waits until the wizard no longer shows the page.
  bool WaitForPageGone(std::uint32_t window, const PageLook& look) {
    const Platform::Image gone = Reference(look.galleryPage);
    return !gone.IsEmpty() && !WaitUntil(window, [&](const Platform::Image& image) {
                                 return !X11Test::ShowsArea(image, kPageLeft, look.top, gone, 0, look.top, kPageWidth,
                                                            look.height);
                               }).IsEmpty();
  }

  std::string started_;
  std::string hold_;
};

TEST_P(ProgramEndOnSignal, CancelsClosesTheWizardAndEndsAsCancelledWithNothingInstalled) {
  const EndCase& end = GetParam();
  const int startedFd = ::open(started_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(startedFd, 0);
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();
  if (end.installing) {
    Click(window, kInstallButton);
    ASSERT_TRUE(PrerequisiteStarted(startedFd)) << "the prerequisite never ran\n" << Log();
  }
  ::close(startedFd);
  if (end.questionOpen) {
    // The first page closes without a question; the summary and the
    // progress page ask.
    if (!end.installing) {
      Click(window, kCustomizeLink);
      ASSERT_TRUE(WaitForPageGone(window, kInstallPage)) << Log();
    }
    Click(window, kWindowClose);
    ASSERT_NE(WaitForQuestionOver(window), 0u) << "no question over the wizard\n" << Log();
  }

  const auto signalled = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(ProgramPid(), end.signal), 0);
  const int exitCode = WaitEnd();
  const auto took = std::chrono::steady_clock::now() - signalled;

  EXPECT_EQ(exitCode, kExitCancelled) << Log();
  EXPECT_LT(took, kEndAfterSignal) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find(end.signal == SIGINT ? "Interrupted: cancelling the run." : "Terminated: cancelling the run."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Error 0x627539: The operation has been canceled by user."), std::string::npos) << log;
  EXPECT_EQ(log.find("ending at once"), std::string::npos) << log;
  EXPECT_EQ(log.find("Operation 'InstallMsiOperation' has started."), std::string::npos) << log;
  EXPECT_FALSE(PrerequisiteStillRuns(hold_)) << "the cancelled prerequisite was left running";
  EXPECT_EQ(Products().find("Orva"), std::string::npos) << Products();
}

INSTANTIATE_TEST_SUITE_P(States, ProgramEndOnSignal,
                         ::testing::Values(EndCase{"TermOnTheFirstPage", SIGTERM, false, false},
                                           EndCase{"IntOnTheFirstPage", SIGINT, false, false},
                                           EndCase{"TermWithTheExitQuestionOpen", SIGTERM, false, true},
                                           EndCase{"TermWhileInstalling", SIGTERM, true, false},
                                           EndCase{"TermWithTheCancelQuestionOpenWhileInstalling", SIGTERM, true,
                                                   true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The program on an X server of the test's own, which the test stops.
TEST(ProgramLosingItsDisplay, EndsAsWithoutADisplayWithNothingInstalled) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestSupport::XvfbServer server;
  ORVA_REQUIRE_PEER(server.Start(96));
  TestMachine machine;
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", TestSupport::SampleCaDer(), std::nullopt));
  TestSupport::TempFolder folder;
  TestSupport::SpawnOptions onDisplay;
  onDisplay.environment = {"DISPLAY=" + server.Display(), "ORVA_MACHINE_ROOT=" + machine.Root(),
                           "QUORBEL_SAFE_ASSERT="};
  const pid_t pid = TestSupport::SpawnProgram(
      {TestSupport::SetupProgram(), "--log-dir=" + folder.Path("logs"),
       "--installation-files=" + TestSupport::SamplesFile(""), "--reg-token=T", "--reg-address=https://cloud.test"},
      onDisplay);
  ASSERT_GT(pid, 0);
  {
    X11Test::XClient client(server.Display());
    const bool shown = client.WaitForTopLevel(kWizardTitle, kPageBound, static_cast<std::uint32_t>(pid)) != 0;
    if (!shown) TestSupport::WaitProgramFor(pid, std::chrono::milliseconds(0));
    ASSERT_TRUE(shown) << "no window titled " << kWizardTitle;
  }

  const auto stopped = std::chrono::steady_clock::now();
  server.Stop();
  const int exitCode = TestSupport::WaitProgramFor(pid, kProgramEnd);
  const auto took = std::chrono::steady_clock::now() - stopped;

  const std::string log = TestSupport::ReadFile(folder.Path("logs/bootstrapper.log"));
  EXPECT_EQ(exitCode, kExitNoDisplay) << log;
  EXPECT_LT(took, kEndAfterSignal) << log;
  EXPECT_NE(log.find("is lost: the server ended or the connection to it broke"), std::string::npos) << log;
  EXPECT_NE(log.find("Error 0x6275a0: The installation wizard lost its display"), std::string::npos) << log;
  EXPECT_EQ(log.find("ending at once"), std::string::npos) << log;
  const std::string products =
      TestSupport::RunProgram({TestSupport::MachineProgram(), "--root", machine.Root(), "products"}).output;
  EXPECT_EQ(products.find("Orva"), std::string::npos) << products;
}

}  // namespace
