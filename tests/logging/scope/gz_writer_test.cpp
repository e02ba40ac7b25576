#include "logging/scope/gz_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>

#include "logging/scope/fake_writer_host.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

std::string Run(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, count);
  status = ::pclose(pipe);
  return output;
}

bool PassesGzipTest(const std::string& path) {
  int status = 0;
  Run("gzip -t '" + path + "' 2>&1", status);
  return status == 0;
}

std::string Zcat(const std::string& path) {
  int status = 0;
  return Run("zcat '" + path + "'", status);
}

// gzip's own decompression: the text, and whether every member checked out
// (what gzip -t tests).
std::string GzipDecompress(const std::string& path, bool& passed) {
  int status = 0;
  std::string text = Run("gzip -dc '" + path + "' 2>/dev/null", status);
  passed = status == 0;
  return text;
}

struct Member {
  std::size_t offset;
  std::size_t end;
  std::string text;
};

// The members of a gzip file, read one after the other.
std::vector<Member> Members(const std::string& data) {
  std::vector<Member> members;
  std::size_t at = 0;
  while (at < data.size()) {
    z_stream stream{};
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
    stream.avail_in = static_cast<uInt>(data.size() - at);
    std::string text(1 << 20, '\0');
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = static_cast<uInt>(text.size());
    const int code = inflate(&stream, Z_FINISH);
    text.resize(stream.total_out);
    const std::size_t used = stream.total_in;
    inflateEnd(&stream);
    if (code != Z_STREAM_END) break;
    members.push_back({at, at + used, text});
    at += used;
  }
  return members;
}

std::vector<std::string> Records(int count, int width, int first = 0) {
  std::vector<std::string> records;
  for (int i = first; i < first + count; ++i) {
    std::string record = std::to_string(i);
    record.insert(0, static_cast<std::size_t>(width - 1) - record.size(), '0');
    records.push_back(record + "\n");
  }
  return records;
}

// Records that compress poorly, so that a log reaches the size of the tail.
std::vector<std::string> NoisyRecords(int count, int first) {
  std::vector<std::string> records;
  std::uint32_t state = static_cast<std::uint32_t>(first) * 2654435761u + 1;
  for (int i = first; i < first + count; ++i) {
    std::string record = std::to_string(i) + " ";
    for (int k = 0; k < 24; ++k) {
      state = state * 1103515245u + 12345u;
      record += "0123456789abcdef"[(state >> 16) & 15];
    }
    records.push_back(record + "\n");
  }
  return records;
}

std::string Join(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& record : records) text += record;
  return text;
}

class GzWriterTest : public ::testing::Test {
 protected:
  std::string Path() { return dir.Path("trace.0.log.gz"); }
  std::unique_ptr<Logging::GzWriter> OpenWriter() {
    auto writer = std::make_unique<Logging::GzWriter>(dir.Path() + "/", host);
    EXPECT_EQ(writer->Open(), 0u);
    return writer;
  }
  // What the verification queued, written as the back end would.
  void WriteQueued(Logging::GzWriter& writer) {
    Batch(host.queued).WriteTo(writer);
    host.queued.clear();
  }

  TempFolder dir;
  FakeWriterHost host;
};

TEST_F(GzWriterTest, MembersCloseAtChunkSize) {
  auto writer = OpenWriter();
  const std::vector<std::string> records = Records(7000, 10);
  Batch(records).WriteTo(*writer);
  const std::vector<Member> members = Members(ReadFile(Path()));
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].offset, 0u);
  EXPECT_EQ(members[0].text.size(), 65540u);
  writer.reset();
  EXPECT_TRUE(PassesGzipTest(Path()));
  EXPECT_EQ(Zcat(Path()), Join(records));
  const std::vector<Member> closed = Members(ReadFile(Path()));
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[1].text.size(), 4460u);
}

TEST_F(GzWriterTest, FlushClosesTheMemberAndReopenKeepsEverything) {
  auto writer = OpenWriter();
  Batch(Records(3, 6)).WriteTo(*writer);
  writer->Flush();
  EXPECT_EQ(Zcat(Path()), Join(Records(3, 6)));
  writer.reset();
  writer = OpenWriter();
  EXPECT_TRUE(host.queued.empty());
  Batch(Records(2, 6, 3)).WriteTo(*writer);
  writer.reset();
  EXPECT_TRUE(PassesGzipTest(Path()));
  EXPECT_EQ(Zcat(Path()), Join(Records(5, 6)));
}

TEST_F(GzWriterTest, RotatesBySizeAtFlush) {
  host.config.maxSize = 100;
  host.config.maxFiles = 3;
  auto writer = OpenWriter();
  Batch(Records(50, 8)).WriteTo(*writer);
  writer->Flush();
  Batch(Records(1, 8, 50)).WriteTo(*writer);
  writer.reset();
  EXPECT_EQ(Zcat(dir.Path("trace.1.log.gz")), Join(Records(50, 8)));
  EXPECT_EQ(Zcat(Path()), Join(Records(1, 8, 50)));
}

TEST_F(GzWriterTest, ReadLogGivesTheLastLines) {
  auto writer = OpenWriter();
  Batch({"one\n", "two\n", "three\n"}).WriteTo(*writer);
  writer->Flush();
  std::string text;
  EXPECT_EQ(writer->ReadLog(2, text, 0), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(text, "two\nthree\n");
  EXPECT_EQ(writer->ReadLog(0, text, 0), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(text, "one\ntwo\nthree\n");
  EXPECT_EQ(writer->ReadLog(1, text, 5), Logging::LOGGING_RC_NO_ACCESS);
}

TEST_F(GzWriterTest, CutLastMemberIsRestoredBetweenMarkers) {
  auto writer = OpenWriter();
  Batch({"kept\n"}).WriteTo(*writer);
  writer->Flush();
  Batch(Records(200, 8)).WriteTo(*writer);
  writer.reset();
  std::string data = ReadFile(Path());
  const std::vector<Member> members = Members(data);
  ASSERT_GE(members.size(), 2u);
  WriteFile(Path(), data.substr(0, members[1].end - 30));
  writer = OpenWriter();
  ASSERT_EQ(host.queued.size(), 3u);
  EXPECT_EQ(host.queued[0], "\n------ begin of restored log ------\n");
  EXPECT_FALSE(host.queued[1].empty());
  EXPECT_EQ(Join(Records(200, 8)).substr(0, host.queued[1].size()), host.queued[1]);
  EXPECT_EQ(host.queued[2], "\n------ end of restored log ------\n");
  WriteQueued(*writer);
  writer.reset();
  EXPECT_TRUE(PassesGzipTest(Path()));
  const std::string text = Zcat(Path());
  EXPECT_EQ(text.rfind("kept\n\n------ begin of restored log ------\n", 0), 0u) << text.substr(0, 80);
}

TEST_F(GzWriterTest, CrcMismatchDropsTheMemberAndRestoresItsText) {
  auto writer = OpenWriter();
  Batch({"first\n"}).WriteTo(*writer);
  writer->Flush();
  Batch({"second\n"}).WriteTo(*writer);
  writer->Flush();
  writer.reset();
  std::string data = ReadFile(Path());
  const std::vector<Member> members = Members(data);
  ASSERT_EQ(members.size(), 3u);  // the last is the empty member of the close
  data[members[1].end - 8] ^= 0x55;  // the CRC-32 of "second\n"
  data.resize(members[1].end);
  WriteFile(Path(), data);
  writer = OpenWriter();
  ASSERT_EQ(host.queued.size(), 3u);
  EXPECT_EQ(host.queued[1], "second\n");
  EXPECT_EQ(ReadFile(Path()).size(), members[1].offset);
}

// A member with no text, as a gzip stream closed without data leaves it.
std::string EmptyMember() {
  z_stream stream{};
  deflateInit2(&stream, 5, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(64, '\0');
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST_F(GzWriterTest, EmptyMemberAtTheEndIsNoDamage) {
  auto writer = OpenWriter();
  Batch({"line\n"}).WriteTo(*writer);
  writer.reset();
  WriteFile(Path(), ReadFile(Path()) + EmptyMember());
  const std::vector<Member> before = Members(ReadFile(Path()));
  ASSERT_EQ(before.size(), 2u);
  ASSERT_TRUE(before[1].text.empty());
  writer = OpenWriter();
  EXPECT_TRUE(host.queued.empty());
  Batch({"next\n"}).WriteTo(*writer);
  writer.reset();
  const std::vector<Member> after = Members(ReadFile(Path()));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].offset, before[1].offset);
  EXPECT_EQ(after[1].text, "next\n");
}

TEST_F(GzWriterTest, TooSmallFileStartsOver) {
  WriteFile(Path(), "garbage");
  auto writer = OpenWriter();
  Batch({"fresh\n"}).WriteTo(*writer);
  writer.reset();
  EXPECT_TRUE(PassesGzipTest(Path()));
  EXPECT_EQ(Zcat(Path()), "fresh\n");
}

// Damages made to the end of a log of many members; each repaired file must
// pass gzip -t and keep the text of every member before the damage.
TEST_F(GzWriterTest, VerifyTailRepairsDamagesOfTheTail) {
  {
    auto writer = OpenWriter();
    for (int i = 0; i < 60; ++i) {
      Batch(NoisyRecords(i % 3 == 0 ? 3000 : 300, i * 3000)).WriteTo(*writer);
      writer->Flush();
    }
  }
  const std::string original = ReadFile(Path());
  const std::vector<Member> members = Members(original);
  ASSERT_GT(original.size(), 3u * Logging::GzWriter::TAIL_SIZE);
  enum class Kind { Cut, Flip, Zero, Garbage };
  struct Damage {
    Kind kind;
    std::size_t fromEnd;
  };
  std::vector<Damage> damages;
  for (std::size_t back = 1; back < Logging::GzWriter::TAIL_SIZE; back += 5003) {
    damages.push_back({Kind::Cut, back});
    damages.push_back({Kind::Flip, back});
  }
  for (std::size_t back : {8u, 20u, 500u, 5000u, 40000u}) damages.push_back({Kind::Zero, back});
  for (std::size_t length : {1u, 9u, 300u}) damages.push_back({Kind::Garbage, length});
  for (const Damage& damage : damages) {
    std::string data = original;
    std::size_t intactUpTo = 0;  // bytes before the damage
    switch (damage.kind) {
      case Kind::Cut:
        data.resize(original.size() - damage.fromEnd);
        intactUpTo = data.size();
        break;
      case Kind::Flip:
        intactUpTo = original.size() - damage.fromEnd;
        data[intactUpTo] = static_cast<char>(data[intactUpTo] ^ 0xA5);
        break;
      case Kind::Zero:
        intactUpTo = original.size() - damage.fromEnd;
        std::fill(data.begin() + static_cast<std::ptrdiff_t>(intactUpTo), data.end(), '\0');
        break;
      case Kind::Garbage:
        data += std::string(damage.fromEnd, 'G');
        intactUpTo = original.size();
        break;
    }
    WriteFile(Path(), data);
    host.queued.clear();
    auto writer = OpenWriter();
    WriteQueued(*writer);
    Batch({"after repair\n"}).WriteTo(*writer);
    writer.reset();
    const std::string where = "damage " + std::to_string(static_cast<int>(damage.kind)) + " at " +
                              std::to_string(damage.fromEnd);
    bool passed = false;
    const std::string text = GzipDecompress(Path(), passed);
    ASSERT_TRUE(passed) << where;
    std::string expected;
    for (const Member& member : members) {
      if (member.end <= intactUpTo) expected += member.text;
    }
    EXPECT_EQ(text.compare(0, expected.size(), expected), 0) << where;
    EXPECT_EQ(text.substr(text.size() - 13), "after repair\n") << where;
  }
}

}  // namespace
