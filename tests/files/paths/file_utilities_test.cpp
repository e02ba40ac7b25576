/*
 * Tests hashing, recursive directory creation and removal, file copying and the memory file. Fakes
 * that count calls or run out of room pin down how many blocks are moved and which side an error
 * comes from. Tests on the emulated machine write through the host file system and act through a
 * root made in SetUp, then compare what the host sees. The copy inside the system is watched
 * through a hook that talks to its test through globals, so the hook has to be set before the copy
 * and removed after it.
 */
#include "files/paths/file_utilities.h"

#include "support/fake_files.h"
#include "core/fileobj/file_object_errors.h"
#include "core/fileobj/memory_file.h"
#include "files/paths/file_system_root.h"
#include "files/files_test_support.h"
#include "platform/files/file_handle.h"

#include <cstdio>
#include <random>

namespace {

using FilesTest::HostExists;
using FilesTest::ReadHostFile;
using FilesTest::WriteHostFile;

// Expects 16 digest bytes. Each snprintf writes two digits and a terminator that the next round
// overwrites; the last terminator lands at index 32, which is why the buffer has 33 places.
std::string Hex(const std::uint8_t* digest) {
  char text[33];
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return std::string(text, 32);
}

// Takes the first 32 characters that the md5sum tool prints, which are the digest. The path stands
// in single quotes, so it must not contain one. A failure gives an empty string, which cannot
// equal the 32 characters of Hex.
std::string Md5Sum(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("md5sum '" + path + "'").c_str(), "r"), ::pclose);
  char text[33] = {};
  if (!pipe || std::fread(text, 1, 32, pipe.get()) != 32) return {};
  return std::string(text, 32);
}

std::string RandomBytes(std::size_t size) {
  // Seeding with the size gives the same bytes for the same size on every run, so a failure can be
  // repeated.
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Counts the reads of whole blocks it serves from a string.
class CountingInput : public i_file {
 public:
  explicit CountingInput(std::string bytes) : bytes_(std::move(bytes)) {}
  using i_file::Read;
  void Read(void* buffer, std::size_t size, std::size_t& count) override {
    ++reads;
    // The position never passes the end, so the subtraction cannot wrap. The last piece may be
    // short, and reads after it give a count of 0.
    count = std::min(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
  }
  int reads = 0;

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

class CountingOutput : public Testing::FakeOutputFile {
 public:
  using o_file::Write;
  // The call is counted before it is passed on, so a write that fails counts too.
  void Write(const void* buffer, std::size_t size, std::size_t& count) override {
    ++writes;
    FakeOutputFile::Write(buffer, size, count);
  }
  int writes = 0;
};

class FileUtilitiesTest : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    root_ = CreateFileSystemRoot();
  }
  // The directory itself need not exist yet: the creation test opens C:\a\b\c before making it.
  std::unique_ptr<rio_dir> Dir(const std::wstring& path) { return std::unique_ptr<rio_dir>(root_->OpenDir(path.c_str())); }

  std::unique_ptr<rio_dir> root_;
};

TEST_F(FileUtilitiesTest, Md5OfFilesEqualsMd5sum) {
  // The sizes stand around the block size of 0x10000: nothing, a single byte, exactly one block, a
  // block and 7 bytes, and 3 MiB, which is 48 full blocks.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{0x10000}, std::size_t{0x10007},
                           std::size_t{3 << 20}}) {
    const std::string name = "md5-" + std::to_string(size);
    WriteHostFile(Host(name), RandomBytes(size));
    std::unique_ptr<ri_file> file(root_->OpenI(Win(name).c_str(), false));
    ASSERT_TRUE(file);
    std::uint8_t digest[16];
    EXPECT_FALSE(CalcMD5File(file.get(), digest, 0x10000).IsSet());
    EXPECT_EQ(Hex(digest), Md5Sum(Host(name))) << size;
  }
}

TEST(CalcMD5File, ReadsUntilAShortBlockAndReportsReadErrors) {
  std::uint8_t digest[16];
  CountingInput oneBlock(std::string(0x10000, 'b'));
  EXPECT_FALSE(CalcMD5File(&oneBlock, digest, 0x10000).IsSet());
  // The first read fills the block and so cannot show the end; the second gives 0 bytes, which is
  // short and ends the loop.
  EXPECT_EQ(oneBlock.reads, 2) << "a full block asks for more";

  EXPECT_EQ(CalcMD5File(nullptr, digest, 0x10000).GetCode(), FileError::kReadFailed);
  Testing::PieceInputFile failing(std::string(100, 'x'), 0x10000, 10);
  const Common::Error error = CalcMD5File(&failing, digest, 10);
  EXPECT_EQ(error.GetCode(), FileError::kReadFailed);
  EXPECT_FALSE(failing.HasError()) << "the error was taken from the file";
}

TEST_F(FileUtilitiesTest, CreateDirRecursiveMakesTheMissingParents) {
  auto deep = Dir(L"C:\\a\\b\\c");
  EXPECT_FALSE(CreateDirRecursive(deep.get()).IsSet());
  EXPECT_TRUE(std::filesystem::is_directory(DriveC() + "/a/b/c"));
  EXPECT_FALSE(CreateDirRecursive(deep.get()).IsSet()) << "an existing directory is fine";

  WriteHostFile(DriveC() + "/a/file", "x");
  auto blocked = Dir(L"C:\\a\\file\\c");
  const Common::Error error = CreateDirRecursive(blocked.get());
  EXPECT_EQ(error.GetCode(), FileError::kPathNotFound);
  EXPECT_EQ(FilesTest::FunctionParam(error), "CreateDirectoryW");
  EXPECT_EQ(FilesTest::PathParam(error), L"\\\\?\\C:\\a\\file\\c");
}

TEST_F(FileUtilitiesTest, RemoveDirRecursiveRemovesLinksAsEntries) {
  std::filesystem::create_directories(Host("outside/keep"));
  WriteHostFile(Host("outside/keep/precious"), "p");
  std::filesystem::create_directories(Host("tree/a/b"));
  WriteHostFile(Host("tree/a/b/f1"), "1");
  WriteHostFile(Host("tree/f2"), "2");
  ASSERT_EQ(::symlink(Host("outside").c_str(), Host("tree/a/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink(Host("outside/keep/precious").c_str(), Host("tree/filelink").c_str()), 0);
  auto tree = Dir(Win("tree"));
  // Besides the two host links, a link made through the file layer is covered. All three lead to
  // content outside the tree that has to survive.
  tree->CreateSymLink(L"a\\junction", Win("outside/keep").c_str());
  ASSERT_FALSE(tree->HasError());

  // With true the directory is emptied but stays; the later call with false removes the directory
  // as well.
  EXPECT_FALSE(RemoveDirRecursive(tree.get(), true).IsSet());
  EXPECT_TRUE(std::filesystem::is_directory(Host("tree")));
  EXPECT_TRUE(std::filesystem::is_empty(Host("tree")));
  EXPECT_EQ(ReadHostFile(Host("outside/keep/precious")), "p") << "nothing behind a link was touched";

  EXPECT_FALSE(RemoveDirRecursive(tree.get(), false).IsSet());
  EXPECT_FALSE(HostExists(Host("tree")));
}

TEST_F(FileUtilitiesTest, RemoveDirRecursiveKeepsTheFirstErrorAndGoesOn) {
  std::filesystem::create_directories(Host("tree/sub"));
  for (const char* name : {"tree/a", "tree/locked1", "tree/sub/locked2", "tree/z"}) WriteHostFile(Host(name), "x");
  auto tree = Dir(Win("tree"));
  // The read-only attribute makes DeleteFileW fail with access denied, on one file at the top and
  // one in a subdirectory.
  tree->SetDOSAttributes(L"locked1", Platform::Win32::FILE_ATTRIBUTE_READONLY);
  tree->SetDOSAttributes(L"sub\\locked2", Platform::Win32::FILE_ATTRIBUTE_READONLY);

  const Common::Error error = RemoveDirRecursive(tree.get(), false);
  EXPECT_EQ(error.GetCode(), FileError::kAccessDenied);
  EXPECT_EQ(FilesTest::FunctionParam(error), "DeleteFileW");
  // a and z have names on both sides of locked1, so their removal shows that the work goes on
  // after a failure.
  EXPECT_FALSE(HostExists(Host("tree/a")));
  EXPECT_FALSE(HostExists(Host("tree/z")));
  EXPECT_TRUE(HostExists(Host("tree/locked1")));
  EXPECT_TRUE(HostExists(Host("tree/sub/locked2")));
  // Later failures stay pending where they happened: the top is not empty.
  EXPECT_EQ(FilesTest::FunctionParam(tree->GetLastError()), "RemoveDirectoryW");
}

TEST(SimpleCopyFile, BlocksReadsAndWrites) {
  struct Case {
    std::size_t size;
    int reads;
    int writes;
  };
  // 0x18000 bytes are a full block and a half one; the short second read ends the copy after 2
  // reads and 2 writes. An empty source needs 1 read to find its end and no write. Exactly 0x10000
  // bytes need a second, empty read, but still 1 write.
  for (const Case& c : std::vector<Case>{{0x18000, 2, 2}, {0, 1, 0}, {0x10000, 2, 1}}) {
    CountingInput source(std::string(c.size, 's'));
    CountingOutput target;
    // The odd start value shows that the count is set even when nothing is copied.
    std::uint64_t copied = 99;
    EXPECT_FALSE(SimpleCopyFile(&source, &target, copied, 0x10000).IsSet());
    EXPECT_EQ(source.reads, c.reads) << c.size;
    EXPECT_EQ(target.writes, c.writes) << c.size;
    EXPECT_EQ(copied, c.size);
    EXPECT_EQ(target.data.size(), c.size);
  }
}

TEST(SimpleCopyFile, FailuresOfEitherSide) {
  std::uint64_t copied = 0;
  Testing::FakeOutputFile target;
  // A missing source counts as a read failure and a missing target as a write failure, so the code
  // tells which side was at fault.
  EXPECT_EQ(SimpleCopyFile(nullptr, &target, copied, 16).GetCode(), FileError::kReadFailed);
  CountingInput source("abc");
  EXPECT_EQ(SimpleCopyFile(&source, nullptr, copied, 16).GetCode(), FileError::kWriteFailed);

  CountingInput big(std::string(100, 'b'));
  Testing::FakeOutputFile small(50);
  // Blocks of 40 bytes reach a target made with 50: the first fits, and the second would bring the
  // total to 80.
  EXPECT_EQ(FileUtils::CopyWholeFile(&big, &small, 40).GetCode(), FileError::kDiskFull);
  EXPECT_FALSE(small.HasError()) << "the error was taken from the target";
}

TEST_F(FileUtilitiesTest, CopyWholeFileBetweenFiles) {
  // 0x30001 bytes make three full blocks of 0x10000 and a last one of a single byte.
  const std::string bytes = RandomBytes(0x30001);
  WriteHostFile(Host("from"), bytes);
  std::unique_ptr<ri_file> source(root_->OpenI(Win("from").c_str(), false));
  std::unique_ptr<rio_file> target(root_->CreateIO(Win("to").c_str(), false, nullptr));
  ASSERT_TRUE(source && target);
  EXPECT_FALSE(FileUtils::CopyWholeFile(source.get(), target.get(), 0x10000).IsSet());
  // The target is released before the host reads the file, so the comparison sees the finished
  // result.
  target.reset();
  EXPECT_EQ(ReadHostFile(Host("to")), bytes);
}

// Sizes the target had each time the system was asked to copy a piece.
std::string g_copyTarget;
// RecordCopy takes no arguments, so the target's path, the recorded sizes and the answer to give
// pass through globals.
std::vector<std::uintmax_t> g_sizesAtCopies;
bool g_systemCopies = true;

bool RecordCopy() {
  std::error_code error;
  // The overload with an error code does not throw into the copy under test; a file that cannot be
  // measured is recorded as the largest value.
  g_sizesAtCopies.push_back(std::filesystem::file_size(g_copyTarget, error));
  return g_systemCopies;
}

TEST_F(FileUtilitiesTest, CopyWholeFileCopiesInsideTheSystemPieceByPiece) {
  const std::string bytes = RandomBytes((9 << 20) + 5);
  WriteHostFile(Host("from"), bytes);
  g_copyTarget = Host("to");
  for (bool systemCopies : {true, false}) {
    SCOPED_TRACE(systemCopies ? "copied by the system" : "refused by the system");
    std::unique_ptr<ri_file> source(root_->OpenI(Win("from").c_str(), false));
    // The second pass finds the target of the first already there. The first recorded size must
    // still be 0, so creation has to empty the file.
    std::unique_ptr<rio_file> target(root_->CreateIO(Win("to").c_str(), false, nullptr));
    ASSERT_TRUE(source && target);
    g_sizesAtCopies.clear();
    g_systemCopies = systemCopies;
    Platform::SetFileChunkCopyHookForTesting(&RecordCopy);
    std::uint64_t copied = 0;
    EXPECT_FALSE(SimpleCopyFile(source.get(), target.get(), copied, 0x10000).IsSet());
    // The hook is global, so it is removed at once; later copies would otherwise go on calling
    // RecordCopy.
    Platform::SetFileChunkCopyHookForTesting(nullptr);
    EXPECT_EQ(copied, bytes.size());
    target.reset();
    EXPECT_EQ(ReadHostFile(Host("to")), bytes);
    ASSERT_FALSE(g_sizesAtCopies.empty());
    EXPECT_EQ(g_sizesAtCopies.front(), 0u);
    if (systemCopies) {
      // The target grows by a piece between two asks: the count moves per piece.
      EXPECT_GE(g_sizesAtCopies.size(), 3u);
      for (std::size_t i = 1; i < g_sizesAtCopies.size(); ++i) EXPECT_GT(g_sizesAtCopies[i], g_sizesAtCopies[i - 1]);
    } else {
      EXPECT_EQ(g_sizesAtCopies.size(), 1u) << "asked once, then memory takes over";
    }
  }
}

TEST(MemoryFile, GrowsWithZerosAndStopsAtItsLimit) {
  auto file = Common::MemoryFile::Create();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetData(), nullptr);
  // Seeking past the end does not grow the file; the write does. Five zeros fill the gap before
  // the 3 bytes of abc, which makes 8 bytes.
  file->Seek(5);
  EXPECT_FALSE(file->Write("abc", 3).IsSet());
  ASSERT_EQ(file->Size(), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetData()), 8), std::string("\0\0\0\0\0abc", 8));

  char buffer[4];
  std::size_t count = 9;
  file->Seek(100);
  file->Read(buffer, 4, count);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(file->HasError()) << "a read beyond the end reads nothing";

  // One byte beyond the limit is refused and the size stays at 8, as checked below. Taking the
  // error clears it for the next step.
  file->Truncate(Common::MemoryFile::kLimit + 1);
  EXPECT_EQ(file->TakeLastError().GetCode(), FileError::kWriteFailed);
  // The limit itself is a valid position, but no byte fits there, so even a write of one byte
  // fails.
  file->Seek(Common::MemoryFile::kLimit);
  EXPECT_EQ(file->Write("x", 1).GetCode(), FileError::kDiskFull) << "nothing is written at the limit";
  file->TakeLastError();
  EXPECT_EQ(file->Size(), 8u);

  // Three of the five leading zeros remain. Growing to 6 afterwards must give zeros: index 5 held
  // the a of abc before, and that old byte must not come back.
  file->Truncate(3);
  EXPECT_EQ(file->Size(), 3u);
  // A relative seek by 0 moves nothing and returns the position, which is still where the failed
  // write left it.
  EXPECT_EQ(file->SeekRel(0), Common::MemoryFile::kLimit) << "Truncate keeps the position";
  file->Truncate(6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetData()), 6), std::string("\0\0\0\0\0\0", 6));
  file->LockExclusive(0, 1, false);
  EXPECT_EQ(file->TakeLastError().GetCode(), FileError::kNotSupported);
}

}  // namespace
