/*
 * Tests file calls in the style of the C runtime, which take host paths and report failures as
 * Win32 error codes through GetLastError. Much of it is about share modes: an open has to agree
 * with the opens that are still held, in this process or another, and a hold ends with the last
 * descriptor for it. The rest covers links, plain reading and writing, operations on names and
 * wildcard searches. Each test works in its own temporary folder.
 */
#include "platform/files/file_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/last_error.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform;

constexpr int kPermission = Crt::READ_PERMISSION | Crt::WRITE_PERMISSION;

class FileIoTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.Path(name); }
  static std::string ReadText(const std::string& path) { return TestSupport::ReadFile(path); }
  static void WriteText(const std::string& path, const std::string& text) { TestSupport::WriteFile(path, text); }

  TestSupport::TempFolder dir_{"file-io"};
};

TEST_F(FileIoTest, ShareModesRefuseConflictingOpens) {
  struct Case {
    int firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  };
  // Both sides must agree. The first share mode must permit the second access, and the second
  // share mode must permit the access already held. Read/write with SH_DENYNO and then read-only
  // with SH_DENYWR fails because the first open already writes, although it denies nothing itself.
  const Case cases[] = {
      {Crt::RDWR, Crt::SH_DENYWR, Crt::RDWR, Crt::SH_DENYWR, false},
      {Crt::RDWR, Crt::SH_DENYWR, Crt::RDONLY, Crt::SH_DENYNO, true},
      {Crt::RDONLY, Crt::SH_DENYNO, Crt::RDWR, Crt::SH_DENYWR, true},
      {Crt::RDONLY, Crt::SH_DENYWR, Crt::RDWR, Crt::SH_DENYNO, false},
      {Crt::RDWR, Crt::SH_DENYNO, Crt::RDONLY, Crt::SH_DENYWR, false},
      {Crt::RDWR, Crt::SH_DENYNO, Crt::RDWR, Crt::SH_DENYNO, true},
      {Crt::RDONLY, Crt::SH_DENYRD, Crt::RDONLY, Crt::SH_DENYNO, false},
      {Crt::RDWR, Crt::SH_DENYRW, Crt::RDONLY, Crt::SH_DENYNO, false},
      {Crt::WRONLY, Crt::SH_DENYNO, Crt::RDONLY, Crt::SH_DENYWR, false},
  };
  const std::string path = Path("shared");
  WriteText(path, "x");
  for (const Case& c : cases) {
    const int first = SOpen(path, c.firstAccess, c.firstShare, kPermission);
    ASSERT_GE(first, 0);
    const int second = SOpen(path, c.secondAccess, c.secondShare, kPermission);
    EXPECT_EQ(c.secondOpens, second >= 0) << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess
                                         << "/" << c.secondShare;
    // Whatever was opened is closed again, since a descriptor left over would decide the next row.
    if (second >= 0) {
      Close(second);
    } else {
      EXPECT_EQ(Win32::ERROR_SHARING_VIOLATION, GetLastError());
    }
    Close(first);
    // Once the first is closed nothing stands in the way.
    const int again = SOpen(path, c.secondAccess, c.secondShare, kPermission);
    EXPECT_GE(again, 0);
    Close(again);
  }
}

TEST_F(FileIoTest, ShareModesHoldAcrossProcessesAndDuplicates) {
  const std::string path = Path("held");
  // The child reports on one pipe that it holds the file, and waits on the other until the parent
  // has tried its own open. Without this the parent could come too early or too late.
  int ready[2], release[2];
  ASSERT_EQ(0, ::pipe(ready));
  ASSERT_EQ(0, ::pipe(release));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = SOpen(path, Crt::RDWR | Crt::CREAT, Crt::SH_DENYWR, kPermission);
    // A failed expectation in the child would not reach the parent's test result, so the outcome
    // travels as a byte.
    char byte = fd >= 0 ? 'y' : 'n';
    (void)::write(ready[1], &byte, 1);
    (void)::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  // Blocks until the child has tried its open.
  ASSERT_EQ(1, ::read(ready[0], &byte, 1));
  ASSERT_EQ('y', byte);
  EXPECT_EQ(-1, SOpen(path, Crt::RDWR | Crt::TRUNC, Crt::SH_DENYNO, kPermission));
  EXPECT_EQ(Win32::ERROR_SHARING_VIOLATION, GetLastError());
  (void)::write(release[1], &byte, 1);
  // The child exits without calling Close, so the end of the process has to release its hold.
  // Waiting for it comes before the next open, which would otherwise race with the exit.
  int status = 0;
  ::waitpid(child, &status, 0);
  const int fd = SOpen(path, Crt::RDWR, Crt::SH_DENYWR, kPermission);
  ASSERT_GE(fd, 0);
  // The copy carries the share mode on: closing the original leaves the file held, and the next
  // open is still refused until the copy is closed too.
  const int copy = Duplicate(fd);
  Close(fd);
  EXPECT_EQ(-1, SOpen(path, Crt::RDWR, Crt::SH_DENYNO, kPermission));
  Close(copy);
  for (int end : {ready[0], ready[1], release[0], release[1]}) ::close(end);
}

TEST_F(FileIoTest, TruncationWaitsForTheShareCheck) {
  const std::string path = Path("kept");
  WriteText(path, "content");
  const int holder = SOpen(path, Crt::RDWR, Crt::SH_DENYWR, kPermission);
  ASSERT_GE(holder, 0);
  // Emptying the file as part of the open itself would destroy the content even though the call is
  // then refused.
  EXPECT_EQ(-1, SOpen(path, Crt::RDWR | Crt::TRUNC, Crt::SH_DENYNO, kPermission));
  EXPECT_EQ("content", ReadText(path));
  Close(holder);
  const int truncating = SOpen(path, Crt::RDWR | Crt::TRUNC, Crt::SH_DENYNO, kPermission);
  ASSERT_GE(truncating, 0);
  Close(truncating);
  EXPECT_EQ("", ReadText(path));
}

TEST_F(FileIoTest, NoFollowRefusesLinksAtTheNameAndItsFolder) {
  const std::string target = Path("target");
  WriteText(target, "secret");
  ASSERT_EQ(0, ::symlink(target.c_str(), Path("link").c_str()));
  ASSERT_EQ(0, ::mkdir(Path("real").c_str(), 0755));
  ASSERT_EQ(0, ::symlink(Path("real").c_str(), Path("folder").c_str()));
  struct Case {
    std::string path;
    int flags;
    std::uint32_t error;
  };
  // With NOFOLLOW a link is refused both as the last name and as the folder before it. A missing
  // folder is still told apart from a missing file, and a missing file gives the same error with
  // or without the flag.
  const Case cases[] = {
      {Path("link"), Crt::RDWR | Crt::CREAT | Crt::TRUNC | Crt::NOFOLLOW, Win32::ERROR_ACCESS_DENIED},
      {Path("folder/x"), Crt::RDWR | Crt::CREAT | Crt::NOFOLLOW, Win32::ERROR_ACCESS_DENIED},
      {Path("missing/x"), Crt::RDWR | Crt::CREAT | Crt::NOFOLLOW, Win32::ERROR_PATH_NOT_FOUND},
      {Path("absent"), Crt::RDWR | Crt::NOFOLLOW, Win32::ERROR_FILE_NOT_FOUND},
      {Path("absent"), Crt::RDWR, Win32::ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(-1, SOpen(c.path, c.flags, Crt::SH_DENYWR, kPermission)) << c.path;
    EXPECT_EQ(c.error, GetLastError()) << c.path;
  }
  // The first row asked for truncation, so text that is still there shows the link was not
  // followed. In the same way, no x may have appeared in the real folder.
  EXPECT_EQ("secret", ReadText(target));
  EXPECT_FALSE(std::filesystem::exists(Path("real/x")));
  // The flag does not get in the way of creating an ordinary file.
  const int plain = SOpen(Path("file"), Crt::RDWR | Crt::CREAT | Crt::NOFOLLOW, Crt::SH_DENYWR, kPermission);
  EXPECT_GE(plain, 0);
  Close(plain);
}

TEST_F(FileIoTest, ReadWriteSeekAndStatus) {
  const int fd = SOpen(Path("data"), Crt::RDWR | Crt::CREAT, Crt::SH_DENYNO, kPermission);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(5, Write(fd, "hello", 5));
  EXPECT_EQ(1, Seek(fd, 1, Crt::SEEK_FROM_BEGIN));
  // Zeroed and larger than the text, so the four bytes read are followed by a terminator for the
  // string comparison.
  char buffer[8] = {};
  // From offset 1 only 4 of the 5 bytes are left, so a request for 8 returns 4, and the next one
  // returns 0 at the end.
  EXPECT_EQ(4, Read(fd, buffer, sizeof(buffer)));
  EXPECT_STREQ("ello", buffer);
  EXPECT_EQ(0, Read(fd, buffer, sizeof(buffer)));
  FileStatus status;
  ASSERT_TRUE(GetFileStatus(fd, status));
  EXPECT_EQ(5u, status.size);
  EXPECT_NEAR(static_cast<double>(::time(nullptr)), static_cast<double>(status.lastWriteSeconds), 5.0);
  Close(fd);
  // Nothing is opened between the two calls, so the number is not in use again and the second
  // close must fail.
  EXPECT_FALSE(Close(fd));
  EXPECT_EQ(Win32::ERROR_INVALID_HANDLE, GetLastError());
}

TEST_F(FileIoTest, PathOperations) {
  WriteText(Path("a"), "a");
  WriteText(Path("b"), "b");
  ASSERT_EQ(0, ::mkdir(Path("dir").c_str(), 0755));
  ASSERT_EQ(0, ::symlink(Path("dir").c_str(), Path("dirlink").c_str()));
  EXPECT_EQ(Win32::FILE_ATTRIBUTE_DIRECTORY, GetFileAttributes(Path("dir")));
  EXPECT_EQ(Win32::FILE_ATTRIBUTE_REPARSE_POINT | Win32::FILE_ATTRIBUTE_DIRECTORY, GetFileAttributes(Path("dirlink")));
  EXPECT_EQ(Win32::INVALID_FILE_ATTRIBUTES, GetFileAttributes(Path("none")));
  // A move does not replace an existing file, so a is still there for the move to c.
  EXPECT_FALSE(MoveFile(Path("a"), Path("b")));
  EXPECT_EQ(Win32::ERROR_ALREADY_EXISTS, GetLastError());
  EXPECT_TRUE(MoveFile(Path("a"), Path("c")));
  EXPECT_EQ("a", ReadText(Path("c")));
  EXPECT_FALSE(DeleteFile(Path("dir")));
  EXPECT_EQ(Win32::ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_FALSE(DeleteFile(Path("none")));
  EXPECT_EQ(Win32::ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_FALSE(CreateDirectory(Path("dir")));
  EXPECT_EQ(Win32::ERROR_ALREADY_EXISTS, GetLastError());
  // Only the link goes; the folder it names must remain, and is removed by its own name
  // afterwards.
  EXPECT_TRUE(RemoveDirectory(Path("dirlink")));
  EXPECT_TRUE(std::filesystem::is_directory(Path("dir")));
  EXPECT_TRUE(RemoveDirectory(Path("dir")));
}

TEST_F(FileIoTest, FindFilesMatchesWildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // Case does not matter, ? stands for exactly one character and * for any run, even an empty one.
  // The pattern must cover the whole name, so *b does not match abc. For x.log.log the star has to
  // reach past the first .log.
  const Case cases[] = {
      {"app_1.log", "app_*.log", true}, {"APP_1.LOG", "app_*.log", true}, {"app_1.txt", "app_*.log", false},
      {"a.log", "*", true},             {"abc", "a?c", true},             {"ac", "a?c", false},
      {"x.log.log", "*.log", true},     {"", "*", true},                  {"abc", "*b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.matches, MatchesWildcard(c.name, c.pattern)) << c.name << " " << c.pattern;
  WriteText(Path("one.log"), "1");
  WriteText(Path("two.txt"), "2");
  std::vector<std::string> names;
  EXPECT_TRUE(FindFiles(Path("*.log"), [&](const FindData& found) {
    names.push_back(found.name);
    return true;
  }));
  EXPECT_EQ(std::vector<std::string>{"one.log"}, names);
  // No match in an existing folder and a folder that does not exist are different errors.
  EXPECT_FALSE(FindFiles(Path("*.none"), [](const FindData&) { return true; }));
  EXPECT_EQ(Win32::ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_FALSE(FindFiles(Path("missing/*"), [](const FindData&) { return true; }));
  EXPECT_EQ(Win32::ERROR_PATH_NOT_FOUND, GetLastError());
}

}  // namespace
