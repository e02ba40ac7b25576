// The registration tool's runs and how each exit code ends the operation,
// with a stand-in tool on a fresh machine.
#include "cloud/registration/register_agent_operation.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <future>
#include <stop_token>

#include "cloud/registration/registration_errors.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "core/threading/call_cancellation.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/operations/operation_handler.h"
#include "support/log_capture.h"
#include "support/machine_fixture.h"
#include "support/operation_error.h"
#include "support/poll_until.h"
#include "support/registration_tool_stand_in.h"

namespace {

using namespace OrvaInstaller;

// A distinctive value, so that finding it anywhere in the log or in an error text can only mean
// that the token was written there.
constexpr char kToken[] = "tok-3f9a1c77e2";
constexpr char kAddress[] = "https://cloud.test";
constexpr wchar_t kToolFolder[] = L"C:\\Program Files\\Tarnwell\\RegisterAgentTool";

// Counts the pauses between runs instead of waiting; cancels at the pause
// the test names.
class ToolPausePacer : public RegistrationRestApi::PollPacer {
 public:
  // The clock stands still, so a limit measured with it would never be reached. What ends the
  // retries in these tests is the count of runs.
  std::chrono::steady_clock::time_point Now() override { return {}; }
  // Stands for the pause after a retried run. It adds up the requested time instead of spending
  // it, and answers as a real wait would: true when the operation has been cancelled.
  bool WaitCancelled(Common::Event& cancel, std::chrono::milliseconds time) override {
    ++pauses;
    paused += time;
    // The count is raised before this comparison, so the default cancelAt of 0 never matches. With
    // 3, the event is set during the third pause.
    if (pauses == cancelAt) cancel.Set();
    // A zero timeout only reads the state of the event, including a cancel that came from
    // elsewhere.
    return cancel.Wait(0);
  }
  int pauses = 0;
  int cancelAt = 0;
  std::chrono::milliseconds paused{0};
};

// Members are built in this order and destroyed in reverse, so the machine exists before the tool
// is set up in its folder and is still there when the tool goes.
struct ToolRun {
  TestMachine machine;
  TestSupport::RegistrationToolStandIn tool{kToolFolder};
  std::shared_ptr<ToolPausePacer> pacer = std::make_shared<ToolPausePacer>();
  std::string token = kToken;

  // The operation's error; empty on success.
  Common::Error Run() {
    RegisterAgentOperation operation(kToolFolder, kAddress, &token, pacer);
    return TestSupport::ExecuteForError(operation);
  }
};

// Codes 0, 1, 3 and 4 end the operation on the first run. The others used here, 2, 5, 6, 7 and 9,
// are retried up to 60 runs, after which the last code selects the error.
TEST(RegisterAgentOperationTest, EachExitCodeEndsAsTheToolMeantIt) {
  struct Case {
    const char* name;
    std::vector<int> codes;
    std::uint32_t error;  // 0: registered
    int runs;
    int pauses;
  };
  // 59 failures and then a success put the good code on run 60, the last one allowed. One more
  // failure in front would end the operation with an error.
  const std::vector<int> retriedThenRegistered = [] {
    std::vector<int> codes(59, 2);
    codes.push_back(0);
    return codes;
  }();
  // A success ends without a further pause, so 60 runs have 59 pauses. When the last run fails it
  // is still followed by a pause, giving 60 pauses for 60 runs.
  const Case cases[] = {
      {"registered", {0}, 0, 1, 0},
      {"invalid parameters", {1}, kRegistrationToolParametersCode, 1, 0},
      {"access denied", {4}, kRegistrationToolAccessDeniedCode, 1, 0},
      {"server refused", {3}, kRegistrationToolFailedCode, 1, 0},
      {"no connection, then registered", retriedThenRegistered, 0, 60, 59},
      {"no connection on every run", {2}, kRegistrationToolNoConnectionCode, 60, 60},
      {"server unavailable on every run", {5}, kRegistrationToolServerUnavailableCode, 60, 60},
      {"directory re-registration on every run", {7}, kRegistrationToolLdapCode, 60, 60},
      {"an undocumented code on every run", {6}, kRegistrationToolUnknownExitCode, 60, 60},
      {"retried codes mixed, then registered", {5, 7, 2, 9, 0}, 0, 5, 4},
  };
  for (const Case& c : cases) {
    // A new machine, tool and pacer for each case, so that the run and pause counts start at zero.
    ToolRun run;
    run.tool.SetReply("409;{}");
    run.tool.SetCodes(c.codes);
    const Common::Error error = run.Run();
    EXPECT_EQ(c.error, error.GetCode()) << c.name << ": " << error.GetFullTextUtf8();
    EXPECT_EQ(c.runs, run.tool.Runs()) << c.name;
    EXPECT_EQ(c.pauses, run.pacer->pauses) << c.name;
    // Each pause is 2000 ms: 59 pauses must add up to 118000 ms and 60 to 120000 ms.
    EXPECT_EQ(std::chrono::milliseconds(2000) * c.pauses, run.pacer->paused) << c.name;
  }
}

TEST(RegisterAgentOperationTest, TheToolGetsItsArgumentsFolderAndNoInput) {
  ToolRun run;
  // The token is read when the operation runs, not when it is made.
  RegisterAgentOperation operation(kToolFolder, kAddress, &run.token, run.pacer);
  run.token = "token-stored-later";
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
  // The order matters to the next test too, which finds the address at index 5 and the token at
  // index 7.
  const std::vector<std::string> expected = {"-t", "cloud", "-o", "register", "-a", kAddress,
                                             "--token", "token-stored-later", "--raw"};
  EXPECT_EQ(expected, run.tool.Arguments());
  EXPECT_EQ(run.tool.HostFolder(), run.tool.WorkingFolder());
  // The tool gets an empty standard input, so it cannot sit waiting for an answer.
  EXPECT_EQ("", run.tool.Input());
}

TEST(RegisterAgentOperationTest, AnAddressWithBlanksStaysOneArgument) {
  ToolRun run;
  // An address that would add a second --token if the command line were split at blanks. It would
  // then have 11 arguments instead of 9.
  RegisterAgentOperation operation(kToolFolder, "https://a.test --token x", &run.token, run.pacer);
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
  const std::vector<std::string> arguments = run.tool.Arguments();
  // Stops the test before the indexing below can go past the end of a shorter list.
  ASSERT_EQ(9u, arguments.size());
  EXPECT_EQ("https://a.test --token x", arguments[5]);
  EXPECT_EQ(kToken, arguments[7]);
}

TEST(RegisterAgentOperationTest, TheServersReplyComesFromTheOutputOfExitCode3) {
  struct Case {
    std::string output;
    std::int32_t status;
    std::string body;
  };
  // The output is split at its first semicolon only: "500;a;b" gives status 500 and body "a;b".
  // Without a semicolon the status is 0 and the whole output is the body, so nothing the tool said
  // is lost.
  const Case cases[] = {
      {"409;{\"origin\":{\"text\":\"taken\"}}", 409, "{\"origin\":{\"text\":\"taken\"}}"},
      {"no semicolon here", 0, "no semicolon here"},
      {"500;a;b", 500, "a;b"},
  };
  for (const Case& c : cases) {
    ToolRun run;
    run.tool.SetCodes({3});
    run.tool.SetReply(c.output);
    const Common::Error error = run.Run();
    ASSERT_EQ(kRegistrationToolFailedCode, error.GetCode()) << c.output;
    EXPECT_EQ(c.status, RegistrationServerStatus(error)) << c.output;
    EXPECT_EQ(c.body, RegistrationServerBody(error)) << c.output;
  }
}

TEST(RegisterAgentOperationTest, TheLogAndTheErrorsShowTheCommandWithoutTheToken) {
  // One success and two failures that are not retried, so each log holds exactly one run.
  for (int code : {0, 4, 1}) {
    // Capturing starts before the operation exists, so that lines written early are searched for
    // the token too.
    TestSupport::LogCapture log;
    ToolRun run;
    run.tool.SetCodes({code});
    const Common::Error error = run.Run();
    const std::string all = log.All();
    EXPECT_NE(std::string::npos, all.find("Execute command: ")) << code;
    // The value is masked while the option name and the rest of the command stay readable. For
    // code 4 the text ends in "--raw", a new line and "Finished with exitCode: 4".
    EXPECT_NE(std::string::npos, all.find("--token ***** --raw\nFinished with exitCode: " + std::to_string(code)))
        << all;
    EXPECT_NE(std::string::npos, all.find("Output: run 1\nwarning 1")) << all;
    EXPECT_EQ(std::string::npos, all.find(kToken)) << code;
    // Error texts are checked apart from the log, since they reach the user by another way.
    EXPECT_EQ(std::string::npos, error.GetFullTextUtf8().find(kToken)) << code;
  }
}

TEST(RegisterAgentOperationTest, CancelEndsThePauseWithTheBatchCancellation) {
  ToolRun run;
  run.tool.SetCodes({2});
  // Code 2 is retried, so runs and pauses alternate. The cancel falls in pause 3, after run 3, and
  // a fourth run must not start.
  run.pacer->cancelAt = 3;
  const Common::Error error = run.Run();
  EXPECT_TRUE(EnterpriseInstaller::IsCancellation(error)) << error.GetFullTextUtf8();
  EXPECT_EQ(3, run.tool.Runs());
}

TEST(RegisterAgentOperationTest, AStoppedCallEndsTheToolsRunAsACancellation) {
  ToolRun run;
  // The first run never ends by itself. The second code would let a wrongly repeated run finish,
  // so that it shows up in the count of runs instead of hanging the test.
  run.tool.SetCodes({TestSupport::RegistrationToolStandIn::kNeverEnds, 2});
  std::stop_source stop;
  std::future<Common::Error> ended = std::async(std::launch::async, [&] {
    // The scope is opened on the thread that executes the operation and stays open until Run
    // returns.
    const Common::CallCancellationScope scope(stop.get_token());
    return run.Run();
  });
  // The stop must come while the tool is running. Sent earlier, it could end the operation before
  // there was a process to end.
  const bool started = TestSupport::PollUntil([&] { return run.tool.LastProcess() != 0; }, std::chrono::seconds(30));
  // Read before the stop, because the process id is needed afterwards to check that the process is
  // gone.
  const pid_t tool = run.tool.LastProcess();
  stop.request_stop();
  const bool endedSoon = ended.wait_for(TestSupport::Scaled(std::chrono::seconds(10))) == std::future_status::ready;
  // A run that was waited out is ended here, so the test reports it instead of hanging.
  if (!endedSoon && tool != 0) ::kill(tool, SIGKILL);
  // The result is collected before the first ASSERT. By now the tool has been stopped or killed,
  // so this get is not left waiting for a run that never ends.
  const Common::Error error = ended.get();
  ASSERT_TRUE(started) << "the tool never ran";
  EXPECT_TRUE(endedSoon) << "the tool's run was waited out";
  EXPECT_TRUE(EnterpriseInstaller::IsCancellation(error)) << error.GetFullTextUtf8();
  EXPECT_EQ(run.tool.Runs(), 1) << "the tool ran again";
  errno = 0;
  // Signal 0 sends nothing and only asks whether the process exists. ESRCH means that it has ended
  // and has also been reaped, since a zombie would still be found.
  EXPECT_NE(0, ::kill(tool, 0)) << "the tool still runs";
  EXPECT_EQ(ESRCH, errno);
}

TEST(RegisterAgentOperationTest, AMissingToolRaisesTheStartFailure) {
  TestMachine machine;
  std::string token = kToken;
  RegisterAgentOperation operation(L"C:\\Nowhere\\RegisterAgentTool", kAddress, &token,
                                   std::make_shared<ToolPausePacer>());
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  // A tool that cannot be started has no exit code to map, so the failure leaves Execute as a
  // thrown error.
  EXPECT_THROW(operation.Execute(handler), Common::Error);
}

}  // namespace
