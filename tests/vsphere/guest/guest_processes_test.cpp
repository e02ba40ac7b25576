/*
 * Starts, lists, waits for and ends processes in the in-memory guest, and reads its environment. A
 * test gives the guest a program with a run time and an exit code, starts it through the opened
 * guest, then checks what the caller gets back and which requests reached the host. Guest time
 * moves only through the pauses Wait makes, so a program of one hour costs no real waiting.
 * Listing requests are counted because they are how Wait learns that a process has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/guest/guest_environment.h"
#include "vsphere/guest/guest_test_support.h"
#include "vsphere/guest/process_access.h"

namespace VsphereTest {
namespace {

using Process = VirtualWareRaw::VixGuestOS::Process;

// Each test has a guest of its own, so its first process gets pid 1000. The opened guest is
// declared last and therefore destroyed first, while the guest behind it still exists.
class GuestProcesses : public ::testing::Test {
 protected:
  void SetUp() override { opened_ = OpenGuest(guest_); }

  std::size_t Listings() { return guest_.Server().RequestsOf("ListProcessesInGuest").size(); }

  StandInGuest guest_;
  std::unique_ptr<VirtualWareRaw::VixGuestOS> opened_;
};

TEST_F(GuestProcesses, WaitAsksOncePerStartedSecondOnTheSessionsClock) {
  struct Case {
    const char* name;
    std::uint64_t runsForMs;
    std::uint32_t timeoutMs;
    bool ended;
    std::size_t listings;
    std::vector<std::uint32_t> pauses;
    bool exitCodeKnown;
  };
  // A time-out of 2500 ms counts as three started seconds: the guest is asked at 0, 1000 and 2000
  // ms, with a pause after each question and none asked after the last pause. A run of 1500 ms is
  // over by the question at 2000 ms, so the third listing ends that wait after two pauses. A zero
  // time-out asks nothing and reports a running process as not ended.
  const Case cases[] = {
      {"keeps running", 3600000, 2500, false, 3, {1000, 1000, 1000}, false},
      {"ends while polled", 1500, 5000, true, 3, {1000, 1000}, true},
      {"already ended", 0, 5000, true, 1, {}, true},
      {"no time-out", 3600000, 0, false, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh guest per case keeps the listings and pauses of one case out of the next one's
    // counts.
    StandInGuest guest;
    auto opened = OpenGuest(guest);
    guest.SetProgram("/bin/job", GuestProgram{c.runsForMs, 7});
    auto process = opened->StartProcess("", "/bin/job", "");
    EXPECT_EQ(process->Wait(c.timeoutMs), c.ended);
    EXPECT_EQ(guest.Server().RequestsOf("ListProcessesInGuest").size(), c.listings);
    EXPECT_EQ(guest.Clock()->Sleeps(), c.pauses);
    // GetExitCode must leave its argument alone when no code is known, so the -1 has to survive.
    std::int32_t exitCode = -1;
    EXPECT_EQ(process->GetExitCode(exitCode), c.exitCodeKnown);
    EXPECT_EQ(exitCode, c.exitCodeKnown ? 7 : -1);
  }
}

TEST_F(GuestProcesses, AProcessTheGuestForgotHasEndedWithoutAnExitCode) {
  guest_.SetProgram("/bin/quick", GuestProgram{0, 3});
  // With no time to be remembered, a run of 0 ms is dropped from the listing at once, since 0 >= 0
  // + 0. Wait takes the missing entry as the end, but without an entry there is no exit code to
  // learn.
  guest_.SetForgetAfterMs(0);
  auto process = opened_->StartProcess("", "/bin/quick", "");
  EXPECT_TRUE(process->Wait(5000));
  std::int32_t exitCode = -1;
  EXPECT_FALSE(process->GetExitCode(exitCode));
  EXPECT_EQ(exitCode, -1);
}

TEST_F(GuestProcesses, AKnownExitCodeAnswersAtOnceAndStaysWithTheObjectThatLearnedIt) {
  guest_.SetProgram("/bin/job", GuestProgram{0, 9});
  auto process = opened_->StartProcess("", "/bin/job", "");
  // Taken before the wait, this copy must not see the code that the original learns later.
  auto before = dynamic_cast<VirtualWareRaw::ProcessAccess&>(*process).Clone();
  ASSERT_TRUE(process->Wait(1000));
  const std::size_t listings = Listings();
  // Once the end is known, even a zero time-out returns true, and the unchanged count shows that
  // no request was made for it.
  EXPECT_TRUE(process->Wait(0));
  EXPECT_EQ(Listings(), listings);
  auto after = dynamic_cast<VirtualWareRaw::ProcessAccess&>(*process).Clone();
  std::int32_t exitCode = 0;
  EXPECT_FALSE(before->GetExitCode(exitCode));
  EXPECT_TRUE(after->GetExitCode(exitCode));
  EXPECT_EQ(exitCode, 9);
}

TEST_F(GuestProcesses, AnAnswerWithSeveralEntriesForOneProcessIsMalformed) {
  guest_.SetProgram("/bin/job", GuestProgram{3600000, 0});
  auto process = opened_->StartProcess("", "/bin/job", "");
  // The entry carries pid 1000, the one just given out, so each copy alone would be a fitting
  // answer and only the doubling is wrong.
  const std::string entry =
      "<returnval><name>job</name><pid>1000</pid><owner>u</owner><cmdLine>job</cmdLine>"
      "<startTime>2024-01-01T00:00:00Z</startTime></returnval>";
  guest_.Server().Queue("ListProcessesInGuest",
                        {{200, "<ListProcessesInGuestResponse xmlns=\"urn:vim25\">" + entry + entry +
                                   "</ListProcessesInGuestResponse>"}});
  EXPECT_EQ(TestSupport::CodeOf([&] { process->Wait(1000); }), VirtualWareRaw::kCallResultsErrorCode);
  std::int32_t exitCode = 0;
  EXPECT_FALSE(process->GetExitCode(exitCode));
}

TEST_F(GuestProcesses, StartingSendsTheProgramAndNamesTheProcessAfterItsPath) {
  guest_.SetProgram("/opt/agent/bin/setup", GuestProgram{3600000, 0});
  auto process = opened_->StartProcess("", "/opt/agent/bin/setup", "--quiet");
  std::string request = guest_.Server().RequestsOf("StartProgramInGuest").back();
  EXPECT_EQ(ElementTexts(request, "programPath"), std::vector<std::string>{"/opt/agent/bin/setup"});
  EXPECT_EQ(ElementTexts(request, "arguments"), std::vector<std::string>{"--quiet"});
  // An empty working directory and an environment that was not given are left out of the request,
  // not sent as empty elements.
  EXPECT_FALSE(HasElement(request, "workingDirectory"));
  EXPECT_FALSE(HasElement(request, "envVariables"));
  EXPECT_EQ(process->GetPid(), 1000);
  // The answer to a start holds only the pid, so the name has to come from the path the caller
  // passed.
  EXPECT_EQ(process->GetName(), "setup");

  opened_->StartProcess("/work", "/opt/agent/bin/setup", "");
  request = guest_.Server().RequestsOf("StartProgramInGuest").back();
  EXPECT_EQ(ElementTexts(request, "workingDirectory"), std::vector<std::string>{"/work"});
}

TEST(GuestProgramName, IsThePartAfterTheLastSlashOrTheWholePath) {
  // A path ending in a slash has nothing after it and is kept whole. A backslash does not count as
  // a separator here, while a forward slash does even after a drive letter.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/tool", "tool"},
      {"tool", "tool"},
      {"/usr/bin/", "/usr/bin/"},
      {"C:\\Windows\\cmd.exe", "C:\\Windows\\cmd.exe"},
      {"C:/Windows/cmd.exe", "cmd.exe"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(VirtualWareRaw::ProgramName(path), name) << path;
}

TEST_F(GuestProcesses, ListingTakesTheHostsOrderAndNeverTheExitCodes) {
  // This program is over at once but still listed, because the guest keeps ended processes for
  // 60000 ms by default. Its entry carries exit code 4, which the listed object must not pass on.
  guest_.SetProgram("/bin/done", GuestProgram{0, 4});
  guest_.SetProgram("/bin/busy", GuestProgram{3600000, 0});
  const std::int64_t done = opened_->StartProcess("", "/bin/done", "")->GetPid();
  const std::int64_t busy = opened_->StartProcess("", "/bin/busy", "")->GetPid();
  auto listed = opened_->ListProcesses({});
  // An empty list asks for all processes, by sending no pids element.
  EXPECT_FALSE(HasElement(guest_.Server().RequestsOf("ListProcessesInGuest").back(), "pids"));
  std::unique_ptr<Process> process;
  std::vector<std::int64_t> pids;
  while (listed->Next(process)) {
    pids.push_back(process->GetPid());
    std::int32_t exitCode = 0;
    EXPECT_FALSE(process->GetExitCode(exitCode));
  }
  EXPECT_EQ(pids, (std::vector<std::int64_t>{done, busy}));

  auto one = opened_->ListProcesses({busy});
  EXPECT_EQ(ElementTexts(guest_.Server().RequestsOf("ListProcessesInGuest").back(), "pids"),
            std::vector<std::string>{std::to_string(busy)});
  ASSERT_TRUE(one->Next(process));
  EXPECT_EQ(process->GetName(), "busy");
  EXPECT_FALSE(one->Next(process));
}

TEST_F(GuestProcesses, TerminatingSendsThePidAndDoesNotWait) {
  guest_.SetProgram("/bin/busy", GuestProgram{3600000, 0});
  auto process = opened_->StartProcess("", "/bin/busy", "");
  const std::size_t listings = Listings();
  opened_->TerminateProcess(process->GetPid());
  EXPECT_EQ(ElementTexts(guest_.Server().RequestsOf("TerminateProcessInGuest").back(), "pid"),
            std::vector<std::string>{std::to_string(process->GetPid())});
  EXPECT_EQ(Listings(), listings);
  // Terminating moved the end to the current guest time, so the first listing of this wait already
  // shows it, despite the hour the program was set to run.
  EXPECT_TRUE(process->Wait(1000));
}

TEST(GuestEnvironmentText, CutsAtTheFirstEqualsKeepsTheFirstOfANameAndSkipsTextsWithout) {
  // "OPTS=a=b=c" is cut once and keeps "a=b=c" as its value, and the second PATH loses to the
  // first. "=hidden" has an equals sign and so counts, under an empty name, while "BROKEN" has
  // none and is dropped.
  const std::map<std::string, std::string> parsed = VirtualWareRaw::ParseEnvironment(
      {"PATH=/bin", "BROKEN", "PATH=/other", "OPTS=a=b=c", "=hidden", "EMPTY="});
  EXPECT_EQ(parsed, (std::map<std::string, std::string>{
                        {"", "hidden"}, {"EMPTY", ""}, {"OPTS", "a=b=c"}, {"PATH", "/bin"}}));
}

TEST_F(GuestProcesses, EnvironmentIsReadByNameOrWhole) {
  guest_.SetEnvironment({"PATH=/bin", "HOME=/root", "OPTS=a=b"});
  EXPECT_EQ(opened_->ReadEnvVariables({"PATH", "OPTS"}),
            (std::map<std::string, std::string>{{"OPTS", "a=b"}, {"PATH", "/bin"}}));
  EXPECT_EQ(ElementTexts(guest_.Server().RequestsOf("ReadEnvironmentVariableInGuest").back(), "names"),
            (std::vector<std::string>{"PATH", "OPTS"}));
  EXPECT_EQ(opened_->ReadEnvVariables({}).size(), 3u);
  EXPECT_FALSE(HasElement(guest_.Server().RequestsOf("ReadEnvironmentVariableInGuest").back(), "names"));
}

}  // namespace
}  // namespace VsphereTest
