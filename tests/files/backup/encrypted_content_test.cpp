/*
 * Checks the export and import of file content on an emulated machine with a scratch folder. What
 * an export writes to a RecordingStream gathers in a Chunk, and those bytes then become the
 * MemoryFile an import reads, so a round trip is judged by the file at its far end. A
 * BackupContext travels with either direction and carries the running total.
 */
#include "files/backup/encrypted_content.h"

#include "core/fileobj/memory_file.h"
#include "files/backup/fake_backup_streams.h"
#include "files/files_test_support.h"
#include "platform/files/backup_stream.h"
#include "platform/files/file_handle.h"

namespace {

namespace Win32 = Platform::Win32;

class EncryptedContentTest : public FilesTest::MachineTest {};

TEST_F(EncryptedContentTest, RawExportAndImportCarryANeverEncryptedFile) {
  FilesTest::WriteHostFile(Host("plain.txt"), std::string(70000, 'p'));
  BackupTest::Chunk chunk;
  // Write decrements this before comparing it with zero, so a start at 0 goes to -1 and refuses
  // nothing. The stream keeps references to chunk and failAt, so both must outlive it.
  int failAt = 0;
  BackupTest::RecordingStream stream(chunk, failAt);
  BackupTest::ScriptedCallback callback;
  const std::wstring from = Win("plain.txt");
  BackupContext exporting(&callback, from.c_str(), true);
  EncryptedFileReader reader(stream, exporting, nullptr);
  ASSERT_FALSE(reader.ReadFrom(from.c_str(), false).IsSet());
  // One buffer per piece the system hands over; the total grows by each.
  EXPECT_GE(chunk.writes.size(), 2u);
  EXPECT_EQ(exporting.total, chunk.bytes.size());
  // The last 70000 bytes are the content and the 20 before them its header, whatever streams come
  // earlier.
  EXPECT_EQ(chunk.bytes.substr(chunk.bytes.size() - 70000 - 20, 20), BackupTest::StreamHeader(Win32::BACKUP_DATA, 70000));

  const std::wstring to = Win("copy.txt");
  Xml::MemoryFile source(std::vector<std::uint8_t>(chunk.bytes.begin(), chunk.bytes.end()));
  BackupContext importing(nullptr, to.c_str(), false);
  EncryptedFileWriter writer(source, importing, nullptr);
  ASSERT_FALSE(writer.WriteTo(to.c_str(), false).IsSet());
  EXPECT_EQ(FilesTest::ReadHostFile(Host("copy.txt")), std::string(70000, 'p'));
}

TEST_F(EncryptedContentTest, ACancelDuringTheExportIsReportedAsCanceled) {
  FilesTest::WriteHostFile(Host("plain.txt"), "data");
  BackupTest::Chunk chunk;
  int failAt = 0;
  BackupTest::RecordingStream stream(chunk, failAt);
  BackupTest::ScriptedCallback callback;
  // With 0 the first IsCanceled already answers true: 0 >= 0 holds and the decrement gives -1.
  callback.cancelAfter = 0;
  const std::wstring path = Win("plain.txt");
  BackupContext context(&callback, path.c_str(), true);
  EncryptedFileReader reader(stream, context, nullptr);
  EXPECT_EQ(reader.ReadFrom(path.c_str(), false).GetCode(), FileError::kCanceled);
}

TEST_F(EncryptedContentTest, ImportProgressReachesTheCallbackInHalves) {
  BackupTest::ScriptedCallback callback;
  BackupContext context(&callback, L"x", false);
  context.total = 100;
  // Progress counts half the piece, the total all of it: 100 + 10 / 2 = 105 is reported, then the
  // total becomes 110.
  EXPECT_TRUE(ReportHalfProgress(context, 10));
  EXPECT_EQ(callback.progress, std::vector<std::uint64_t>({105}));
  EXPECT_EQ(context.total, 110u);
}

TEST_F(EncryptedContentTest, PlainContentEndsAfterTheShortLastRead) {
  // An exact multiple of 65536 has no short data piece at its end; the two expected writes show
  // that no empty third buffer follows.
  FilesTest::WriteHostFile(Host("exact.bin"), std::string(65536 * 2, 'e'));
  const std::wstring from = Win("exact.bin");
  FileHandle file(from.c_str(), Win32::GENERIC_READ, Win32::OPEN_EXISTING, 0, Win32::FILE_SHARE_READ, nullptr);
  ASSERT_TRUE(file.IsValid());
  BackupTest::Chunk chunk;
  int failAt = 0;
  BackupTest::RecordingStream stream(chunk, failAt);
  BackupContext saving(nullptr, from.c_str(), true);
  ASSERT_FALSE(SaveFileTo(file, stream, saving).IsSet());
  EXPECT_EQ(chunk.writes, std::vector<std::uint64_t>({65536, 65536}));

  const std::wstring to = Win("filled.bin");
  FileHandle target(to.c_str(), Win32::GENERIC_READ | Win32::GENERIC_WRITE, Win32::CREATE_ALWAYS, 0, 0, nullptr);
  Xml::MemoryFile source(std::vector<std::uint8_t>(chunk.bytes.begin(), chunk.bytes.end()));
  BackupContext filling(nullptr, to.c_str(), false);
  ASSERT_FALSE(FillFileFrom(target, source, filling).IsSet());
  target.Close();
  EXPECT_EQ(FilesTest::ReadHostFile(Host("filled.bin")), std::string(65536 * 2, 'e'));
}

}  // namespace
