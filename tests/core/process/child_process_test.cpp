/*
 * Starts real child processes and checks what they receive, what comes back and how failures are
 * reported. The helpers build parameters for python3 or sh, run them through Start, and collect
 * output in a RecordingConsumer or catch the thrown error. Wait is the meeting point: it returns
 * the exit code once the output has been delivered, so consumers are read after it. Failures to
 * start arrive as exceptions, while failures of a consumer during the run go to the trace hook.
 */
#include "core/process/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/child_process_test_support.h"
#include "core/process/child_process_errors.h"
#include "core/strings/command_line_quoting.h"
#include "core/strings/text_conversion.h"
#include "platform/security/accounts.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "platform/process/process.h"

using namespace ChildProcess;

namespace {

// Maps an absolute host path to drive Z, so /tmp/a becomes Z:\tmp\a. A relative path would lose
// its meaning, as nothing puts a backslash after the colon.
std::wstring OnDriveZ(const std::string& host) {
  std::wstring path = L"Z:" + Core::ConvertFromUtf8(host);
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

using TestSupport::ReadFile;
using TestSupport::TempFolder;

// A missing parameter reads as an empty string, so tables can compare it directly; ParamNames
// tells absent from empty. The error must not be empty, because its node is used unchecked.
std::string NarrowParam(const Common::Error& error, const char* name) {
  const auto* node = error.GetNode();
  const char* value = node->type->GetTextParamA(node, name);
  return value != nullptr ? value : "";
}

std::wstring WideParam(const Common::Error& error, const char* name) {
  const auto* node = error.GetNode();
  const wchar_t* value = node->type->GetTextParamW(node, name);
  return value != nullptr ? value : L"";
}

std::string ParamNames(const Common::Error& error) {
  const auto* node = error.GetNode();
  return node->type->GetParamNames(node);
}

// Parameters that print each argument after the program between brackets.
ProcessParameters PrintArguments() {
  ProcessParameters parameters;
  // With -c, sys.argv[0] is "-c" itself, so the slice from 1 holds just what the caller appends.
  // write adds no line end, which keeps the expected text exact.
  parameters.arguments = {L"python3", L"-c",
                          L"import sys; sys.stdout.write(''.join('[' + a + ']' for a in sys.argv[1:]))"};
  return parameters;
}

// Runs the child with output and error merged into a recorded pipe.
std::string RunMerged(ProcessParameters parameters, std::uint32_t* exitCode = nullptr) {
  // The parameters were taken by value, so a test can run the same object again without this pipe
  // and merge setting in it.
  auto consumer = std::make_shared<RecordingConsumer>();
  parameters.output = OutputSpec::ToPipe(consumer);
  parameters.mergeErrorIntoOutput = true;
  auto control = Start(parameters);
  // Waiting comes before reading the consumer, since data may still be arriving until then.
  const std::uint32_t code = control->Wait();
  if (exitCode != nullptr) *exitCode = code;
  return consumer->Data();
}

// Returns the error that Start throws. If the child starts after all, the test is marked as failed
// and an empty error comes back; FAIL cannot be used in a function that returns a value.
Common::Error StartError(const ProcessParameters& parameters) {
  try {
    Start(parameters);
  } catch (const Common::Error& error) {
    return error;
  }
  ADD_FAILURE() << "started";
  return {};
}

// The script travels as one argument to sh, so its spaces and quotes must survive the joining.
// This is separate from useShell, which goes through cmd.exe.
ProcessParameters Shell(const std::wstring& script) {
  ProcessParameters parameters;
  parameters.arguments = {L"sh", L"-c", script};
  return parameters;
}

}  // namespace

TEST(ChildProcessTest, ArgumentsReachTheChildExactlyFromVectorAndCommandLine) {
  const std::vector<std::wstring> cases = {
      L"plain",        L"two words",    L"quote\"in",  L"\"both\"",     L"trail\\",  L"C:\\Program Files\\",
      L"\\\\server\\", L"back\\\"slash", L"-leading", L"--token",      L"",         L"tab\tinside",
      L"caf\u00e9",    L"%PATH%",       L"$HOME",     L"a;b|c&d>e",    L"'single'", L"x\\\\\\\"y"};
  // One child per form keeps the table fast; each argument is bracketed.
  ProcessParameters parameters = PrintArguments();
  std::string expected;
  for (const auto& argument : cases) {
    parameters.arguments.push_back(argument);
    // The brackets make an empty argument visible as [] and show where one argument ends and the
    // next begins.
    expected += "[" + Common::WideToUtf8String(argument) + "]";
  }
  EXPECT_EQ(RunMerged(parameters), expected);

  ProcessParameters fromLine;
  // The joined line includes python3 and its script, so the second run passes the same arguments
  // through the commandLine path and must print the same text.
  fromLine.commandLine = Common::JoinCommandLine(parameters.arguments);
  EXPECT_EQ(RunMerged(fromLine), expected) << Common::WideToUtf8String(fromLine.commandLine);
}

TEST(ChildProcessTest, WaitDeliversAllOutputAndReturnsTheCodeAgain) {
  // Far more than one pipe buffer, on both streams.
  auto parameters = Shell(L"head -c 300000 /dev/zero | tr '\\0' a; echo; echo err >&2; exit 7");
  auto output = std::make_shared<RecordingConsumer>();
  auto error = std::make_shared<RecordingConsumer>();
  parameters.output = OutputSpec::ToPipe(output);
  parameters.error = OutputSpec::ToPipe(error);
  auto control = Start(parameters);
  EXPECT_NE(control->GetProcessId(), 0u);
  EXPECT_EQ(control->Wait(), 7u);
  EXPECT_EQ(output->Data(), std::string(300000, 'a') + "\n");
  EXPECT_EQ(error->Data(), "err\n");
  // The consumer is flushed once, at the end of the stream, however many writes the 300001 bytes
  // took.
  EXPECT_EQ(output->Flushes(), 1);
  EXPECT_EQ(control->Wait(), 7u);
  // Input was not set to a pipe, so there is no stream to hand out.
  EXPECT_EQ(control->GetInputStream(), nullptr);
}

TEST(ChildProcessTest, MergedErrorEnvironmentAndWorkingFolder) {
  TempFolder folder;
  TestSupport::ScopedEnvironment parent("ORVA_CHILD_TEST", "parent");
  auto parameters = Shell(L"echo out; echo \"$ORVA_CHILD_TEST|$ORVA_CHILD_ONLY\" >&2; pwd");
  parameters.workingDirectory = OnDriveZ(folder.Path());
  // Given variables override inherited ones: the child sees "child" although the parent has
  // "parent". Clearing the list below brings the parent's value back.
  parameters.environment = {{L"ORVA_CHILD_TEST", L"child"}, {L"ORVA_CHILD_ONLY", L"x y"}};
  // Not looked at when merged.
  parameters.error.kind = 3;
  // Starts at a value the child does not return, so the check for 0 proves that it was stored.
  std::uint32_t exitCode = 99;
  EXPECT_EQ(RunMerged(parameters, &exitCode), "out\nchild|x y\n" + folder.Path() + "\n");
  EXPECT_EQ(exitCode, 0u);
  parameters.environment.clear();
  EXPECT_EQ(RunMerged(parameters), "out\nparent|\n" + folder.Path() + "\n");
}

TEST(ChildProcessTest, NullAndFileStreams) {
  TempFolder folder;
  std::ofstream(folder.Path() + "/in.txt") << "line one\n";
  // Longer than the new content, so a file opened without truncation would show leftovers. err.txt
  // does not exist yet and has to be created.
  std::ofstream(folder.Path() + "/out.txt") << "old content that must go away\n";
  auto parameters = Shell(L"cat; echo to-error >&2");
  parameters.input = {kStreamFile, OnDriveZ(folder.Path() + "/in.txt")};
  parameters.output.kind = kStreamFile;
  parameters.output.path = OnDriveZ(folder.Path() + "/out.txt");
  parameters.error.kind = kStreamFile;
  parameters.error.path = OnDriveZ(folder.Path() + "/err.txt");
  EXPECT_EQ(Start(parameters)->Wait(), 0u);
  EXPECT_EQ(ReadFile(folder.Path() + "/out.txt"), "line one\n");
  EXPECT_EQ(ReadFile(folder.Path() + "/err.txt"), "to-error\n");

  // Defaults: every stream on the null device; cat sees its end at once.
  ProcessParameters nulls = Shell(L"cat; echo done > '" + Core::ConvertFromUtf8(folder.Path()) + L"/done'");
  EXPECT_EQ(Start(nulls)->Wait(), 0u);
  EXPECT_EQ(ReadFile(folder.Path() + "/done"), "done\n");
}

TEST(ChildProcessTest, InputStreamFeedsTheChildOnce) {
  auto parameters = Shell(L"cat");
  parameters.input.kind = kStreamPipe;
  auto consumer = std::make_shared<RecordingConsumer>();
  parameters.output = OutputSpec::ToPipe(consumer);
  auto control = Start(parameters);
  auto input = control->GetInputStream();
  ASSERT_NE(input, nullptr);
  // The stream is handed over once. The caller then owns the writing end, and a second request
  // gives null.
  EXPECT_EQ(control->GetInputStream(), nullptr);
  // A nonzero start shows that an empty write sets the count to 0 instead of leaving it alone.
  std::size_t written = 9;
  input->Write("", 0, written);
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(input->Write("hello ", 6).IsSet());
  EXPECT_FALSE(input->Write("child", 5).IsSet());
  // This must happen before Wait: cat runs until its input ends, so holding the stream would keep
  // both sides waiting.
  input.reset();  // ends the child's input
  EXPECT_EQ(control->Wait(), 0u);
  EXPECT_EQ(consumer->Data(), "hello child");
}

TEST(ChildProcessTest, WritingAfterTheChildEndedGivesPipeReaderClosed) {
  auto parameters = Shell(L"exit 0");
  parameters.input.kind = kStreamPipe;
  auto control = Start(parameters);
  auto input = control->GetInputStream();
  // Waiting first makes sure that the reader is gone, so the write below fails every time and not
  // just when the child is quick.
  EXPECT_EQ(control->Wait(), 0u);
  std::size_t written = 5;
  input->Write("data", 4, written);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(input->GetLastError().GetCode(), FileError::kPipeReaderClosed);
  // With the first error taken away, the next check can only see one raised by the second write.
  input->TakeLastError();
  input->Write("data", 4, written);
  EXPECT_EQ(input->GetLastError().GetCode(), FileError::kPipeReaderClosed);
}

TEST(ChildProcessTest, ConsumerFailuresReachOnlyTheTraceHook) {
  struct Case {
    const char* name;
    int failAfterWrites;
    std::uint32_t flushCode;
    std::string received;
    int flushes;
    // A flush that is not supported counts as success and reports nothing; other flush errors are
    // reported. After a failed write there is no flush and no second write.
    std::vector<std::vector<std::uint32_t>> reports;
  } cases[] = {
      {"silent child", -1, 0, "", 1, {}},
      {"flush not supported", -1, FileError::kNotSupported, "", 1, {}},
      {"flush fails", -1, FileError::kWriteFailed, "", 1, {{4, kCommunicationAborted, FileError::kWriteFailed}}},
      {"write fails", 0, 0, "", 0, {{4, kCommunicationAborted, FileError::kDiskFull}}},
  };
  for (const auto& c : cases) {
    // Made anew for each case, as the expected reports cover one run alone.
    TraceRecorder trace;
    auto consumer = std::make_shared<RecordingConsumer>();
    consumer->FailAfterWrites(c.failAfterWrites);
    consumer->FailFlushWith(c.flushCode);
    // A failing consumer must not leave a child that goes on writing stuck.
    auto parameters = c.failAfterWrites >= 0 ? Shell(L"head -c 1000000 /dev/zero; exit 4") : Shell(L"exit 4");
    parameters.output = OutputSpec::ToPipe(consumer);
    // The exit code stays 4 in every case: trouble in the consumer does not change the child's
    // result.
    EXPECT_EQ(Start(parameters)->Wait(), 4u) << c.name;
    EXPECT_EQ(consumer->Data(), c.received) << c.name;
    EXPECT_EQ(consumer->Flushes(), c.flushes) << c.name;
    EXPECT_EQ(consumer->Writes(), c.failAfterWrites >= 0 ? 1 : 0) << c.name;
    EXPECT_EQ(TraceRecorder::Reports(), c.reports) << c.name;
  }
}

TEST(ChildProcessTest, TerminateEndsTheChildWithCodeOne) {
  auto control = Start(Shell(L"sleep 30"));
  control->Terminate();
  // A terminated child reports code 1, and Wait returns without sitting out the 30 seconds.
  EXPECT_EQ(control->Wait(), 1u);
}

TEST(ChildProcessTest, DestructionWaitsForTheChildAndItsOutput) {
  auto consumer = std::make_shared<RecordingConsumer>();
  {
    auto parameters = Shell(L"sleep 0.2; echo late");
    parameters.output = OutputSpec::ToPipe(consumer);
    // The returned control is dropped, so it is destroyed at the end of this statement. That
    // destruction has to wait for the child, since nothing here calls Wait before the data is
    // read.
    Start(parameters);
  }
  EXPECT_EQ(consumer->Data(), "late\n");
}

TEST(ChildProcessTest, StartFailuresCarryCodeAndParameters) {
  TempFolder folder;
  const std::wstring missingFile = OnDriveZ(folder.Path() + "/missing.txt");
  struct Case {
    const char* name;
    ProcessParameters parameters;
    std::uint32_t code;
    // The exact names in order, so an extra or missing parameter fails as well. Empty values in
    // the fields below mean that the parameter is absent.
    std::string names;
    std::string token;
    std::wstring file;
    std::wstring cmdline;
    std::wstring pwd;
    // 0 means that no cause is expected.
    std::uint32_t cause;
  };
  std::vector<Case> cases;
  {
    // The message keeps the command line but masks the secret. The cause is the Windows "file not
    // found" code in HRESULT form.
    Case c{"missing program", {}, kPlatformApiError, "token,cmdline,$module", "CreateProcessW", L"",
           L"orva-no-such-program --token *****", L"", 0x80070002};
    c.parameters.arguments = {L"orva-no-such-program", L"--token", L"secret"};
    cases.push_back(c);
  }
  {
    // Same failure from a ready command line; pwd joins the parameters because a working folder
    // was set.
    Case c{"missing program in a folder", {}, kPlatformApiError, "token,cmdline,pwd,$module", "CreateProcessW",
           L"", L"orva-no-such-program DB_PASSWORD=*****", OnDriveZ(folder.Path()), 0x80070002};
    c.parameters.commandLine = L"orva-no-such-program DB_PASSWORD=secret";
    c.parameters.workingDirectory = OnDriveZ(folder.Path());
    cases.push_back(c);
  }
  {
    // The program itself exists, so the failure comes from opening the input file; the error names
    // that file and carries no command line.
    Case c{"missing input file", {}, kPlatformApiError, "token,file,$module", "CreateFileW", missingFile, L"",
           L"", 0x80070002};
    c.parameters.arguments = {L"true"};
    c.parameters.input = {kStreamFile, missingFile};
    cases.push_back(c);
  }
  {
    Case c{"pipe without consumer", {}, kEmptyCallback, "$module", "", L"", L"", L"", 0};
    c.parameters.arguments = {L"true"};
    c.parameters.error.kind = kStreamPipe;
    cases.push_back(c);
  }
  {
    Case c{"unknown stream kind", {}, kBadStreamKind, "$module", "", L"", L"", L"", 0};
    c.parameters.arguments = {L"true"};
    c.parameters.output.kind = 7;
    cases.push_back(c);
  }
  {
    // The line holds no secret name, so it is shown unmasked although it cannot be split. The
    // tokenizer's own code 10 becomes the cause.
    Case c{"unsplittable command line", {}, kSplitCommandLineFailed, "cmdline,$module", "", L"",
           L"prog \"unterminated", L"", 10};
    c.parameters.commandLine = L"prog \"unterminated";
    cases.push_back(c);
  }
  for (const auto& c : cases) {
    const Common::Error error = StartError(c.parameters);
    // Stops the test on a wrong code, because the helpers below use the error's node and an empty
    // error from StartError would have none to read.
    ASSERT_EQ(error.GetCode(), c.code) << c.name;
    EXPECT_EQ(ParamNames(error), c.names) << c.name;
    EXPECT_EQ(NarrowParam(error, "token"), c.token) << c.name;
    EXPECT_EQ(WideParam(error, "file"), c.file) << c.name;
    EXPECT_EQ(WideParam(error, "cmdline"), c.cmdline) << c.name;
    EXPECT_EQ(WideParam(error, "pwd"), c.pwd) << c.name;
    if (c.cause == 0) {
      EXPECT_TRUE(error.GetCause().IsEmpty()) << c.name;
    } else {
      const auto* cause = error.GetCause().GetNode();
      ASSERT_NE(cause, nullptr) << c.name;
      // System errors share one node code and keep the actual number in the "code" parameter;
      // other causes, such as the tokenizer's 10, are identified by the node code itself.
      const std::uint64_t value = cause->code == Common::kSystemErrorCode ? cause->type->GetNumberParam(cause, "code")
                                                                         : cause->code;
      EXPECT_EQ(value, c.cause) << c.name;
    }
  }
}

TEST(ChildProcessTest, IdentityVariants) {
  TestMachine machine;
  ASSERT_EQ(Platform::AddLocalUser(L"backup", L"S3cret-pass", {L"Users"}), 0u);
  // The shell prints "own" when the variable is unset, which here means that the child runs as the
  // current user.
  auto parameters = Shell(L"printf '%s' \"${ORVA_EMULATED_USER-own}\"");
  EXPECT_EQ(RunMerged(parameters), "own");

  parameters.userName = L"backup";
  parameters.password = L"wrong";
  const Common::Error refused = StartError(parameters);
  EXPECT_EQ(refused.GetCode(), kPlatformApiError);
  // With a user name the launch goes through another function, and the error's token shows which
  // one refused the password.
  EXPECT_EQ(NarrowParam(refused, "token"), "CreateProcessWithLogonW");
  parameters.password = L"S3cret-pass";
  const std::string logon = RunMerged(parameters);
  // Only the account part is compared, as the name in front of the backslash depends on the
  // machine.
  EXPECT_NE(logon.find("\\backup"), std::string::npos) << logon;

  Platform::TokenRef token;
  ASSERT_TRUE(Platform::LogonUser(L"backup", nullptr, L"S3cret-pass", token));
  ASSERT_TRUE(Platform::ImpersonateLoggedOnUser(token));
  // The user name must be empty here so that the identity comes from the thread's token and not
  // from a logon with the password still set.
  parameters.userName.clear();
  parameters.impersonate = true;
  const std::string impersonated = RunMerged(parameters);
  // The launch suspends the impersonation only while it runs.
  EXPECT_NE(Platform::OpenThreadToken(), nullptr);
  // Ends the impersonation on the test's thread, which would otherwise carry over into later work.
  // Both routes must have given the child the same identity.
  Platform::RevertToSelf();
  EXPECT_EQ(impersonated, logon);
}
