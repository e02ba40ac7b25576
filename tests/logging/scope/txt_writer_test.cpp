#include "logging/scope/txt_writer.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <zlib.h>

#include "logging/backends/compression_queue.h"
#include "logging/scope/fake_writer_host.h"
#include "support/clock_test_support.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

// Counts the system writes and can cut each one short.
class CountingTxtWriter : public Logging::TxtWriter {
 public:
  using TxtWriter::TxtWriter;
  std::vector<std::uint32_t> writes;
  std::uint32_t cap = UINT32_MAX;

 protected:
  std::int64_t WriteOnce(const char* data, std::uint32_t length) override {
    writes.push_back(length);
    return TxtWriter::WriteOnce(data, std::min(length, cap));
  }
};

class TxtWriterTest : public ::testing::Test {
 protected:
  std::string Name(int index) { return dir.Path("trace." + std::to_string(index) + ".log"); }

  TempFolder dir;
  FakeWriterHost host;
  Logging::TxtWriter writer{dir.Path() + "/", host};
};

TEST_F(TxtWriterTest, RecordThatPassesTheLimitEndsTheFile) {
  host.config.maxSize = 1000;
  WriteFile(Name(0), std::string(990, '.'));
  ASSERT_EQ(writer.Open(), 0u);
  Batch({"aaaaa\n", "bbbbb\n", "ccccc\n"}).WriteTo(writer);
  EXPECT_EQ(ReadFile(Name(1)), std::string(990, '.') + "aaaaa\nbbbbb\n");
  EXPECT_EQ(ReadFile(Name(0)), "ccccc\n");
  EXPECT_EQ(host.rotations, 1);
}

TEST_F(TxtWriterTest, OversizedRecordIsWrittenWholeThenRotated) {
  host.config.maxSize = 100;
  ASSERT_EQ(writer.Open(), 0u);
  const std::string big(250, 'x');
  Batch({big}).WriteTo(writer);
  EXPECT_EQ(ReadFile(Name(1)), big);
  EXPECT_EQ(ReadFile(Name(0)), "");
}

TEST_F(TxtWriterTest, BatchBelowTheLimitIsAppended) {
  WriteFile(Name(0), "old\n");
  ASSERT_EQ(writer.Open(), 0u);
  Batch({"one\n", "two\n"}).WriteTo(writer);
  Batch({"three\n"}).WriteTo(writer);
  EXPECT_EQ(ReadFile(Name(0)), "old\none\ntwo\nthree\n");
  EXPECT_FALSE(PathExists(Name(1)));
  std::string tail;
  // The file layer's tail holds one line more than asked.
  EXPECT_EQ(writer.ReadLog(1, tail, 0), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(tail, "two\nthree\n");
}

TEST_F(TxtWriterTest, ManyRotationsKeepMaxFiles) {
  host.config.maxSize = 10;
  host.config.maxFiles = 3;
  ASSERT_EQ(writer.Open(), 0u);
  for (int i = 0; i < 6; ++i) Batch({"record " + std::to_string(i) + "\n"}).WriteTo(writer);
  // Nine bytes stay below the limit; the second record of each file passes it.
  EXPECT_EQ(ReadFile(Name(0)), "");
  EXPECT_EQ(ReadFile(Name(1)), "record 4\nrecord 5\n");
  EXPECT_EQ(ReadFile(Name(2)), "record 2\nrecord 3\n");
  EXPECT_FALSE(PathExists(Name(3)));
}

TEST_F(TxtWriterTest, FirstBatchOfANewDayRotatesFirst) {
  ClockTest::TimeZoneScope zone("UTC0");
  ClockTest::FakeClock clock;
  const std::int64_t noon = 1709812800;  // 2024-03-07 12:00 UTC
  clock.systemTimeNs = noon * 1000000000;
  host.config.oneday = true;
  WriteFile(Name(0), "yesterday\n");
  const struct timeval times[2] = {{noon - 86400, 0}, {noon - 86400, 0}};
  ::utimes(Name(0).c_str(), times);
  ASSERT_EQ(writer.Open(), 0u);
  Batch({"today\n"}).WriteTo(writer);
  Batch({"later today\n"}).WriteTo(writer);
  EXPECT_EQ(ReadFile(Name(1)), "yesterday\n");
  EXPECT_EQ(ReadFile(Name(0)), "today\nlater today\n");
}

TEST_F(TxtWriterTest, CompressionModeOldCompressesRotatedFiles) {
  host.config.maxSize = 10;
  host.config.compress = 2;
  ASSERT_EQ(writer.Open(), 0u);
  Batch({"rotated record\n"}).WriteTo(writer);
  Batch({"current\n"}).WriteTo(writer);
  Logging::WaitForCompressionQueue();
  EXPECT_EQ(ReadFile(Name(0)), "current\n");
  EXPECT_FALSE(PathExists(Name(1)));
  gzFile rotated = gzopen(dir.Path("trace.1.log.gz").c_str(), "rb");
  ASSERT_NE(rotated, nullptr);
  char text[64] = {};
  const int length = gzread(rotated, text, sizeof(text) - 1);
  gzclose(rotated);
  EXPECT_EQ(std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0), "rotated record\n");
}

TEST_F(TxtWriterTest, UnopenableFileDropsTheBatch) {
  Logging::TxtWriter lost(dir.Path("missing/"), host);
  lost.Open();
  std::vector<std::uint64_t> sizes{4};
  lost.Write(std::vector<char>{'l', 'o', 's', 't'}, sizes);
  EXPECT_FALSE(PathExists(dir.Path("missing/trace.0.log")));
}

}  // namespace

namespace {

TEST(TxtWriterWritesTest, ABatchGoesOutInOneWriteAndShortWritesAreRepeated) {
  TempFolder dir;
  FakeWriterHost host;
  CountingTxtWriter writer{dir.Path() + "/", host};
  ASSERT_EQ(writer.Open(), 0u);
  Batch({"one\n", "two\n", "three\n"}).WriteTo(writer);
  EXPECT_EQ(writer.writes, std::vector<std::uint32_t>({14}));

  // A system write that takes fewer bytes is continued with the rest.
  writer.writes.clear();
  writer.cap = 5;
  Batch({"four\n", "five\n"}).WriteTo(writer);
  EXPECT_EQ(writer.writes, std::vector<std::uint32_t>({10, 5}));
  EXPECT_EQ(ReadFile(dir.Path("trace.0.log")), "one\ntwo\nthree\nfour\nfive\n");
}

TEST(TxtWriterWritesTest, ABatchThatPassesTheLimitIsOneWritePerFile) {
  TempFolder dir;
  FakeWriterHost host;
  host.config.maxSize = 10;
  CountingTxtWriter writer{dir.Path() + "/", host};
  ASSERT_EQ(writer.Open(), 0u);
  Batch({"aaaa\n", "bbbb\n", "cc\n"}).WriteTo(writer);
  // The two records that fill the file go in one write, the rest in another.
  EXPECT_EQ(writer.writes, std::vector<std::uint32_t>({10, 3}));
}

}  // namespace
