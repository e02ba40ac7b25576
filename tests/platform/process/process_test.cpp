/*
 * Runs real child processes and checks pipes, arguments, exit codes, spawn errors, environment,
 * streams and logon identity. Most tests build a ProcessStartup with Shell, let a small sh script
 * print what it sees, and compare the text that RunCaptured collects. RunCaptured owns the order
 * that makes this work: spawn, close the parent's write end, read to the end, wait, then take the
 * exit code. Paths made on the host go through OnDriveZ first, since the calls expect Windows
 * paths.
 */
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/security/accounts.h"
#include "platform/files/file_handle.h"
#include "support/machine_fixture.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "platform/machine/machine_text.h"

using namespace Platform;
using namespace Platform::Win32;

namespace {

// The Windows form of a host path on the Z: drive.
std::wstring OnDriveZ(const std::string& host) {
  // For example "/tmp/a.txt" becomes "Z:\tmp\a.txt".
  std::wstring path = L"Z:" + Utf8ToUtf16Units(host);
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// Collects until ReadPipe fails, and that failure must be ERROR_BROKEN_PIPE, the sign that no
// writer is left. A write end still open in this process would keep the loop waiting, so callers
// close theirs first.
std::string ReadAll(HANDLE readEnd) {
  std::string text;
  char buffer[512];
  std::uint32_t done = 0;
  while (ReadPipe(readEnd, buffer, sizeof buffer, &done)) text.append(buffer, done);
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  return text;
}

struct ChildRun {
  std::uint32_t exitCode = 0;
  std::string output;
};

// Runs the child with its output (and error) on one pipe and waits for it.
ChildRun RunCaptured(ProcessStartup startup) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(readEnd, writeEnd));
  startup.output = {StreamSource::Handle, writeEnd};
  // Error output joins the pipe only if the test left it at Inherit; a source chosen by the test
  // is kept.
  if (startup.error.source == StreamSource::Inherit) startup.error = startup.output;
  std::uint32_t id = 0;
  HANDLE process = CreateProcess(startup, id);
  // The child has its own end by now. With this one still open the pipe would never report its
  // end, and ReadAll would hang.
  CloseHandle(writeEnd);
  ChildRun run;
  if (process == nullptr) {
    ADD_FAILURE() << "spawn failed: " << GetLastError();
    CloseHandle(readEnd);
    return run;
  }
  EXPECT_NE(id, 0u);
  // Reading comes before waiting: a child that fills the pipe blocks until someone reads, so
  // waiting first could leave both sides stuck.
  run.output = ReadAll(readEnd);
  CloseHandle(readEnd);
  EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(process, run.exitCode));
  CloseHandle(process);
  return run;
}

// Input is Null, so a script that reads gets end of file at once rather than taking the test
// runner's input. Arguments pushed after the script become $0, $1 and so on.
ProcessStartup Shell(const std::wstring& script) {
  ProcessStartup startup;
  startup.arguments = {L"sh", L"-c", script};
  startup.input.source = StreamSource::Null;
  return startup;
}

using TestSupport::TempFolder;

}  // namespace

TEST(PipeTest, ReadsUntilWritersCloseThenBrokenPipe) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(readEnd, writeEnd));
  std::uint32_t done = 0;
  ASSERT_TRUE(WritePipe(writeEnd, "abc", 3, &done));
  EXPECT_EQ(done, 3u);
  CloseHandle(writeEnd);
  EXPECT_EQ(ReadAll(readEnd), "abc");
  CloseHandle(readEnd);
}

TEST(PipeTest, WriteWithoutReaderFailsWithNoData) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(readEnd, writeEnd));
  CloseHandle(readEnd);
  // Starts at 7 so that the 0 checked below shows the failed write set it.
  std::uint32_t done = 7;
  EXPECT_FALSE(WritePipe(writeEnd, "abc", 3, &done));
  EXPECT_EQ(GetLastError(), ERROR_NO_DATA);
  EXPECT_EQ(done, 0u);
  // Again: the process was not killed by a broken-pipe signal.
  EXPECT_FALSE(WritePipe(writeEnd, "abc", 3, &done));
  CloseHandle(writeEnd);
}

TEST(ProcessTest, ArgumentsReachTheChildExactly) {
  // Quotes, trailing backslashes, an empty argument and shell characters: joining and splitting
  // the list again, or a second shell expansion, would change at least one of them.
  const std::vector<std::wstring> arguments = {
      L"plain", L"with space", L"quote\"inside", L"\"quoted\"", L"back\\slash\\", L"\\\\\"", L"-dash",
      L"--option=value", L"", L"tab\there", L"caf\u00e9", L"$HOME", L"*", L"a;b|c&d"};
  // The brackets mark where an argument starts and stops, so the empty one still shows, as [].
  ProcessStartup startup = Shell(L"for a; do printf '[%s]' \"$a\"; done");
  // sh takes the first argument after the script as $0, which the loop does not visit; without
  // this filler "plain" would be lost.
  startup.arguments.push_back(L"sh");
  startup.arguments.insert(startup.arguments.end(), arguments.begin(), arguments.end());
  std::string expected;
  for (const auto& argument : arguments) expected += "[" + Utf16UnitsToUtf8(argument) + "]";
  const ChildRun run = RunCaptured(startup);
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.exitCode, 0u);
}

TEST(ProcessTest, ExitCodesAndTerminate) {
  EXPECT_EQ(RunCaptured(Shell(L"exit 3")).exitCode, 3u);
  // The shell ends itself with SIGTERM, number 15, and a death by signal is reported as 128 plus
  // the number, here 143.
  EXPECT_EQ(RunCaptured(Shell(L"kill -TERM $$")).exitCode, 128u + 15u);

  ProcessStartup startup = Shell(L"sleep 30");
  startup.output.source = StreamSource::Null;
  std::uint32_t id = 0;
  HANDLE process = CreateProcess(startup, id);
  ASSERT_NE(process, nullptr);
  std::uint32_t code = 0;
  ASSERT_TRUE(GetExitCodeProcess(process, code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A timeout of zero only asks for the state: the process has not ended, so the answer is
  // WAIT_TIMEOUT.
  EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(TerminateProcess(process, 1));
  EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(process, code));
  EXPECT_EQ(code, 1u);
  // Ending a process that is already over succeeds but leaves its first exit code, 1 and not 5.
  EXPECT_TRUE(TerminateProcess(process, 5));
  ASSERT_TRUE(GetExitCodeProcess(process, code));
  EXPECT_EQ(code, 1u);
  CloseHandle(process);
}

TEST(ProcessTest, SpawnFailures) {
  TempFolder folder;
  const std::string script = folder.Path() + "/not-executable";
  // A new file gets no execute bit, and its text is not a program image, so starting it must give
  // ERROR_ACCESS_DENIED. The temporary stream closes at the end of the statement, before any
  // spawn.
  std::ofstream(script) << "echo hi\n";
  struct Case {
    std::vector<std::wstring> arguments;
    std::wstring folder;
    std::uint32_t error;
  } cases[] = {
      {{}, L"", ERROR_INVALID_PARAMETER},
      {{L"cmd.exe", L"/c"}, L"", ERROR_INVALID_PARAMETER},
      {{L"orva-no-such-program-xyz"}, L"", ERROR_FILE_NOT_FOUND},
      {{OnDriveZ(folder.Path() + "/missing.exe")}, L"", ERROR_FILE_NOT_FOUND},
      {{OnDriveZ(script)}, L"", ERROR_ACCESS_DENIED},
      {{L"sh", L"-c", L"true"}, OnDriveZ(folder.Path() + "/no-folder"), ERROR_DIRECTORY},
      {{L"sh", L"-c", L"true"}, OnDriveZ(script), ERROR_DIRECTORY},
  };
  for (const auto& c : cases) {
    ProcessStartup startup;
    startup.arguments = c.arguments;
    startup.workingDirectory = c.folder;
    // Any nonzero start value would do: a failed spawn has to reset it to 0.
    std::uint32_t id = 9;
    EXPECT_EQ(CreateProcess(startup, id), nullptr);
    EXPECT_EQ(GetLastError(), c.error) << (c.arguments.empty() ? "" : Utf16UnitsToUtf8(c.arguments[0]));
    EXPECT_EQ(id, 0u);
  }
}

// A program copied onto the machine carries no execute bit, yet Windows runs
// whatever it can read as a program.
TEST(ProcessTest, ACopiedProgramRunsWithoutTheExecuteBit) {
  TempFolder folder;
  const std::string program = folder.Path() + "/Echo Tool.exe";
  std::filesystem::copy_file("/bin/echo", program);
  // copy_file carries the permissions of /bin/echo along, execute bits included, so they are taken
  // away here.
  std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ProcessStartup startup;
  startup.arguments = {OnDriveZ(program), L"copied"};
  const ChildRun run = RunCaptured(startup);
  EXPECT_EQ(run.output, "copied\n");
  EXPECT_EQ(run.exitCode, 0u);
}

TEST(ProcessTest, WorkingFolderBatchFilesAndCommandInterpreter) {
  TempFolder folder;
  // The batch file holds sh text. It prints each argument followed by a bar, then the folder it
  // runs in, so one output shows both the arguments and the working folder.
  std::ofstream(folder.Path() + "/Setup.BAT") << "for a; do printf '%s|' \"$a\"; done; pwd\n";
  ProcessStartup startup;
  startup.workingDirectory = OnDriveZ(folder.Path());
  startup.arguments = {L"cmd.exe", L"/c", OnDriveZ(folder.Path() + "/Setup.BAT"), L"a b", L"/quiet"};
  EXPECT_EQ(RunCaptured(startup).output, "a b|/quiet|" + folder.Path() + "\n");
  // Started directly this time, without cmd.exe, and in lower case although the file on disk is
  // Setup.BAT. With no arguments the loop prints nothing and only the folder remains.
  startup.arguments = {OnDriveZ(folder.Path() + "/setup.bat")};
  EXPECT_EQ(RunCaptured(startup).output, folder.Path() + "\n");
}

TEST(ProcessTest, EnvironmentEntriesComeFirstAndWin) {
  TestSupport::ScopedEnvironment parent("ORVA_PROCESS_TEST", "parent");
  // ${ORVA_EMULATED_USER-unset} gives "unset" only when the variable does not exist; an empty one
  // would print nothing.
  ProcessStartup startup = Shell(L"printf '%s|%s|%s' \"$ORVA_PROCESS_TEST\" \"$ORVA_ONLY_CHILD\" \"${ORVA_EMULATED_USER-unset}\"");
  EXPECT_EQ(RunCaptured(startup).output, "parent||unset");
  // Entries are separated by null characters. ORVA_PROCESS_TEST is in the block twice, as child
  // here and as parent in the strings appended last, and the first must win. The value x=y shows
  // that an entry is split at its first equals sign.
  std::wstring block = L"ORVA_PROCESS_TEST=child";
  block += L'\0';
  block += L"ORVA_ONLY_CHILD=x=y";
  block += L'\0';
  block += GetEnvironmentStrings();
  startup.environment = block;
  EXPECT_EQ(RunCaptured(startup).output, "child|x=y|unset");
}

TEST(ProcessTest, StreamsNullFileAndSeparateError) {
  TempFolder folder;
  const std::string input = folder.Path() + "/in.txt";
  std::ofstream(input) << "from file\n";
  HANDLE inFile = CreateFileW(OnDriveZ(input).c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0x80);
  ASSERT_NE(inFile, nullptr);
  HANDLE outFile = CreateFileW(OnDriveZ(folder.Path() + "/err.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ, CREATE_ALWAYS, 0x80);
  ASSERT_NE(outFile, nullptr);
  // cat sends the input file to the pipe while the echo goes to err.txt, so neither text may turn
  // up in the other place.
  ProcessStartup startup = Shell(L"cat; echo oops >&2");
  startup.input = {StreamSource::Handle, inFile};
  startup.error = {StreamSource::Handle, outFile};
  EXPECT_EQ(RunCaptured(startup).output, "from file\n");
  CloseHandle(inFile);
  CloseHandle(outFile);
  std::ifstream error(folder.Path() + "/err.txt");
  std::string line;
  std::getline(error, line);
  EXPECT_EQ(line, "oops");

  // Back to Null input: cat ends at once, and the script reaches its echo.
  startup = Shell(L"cat; echo done");
  EXPECT_EQ(RunCaptured(startup).output, "done\n");
}

TEST(ProcessTest, ChildGetsOnlyItsStandardStreams) {
  // Two descriptors open in the parent for the whole run; if the child inherited them, their
  // numbers would appear in its listing.
  HANDLE spareRead = nullptr;
  HANDLE spareWrite = nullptr;
  ASSERT_TRUE(CreatePipe(spareRead, spareWrite));
  const ChildRun run = RunCaptured(Shell(L"cd /proc/self/fd && for f in *; do printf '%s ' \"$f\"; done"));
  // 3 is the folder the listing itself reads.
  EXPECT_EQ(run.output, "0 1 2 3 ");
  CloseHandle(spareRead);
  CloseHandle(spareWrite);
}

TEST(ProcessTest, IdentityIsCheckedAndRecorded) {
  TestMachine machine;
  ASSERT_EQ(AddLocalUser(L"backup", L"S3cret-pass", {L"Users"}), ERROR_SUCCESS);
  ProcessStartup startup = Shell(L"printf '%s' \"$ORVA_EMULATED_USER\"");
  startup.identity.user = L"backup";
  startup.identity.password = L"wrong";
  std::uint32_t id = 0;
  EXPECT_EQ(CreateProcess(startup, id), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_LOGON_FAILURE);

  startup.identity.password = L"S3cret-pass";
  // Kept for the second half: logging on by name and password and starting with a ready token must
  // record the same user text.
  const std::string logon = RunCaptured(startup).output;
  EXPECT_NE(logon.find("\\backup"), std::string::npos) << logon;

  // Clears the name and password, so the token alone decides who the child runs as.
  startup.identity = {};
  TokenRef token;
  ASSERT_TRUE(LogonUser(L"backup", nullptr, L"S3cret-pass", token));
  startup.identity.token = token;
  EXPECT_EQ(RunCaptured(startup).output, logon);
}
