/*
 * Feeds generated backup streams through ChunkNTBackupStream and checks what arrives, in which
 * buffer sizes, and what was read or skipped on the way. A FakeBackupStream supplies headers and
 * patterned data, a Receiver records the writes, and Progress records the reports and can cancel.
 * Resume marks count bytes from the start of the whole backup, headers and names included, so the
 * expected values below are sums of those parts.
 */
#include "files/backup/stream_chunker.h"

#include "core/error/assertion_config.h"
#include "files/backup/fake_backup_streams.h"
#include "platform/files/backup_stream.h"
#include "support/fake_backup_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

namespace Win32 = Platform::Win32;
using BackupTest::StreamHeader;
using Testing::FakeBackupStream;

class Progress : public ChunkNTBackupStreamCallback {
 public:
  bool ReportProgress(std::uint64_t bytes) override {
    reports.push_back(bytes);
    // Cancels when the countdown reaches 0. From 2, the first report returns true and the second
    // false; from the default -1 the count only moves away from 0, so short tests are never
    // canceled.
    return --cancelAfter != 0;
  }
  std::vector<std::uint64_t> reports;
  int cancelAfter = -1;
};

struct Receiver {
  BackupTest::Chunk chunk;
  // The stream holds this by reference and looks at it on each Write, so a test may set it after
  // the Receiver is built.
  int failAt = 0;
  BackupTest::RecordingStream stream{chunk, failAt};
};

std::string DataBytes(std::uint64_t from, std::uint64_t count, std::uint8_t seed = 0) {
  std::string bytes;
  // Asks for the byte at from + i, so the tail beyond a mark can be built without the part before
  // it.
  for (std::uint64_t i = 0; i < count; ++i) bytes += static_cast<char>(FakeBackupStream::DataByte(from + i, seed));
  return bytes;
}

// The codes of an error chain, outermost first.
std::vector<std::uint32_t> Chain(Common::Error error) {
  std::vector<std::uint32_t> codes;
  // Stops at the first unset error, so a success gives an empty list.
  for (; error.IsSet(); error = error.GetCause()) codes.push_back(error.GetCode());
  return codes;
}

TEST(StreamChunkerTest, ResumeMarksDeliverOnlyWhatLiesBeyondThem) {
  struct Case {
    std::uint64_t mark;
    std::vector<std::uint64_t> writes;
    std::vector<std::uint64_t> progress;
    std::uint64_t skipped;
  };
  // The backup is a 20-byte header and 100000 data bytes. Mark 0 delivers all of it, the data as
  // 65536 + 34464. Mark 40020 lies 40000 bytes into the data, so 60000 remain and fit one buffer.
  // Mark 20 drops just the header, and 100020 is the very end, where nothing is delivered or
  // reported.
  const Case cases[] = {
      {0, {20, 65536, 34464}, {20, 65536, 34464}, 0},
      {40020, {60000}, {60000}, 40000},
      {20, {65536, 34464}, {65536, 34464}, 0},
      {100020, {}, {}, 100000},
  };
  for (const Case& c : cases) {
    FakeBackupStream stream;
    stream.Bytes(StreamHeader(Win32::BACKUP_DATA, 100000)).Data(100000);
    Receiver receiver;
    Progress progress;
    EXPECT_FALSE(ChunkNTBackupStream(&receiver.stream, &stream, 0, &progress, c.mark).IsSet()) << c.mark;
    EXPECT_EQ(receiver.chunk.writes, c.writes) << c.mark;
    EXPECT_EQ(progress.reports, c.progress) << c.mark;
    EXPECT_EQ(stream.bytesSkipped, c.skipped) << c.mark;
    const std::uint64_t dataFrom = c.mark > 20 ? c.mark - 20 : 0;
    const std::string header = c.mark == 0 ? StreamHeader(Win32::BACKUP_DATA, 100000) : "";
    EXPECT_EQ(receiver.chunk.bytes, header + DataBytes(dataFrom, 100000 - dataFrom)) << c.mark;
  }
}

TEST(StreamChunkerTest, AMarkAtTheEndOfTheSecondStreamDeliversTheThirdWhole) {
  // The length is given because the name contains zero bytes, at which a plain literal would be
  // cut.
  const std::string name = std::string("n\0a\0", 4);
  FakeBackupStream stream;
  stream.Bytes(StreamHeader(Win32::BACKUP_SECURITY_DATA, 30)).Data(30, 1);
  stream.Bytes(StreamHeader(Win32::BACKUP_ALTERNATE_DATA, 50, 4)).Bytes(name).Data(50, 2);
  stream.Bytes(StreamHeader(Win32::BACKUP_DATA, 10)).Data(10, 3);
  Receiver receiver;
  Progress progress;
  // Comes to 124, the first byte of the third header. The reports start there too: 20 for that
  // header and 10 for its data, with nothing for the part below the mark.
  const std::uint64_t mark = 20 + 30 + 20 + 4 + 50;
  EXPECT_FALSE(ChunkNTBackupStream(&receiver.stream, &stream, 0, &progress, mark).IsSet());
  EXPECT_EQ(receiver.chunk.bytes, StreamHeader(Win32::BACKUP_DATA, 10) + DataBytes(0, 10, 3));
  EXPECT_EQ(progress.reports, std::vector<std::uint64_t>({20, 10}));
  // Each data part below the mark is one skip; the name is read, not skipped.
  EXPECT_EQ(stream.seeks, 2);
  EXPECT_EQ(stream.bytesSkipped, 80u);
}

TEST(StreamChunkerTest, StreamsWithoutAReceiverAreConsumedUndelivered) {
  const std::string offset = std::string("\x10\0\0\0\0\0\0\0", 8);
  struct Case {
    std::uint32_t flags;
    std::string delivered;
  };
  const std::string data = StreamHeader(Win32::BACKUP_DATA, 5) + DataBytes(0, 5, 9);
  const std::string security = StreamHeader(Win32::BACKUP_SECURITY_DATA, 6) + DataBytes(0, 6, 4);
  // Each flag withholds one group. kDataOnly drops the security stream, kSkipDataStreams drops the
  // sparse block as well as the data, and both together leave nothing to deliver.
  const Case cases[] = {
      {Backup::kDataOnly, data},
      {Backup::kSkipDataStreams, security},
      {Backup::kDataOnly | Backup::kSkipDataStreams, ""},
  };
  for (const Case& c : cases) {
    FakeBackupStream stream;
    stream.Bytes(StreamHeader(Win32::BACKUP_SECURITY_DATA, 6)).Data(6, 4);
    // A sparse block's offset goes with its name; the skip covers the rest.
    stream.Bytes(StreamHeader(Win32::BACKUP_SPARSE_BLOCK, 8 + 3)).Bytes(offset).Data(3, 7);
    stream.Bytes(StreamHeader(Win32::BACKUP_DATA, 5)).Data(5, 9);
    Receiver receiver;
    Progress progress;
    EXPECT_FALSE(ChunkNTBackupStream(&receiver.stream, &stream, c.flags, &progress, 0).IsSet()) << c.flags;
    if (c.flags & Backup::kSkipDataStreams) {
      EXPECT_EQ(receiver.chunk.bytes, c.delivered);
    } else {
      EXPECT_EQ(receiver.chunk.bytes, StreamHeader(Win32::BACKUP_SPARSE_BLOCK, 11) + offset + DataBytes(0, 3, 7) +
                                          c.delivered);
    }
  }
}

TEST(StreamChunkerTest, FailuresAreReadErrorsWithTheReasonBehind) {
  using FileError::kCorrupted, FileError::kReadFailed, FileError::kWriteFailed, FileError::kSeekFailed,
      FileError::kCanceled, FileError::kEndOfFile, FileError::kDiskFull;
  struct Case {
    const char* what;
    std::function<void(FakeBackupStream&, Receiver&, Progress&)> arrange;
    std::vector<std::uint32_t> chain;
    std::uint64_t mark = 0;
  };
  // In each row the outermost code is kReadFailed, even for a refused write or a cancel; the
  // actual reason sits further down the chain.
  const Case cases[] = {
      {"a header cut short",
       [](FakeBackupStream& s, Receiver&, Progress&) { s.Bytes(StreamHeader(Win32::BACKUP_DATA, 0).substr(0, 12)); },
       {kReadFailed, kCorrupted}},
      {"data cut short",
       [](FakeBackupStream& s, Receiver&, Progress&) { s.Bytes(StreamHeader(Win32::BACKUP_DATA, 100)).Data(40); },
       {kReadFailed, kReadFailed, kEndOfFile}},
      {"a failed read",
       [](FakeBackupStream& s, Receiver&, Progress&) {
         s.Bytes(StreamHeader(Win32::BACKUP_DATA, 100)).Data(100);
         s.FailReadAt(30);
       },
       {kReadFailed, kReadFailed, kReadFailed}},
      {"the second write refused",
       [](FakeBackupStream& s, Receiver& r, Progress&) {
         s.Bytes(StreamHeader(Win32::BACKUP_DATA, 100)).Data(100);
         // The header is the first write and passes, so the data is what gets refused.
         // RecordingStream sets kDiskFull, which ends the chain.
         r.failAt = 2;
       },
       {kReadFailed, kWriteFailed, kDiskFull}},
      {"a failed skip",
       [](FakeBackupStream& s, Receiver&, Progress&) {
         s.Bytes(StreamHeader(Win32::BACKUP_DATA, 100)).Data(100);
         // The mark of 50 falls 30 bytes into the data, which forces a skip; with mark 0 no seek
         // would be needed to fail.
         s.failSeeks = true;
       },
       {kReadFailed, kSeekFailed, kSeekFailed},
       50},
      {"canceled",
       [](FakeBackupStream& s, Receiver&, Progress& p) {
         s.Bytes(StreamHeader(Win32::BACKUP_DATA, 100)).Data(100);
         // The report for the header passes and the one for the data cancels.
         p.cancelAfter = 2;
       },
       {kReadFailed, kCanceled}},
  };
  for (const Case& c : cases) {
    FakeBackupStream stream;
    Receiver receiver;
    Progress progress;
    c.arrange(stream, receiver, progress);
    EXPECT_EQ(Chain(ChunkNTBackupStream(&receiver.stream, &stream, 0, &progress, c.mark)), c.chain) << c.what;
  }
}

TEST(StreamChunkerTest, AWriteRefusedKeepsWhatWentBefore) {
  FakeBackupStream stream;
  stream.Bytes(StreamHeader(Win32::BACKUP_DATA, 100)).Data(100);
  Receiver receiver;
  receiver.failAt = 2;
  EXPECT_TRUE(ChunkNTBackupStream(&receiver.stream, &stream, 0, nullptr, 0).IsSet());
  EXPECT_EQ(receiver.chunk.bytes, StreamHeader(Win32::BACKUP_DATA, 100));
}

TEST(StreamChunkerTest, AnUnknownIdIsReportedAndGoesToTheOtherReceiver) {
  // Failed assertions are logged into a file of the test's own.
  const Common::SafeAssertConfig saved = Common::ReadSafeAssertConfig();
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_LOG, log});
  FakeBackupStream stream;
  // Id 10 lies outside the known range. It still arrives although kSkipDataStreams is set, so an
  // unknown id is treated like the security stream and not like data.
  stream.Bytes(StreamHeader(10, 3)).Data(3);
  Receiver receiver;
  EXPECT_FALSE(ChunkNTBackupStream(&receiver.stream, &stream, Backup::kSkipDataStreams, nullptr, 0).IsSet());
  EXPECT_EQ(receiver.chunk.bytes, StreamHeader(10, 3) + DataBytes(0, 3));
  // Put back before the log is closed, so that no later assertion writes to a closed file.
  Common::SetSafeAssertConfigForTesting(saved);
  // C requires a reposition or flush between writing a stream and reading it; this also returns to
  // the start of the log.
  std::rewind(log);
  std::string logged(4096, '\0');
  logged.resize(std::fread(logged.data(), 1, logged.size(), log));
  std::fclose(log);
  // Matches the source text of the asserted condition, so rewording that condition in the chunker
  // breaks this test.
  EXPECT_NE(logged.find("header.StreamId >= BACKUP_DATA && header.StreamId <= BACKUP_SPARSE_BLOCK"), std::string::npos)
      << logged;
}

TEST(StreamChunkerTest, AGibibyteStreamResumedNearItsEndReadsOnlyTheRest) {
  constexpr std::uint64_t kSize = std::uint64_t{1} << 30;
  FakeBackupStream stream;
  stream.Bytes(StreamHeader(Win32::BACKUP_DATA, kSize)).Data(kSize, 5);
  Receiver receiver;
  // Leaves the last 70000 bytes, which arrive as 65536 + 4464. The header lies below the mark and
  // is not delivered, but it still has to be read for the stream's size, hence the extra 20 in
  // bytesRead.
  const std::uint64_t mark = 20 + kSize - 70000;
  EXPECT_FALSE(ChunkNTBackupStream(&receiver.stream, &stream, 0, nullptr, mark).IsSet());
  EXPECT_EQ(stream.bytesRead, 20u + 70000u);
  EXPECT_EQ(stream.bytesSkipped, kSize - 70000);
  EXPECT_EQ(receiver.chunk.writes, std::vector<std::uint64_t>({65536, 4464}));
  EXPECT_EQ(receiver.chunk.bytes, DataBytes(kSize - 70000, 70000, 5));
}

}  // namespace
