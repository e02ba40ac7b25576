/*
 * Exercises the files that a file system root creates and opens: reading, writing, seeking,
 * locking, share modes, unbuffered writes and several IOCTL requests. Results are checked through
 * the object itself and, where possible, through the host file behind it. A failed open returns
 * null and leaves its error on the root, while a failed operation leaves its error on the file.
 * That error stays until TakeLastError and blocks reads, though not seeks, so tests that go on
 * after a failure take it first. Tests that change process limits or need a second process do so
 * in a forked child, which reports through its exit status.
 */
#include "files/win32/win32_file.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_ioctl.h"
#include "files/paths/file_system_root.h"
#include "files/win32/win32_dir.h"
#include "files/files_test_support.h"
#include "platform/files/file_handle.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstring>

namespace {

using FilesTest::FunctionParam;
using FilesTest::PathParam;
using FilesTest::WindowsCause;

class Win32FileTest : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    root_ = CreateFileSystemRoot();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use root_
    // without checking it.
    ASSERT_TRUE(root_);
  }

  // CreateIO and the opens below return a raw pointer that the caller has to delete, hence the
  // wrapping. Null means failure, with the error held by root_.
  std::unique_ptr<rio_file> Create(const std::wstring& path, bool shared = false) {
    return std::unique_ptr<rio_file>(root_->CreateIO(path.c_str(), shared, nullptr));
  }
  std::unique_ptr<ri_file> OpenRead(const std::wstring& path, bool shared = false) {
    return std::unique_ptr<ri_file>(root_->OpenI(path.c_str(), shared));
  }
  std::unique_ptr<rio_file> OpenBoth(const std::wstring& path, bool shared = false) {
    return std::unique_ptr<rio_file>(root_->OpenIO(path.c_str(), shared));
  }

  std::unique_ptr<rio_dir> root_;
};

// Reads from the start whatever the position was, and leaves the position after the last byte
// read. The string is cut to the count really read, so a short read does not leave zero bytes at
// its end.
std::string ReadAll(ri_file& file) {
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  file.Rewind();
  std::size_t count = 0;
  file.Read(bytes.data(), bytes.size(), count);
  bytes.resize(count);
  return bytes;
}

TEST_F(Win32FileTest, ReadWriteSeekTruncateOnTheSystemDriveAndOnHostPaths) {
  struct Case {
    std::wstring path;
    std::string host;
  };
  std::filesystem::create_directories(DriveC() + "/work");
  // The same steps run over three spellings: a drive path, the Windows form of a host path, and a
  // host path with its forward slashes kept.
  const std::vector<Case> cases = {
      {L"C:\\work\\data.bin", DriveC() + "/work/data.bin"},
      {Win("data.bin"), Host("data.bin")},
      {Platform::Utf8ToUtf16Units(Host("slashes.bin")), Host("slashes.bin")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    auto file = Create(c.path);
    ASSERT_TRUE(file) << Common::ToFullText(root_->GetLastError()).size();
    EXPECT_FALSE(file->Write("hello world", 11).IsSet());
    file->Flush();
    // Byte 6 of "hello world" is the w, so the five bytes read from there are "world".
    EXPECT_EQ(file->Seek(6), 6u);
    char word[5] = {};
    file->Read(word, 5);
    EXPECT_EQ(std::string(word, 5), "world");
    EXPECT_EQ(file->Seek(8), 8u);
    EXPECT_EQ(file->Size(), 11u);
    // SeekRel(0) moves nothing and so serves to ask for the position.
    EXPECT_EQ(file->SeekRel(0), 8u) << "Size keeps the position";
    file->Truncate(5);
    // The file now has 5 bytes while the position is still 8. SeekEnd(0) below returns 5 and so
    // confirms the new size.
    EXPECT_EQ(file->SeekRel(0), 8u) << "Truncate keeps the position, beyond the new end";
    EXPECT_EQ(file->SeekEnd(0), 5u);
    EXPECT_FALSE(file->HasError());
    // Closes the file, so that the host check and the reopening look at a finished file and not at
    // one still held for writing.
    file.reset();
    EXPECT_EQ(FilesTest::ReadHostFile(c.host), "hello");
    auto again = OpenRead(c.path);
    ASSERT_TRUE(again);
    EXPECT_EQ(ReadAll(*again), "hello");
  }
}

TEST_F(Win32FileTest, NamesMatchWithoutCaseAndNewNamesKeepTheCallersCase) {
  auto created = Create(L"C:\\Mixed Case\\..\\Data.TXT");
  ASSERT_TRUE(created);
  created->Write("x", 1);
  created.reset();
  EXPECT_TRUE(FilesTest::HostExists(DriveC() + "/Data.TXT"));
  auto opened = OpenRead(L"c:\\DATA.txt");
  ASSERT_TRUE(opened);
  EXPECT_EQ(ReadAll(*opened), "x");
}

TEST_F(Win32FileTest, ReadAtTheEndAndShortReads) {
  FilesTest::WriteHostFile(Host("four"), "abcd");
  auto file = OpenRead(Win("four"));
  ASSERT_TRUE(file);
  char buffer[10];
  // A value that no read here can return, so the check shows that Read sets the count.
  std::size_t count = 99;
  file->Read(buffer, 10, count);
  EXPECT_EQ(count, 4u);
  EXPECT_FALSE(file->HasError()) << "a short count is the end, not an error";
  // The position is already at the end, and reading there gives a count of 0, again without an
  // error.
  file->Read(buffer, 10, count);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(file->HasError());
}

TEST_F(Win32FileTest, APendingErrorStopsEverythingButTheSeeks) {
  FilesTest::WriteHostFile(Host("f"), "0123456789");
  auto file = OpenRead(Win("f"));
  ASSERT_TRUE(file);
  // A request code that the file does not know is a simple way to leave an error pending without
  // touching the data.
  ioctl_request unknown{MakeIoctlCode("XXXX")};
  file->IOCTL(unknown);
  ASSERT_EQ(file->GetLastError().GetCode(), FileError::kNotSupported);
  char buffer[4];
  // Starts above zero to show that a refused Read still stores a count of 0.
  std::size_t count = 9;
  file->Read(buffer, 4, count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(file->Seek(3), 3u) << "seeks run while an error is held";
  EXPECT_EQ(file->TakeLastError().GetCode(), FileError::kNotSupported);
  // With the error taken, reading works again and starts at 3, where the seek made during the
  // pending error left the position.
  file->Read(buffer, 4, count);
  EXPECT_EQ(std::string(buffer, count), "3456");
}

TEST_F(Win32FileTest, ASecondLockFailsWithTheWindowsCause) {
  FilesTest::WriteHostFile(Host("locked"), std::string(100, 'x'));
  // Both opens are shared, since two writers can hold the same file only that way.
  auto first = OpenBoth(Win("locked"), true);
  auto second = OpenBoth(Win("locked"), true);
  ASSERT_TRUE(first && second);

  first->LockExclusive(0, 10, false);
  ASSERT_FALSE(first->HasError());
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // The held lock covers bytes 0 to 9. The first case asks for 5 to 14 and the second for byte 0,
  // so both overlap it. The third shows that a handle cannot lock its own range twice.
  const std::vector<Case> cases = {
      {"exclusive through another handle", [&] { second->LockExclusive(5, 10, false); }},
      {"shared through another handle", [&] { second->LockShared(0, 1, false); }},
      {"exclusive again through the same handle", [&] { first->LockExclusive(0, 10, false); }},
  };
  for (const Case& c : cases) {
    c.call();
    // The first two cases fail on second and the last on first. This choice works because
    // TakeLastError clears second before the last case runs.
    rio_file& failed = second->HasError() ? *second : *first;
    const Common::Error error = failed.TakeLastError();
    EXPECT_EQ(error.GetCode(), FileError::kLockFailed) << c.what;
    EXPECT_EQ(error.GetText(), L"Failed to lock the file.") << c.what;
    EXPECT_EQ(FunctionParam(error), "LockFileEx") << c.what;
    EXPECT_EQ(WindowsCause(error), Platform::Win32::ERROR_LOCK_VIOLATION) << c.what;
  }

  // Reading the locked range through the other handle fails as well.
  char buffer[4];
  std::size_t count = 0;
  second->Read(buffer, 4, count);
  EXPECT_EQ(second->TakeLastError().GetCode(), FileError::kLockFailed);
  // Outside the range both may lock.
  second->LockShared(50, 10, false);
  // Bytes 50 to 59 do not meet the lock on 0 to 9, so the same handle that was refused above gets
  // this one.
  EXPECT_FALSE(second->HasError());

  // One byte short of the locked range. The attempt fails and leaves the lock in place, which the
  // successful Unlock(0, 10) after it confirms.
  first->Unlock(0, 9);
  EXPECT_EQ(first->TakeLastError().GetCode(), FileError::kLockFailed) << "only the exact range unlocks";
  first->Unlock(0, 10);
  EXPECT_FALSE(first->HasError());
  // The range refused to this handle earlier can now be locked, so the unlock really released it.
  second->LockExclusive(0, 10, false);
  EXPECT_FALSE(second->HasError());
}

TEST_F(Win32FileTest, ShareModesOfTheOpens) {
  FilesTest::WriteHostFile(Host("s"), "data");
  struct Case {
    const char* what;
    // The shared flags say whether an open tolerates a writer beside it, and secondOpens is the
    // expected outcome.
    bool firstWrites, firstShared, secondWrites, secondShared, secondOpens;
  };
  // An unshared reader admits a second reader but no writer, even a shared one. An unshared writer
  // refuses even a reader that would tolerate it.
  const std::vector<Case> cases = {
      {"two readers", false, false, false, false, true},
      {"a writer beside a reader that denies writing", false, false, true, true, false},
      {"a reader beside an exclusive writer", true, false, false, true, false},
      {"shared writers", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    // The two opens return different pointer types, so one branch is cast to the common base to
    // give the conditional a single type.
    std::unique_ptr<file_object> first(c.firstWrites ? static_cast<file_object*>(root_->OpenIO(Win("s").c_str(), c.firstShared))
                                                     : root_->OpenI(Win("s").c_str(), c.firstShared));
    ASSERT_TRUE(first) << c.what;
    std::unique_ptr<file_object> second(c.secondWrites
                                            ? static_cast<file_object*>(root_->OpenIO(Win("s").c_str(), c.secondShared))
                                            : root_->OpenI(Win("s").c_str(), c.secondShared));
    EXPECT_EQ(second != nullptr, c.secondOpens) << c.what;
    if (!second) {
      // There is no file object to hold the error of a failed open, so it is taken from the root.
      // Taking it also leaves the root clear for the next case.
      const Common::Error error = root_->TakeLastError();
      EXPECT_EQ(error.GetCode(), FileError::kLockFailed) << c.what;
      EXPECT_EQ(FunctionParam(error), "OpenFileW") << c.what;
      EXPECT_EQ(WindowsCause(error), Platform::Win32::ERROR_SHARING_VIOLATION) << c.what;
    }
  }
}

TEST_F(Win32FileTest, AnOpenInAnotherProcessIsRefusedWriting) {
  FilesTest::WriteHostFile(Host("held"), "data");
  // Opened unshared, so it denies writing to others for as long as it lives.
  auto reader = OpenRead(Win("held"));
  ASSERT_TRUE(reader);
  const std::wstring path = Win("held");
  const pid_t child = ::fork();
  if (child == 0) {
    // The child goes straight to the platform, and its exit code is 0 when the open was refused
    // for sharing. _exit ends it without running the test framework's cleanup a second time.
    const Platform::HANDLE handle = Platform::CreateFileW(path.c_str(), Platform::Win32::GENERIC_WRITE,
                                                          Platform::Win32::FILE_SHARE_READ, Platform::Win32::OPEN_EXISTING, 0);
    ::_exit(handle == nullptr && Platform::GetLastError() == Platform::Win32::ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int childStatus = 0;
  ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
  // A child killed by a signal has no exit status, so WIFEXITED is checked first.
  EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
}

TEST_F(Win32FileTest, AWriteKeepsItsWindowsErrorAsTheCause) {
  FilesTest::WriteHostFile(Host("ro"), "data");
  auto reader = OpenRead(Win("ro"), true);
  ASSERT_TRUE(reader);
  // The object is a read-write file over a handle opened for reading.
  auto* writable = dynamic_cast<o_file*>(reader.get());
  ASSERT_NE(writable, nullptr);
  // The refusal comes from the WriteFile call, as the function name and the cause below show, and
  // Write returns that error directly.
  const Common::Error error = writable->Write("x", 1);
  EXPECT_EQ(error.GetCode(), FileError::kAccessDenied);
  EXPECT_EQ(FunctionParam(error), "WriteFile");
  EXPECT_EQ(WindowsCause(error), Platform::Win32::ERROR_ACCESS_DENIED);
}

TEST_F(Win32FileTest, AFullDiskIsReportedAsSuch) {
  const std::wstring path = Win("full");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Stands in for a full disk: no file may grow past 4096 bytes. Exceeding the limit raises
    // SIGXFSZ, which would end the process if it were not ignored; ignored, the write fails
    // instead. The hard limit is lowered as well, which is why this happens in a child.
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto root = CreateFileSystemRoot();
    std::unique_ptr<rio_file> file(root->CreateIO(path.c_str(), false, nullptr));
    // A different exit code, so a file that could not be created is not mistaken for a wrong
    // error.
    if (!file) ::_exit(2);
    const std::string bytes(10000, 'z');
    const Common::Error error = file->Write(bytes.data(), bytes.size());
    const bool expected = error.GetCode() == FileError::kDiskFull && FunctionParam(error) == "WriteFile" &&
                          WindowsCause(error) == Platform::Win32::ERROR_DISK_FULL;
    ::_exit(expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Win32FileTest, OneReadAboveTwoGibibytesReturnsTheFullCount) {
  constexpr std::size_t kGiB = std::size_t{1} << 30;
  // One Linux read transfers at most 2147479552 bytes, and this is 2147487744, so the full count
  // takes more than one system call.
  constexpr std::size_t kSize = 2 * kGiB + 4096;
  // A sparse file in memory: its hole reads as zeros without filling any cache.
  const int sparse = ::memfd_create("sparse", 0);
  ASSERT_GE(sparse, 0);
  ASSERT_EQ(::ftruncate(sparse, kSize), 0);
  // The offset is exactly 2 GiB, past the range of a signed 32-bit number.
  ASSERT_EQ(::pwrite(sparse, "tail", 4, kSize - 4096), 4);

  // The buffer maps one small piece of memory again and again, so the read
  // costs no real memory; the tail lands at the piece's start.
  constexpr std::size_t kPiece = 2 << 20;
  const int memory = ::memfd_create("read-target", 0);
  ASSERT_GE(memory, 0);
  ASSERT_EQ(::ftruncate(memory, kPiece), 0);
  // Reserves the address range without memory behind it, so the MAP_FIXED mappings below replace
  // nothing but this reservation. The extra piece is needed because the last mapping starts at 2
  // GiB and is longer than the 4096 bytes left.
  auto* base = static_cast<char*>(::mmap(nullptr, kSize + kPiece, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  // 2 GiB is a multiple of the 2 MiB piece, so the tail falls on a piece's start. The pieces share
  // one memory, and the tail is still there afterwards because it belongs to the last part read.
  for (std::size_t at = 0; at < kSize; at += kPiece) {
    ASSERT_NE(::mmap(base + at, kPiece, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE, memory, 0),
              MAP_FAILED);
  }

  // The memory file has no name in a folder, so it is opened through its entry under
  // /proc/self/fd.
  auto file = OpenRead(Platform::HostPathToWindows("/proc/self/fd/" + std::to_string(sparse)));
  ASSERT_TRUE(file);
  std::size_t count = 0;
  file->Read(base, kSize, count);
  EXPECT_FALSE(file->HasError());
  EXPECT_EQ(count, kSize);
  EXPECT_EQ(std::string(base + kSize - 4096, 4), "tail");
  ::munmap(base, kSize + kPiece);
  ::close(memory);
  ::close(sparse);
}

TEST_F(Win32FileTest, UnbufferedWritesStopAtWholeSectors) {
  auto root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> folder(root->OpenDir(Win().c_str()));
  ioctl_nocache_dir request;
  folder->IOCTL(request);
  ASSERT_NE(request.directory, nullptr);
  // OpenNoCache refuses until GetSectorSize has been called on the same directory object. Its
  // error appears on the folder that answered the request.
  std::unique_ptr<rio_file> refused(request.directory->OpenNoCache(L"a.bin", 0, false));
  EXPECT_FALSE(refused) << "no sector size yet";
  EXPECT_EQ(folder->TakeLastError().GetCode(), FileError::kNotSupported);

  ASSERT_EQ(request.directory->GetSectorSize(), 512u);
  // A name must be a single plain component: one with a separator or a wildcard is refused.
  for (const wchar_t* bad : {L"a\\b.bin", L"a*.bin"}) {
    EXPECT_EQ(request.directory->OpenNoCache(bad, 0, false), nullptr);
    EXPECT_EQ(folder->TakeLastError().GetCode(), FileError::kNotSupported);
  }
  std::unique_ptr<rio_file> file(request.directory->OpenNoCache(L"a.bin", 0, false));
  ASSERT_TRUE(file);
  // Unbuffered transfers need memory aligned to the sector size, hence the alignas.
  alignas(512) static char data[1300] = {};
  std::size_t count = 0;
  file->Write(data, sizeof data, count);
  // 1300 bytes are two sectors of 512 and 276 left over. The remainder is not written and no error
  // is set, so the caller has to look at the count.
  EXPECT_EQ(count, 1024u);
  EXPECT_FALSE(file->HasError());
}

TEST_F(Win32FileTest, AllocationMapAndZeroedRanges) {
  constexpr std::uint64_t kBlock = 1 << 20;
  auto file = Create(Win("ranges"));
  ASSERT_TRUE(file);
  const std::string block(kBlock, 'd');
  for (int i = 0; i < 5; ++i) {
    // Data lands at 0, 2, 4, 6 and 8 MiB, with 1 MiB holes between.
    file->Seek(2 * i * kBlock);
    file->Write(block.data(), block.size());
  }
  ioctl_allocation_map query;
  // Reaches past the end of the file at 9 MiB, so the last block lies wholly inside the query.
  query.length = 10 * kBlock;
  file->IOCTL(query);
  ASSERT_TRUE(query.map) << Common::ToFullText(file->GetLastError()).size();
  ASSERT_EQ(query.map->ranges.size(), 5u);
  EXPECT_EQ(query.map->ranges[4].offset, 8 * kBlock);
  EXPECT_EQ(query.map->ranges[4].length, kBlock);

  ioctl_zero_range zero;
  zero.offset = 0;
  zero.length = kBlock;
  file->IOCTL(zero);
  EXPECT_FALSE(file->HasError());
  file->IOCTL(query);
  ASSERT_TRUE(query.map);
  // The first block has disappeared from the map, so zeroing a range gives up its storage and does
  // not write zeros into it.
  EXPECT_EQ(query.map->ranges.size(), 4u);
}

TEST_F(Win32FileTest, SettingTimesLeavesZeroOnesAlone) {
  FilesTest::WriteHostFile(Host("t"), "x");
  auto file = OpenBoth(Win("t"));
  ASSERT_TRUE(file);
  struct stat before;
  ASSERT_EQ(::stat(Host("t").c_str(), &before), 0);
  ioctl_set_file_times times;
  // Given in milliseconds since 1970, so the host shows 1000000000 seconds. The times not set here
  // count as zero and must stay as they are.
  times.accessed = 1000000000000;  // 2001-09-09
  file->IOCTL(times);
  EXPECT_FALSE(file->HasError());
  struct stat after;
  ASSERT_EQ(::stat(Host("t").c_str(), &after), 0);
  EXPECT_EQ(after.st_atim.tv_sec, 1000000000);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST(FileTimes, Conversions) {
  // Zero stands for no time in both directions and is not converted to the start of 1970.
  EXPECT_EQ(FileTimeFromUnixMs(0), 0u);
  EXPECT_EQ(UnixMsFromFileTime(0), 0);
  // A file time counts units of 100 nanoseconds from 1601, so 1 ms is the offset of 1970,
  // 116444736000000000, plus 10000.
  EXPECT_EQ(FileTimeFromUnixMs(1), 116444736000010000u);
  EXPECT_EQ(UnixMsFromFileTime(116444736000010000u), 1);
  EXPECT_EQ(UnixMsFromFileTime(FileTimeFromUnixMs(1700000000123)), 1700000000123);
}

}  // namespace
