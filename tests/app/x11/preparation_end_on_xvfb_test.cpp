// The built orva-setup under Xvfb while its preparation checks the proxy the
// command line names, which takes the check's request and never answers (the
// check would wait ten seconds): the window manager's close and QUIT, or
// SIGTERM, end the program at once, and the check ends as cancelled, its
// connection closed.

#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "app/x11/wizard_program_on_xvfb.h"
#include "support/stalling_peer.h"

namespace {

using namespace WizardOnXvfb;

constexpr char kCheckCancelled[] = "Operation 'CheckHttpProxyOperation' cancelled.";

enum class Ending { kQuit, kTerm };

class PreparationEndOnXvfb : public WizardProgramOnXvfb, public ::testing::WithParamInterface<Ending> {};

TEST_P(PreparationEndOnXvfb, EndsTheProgramAtOnceAndTheProxyCheckAsCancelled) {
  TestSupport::StallingPeer proxy(TestSupport::StallingPeer::Stall::kSilent);
  ASSERT_NE(proxy.Port(), 0) << "no silent proxy";
  const std::uint32_t window =
      StartWizard({"--reg-token=tok-on-display", "--reg-address=https://cloud.test", "--http-proxy=custom",
                   "--http-proxy-address=127.0.0.1:" + std::to_string(proxy.Port())});
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(proxy.WaitForClients(1, kPageBound)) << "the preparation never asked the proxy\n" << Log();

  if (GetParam() == Ending::kQuit) {
    Client().Close(window);
    const std::uint32_t question = WaitForQuestion(window, 0, kAtOnce);
    ASSERT_NE(question, 0u) << "no quit question at once\n" << Log();
    ASSERT_NO_FATAL_FAILURE(AnswerQuit(question));
    EXPECT_EQ(WaitEnd(kAtOnce), 0) << Log();
  } else {
    ASSERT_EQ(::kill(ProgramPid(), SIGTERM), 0);
    EXPECT_EQ(WaitEnd(kAtOnce), kExitCancelled) << Log();
  }
  EXPECT_NE(Log().find(kCheckCancelled), std::string::npos) << Log();
  EXPECT_TRUE(proxy.WaitForClosed(1, kAtOnce)) << "the check's connection stayed open";
}

INSTANTIATE_TEST_SUITE_P(QuitAndTerm, PreparationEndOnXvfb, ::testing::Values(Ending::kQuit, Ending::kTerm),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param == Ending::kQuit ? "ByTheWindowsXAndQuit" : "BySigterm");
                         });

}  // namespace
