#include "installer/domain/web/download_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/fileobj/file_object_errors.h"
#include "core/fileobj/memory_file.h"
#include "installer/domain/web/refusing_target.h"
#include "installer/domain/web/whole_md5.h"
#include "support/thread_state.h"

namespace {

using EnterpriseInstaller::DownloadSink;
constexpr std::size_t kPiece = DownloadSink::kPieceSize;

std::string SinkNoise(std::size_t size, unsigned seed) {
  std::string text(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& c : text) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return text;
}

std::string FinishedDigest(Common::Md5& digest) {
  std::uint8_t bytes[Common::Md5::kDigestSize];
  digest.Final(bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string TargetBytes(Common::MemoryFile& file) {
  return file.Size() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(file.GetData()), file.Size());
}

void AppendInSlices(DownloadSink& sink, const std::string& bytes, std::size_t slice) {
  for (std::size_t at = 0; at < bytes.size(); at += slice) {
    ASSERT_TRUE(sink.Append(bytes.data() + at, std::min(slice, bytes.size() - at)));
  }
}

// The target and the digest hold every byte, in order, whether the file ends
// inside a piece, on its edge, or after more pieces than may be in flight,
// and whatever sizes the transfer hands over.
TEST(DownloadSink, TargetAndDigestHoldEveryByteAcrossPieceEdges) {
  const std::size_t sizes[] = {0, 1, kPiece - 1, kPiece, kPiece + 1,
                               DownloadSink::kPiecesInFlight * kPiece, 9 * kPiece + 7};
  const std::size_t slices[] = {7, 16384, kPiece + 3, 3 * kPiece};
  for (const std::size_t size : sizes) {
    const std::string content = SinkNoise(size, static_cast<unsigned>(size));
    for (const std::size_t slice : slices) {
      auto target = Common::MemoryFile::Create();
      Common::Md5 digest;
      DownloadSink sink(*target, &digest);
      sink.Restart();
      AppendInSlices(sink, content, slice);
      ASSERT_TRUE(sink.Finish());
      EXPECT_TRUE(TargetBytes(*target) == content) << size << " bytes in slices of " << slice;
      EXPECT_EQ(FinishedDigest(digest), WebTest::WholeMd5(content)) << size << " bytes in slices of " << slice;
    }
  }
}

TEST(DownloadSink, WithoutADigestOnlyWritesAndStartsNoThread) {
  const std::string content = SinkNoise(3 * kPiece + 5, 3);
  const std::size_t before = TestSupport::ThreadsOfThisProcess();
  auto target = Common::MemoryFile::Create();
  DownloadSink sink(*target, nullptr);
  EXPECT_EQ(TestSupport::ThreadsOfThisProcess(), before);
  AppendInSlices(sink, content, 16384);
  ASSERT_TRUE(sink.Finish());
  EXPECT_TRUE(TargetBytes(*target) == content);
}

// An attempt cut off after several pieces went to the digest: the next one
// starts the file and the digest afresh, with nothing of the first left.
TEST(DownloadSink, RestartForgetsTheLostAttempt) {
  const std::string lost = SinkNoise(5 * kPiece + 100, 1);
  const std::string content = SinkNoise(2 * kPiece + 9, 2);
  auto target = Common::MemoryFile::Create();
  Common::Md5 digest;
  DownloadSink sink(*target, &digest);
  sink.Restart();
  AppendInSlices(sink, lost, 16384);
  sink.Restart();
  AppendInSlices(sink, content, 16384);
  ASSERT_TRUE(sink.Finish());
  EXPECT_TRUE(TargetBytes(*target) == content);
  EXPECT_EQ(FinishedDigest(digest), WebTest::WholeMd5(content));
}

// A refused write fails the attempt, whether it happens while bytes arrive or
// when the last gathered ones are written, and nothing more is taken.
TEST(DownloadSink, ARefusedWriteFailsTheAttempt) {
  struct Case {
    const char* what;
    std::size_t size;
    std::uint64_t room;
    bool failsWhileArriving;
  };
  const Case cases[] = {
      {"full piece", 3 * kPiece, kPiece + 10, true},
      {"last piece", kPiece / 2, 100, false},
  };
  for (const Case& c : cases) {
    const std::string content = SinkNoise(c.size, 4);
    WebTest::RefusingTarget target(c.room);
    Common::Md5 digest;
    DownloadSink sink(target, &digest);
    sink.Restart();
    bool accepted = true;
    for (std::size_t at = 0; at < content.size() && accepted; at += 16384) {
      accepted = sink.Append(content.data() + at, std::min<std::size_t>(16384, content.size() - at));
    }
    EXPECT_EQ(accepted, !c.failsWhileArriving) << c.what;
    EXPECT_FALSE(sink.Finish()) << c.what;
    EXPECT_FALSE(sink.Append("x", 1)) << c.what << ": taken after the failure";
    EXPECT_LE(target.Written(), c.room) << c.what;
  }
}

}  // namespace
