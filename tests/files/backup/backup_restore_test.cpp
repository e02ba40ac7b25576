/*
 * Backs up entries of a source folder into chunks held in memory, restores them into another
 * folder and compares what arrived. The fixture builds the source tree anew for each test; its two
 * helpers open a folder, send it one request and return the error that request left, so a test
 * chains them by handing the sink's chunks to the restore. Sinks that refuse a chosen write and
 * callbacks with prepared answers drive the failure paths. Other tests check the exact bytes and
 * the progress counts, and that a restore stays inside its folder.
 */
#include "files/backup/backup_model.h"

#include "core/fileobj/file_object_errors.h"
#include "files/backup/fake_backup_streams.h"
#include "files/files_test_support.h"
#include "files/paths/file_system_root.h"
#include "files/paths/the_identifier.h"
#include "files/win32/win32_file.h"
#include "platform/files/backup_stream.h"
#include "platform/files/file_attribute_data.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"
#include "platform/files/file_security.h"
#include "platform/security/sid.h"

#include <filesystem>

namespace {

namespace Win32 = Platform::Win32;
using BackupTest::MemorySink;
using BackupTest::MemorySource;
using BackupTest::ScriptedCallback;

// One mask serves both reading and setting security, so comparisons cover the parts that SetUp
// writes.
constexpr std::uint32_t kAllParts = 0xF;

std::vector<std::uint8_t> SecurityBytes(const std::wstring& path) {
  std::uint32_t needed = 0;
  // The first call has no buffer and only learns the size; the second fills a buffer of exactly
  // that size.
  Platform::GetFileSecurityW(path.c_str(), kAllParts, nullptr, 0, &needed);
  std::vector<std::uint8_t> bytes(needed);
  EXPECT_TRUE(Platform::GetFileSecurityW(path.c_str(), kAllParts, bytes.data(), needed, &needed));
  return bytes;
}

void SetTimes(const std::wstring& path, std::int64_t createdMs, std::int64_t writtenMs) {
  // Opening a folder takes FILE_FLAG_BACKUP_SEMANTICS, and this helper is used on folders as well
  // as files.
  const Platform::HANDLE handle = Platform::CreateFileW(path.c_str(), Win32::FILE_WRITE_ATTRIBUTES, 0,
                                                        Win32::OPEN_EXISTING, Win32::FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(handle, nullptr);
  const std::uint64_t created = FileTimeFromUnixMs(createdMs), written = FileTimeFromUnixMs(writtenMs);
  // The null in the middle leaves the last access time alone.
  ASSERT_TRUE(Platform::SetFileTime(handle, &created, nullptr, &written));
  Platform::CloseHandle(handle);
}

// What a restore must bring back besides the data. The last access time is left out, since merely
// reading an entry may change it.
struct Facts {
  std::uint32_t attributes = 0;
  std::int64_t created = 0;
  std::int64_t written = 0;
  std::vector<std::uint8_t> security;
  bool operator==(const Facts&) const = default;
};

Facts FactsOf(const std::wstring& path) {
  Platform::WIN32_FILE_ATTRIBUTE_DATA data;
  EXPECT_TRUE(Platform::GetFileAttributesExW(path.c_str(), data)) << path.size();
  return {data.dwFileAttributes, UnixMsFromFileTime(data.ftCreationTime), UnixMsFromFileTime(data.ftLastWriteTime),
          SecurityBytes(path)};
}

class BackupRestoreTest : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    root_ = CreateFileSystemRoot();
    ASSERT_TRUE(root_);
    std::filesystem::create_directories(Host("src/sub"));
    std::filesystem::create_directories(Host("dst"));
    FilesTest::WriteHostFile(Host("src/a.txt"), "hello");
    FilesTest::WriteHostFile(Host("src/empty.txt"), "");
    std::string big;
    // The cast keeps the low eight bits. At 200000 bytes the file is longer than two 65536-byte
    // buffers, which the resume test needs to have a second data write to refuse.
    for (int i = 0; i < 200000; ++i) big += static_cast<char>(i * 13);
    FilesTest::WriteHostFile(Host("src/big.bin"), big);
    FilesTest::WriteHostFile(Host("src/sub/c.txt"), "in a folder");
    FilesTest::WriteHostFile(Host("src/ro.txt"), "read only");

    Platform::FileSecurityDescriptor descriptor;
    descriptor.owner = Platform::MakeSid(5, {21, 7, 8, 9, 1001});
    descriptor.group = Platform::CreateWellKnownSid(Platform::WellKnownSid::BuiltinUsers);
    // The single entry grants read access to the group, so the group has to be set first.
    descriptor.dacl = std::vector<Platform::Ace>{
        {Win32::ACCESS_ALLOWED_ACE_TYPE, 0, Win32::FILE_GENERIC_READ, *descriptor.group}};
    const auto bytes = Platform::MakeSelfRelativeSecurityDescriptor(descriptor);
    ASSERT_TRUE(Platform::SetFileSecurityW(Win("src/a.txt").c_str(), kAllParts, bytes.data(),
                                           static_cast<std::uint32_t>(bytes.size())));
    // Times are set only after every file is written, because writing a file, or adding an entry
    // to a folder, would move the last write again.
    for (const char* name : kNames) SetTimes(Win(std::string("src/") + name), 1500000000123, 1600000000456);
    ASSERT_TRUE(Platform::SetFileAttributesW(Win("src/sub").c_str(), Win32::FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(Platform::SetFileAttributesW(Win("src/ro.txt").c_str(), Win32::FILE_ATTRIBUTE_READONLY));
  }

  std::unique_ptr<i_dir> Dir(const std::string& name) { return std::unique_ptr<i_dir>(root_->OpenDir(Win(name).c_str())); }

  // Backs up one entry of the folder and returns the error left by the request. The request holds
  // plain pointers, so the identifier, sink and callback must outlive the IOCTL call. Chunks
  // gather in the caller's sink, and without a callback nobody is asked about failures.
  Common::Error Backup(const std::string& folder, const wchar_t* name, MemorySink& sink,
                       backup_callback* callback = nullptr, std::uint32_t flags = 0) {
    std::unique_ptr<i_dir> dir = Dir(folder);
    std::unique_ptr<the_identifier> identifier = the_identifier::Make(name);
    ioctl_backup request;
    request.sink = &sink;
    request.callback = callback;
    request.flags = flags;
    request.identifier = identifier.get();
    dir->IOCTL(request);
    return dir->TakeLastError();
  }

  // Restores the chunks under the given name, which need not exist yet and need not be the name
  // they were backed up from. Each call builds its own source over the chunks, so the same backup
  // can be restored repeatedly.
  Common::Error Restore(const std::string& folder, const wchar_t* name, const std::deque<BackupTest::Chunk>& chunks,
                        backup_callback* callback = nullptr, std::uint32_t flags = 0) {
    std::unique_ptr<i_dir> dir = Dir(folder);
    MemorySource source(chunks);
    ioctl_restore request;
    request.source = &source;
    request.callback = callback;
    request.flags = flags;
    request.name = name;
    dir->IOCTL(request);
    return dir->TakeLastError();
  }

  // The folder comes before the file inside it, so that dst/sub exists when sub\c.txt is restored.
  static constexpr const char* kNames[] = {"sub", "a.txt", "empty.txt", "big.bin", "sub\\c.txt", "ro.txt"};
  std::unique_ptr<i_dir> root_;
};

TEST_F(BackupRestoreTest, ATreeComesBackWithItsDataAttributesTimesAndSecurity) {
  std::deque<BackupTest::Chunk> folder;
  for (const char* narrow : kNames) {
    // Widens character by character, which is right only while the names are plain ASCII.
    const std::wstring name(narrow, narrow + std::strlen(narrow));
    MemorySink sink;
    ASSERT_FALSE(Backup("src", name.c_str(), sink).IsSet()) << narrow;
    // The folder, the empty file and the large file all give the same three chunks in the same
    // order.
    EXPECT_EQ(sink.Kinds(), "125") << narrow;
    ASSERT_FALSE(Restore("dst", name.c_str(), sink.chunks).IsSet()) << narrow;
    // Kept for the second restore of the folder, after the loop has put c.txt into it.
    if (name == L"sub") folder = sink.chunks;
  }
  // Filling a folder changes its last write: a walk sets folders' times
  // once their entries are in.
  ASSERT_FALSE(Restore("dst", L"sub", folder).IsSet());
  for (const char* narrow : kNames) {
    std::string relative(narrow);
    // The names use backslashes for the requests, while host paths need forward slashes.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    EXPECT_EQ(FactsOf(Win("dst/" + relative)), FactsOf(Win("src/" + relative))) << narrow;
    if (relative != "sub") {
      EXPECT_EQ(FilesTest::ReadHostFile(Host("dst/" + relative)), FilesTest::ReadHostFile(Host("src/" + relative)));
    }
  }
}

TEST_F(BackupRestoreTest, TheStreamChunkIsTheWindowsLayoutAndProgressCountsEveryByte) {
  MemorySink sink;
  ScriptedCallback callback;
  ASSERT_FALSE(Backup("src", L"a.txt", sink, &callback).IsSet());
  const std::vector<std::uint8_t> security = SecurityBytes(Win("src/a.txt"));
  // The security stream comes first, then the data stream, each behind its own 20-byte header.
  const std::string expected = BackupTest::StreamHeader(Win32::BACKUP_SECURITY_DATA, security.size()) +
                               std::string(security.begin(), security.end()) +
                               BackupTest::StreamHeader(Win32::BACKUP_DATA, 5) + "hello";
  std::string withSecurityFlag = expected;
  // Byte 4 is the lowest byte of the header's second 32-bit field, the stream attributes. Only the
  // security stream carries the flag; the data stream's attributes stay zero.
  withSecurityFlag[4] = static_cast<char>(Win32::STREAM_CONTAINS_SECURITY);
  EXPECT_EQ(sink.Find(Backup::kStreamChunk)->bytes, withSecurityFlag);
  // The explicit length keeps the three zero bytes, which a plain C string would lose.
  EXPECT_EQ(sink.Find(Backup::kAttributesChunk)->bytes, std::string("\x80\0\0\0", 4));
  // Attributes, security header and bytes, data header and bytes, then times: with 100 bytes of
  // security the last report would be 4 + 20 + 100 + 20 + 5 + 16 = 165.
  EXPECT_EQ(callback.progress.back(), 4 + 20 + security.size() + 20 + 5 + 16);

  MemorySink plain;
  ASSERT_FALSE(Backup("src", L"a.txt", plain, nullptr, Backup::kNoSecurity).IsSet());
  EXPECT_EQ(plain.Find(Backup::kStreamChunk)->bytes, BackupTest::StreamHeader(Win32::BACKUP_DATA, 5) + "hello");
}

TEST_F(BackupRestoreTest, RepeatedAttemptsResumeAtTheMark) {
  MemorySink whole;
  // The undisturbed backup is the measure for the resumed ones: a 20-byte header and 200000 bytes
  // of data, 200020 in all.
  ASSERT_FALSE(Backup("src", L"big.bin", whole, nullptr, Backup::kNoSecurity).IsSet());
  // Writes: 1 attributes, 2 the header, 3 the first data buffer, 4 the second.
  for (int failAt : {2, 3, 4}) {
    MemorySink sink;
    sink.failAt = failAt;
    ScriptedCallback callback;
    callback.answers = {Backup::kAnswerRetry};
    ASSERT_FALSE(Backup("src", L"big.bin", sink, &callback, Backup::kNoSecurity).IsSet()) << failAt;
    // One question means that the single retry was enough. A write refused by the sink is reported
    // under the read failure's code.
    EXPECT_EQ(callback.questions, std::vector<std::uint32_t>({FileError::kReadFailed})) << failAt;
    // The attributes chunk is not written a second time: the retry goes on inside the stream
    // chunk.
    EXPECT_EQ(sink.Kinds(), "125");
    // The buffer the sink refused was consumed from the stream: the chunk
    // holds the rest exactly once.
    const std::string& full = whole.Find(Backup::kStreamChunk)->bytes;
    const std::string& got = sink.Find(Backup::kStreamChunk)->bytes;
    // Refusing write 2 costs the 20-byte header, refusing write 3 or 4 one full buffer: 200020 -
    // 65536 leaves 134484 bytes.
    const std::size_t lost = failAt == 2 ? 20 : 65536;
    EXPECT_EQ(got.size() + lost, full.size()) << failAt;
  }
}

TEST_F(BackupRestoreTest, AChangedFileEndsTheRepetitionWithoutAnotherQuestion) {
  MemorySink sink;
  sink.failAt = 3;
  struct Changing : ScriptedCallback {
    std::wstring path;
    int Ask(const Common::Error& error, const wchar_t* where) override {
      // The last write moves while the question is still open, so the file has already changed
      // when the retry answer arrives.
      SetTimes(path, 1500000000123, 1700000000000);
      return ScriptedCallback::Ask(error, where);
    }
  } callback;
  callback.path = Win("src/big.bin");
  // Two retries are prepared but only one question may come: the second attempt must notice the
  // change and end with kFileChanged instead of asking again.
  callback.answers = {Backup::kAnswerRetry, Backup::kAnswerRetry};
  EXPECT_EQ(Backup("src", L"big.bin", sink, &callback).GetCode(), FileError::kFileChanged);
  EXPECT_EQ(callback.questions.size(), 1u);
}

TEST_F(BackupRestoreTest, AnswersToARepeatableFailure) {
  struct Case {
    int answer;
    std::uint32_t code;
  };
  // Skipping returns the failure itself, while cancelling returns kCanceled with the failure as
  // its cause.
  for (const Case c : {Case{Backup::kAnswerCancel, FileError::kCanceled}, Case{Backup::kAnswerSkip, FileError::kReadFailed}}) {
    MemorySink sink;
    sink.failAt = 3;
    ScriptedCallback callback;
    callback.answers = {c.answer};
    const Common::Error error = Backup("src", L"big.bin", sink, &callback);
    EXPECT_EQ(error.GetCode(), c.code);
    if (c.answer == Backup::kAnswerCancel) {
      EXPECT_EQ(error.GetCause().GetCode(), FileError::kReadFailed);
    }
  }
}

TEST_F(BackupRestoreTest, AFolderWithDataOnlyGivesNothing) {
  MemorySink sink;
  // Not an error, yet not one chunk is written, not even the attributes.
  EXPECT_FALSE(Backup("src", L"sub", sink, nullptr, Backup::kDataOnly).IsSet());
  EXPECT_EQ(sink.Kinds(), "");
}

TEST_F(BackupRestoreTest, AnEntryThatCannotBeWrittenIsComparedInstead) {
  MemorySink sink;
  ASSERT_FALSE(Backup("src", L"a.txt", sink).IsSet());
  ASSERT_FALSE(Restore("dst", L"a.txt", sink.chunks).IsSet());
  // Another reader keeps writers out.
  const Platform::HANDLE holder = Platform::CreateFileW(Win("dst/a.txt").c_str(), Win32::GENERIC_READ,
                                                        Win32::FILE_SHARE_READ, Win32::OPEN_EXISTING, 0);
  ASSERT_NE(holder, nullptr);
  // Writing is blocked by the holder, but the file already has the backed-up content, so the
  // restore counts as done.
  EXPECT_FALSE(Restore("dst", L"a.txt", sink.chunks).IsSet());
  Platform::CloseHandle(holder);

  // As long as "hello", so the size cannot give the difference away; the bytes have to be
  // compared.
  FilesTest::WriteHostFile(Host("dst/a.txt"), "jello");
  const Platform::HANDLE again = Platform::CreateFileW(Win("dst/a.txt").c_str(), Win32::GENERIC_READ,
                                                       Win32::FILE_SHARE_READ, Win32::OPEN_EXISTING, 0);
  const Common::Error error = Restore("dst", L"a.txt", sink.chunks);
  Platform::CloseHandle(again);
  // The content differs and cannot be replaced, so the restore fails and leaves the file as it
  // was.
  EXPECT_EQ(error.GetCode(), FileError::kRecoveryFailed);
  EXPECT_EQ(FilesTest::ReadHostFile(Host("dst/a.txt")), "jello");
}

TEST_F(BackupRestoreTest, RestoreNeverLeavesItsFolderNorWritesThroughALink) {
  MemorySink sink;
  ASSERT_FALSE(Backup("src", L"a.txt", sink).IsSet());
  std::filesystem::create_directories(Host("outside"));
  // Has the same name as the backed-up file, so a restore that followed the link or the dots would
  // overwrite "keep".
  FilesTest::WriteHostFile(Host("outside/a.txt"), "keep");
  std::filesystem::create_directory_symlink(Host("outside"), Host("dst/link"));
  std::filesystem::create_symlink(Host("outside/a.txt"), Host("dst/file-link.txt"));
  // A link on the way and a climb through dots are both refused, but under different codes.
  EXPECT_EQ(Restore("dst", L"link\\a.txt", sink.chunks).GetCode(), FileError::kAccessDenied);
  EXPECT_EQ(Restore("dst", L"..\\outside\\a.txt", sink.chunks).GetCode(), FileError::kCreateFailed);
  EXPECT_TRUE(Restore("dst", L"file-link.txt", sink.chunks).IsSet());
  EXPECT_EQ(FilesTest::ReadHostFile(Host("outside/a.txt")), "keep");
  // The link must also survive as a link: replacing it with a regular file would leave the target
  // intact and still be wrong.
  EXPECT_TRUE(std::filesystem::is_symlink(Host("dst/file-link.txt")));
}

TEST_F(BackupRestoreTest, RestoreEdgeCases) {
  // A source without an attributes chunk changes nothing but a read-only bit.
  FilesTest::WriteHostFile(Host("dst/ro.txt"), "old");
  ASSERT_TRUE(Platform::SetFileAttributesW(Win("dst/ro.txt").c_str(), Win32::FILE_ATTRIBUTE_READONLY));
  // Never handed to a backup, so it holds no chunks at all.
  MemorySink empty;
  EXPECT_FALSE(Restore("dst", L"ro.txt", empty.chunks).IsSet());
  EXPECT_EQ(Platform::GetFileAttributesW(Win("dst/ro.txt").c_str()) & Win32::FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(FilesTest::ReadHostFile(Host("dst/ro.txt")), "old");

  // Over a read-only file: written, then read-only again.
  MemorySink sink;
  ASSERT_FALSE(Backup("src", L"ro.txt", sink).IsSet());
  // Set again because the restore above cleared it.
  ASSERT_TRUE(Platform::SetFileAttributesW(Win("dst/ro.txt").c_str(), Win32::FILE_ATTRIBUTE_READONLY));
  ASSERT_FALSE(Restore("dst", L"ro.txt", sink.chunks).IsSet());
  EXPECT_EQ(FilesTest::ReadHostFile(Host("dst/ro.txt")), "read only");
  EXPECT_NE(Platform::GetFileAttributesW(Win("dst/ro.txt").c_str()) & Win32::FILE_ATTRIBUTE_READONLY, 0u);

  // Progress: 4 for the attributes, every stream byte, 16 for the times.
  MemorySink plain;
  ASSERT_FALSE(Backup("src", L"a.txt", plain, nullptr, Backup::kNoSecurity).IsSet());
  ScriptedCallback callback;
  // The chunks came from a.txt; the name in the request alone decides where they go.
  ASSERT_FALSE(Restore("dst", L"b.txt", plain.chunks, &callback, Backup::kRestoreNoSecurity).IsSet());
  // The stream is a 20-byte header and the 5 bytes of "hello", which makes 45 in all.
  EXPECT_EQ(callback.progress.back(), 4u + 25u + 16u);
}

}  // namespace
