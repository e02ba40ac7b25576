/*
 * Checks the Win32 file handle calls against real host files: how files open, seeking and cutting,
 * copies between handles, sharing, junctions and final paths. The calls under test get Windows
 * paths, while most contents are prepared and read back through the host paths, independent of
 * those calls. A failed open gives null, and the error code is taken from GetLastError before
 * another file call can replace it.
 */
#include "platform/files/file_handle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_names.h"

namespace {

using namespace Platform;

class FileHandleTest : public ::testing::Test {
 protected:
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }
  void Write(const std::string& name, const std::string& bytes) { TestSupport::WriteFile(Host(name), bytes); }
  std::string Read(const std::string& name) { return TestSupport::ReadFile(Host(name)); }

  TestMachine machine_;
};

constexpr std::uint32_t kReadWrite = Win32::GENERIC_READ | Win32::GENERIC_WRITE;
// Allows more handles on the same file, and deleting it, while one is open. Tests that hold
// several handles at once depend on it.
constexpr std::uint32_t kShareAll = Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE | Win32::FILE_SHARE_DELETE;

TEST_F(FileHandleTest, Dispositions) {
  struct Case {
    const char* what;
    std::string name;
    bool exists;
    std::uint32_t disposition;
    bool opens;
    std::uint32_t lastError;
    std::string contentsAfter;  // of an existing file
  };
  // A successful open can still leave an error code: CREATE_ALWAYS and OPEN_ALWAYS both report
  // ERROR_ALREADY_EXISTS over an existing file, the first emptying it and the second keeping
  // "old". That is why the code is compared in successful cases too. Each case has its own file
  // name, so none meets the leftovers of another.
  const std::vector<Case> cases = {
      {"create new over a file", "a", true, Win32::CREATE_NEW, false, Win32::ERROR_FILE_EXISTS, "old"},
      {"create new", "b", false, Win32::CREATE_NEW, true, 0, ""},
      {"create always over a file", "c", true, Win32::CREATE_ALWAYS, true, Win32::ERROR_ALREADY_EXISTS, ""},
      {"open always over a file", "d", true, Win32::OPEN_ALWAYS, true, Win32::ERROR_ALREADY_EXISTS, "old"},
      {"open a missing file", "e", false, Win32::OPEN_EXISTING, false, Win32::ERROR_FILE_NOT_FOUND, ""},
      {"open in a missing folder", "missing/f", false, Win32::OPEN_EXISTING, false, Win32::ERROR_PATH_NOT_FOUND, ""},
      {"create in a missing folder", "missing/g", false, Win32::CREATE_ALWAYS, false, Win32::ERROR_PATH_NOT_FOUND,
       ""},
      {"truncate an existing file", "h", true, Win32::TRUNCATE_EXISTING, true, 0, ""},
      {"truncate a missing file", "i", false, Win32::TRUNCATE_EXISTING, false, Win32::ERROR_FILE_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    if (c.exists) Write(c.name, "old");
    const HANDLE handle = CreateFileW(Win(c.name).c_str(), kReadWrite, 0, c.disposition, 0);
    EXPECT_EQ(handle != nullptr, c.opens) << c.what;
    // Has to come before CloseHandle, which may change the last error.
    EXPECT_EQ(GetLastError(), c.lastError) << c.what;
    if (handle != nullptr) CloseHandle(handle);
    if (c.exists) {
      EXPECT_EQ(Read(c.name), c.contentsAfter) << c.what;
    }
  }
}

TEST_F(FileHandleTest, FoldersLinksAndReadOnlyFiles) {
  std::filesystem::create_directory(Host("folder"));
  EXPECT_EQ(CreateFileW(Win("folder").c_str(), Win32::GENERIC_READ, kShareAll, Win32::OPEN_EXISTING, 0), nullptr);
  EXPECT_EQ(GetLastError(), Win32::ERROR_ACCESS_DENIED) << "a folder needs backup semantics";
  HANDLE folder = CreateFileW(Win("folder").c_str(), Win32::GENERIC_READ, kShareAll, Win32::OPEN_EXISTING,
                              Win32::FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(folder, nullptr);
  BY_HANDLE_FILE_INFORMATION information;
  ASSERT_TRUE(GetFileInformationByHandle(folder, information));
  // The mask ignores other attributes the folder may have.
  EXPECT_EQ(information.dwFileAttributes & Win32::FILE_ATTRIBUTE_DIRECTORY, Win32::FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(folder);

  Write("ro", "data");
  ASSERT_TRUE(SetFileAttributesW(Win("ro").c_str(), Win32::FILE_ATTRIBUTE_READONLY));
  // The attribute already refuses write access at the open, while the read-only open below still
  // works.
  EXPECT_EQ(CreateFileW(Win("ro").c_str(), Win32::GENERIC_WRITE, 0, Win32::OPEN_EXISTING, 0), nullptr);
  EXPECT_EQ(GetLastError(), Win32::ERROR_ACCESS_DENIED);
  HANDLE reader = CreateFileW(Win("ro").c_str(), Win32::GENERIC_READ, 0, Win32::OPEN_EXISTING, 0);
  ASSERT_NE(reader, nullptr);
  // Starts at 9, so the 0 expected below must have been stored by the failing write.
  std::uint32_t done = 9;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done));
  EXPECT_EQ(GetLastError(), Win32::ERROR_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  CloseHandle(reader);
}

TEST_F(FileHandleTest, PositionsAndTheEndOfTheFile) {
  const HANDLE file = CreateFileW(Win("p").c_str(), kReadWrite, 0, Win32::CREATE_ALWAYS, 0);
  ASSERT_NE(file, nullptr);
  std::uint32_t done = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done));
  // `high` holds the upper 32 bits: 1 * 4294967296 + 3 = 4294967299, far past the 10 bytes
  // written, which a seek may do.
  std::int32_t high = 1;  // 4 GiB + 3
  EXPECT_EQ(SetFilePointer(file, 3, &high, Win32::FILE_BEGIN), 3u);
  EXPECT_EQ(high, 1);
  // The low half alone can't tell success from failure, since a valid position may have the same
  // bits as INVALID_SET_FILE_POINTER; the last error decides.
  EXPECT_EQ(GetLastError(), 0u);
  // The end is at 10, so this would land at -10.
  EXPECT_EQ(SetFilePointer(file, -20, nullptr, Win32::FILE_END), Win32::INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), Win32::ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, Win32::FILE_BEGIN), 4u);
  // Cuts the file at the current position, 4, which is why the read of 8 bytes below gets just
  // "0123".
  ASSERT_TRUE(SetEndOfFile(file));
  char buffer[8];
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, Win32::FILE_BEGIN), 0u);
  ASSERT_TRUE(ReadFile(file, buffer, 8, &done));
  EXPECT_EQ(std::string(buffer, done), "0123");
  ASSERT_TRUE(ReadFile(file, buffer, 8, &done));
  EXPECT_EQ(done, 0u) << "the end of the file is a successful read of nothing";
  CloseHandle(file);
}

TEST_F(FileHandleTest, ChunkCopiesMoveFromPositionToPosition) {
  Write("from", "0123456789");
  Write("to", "abc");
  const HANDLE from = CreateFileW(Win("from").c_str(), Win32::GENERIC_READ, kShareAll, Win32::OPEN_EXISTING, 0);
  const HANDLE to = CreateFileW(Win("to").c_str(), kReadWrite, kShareAll, Win32::OPEN_EXISTING, 0);
  ASSERT_TRUE(from != nullptr && to != nullptr);
  // The copies go by both handles' own positions. Starting at 2 and 1, the first moves "23456" and
  // leaves them at 7 and 6; the second moves the last three bytes, "789". Only the `a` of the old
  // target survives, giving "a23456789".
  EXPECT_EQ(SetFilePointer(from, 2, nullptr, Win32::FILE_BEGIN), 2u);
  EXPECT_EQ(SetFilePointer(to, 1, nullptr, Win32::FILE_BEGIN), 1u);
  std::uint32_t done = 99;
  ASSERT_TRUE(CopyFileChunk(from, to, 5, &done));
  EXPECT_EQ(done, 5u);
  ASSERT_TRUE(CopyFileChunk(from, to, 100, &done));
  EXPECT_EQ(done, 3u) << "short at the end of the source";
  // At the end of the source a copy succeeds with 0 bytes, just as a read does.
  ASSERT_TRUE(CopyFileChunk(from, to, 100, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(Read("to"), "a23456789");
  CloseHandle(from);
  CloseHandle(to);
}

// Kept outside the test because the hook is a plain function pointer and can't capture a local
// counter.
int g_refusedCopies = 0;
// Returning false makes CopyFileChunk act as if the system had refused the copy.
bool RefuseChunkCopy() {
  ++g_refusedCopies;
  return false;
}

TEST_F(FileHandleTest, ChunkCopiesThatCannotBeMade) {
  Write("from", "0123456789");
  Write("to", "");
  const HANDLE from = CreateFileW(Win("from").c_str(), kReadWrite, kShareAll, Win32::OPEN_EXISTING, 0);
  const HANDLE to = CreateFileW(Win("to").c_str(), kReadWrite, kShareAll, Win32::OPEN_EXISTING, 0);
  // Opens the same file as `to`, so the check that "to" is still empty covers both targets.
  const HANDLE readOnly = CreateFileW(Win("to").c_str(), Win32::GENERIC_READ, kShareAll, Win32::OPEN_EXISTING, 0);
  // A lock doesn't hinder the handle that owns it, so a second handle on the source is needed for
  // a conflict.
  const HANDLE locker = CreateFileW(Win("from").c_str(), kReadWrite, kShareAll, Win32::OPEN_EXISTING, 0);
  ASSERT_TRUE(from != nullptr && to != nullptr && readOnly != nullptr && locker != nullptr);
  struct Case {
    const char* what;
    HANDLE target;
    bool locked;
    bool (*hook)();
    std::uint32_t error;
  };
  const std::vector<Case> cases = {
      {"a target without write access", readOnly, false, nullptr, Win32::ERROR_ACCESS_DENIED},
      {"a source locked by another handle", to, true, nullptr, Win32::ERROR_LOCK_VIOLATION},
      {"a system that refuses", to, false, &RefuseChunkCopy, Win32::ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.locked) {
      // Locks four bytes, as many as the copy below asks for.
      ASSERT_TRUE(LockFileEx(locker, Win32::LOCKFILE_EXCLUSIVE_LOCK, 4, 0, 0));
    }
    // The hook applies to all chunk copies, so it is taken off again in the same pass; otherwise
    // the last copy of this test would be refused as well.
    SetFileChunkCopyHookForTesting(c.hook);
    std::uint32_t done = 99;
    EXPECT_FALSE(CopyFileChunk(from, c.target, 4, &done));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(done, 0u);
    SetFileChunkCopyHookForTesting(nullptr);
    if (c.locked) {
      ASSERT_TRUE(UnlockFileEx(locker, 4, 0, 0));
    }
  }
  // Only the third case sets the hook, so a count of 1 also shows that a refused copy isn't tried
  // through it again.
  EXPECT_EQ(g_refusedCopies, 1);
  EXPECT_EQ(Read("to"), "");
  std::uint32_t done = 0;
  EXPECT_TRUE(CopyFileChunk(from, to, 4, &done)) << "nothing moved: the source is still at its start";
  EXPECT_EQ(Read("to"), "0123");
  for (HANDLE handle : {from, to, readOnly, locker}) CloseHandle(handle);
}

TEST_F(FileHandleTest, OpensThatDoNotShareDeletingKeepTheFile) {
  Write("kept", "x");
  // FILE_SHARE_DELETE is left out on purpose here: it governs renaming as well as deleting, so
  // both attempts below fail while this handle is open.
  const HANDLE holder = CreateFileW(Win("kept").c_str(), Win32::GENERIC_READ, Win32::FILE_SHARE_READ,
                                    Win32::OPEN_EXISTING, 0);
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(DeleteFileW(Win("kept").c_str()));
  EXPECT_EQ(GetLastError(), Win32::ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileExW(Win("kept").c_str(), Win("moved").c_str(), 0));
  EXPECT_EQ(GetLastError(), Win32::ERROR_SHARING_VIOLATION);
  CloseHandle(holder);

  // With deleting shared, the file can be removed although the handle is still open; the handle
  // must be closed all the same.
  const HANDLE sharing = CreateFileW(Win("kept").c_str(), Win32::GENERIC_READ, kShareAll, Win32::OPEN_EXISTING, 0);
  EXPECT_TRUE(DeleteFileW(Win("kept").c_str()));
  CloseHandle(sharing);
}

TEST_F(FileHandleTest, JunctionReparseDataRoundTrip) {
  std::filesystem::create_directories(Host("target"));
  std::filesystem::create_directories(Host("link"));
  const std::wstring substitute = L"\\??\\" + Win("target");
  const std::wstring print = Win("target");
  // 16 bytes of header fields, 2 bytes for each character of both names, and 4 for their two
  // terminators.
  std::vector<unsigned char> data(16 + 2 * (substitute.size() + print.size()) + 4, 0);
  // Stores the low 16 bits, low byte first. This also serves for the characters of the names, as
  // long as each fits one UTF-16 unit.
  auto put16 = [&data](std::size_t at, std::size_t value) {
    data[at] = static_cast<unsigned char>(value);
    data[at + 1] = static_cast<unsigned char>(value >> 8);
  };
  data[0] = 0x03, data[3] = 0xA0;  // IO_REPARSE_TAG_MOUNT_POINT
  // This length leaves out the first 8 bytes, which hold the tag, the length itself and a reserved
  // field.
  put16(4, data.size() - 8);
  // Name lengths are in bytes and leave out the terminator, while the offset of the second name
  // counts it. A substitute name of 10 characters has length 20, and the print name then starts at
  // 22. The substitute's own offset, at 8, stays 0.
  put16(10, substitute.size() * 2);
  put16(12, substitute.size() * 2 + 2);
  put16(14, print.size() * 2);
  for (std::size_t i = 0; i < substitute.size(); ++i) put16(16 + 2 * i, substitute[i]);
  // The 1 skips the terminator after the substitute name, in step with the offset stored at 12.
  for (std::size_t i = 0; i < print.size(); ++i) put16(16 + 2 * (substitute.size() + 1 + i), print[i]);

  // Both flags are needed: one admits a folder, the other keeps the open on the entry itself and
  // not on what it points to.
  HANDLE link = CreateFileW(Win("link").c_str(), Win32::GENERIC_WRITE, 0, Win32::OPEN_EXISTING,
                            Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  ASSERT_NE(link, nullptr);
  std::uint32_t returned = 0;
  ASSERT_TRUE(DeviceIoControl(link, Win32::FSCTL_SET_REPARSE_POINT, data.data(),
                              static_cast<std::uint32_t>(data.size()), nullptr, 0, &returned));
  CloseHandle(link);
  // On the host the empty folder has been replaced by a symbolic link.
  EXPECT_TRUE(std::filesystem::is_symlink(Host("link")));
  EXPECT_EQ(GetFileAttributesW(Win("link").c_str()),
            Win32::FILE_ATTRIBUTE_REPARSE_POINT | Win32::FILE_ATTRIBUTE_DIRECTORY);

  // Reading the reparse data needs no access rights, so 0 is enough.
  link = CreateFileW(Win("link").c_str(), 0, kShareAll, Win32::OPEN_EXISTING,
                     Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  ASSERT_NE(link, nullptr);
  std::vector<unsigned char> read(Win32::MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  ASSERT_TRUE(DeviceIoControl(link, Win32::FSCTL_GET_REPARSE_POINT, nullptr, 0, read.data(),
                              static_cast<std::uint32_t>(read.size()), &returned));
  // Cut to the bytes returned, so the comparison checks the length as well as the contents.
  read.resize(returned);
  EXPECT_EQ(read, data);
  EXPECT_FALSE(DeviceIoControl(link, 0x12345, nullptr, 0, nullptr, 0, &returned));
  EXPECT_EQ(GetLastError(), Win32::ERROR_NOT_SUPPORTED);
  CloseHandle(link);

  // Removing the junction leaves its target alone.
  EXPECT_TRUE(RemoveDirectoryW(Win("link").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(Host("target")));
}

TEST_F(FileHandleTest, FinalPathsAreInTheLongWindowsForm) {
  Write("final", "x");
  const HANDLE file = CreateFileW(Win("final").c_str(), Win32::GENERIC_READ, kShareAll, Win32::OPEN_EXISTING, 0);
  ASSERT_NE(file, nullptr);
  // With no buffer the result is the size needed, terminator included. With a large enough buffer
  // it is the length without the terminator, hence `needed - 1` below.
  const std::uint32_t needed = GetFinalPathNameByHandleW(file, nullptr, 0, 0);
  std::vector<wchar_t> buffer(needed);
  EXPECT_EQ(GetFinalPathNameByHandleW(file, buffer.data(), needed, 0), needed - 1);
  EXPECT_EQ(std::wstring(buffer.data()), L"\\\\?\\" + Win("final"));
  CloseHandle(file);
}

}  // namespace
