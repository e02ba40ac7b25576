#include "logging/scope/log_writer.h"

#include <gtest/gtest.h>

#include "logging/scope/txt_writer.h"
#include "logging/scope/fake_writer_host.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

TEST(TakeRecordsTest, TakesWhatFitsTheLimit) {
  struct Case {
    std::vector<std::uint64_t> sizes;
    std::uint64_t limit;
    bool allowOneOver;
    std::uint64_t taken;
    std::vector<std::uint64_t> left;
  };
  const Case cases[] = {
      {{6, 6, 6}, 10, true, 12, {6}},     // the record that passes the limit goes too
      {{6, 6, 6}, 10, false, 6, {6, 6}},  // reaching the limit stops
      {{4, 6, 1}, 10, false, 4, {6, 1}},  // exactly at the limit counts as reaching it
      {{50, 1}, 10, false, 50, {1}},      // one record is always taken
      {{3, 3}, 100, false, 6, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint64_t> sizes = c.sizes;
    EXPECT_EQ(Logging::TakeRecords(sizes, c.limit, c.allowOneOver), c.taken);
    EXPECT_EQ(sizes, c.left);
  }
}

class LogWriterTest : public ::testing::Test {
 protected:
  std::string Name(int index) { return dir.Path("trace." + std::to_string(index) + ".log"); }
  std::vector<int> Present(int upTo) {
    std::vector<int> present;
    for (int i = 0; i < upTo; ++i) {
      if (PathExists(Name(i))) present.push_back(i);
    }
    return present;
  }

  TempFolder dir;
  FakeWriterHost host;
  Logging::TxtWriter writer{dir.Path() + "/", host};
};

TEST_F(LogWriterTest, NamesCarryPrefixNumberAndExtension) {
  EXPECT_EQ(writer.GetFileName(0, true), dir.Path() + "/trace.0.log");
  EXPECT_EQ(writer.GetFileName(3, false), "trace.3.log");
  host.config.compress = 2;
  EXPECT_EQ(writer.GetFileName(3, false), "trace.3.log.gz");
  EXPECT_EQ(writer.GetFileName(0, false), "trace.0.log");
}

TEST_F(LogWriterTest, CompactingClosesGaps) {
  struct Case {
    std::vector<int> before;
    std::vector<int> after;
  };
  const Case cases[] = {
      {{0, 1, 3, 4}, {0, 1, 2, 3}},
      {{0, 2, 4}, {0, 1, 2}},
      {{3}, {1}},
      {{0, 1, 2}, {0, 1, 2}},
  };
  host.config.maxFiles = 5;
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) std::remove(Name(i).c_str());
    for (int i : c.before) WriteFile(Name(i), "file " + std::to_string(i));
    writer.CompactFileNumbers();
    EXPECT_EQ(Present(5), c.after);
  }
  // Contents move with their names, oldest keeping the highest number.
  EXPECT_EQ(ReadFile(Name(2)), "file 2");
}

TEST_F(LogWriterTest, RotationShiftsAndDropsTheOldest) {
  host.config.maxFiles = 3;
  for (int i = 0; i < 3; ++i) WriteFile(Name(i), "file " + std::to_string(i));
  writer.Rotate();
  EXPECT_EQ(Present(4), (std::vector<int>{1, 2}));
  EXPECT_EQ(ReadFile(Name(1)), "file 0");
  EXPECT_EQ(ReadFile(Name(2)), "file 1");
  EXPECT_EQ(host.rotations, 1);
}

TEST_F(LogWriterTest, RotationWithOneFileDeletesIt) {
  host.config.maxFiles = 1;
  WriteFile(Name(0), "only");
  writer.Rotate();
  EXPECT_TRUE(Present(3).empty());
}

}  // namespace
