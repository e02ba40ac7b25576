/*
 * Checks how a file is turned into a backup stream and back, and how a drive answers when it is
 * opened as a volume. Tests create files through host paths, open them through the matching
 * Windows paths, and compare the bytes with headers built by hand. The context pointer starts as
 * null, is carried from one BackupRead, BackupSeek or BackupWrite call to the next, and is given
 * up by a last call with the abort flag set. The raw encrypted export is held to the same layout
 * as a backup read with security.
 */
#include "platform/files/backup_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"
#include "platform/files/file_security.h"
#include "platform/files/raw_encrypted_file.h"
#include "platform/files/volume_journal.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"

namespace {

using namespace Platform;

// Builds the 20 bytes that come before a stream's data: the id at 0 and the size, low byte first,
// in bytes 8 to 15. The attributes at 4 and the name length at 16 stay zero. Only the low byte of
// `id` is stored, so ids must be below 256. A size of 70000 is 0x11170, which makes bytes 8 to 10
// read 70 11 01.
std::string Header(std::uint32_t id, std::uint64_t size) {
  std::string header(20, '\0');
  header[0] = static_cast<char>(id);
  for (int i = 0; i < 8; ++i) header[8 + i] = static_cast<char>(size >> (8 * i));
  return header;
}

class BackupStreamTest : public ::testing::Test {
 protected:
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }
  // Opens the way a backup program does: the flags also admit folders and open a link itself
  // instead of its target. Failure gives null, so callers compare with nullptr.
  HANDLE Open(const std::string& name, std::uint32_t access, std::uint32_t disposition) {
    return CreateFileW(Win(name).c_str(), access, Win32::FILE_SHARE_READ, disposition,
                       Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  }
  // The whole stream in reads of `piece` bytes.
  std::string ReadAll(HANDLE file, bool security, std::uint32_t piece) {
    std::string all;
    void* context = nullptr;
    std::vector<std::uint8_t> buffer(piece);
    std::uint32_t read = 0;
    // A successful read of 0 bytes marks the end of the stream. A failed read ends the loop too,
    // so it shows up only as a result that is too short.
    while (BackupRead(file, buffer.data(), piece, &read, false, security, &context) && read != 0) {
      all.append(buffer.begin(), buffer.begin() + read);
    }
    // The abort call takes no buffer; it releases what the context holds, also after a complete
    // read.
    BackupRead(file, nullptr, 0, nullptr, true, false, &context);
    return all;
  }

  TestMachine machine_;
};

TEST_F(BackupStreamTest, ReadSeekAndWriteBack) {
  TestSupport::WriteFile(Host("a.bin"), "0123456789");
  const HANDLE file = Open("a.bin", Win32::GENERIC_READ, Win32::OPEN_EXISTING);
  ASSERT_NE(file, nullptr);
  // Piece sizes that cut the header do not change the stream.
  EXPECT_EQ(ReadAll(file, false, 7), Header(Win32::BACKUP_DATA, 10) + "0123456789");
  // A second pass over the same handle with a fresh context. The write-back below depends on it
  // carrying all ten data bytes again.
  const std::string withSecurity = ReadAll(file, true, 4096);
  EXPECT_EQ(withSecurity[0], static_cast<char>(Win32::BACKUP_SECURITY_DATA));

  // A seek moves inside the data of the current stream only.
  void* context = nullptr;
  std::uint8_t bytes[20];
  std::uint32_t read = 0, low = 0, high = 0;
  // Twenty bytes are exactly the header, which leaves the position at the first of the 10 data
  // bytes.
  ASSERT_TRUE(BackupRead(file, bytes, 20, &read, false, false, &context));
  EXPECT_TRUE(BackupSeek(file, 4, 0, &low, &high, &context));
  EXPECT_EQ(low, 4u);
  // Four of the 10 bytes are behind, so a seek of 100 can move by 6 only: it fails, yet reports
  // those 6 and stays at the end of the data.
  EXPECT_FALSE(BackupSeek(file, 100, 0, &low, &high, &context));
  EXPECT_EQ(GetLastError(), Win32::ERROR_SEEK);
  EXPECT_EQ(low, 6u);
  // With security off, nothing follows the data, so this read succeeds with 0 bytes.
  ASSERT_TRUE(BackupRead(file, bytes, 20, &read, false, false, &context));
  EXPECT_EQ(read, 0u);
  BackupRead(file, nullptr, 0, nullptr, true, false, &context);
  CloseHandle(file);

  const HANDLE copy = Open("b.bin", Win32::GENERIC_READ | Win32::GENERIC_WRITE, Win32::CREATE_ALWAYS);
  ASSERT_NE(copy, nullptr);
  void* writing = nullptr;
  std::uint32_t written = 0;
  // Single bytes split each header and the security data across many calls, so the writer has to
  // keep half-read parts in `writing`.
  for (char c : withSecurity) {
    const auto byte = static_cast<std::uint8_t>(c);
    ASSERT_TRUE(BackupWrite(copy, &byte, 1, &written, false, true, &writing));
  }
  BackupWrite(copy, nullptr, 0, nullptr, true, false, &writing);
  CloseHandle(copy);
  EXPECT_EQ(TestSupport::ReadFile(Host("b.bin")), "0123456789");
}

TEST_F(BackupStreamTest, WritesThatTheMachineCannotTake) {
  const HANDLE file = Open("c.bin", Win32::GENERIC_READ | Win32::GENERIC_WRITE, Win32::CREATE_ALWAYS);
  ASSERT_NE(file, nullptr);
  struct Case {
    std::string stream;
    std::uint32_t error;
  };
  // Each stream breaks one rule: a named stream on this file, an id that is not accepted, a
  // security size refused from the header alone, and security data of the announced length that is
  // no descriptor.
  const Case cases[] = {
      {Header(Win32::BACKUP_ALTERNATE_DATA, 3) + "abc", Win32::ERROR_PATH_NOT_FOUND},
      {Header(12, 0), Win32::ERROR_INVALID_DATA},
      {Header(Win32::BACKUP_SECURITY_DATA, 70000), Win32::ERROR_INVALID_DATA},
      {Header(Win32::BACKUP_SECURITY_DATA, 4) + "junk", Win32::ERROR_INVALID_SECURITY_DESCR},
  };
  for (const Case& c : cases) {
    // A null context makes each case start at a header, although all of them share one file
    // handle.
    void* context = nullptr;
    std::uint32_t written = 0;
    EXPECT_FALSE(BackupWrite(file, reinterpret_cast<const std::uint8_t*>(c.stream.data()),
                             static_cast<std::uint32_t>(c.stream.size()), &written, false, true, &context));
    EXPECT_EQ(GetLastError(), c.error);
    BackupWrite(file, nullptr, 0, nullptr, true, false, &context);
  }
  CloseHandle(file);
}

TEST_F(BackupStreamTest, RawExportIsTheStreamWithSecurity) {
  TestSupport::WriteFile(Host("r.bin"), "raw");
  void* context = nullptr;
  // The raw functions return their error code directly, with 0 for success.
  ASSERT_EQ(OpenEncryptedFileRawW(Win("r.bin").c_str(), 0, &context), 0u);
  std::string exported;
  // The callback receives the export piece by piece together with the pointer given as the second
  // argument, here the string to append to; returning 0 lets the export go on.
  ASSERT_EQ(ReadEncryptedFileRaw(
                [](const std::uint8_t* data, void* target, std::uint32_t length) -> std::uint32_t {
                  static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
                  return 0;
                },
                &exported, context),
            0u);
  CloseEncryptedFileRaw(context);
  EXPECT_EQ(exported[0], static_cast<char>(Win32::BACKUP_SECURITY_DATA));
  // The last 23 bytes are the 20-byte data header and the 3 bytes of "raw". Counting from the end
  // avoids fixing the length of the security part.
  EXPECT_EQ(exported.substr(exported.size() - 23), Header(Win32::BACKUP_DATA, 3) + "raw");
  EXPECT_EQ(OpenEncryptedFileRawW(L"", 0, &context), Win32::ERROR_PATH_NOT_FOUND);
}

TEST_F(BackupStreamTest, DrivesAreVolumesWithoutAJournal) {
  wchar_t name[64];
  ASSERT_TRUE(GetVolumeNameForVolumeMountPointW(L"C:\\", name, 64));
  std::wstring volume(name);
  EXPECT_EQ(volume.substr(0, 11), L"\\\\?\\Volume{");
  // The name ends in a backslash, which would mean the root folder; without it the path opens the
  // volume itself.
  volume.pop_back();
  const HANDLE handle = CreateFileW(volume.c_str(), Win32::GENERIC_READ, Win32::FILE_SHARE_READ, Win32::OPEN_EXISTING, 0);
  ASSERT_NE(handle, nullptr);
  std::uint8_t data[56];
  std::uint32_t returned = 0;
  EXPECT_FALSE(DeviceIoControl(handle, Win32::FSCTL_QUERY_USN_JOURNAL, nullptr, 0, data, 56, &returned));
  EXPECT_EQ(GetLastError(), Win32::ERROR_JOURNAL_NOT_ACTIVE);
  // A control the volume does not know gets a different error from a known one that finds no
  // journal.
  EXPECT_FALSE(DeviceIoControl(handle, Win32::FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned));
  EXPECT_EQ(GetLastError(), Win32::ERROR_INVALID_FUNCTION);
  CloseHandle(handle);
  // A plain folder is no mount point, and 10 characters cannot hold even the 11-character prefix
  // checked above.
  EXPECT_FALSE(GetVolumeNameForVolumeMountPointW(L"C:\\Windows\\", name, 64));
  EXPECT_FALSE(GetVolumeNameForVolumeMountPointW(L"C:\\", name, 10));
}

}  // namespace
