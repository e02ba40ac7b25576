/*
 * Exercises log file access on real files in a temporary folder: opening, appending, reading the
 * tail, removing links, duplicating descriptors and listing files. Most tests go through
 * FixedFile, which supplies the path that the FileIo base class works on. Several depend on who
 * holds the file at that moment, so the order of open and close calls is part of what they check.
 */
#include "logging/record/file_io.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>

#include "logging/backends/file_backends.h"
#include "support/logging_test_support.h"
#include "platform/files/file_io.h"

namespace {

using namespace LoggingTest;

// A FileIo over one fixed path.
class FixedFile : public Logging::FileIo {
 public:
  explicit FixedFile(std::string path) : path_(std::move(path)) {}
  // Index 0 is the only one with a name. Any other index yields an empty string, which the tail
  // test uses to provoke a refusal.
  std::string GetFileName(std::int32_t index) override { return index == 0 ? path_ : std::string(); }

 private:
  std::string path_;
};

class FileIoTest : public ManagerTest {
 protected:
  TempFolder dir;
};

TEST_F(FileIoTest, OpenCreatesOrEmptiesAndWriteAppends) {
  const std::string path = dir.Path("f.log");
  FixedFile file(path);
  // The first argument decides what happens to existing content: true keeps it, false empties the
  // file. The missing file is created here.
  ASSERT_TRUE(file.Open(true, 0));
  file.Write("ab", 2);
  file.Close();
  ASSERT_TRUE(file.Open(true, 0));
  // The two bytes of the first session are still there, so the next write starts at 2 and ends at
  // 4.
  EXPECT_EQ(2, file.GetEndOfFile());
  file.Write("cd", 2);
  EXPECT_EQ(4, file.GetEndOfFile());
  file.Close();
  EXPECT_EQ("abcd", ReadFile(path));
  ASSERT_TRUE(file.Open(false, 0));
  file.Close();
  EXPECT_EQ("", ReadFile(path));
}

TEST_F(FileIoTest, FileHeldByAnotherWriterGivesOneAttemptWithoutTimeOut) {
  DebugOutputCapture reports;
  const std::string path = dir.Path("held.log");
  FixedFile holder(path);
  // The holder stays open through the whole test, so the second open on the same path is refused
  // even within one process.
  ASSERT_TRUE(holder.Open(true, 0));
  FixedFile second(path);
  EXPECT_FALSE(second.Open(true, 0));
  EXPECT_NE(std::string::npos, reports.Text().find("FileIo(" + path + "): open failed. Error 32"));
  // Readers are not refused.
  std::string text;
  EXPECT_EQ(0, holder.ReadTail(0, text, 0));
}

TEST_F(FileIoTest, ReadTailGivesOneLineMoreThanAsked) {
  const std::string path = dir.Path("tail.log");
  WriteFile(path, "one\r\ntwo\r\nthree\r\n");
  FixedFile file(path);
  struct Case {
    std::int32_t lines;
    const char* expected;
  };
  // Asking for 1 line returns 2. Zero and negative counts return the whole file, as does a count
  // that reaches past its start. The \r\n in the file comes back as \n.
  const Case cases[] = {{1, "two\nthree\n"}, {2, "one\ntwo\nthree\n"}, {0, "one\ntwo\nthree\n"},
                        {-4, "one\ntwo\nthree\n"}, {3, "one\ntwo\nthree\n"}};
  for (const Case& c : cases) {
    // The old content shows that ReadTail replaces the string instead of appending to it.
    std::string text = "stale";
    EXPECT_EQ(0, file.ReadTail(c.lines, text, 0));
    EXPECT_EQ(c.expected, text) << c.lines;
  }
  std::string text = "stale";
  // The last argument picks the file, and FixedFile has no name for 1. The text must be emptied on
  // failure too, so no stale tail is left.
  EXPECT_EQ(Logging::LOGGING_RC_NO_ACCESS, file.ReadTail(1, text, 1));
  EXPECT_EQ("", text);
  // Lines longer than a piece count as several.
  WriteFile(path, std::string(5000, 'a') + "\nb\n");
  EXPECT_EQ(0, file.ReadTail(1, text, 0));
  // A piece holds 4095 bytes, so the 5000 letters split into 4095 and 905. One line more than
  // asked means two pieces: the remaining 905 letters with their line end, then "b".
  EXPECT_EQ(std::string(5000 - 4095, 'a') + "\nb\n", text);
}

TEST_F(FileIoTest, DirectoryPartAndSymbolicLinkRemoval) {
  EXPECT_EQ("", Logging::GetDirectoryPart("plain.log"));
  EXPECT_EQ("a/b", Logging::GetDirectoryPart("a/b/c.log"));
  EXPECT_EQ("C:\\x", Logging::GetDirectoryPart("C:\\x\\c.log"));
  DebugOutputCapture reports;
  const std::string link = dir.Path("link.log");
  // The target does not exist, so the removal has to act on the link itself and can't depend on
  // following it. A path with nothing there also counts as success, as the last check shows.
  ASSERT_EQ(0, ::symlink("/nonexistent/target", link.c_str()));
  EXPECT_TRUE(Logging::RemoveSymbolicLinks(link));
  EXPECT_FALSE(PathExists(link));
  EXPECT_TRUE(Logging::RemoveSymbolicLinks(dir.Path("missing.log")));
}

TEST_F(FileIoTest, DuplicateSharesThePositionAndTheShareMode) {
  const std::string path = dir.Path("dup.log");
  const int fd = Logging::OpenLogFile(path, Platform::Crt::RDWR | Platform::Crt::CREAT, Platform::Crt::READ_PERMISSION | Platform::Crt::WRITE_PERMISSION);
  ASSERT_GE(fd, 0);
  const int copy = Logging::DuplicateDescriptor(fd, path);
  ASSERT_GE(copy, 0);
  Platform::Write(fd, "ab", 2);
  // Two bytes written through one descriptor move the other to 2, because duplicates share a
  // single file position.
  EXPECT_EQ(2, Platform::Seek(copy, 0, Platform::Crt::SEEK_FROM_CURRENT));
  Platform::Close(fd);
  FixedFile other(path);
  // Closing the first descriptor does not release the file while the copy is open. Only after the
  // copy is closed can another writer get in.
  EXPECT_FALSE(other.Open(true, 0));
  Platform::Close(copy);
  EXPECT_TRUE(other.Open(true, 0));
  DebugOutputCapture reports;
  EXPECT_EQ(-1, Logging::DuplicateDescriptor(-1, "none"));
  EXPECT_NE(std::string::npos, reports.Text().find("FileIo(none): failed to get OS handle of the file"));
}

TEST_F(FileIoTest, EnumerateFilesByPrefixAndExtension) {
  // Each of the last two names breaks one condition, the extension or the prefix. The directory
  // created next fits both and must still be left out.
  for (const char* name : {"app_1.log", "app_2.log", "app_3.txt", "other.log"}) WriteFile(dir.Path(name), "x");
  ASSERT_EQ(0, ::mkdir(dir.Path("app_dir.log").c_str(), 0755));
  std::vector<std::string> names;
  // The lambda captures nothing, so the list of names reaches it through the context pointer.
  Logging::EnumerateFiles(dir.Path(), "app_", "log",
                          [](const std::string& path, const std::string& name, std::int64_t, void* context) {
                            EXPECT_EQ(path.substr(path.size() - name.size()), name);
                            static_cast<std::vector<std::string>*>(context)->push_back(name);
                            return true;
                          },
                          &names);
  // Directory order is not something to rely on, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"app_1.log", "app_2.log"}), names);
}

}  // namespace
