/*
 * Checks how pipe names map to files in a folder under the test machine's root, how two ends
 * connect and pass bytes, and which error code each failure leaves. Every test makes its
 * TestMachine first, because pipe paths resolve under its root. A client can connect once a
 * listener exists, and AcceptNamedPipe then returns the server's end.
 */
#include "platform/net/named_pipe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/system/last_error.h"
#include "support/machine_fixture.h"

namespace Platform {
namespace {

constexpr char kPipe[] = "\\\\.\\pipe\\test.sock";

TEST(NamedPipe, PipePathsMapUnderTheMachineRoot) {
  TestMachine machine;
  std::string host;
  // The prefix matches in any case, while the host folder is always in lower case.
  ASSERT_TRUE(NamedPipeHostPath("\\\\.\\PIPE\\a.sock", host));
  EXPECT_EQ(host, machine.Root() + "/pipe/a.sock");
  // A name must be one plain component: empty, with a separator, "..", under another prefix or 200
  // characters long, it is refused.
  const std::vector<std::string> bad = {"\\\\.\\pipe\\",      "\\\\.\\pipe\\a\\b",   "\\\\.\\pipe\\a/b",
                                        "\\\\.\\pipe\\..",    "\\\\.\\mailslot\\a", "C:\\pipe\\a",
                                        "\\\\.\\pipe\\" + std::string(200, 'n')};
  for (const std::string& name : bad) {
    // Clears the code left by the name before, which would otherwise satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(NamedPipeHostPath(name, host)) << name;
    EXPECT_EQ(GetLastError(), Win32::ERROR_INVALID_NAME) << name;
  }
}

TEST(NamedPipe, MissingPipeIsFileNotFound) {
  TestMachine machine;
  EXPECT_EQ(OpenNamedPipe(kPipe), INVALID_PIPE_HANDLE);
  EXPECT_EQ(GetLastError(), Win32::ERROR_FILE_NOT_FOUND);
  const PIPE_HANDLE listener = CreateNamedPipeListener("\\\\.\\pipe\\other", 1);
  ASSERT_NE(listener, INVALID_PIPE_HANDLE);
  EXPECT_EQ(OpenNamedPipe(kPipe), INVALID_PIPE_HANDLE);
  EXPECT_EQ(GetLastError(), Win32::ERROR_FILE_NOT_FOUND);
  CloseNamedPipe(listener);
}

TEST(NamedPipe, ClientAndServerExchangeBytesAndSeeTheEnd) {
  TestMachine machine;
  const PIPE_HANDLE listener = CreateNamedPipeListener(kPipe, 1);
  ASSERT_NE(listener, INVALID_PIPE_HANDLE);
  // The backlog holds the client until the accept below, so one thread can play both ends.
  const PIPE_HANDLE client = OpenNamedPipe(kPipe);
  ASSERT_NE(client, INVALID_PIPE_HANDLE);
  const PIPE_HANDLE server = AcceptNamedPipe(listener);
  ASSERT_NE(server, INVALID_PIPE_HANDLE);
  std::uint32_t count = 0;
  ASSERT_TRUE(PeekNamedPipe(client, count));
  // Success with a count of 0 means open but quiet; only a failure means the end.
  EXPECT_EQ(count, 0u);
  ASSERT_TRUE(WriteNamedPipe(server, "hello", 5, count));
  ASSERT_TRUE(PeekNamedPipe(client, count));
  EXPECT_EQ(count, 5u);
  char buffer[8] = {};
  ASSERT_TRUE(ReadNamedPipe(client, buffer, sizeof(buffer), count));
  EXPECT_EQ(std::string(buffer, count), "hello");
  CloseNamedPipe(server);
  // The buffer is already drained. The same closed peer gives a different code for peeking than
  // for writing.
  EXPECT_FALSE(PeekNamedPipe(client, count));
  EXPECT_EQ(GetLastError(), Win32::ERROR_BROKEN_PIPE);
  EXPECT_FALSE(WriteNamedPipe(client, "x", 1, count));
  EXPECT_EQ(GetLastError(), Win32::ERROR_NO_DATA);
  CloseNamedPipe(client);
  CloseNamedPipe(listener);
}

TEST(NamedPipe, FullBacklogIsBusy) {
  TestMachine machine;
  const PIPE_HANDLE listener = CreateNamedPipeListener(kPipe, 0);
  ASSERT_NE(listener, INVALID_PIPE_HANDLE);
  const PIPE_HANDLE waiting = OpenNamedPipe(kPipe);
  ASSERT_NE(waiting, INVALID_PIPE_HANDLE);
  // A backlog of 0 still lets one client wait; the second is turned away.
  EXPECT_EQ(OpenNamedPipe(kPipe), INVALID_PIPE_HANDLE);
  EXPECT_EQ(GetLastError(), Win32::ERROR_PIPE_BUSY);
  CloseNamedPipe(waiting);
  CloseNamedPipe(listener);
}

TEST(NamedPipe, PipeFolderOpenToOthersIsRefused) {
  TestMachine machine;
  const PIPE_HANDLE listener = CreateNamedPipeListener(kPipe, 1);
  ASSERT_NE(listener, INVALID_PIPE_HANDLE);
  ASSERT_EQ(::chmod((machine.Root() + "/pipe").c_str(), 0777), 0);
  EXPECT_EQ(OpenNamedPipe(kPipe), INVALID_PIPE_HANDLE);
  EXPECT_EQ(GetLastError(), Win32::ERROR_ACCESS_DENIED);
  // The listener ran throughout, so the folder's mode alone decided the refusal.
  ASSERT_EQ(::chmod((machine.Root() + "/pipe").c_str(), 0700), 0);
  const PIPE_HANDLE client = OpenNamedPipe(kPipe);
  EXPECT_NE(client, INVALID_PIPE_HANDLE);
  CloseNamedPipe(client);
  CloseNamedPipe(listener);
}

TEST(NamedPipe, ShutdownWakesABlockedAccept) {
  TestMachine machine;
  const PIPE_HANDLE listener = CreateNamedPipeListener(kPipe, 1);
  ASSERT_NE(listener, INVALID_PIPE_HANDLE);
  PIPE_HANDLE accepted = 0;
  std::thread waiter([&] { accepted = AcceptNamedPipe(listener); });
  // May run before or after the thread reaches its accept; either way the accept must return.
  ShutdownNamedPipe(listener);
  // The join comes before accepted is read and the listener closed, as the thread uses both.
  waiter.join();
  EXPECT_EQ(accepted, INVALID_PIPE_HANDLE);
  CloseNamedPipe(listener);
}

}  // namespace
}  // namespace Platform
