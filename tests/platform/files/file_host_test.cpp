/*
 * Runs ReadHostFile on real files in a fresh machine folder. A file that fits the limit must come
 * back whole, a larger one must fail and leave the output empty, and missing entries and folders
 * must fail too.
 */
#include "platform/linux/files/file_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"

namespace {

using Platform::Detail::ReadHostFile;

TEST(HostFileRead, ReadsWholeFilesWithinTheLimit) {
  TestMachine machine;
  struct Case {
    std::size_t size;
    std::size_t limit;
    bool ok;
  };
  // 4096 is the size of one read.
  const std::vector<Case> cases = {{0, 4, true},       {4, 4, true},       {5, 4, false},
                                   {4097, 4097, true}, {4097, 4096, false}, {10000, 10000, true}};
  const std::string path = machine.Folder() + "/data";
  for (const Case& test : cases) {
    std::string content(test.size, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    // Old text in the output shows that the call replaces or clears it: 5 bytes with a limit of 4
    // must leave an empty string, not "stale".
    std::string bytes = "stale";
    EXPECT_EQ(ReadHostFile(path, test.limit, bytes), test.ok) << test.size << " of " << test.limit;
    EXPECT_EQ(bytes, test.ok ? content : std::string()) << test.size << " of " << test.limit;
  }
}

TEST(HostFileRead, RefusesMissingEntriesAndFoldersAndReadsUnsizedFiles) {
  TestMachine machine;
  std::string bytes = "stale";
  EXPECT_FALSE(ReadHostFile(machine.Folder() + "/missing", 100, bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(ReadHostFile(machine.Folder(), 100, bytes));
  // Files of /proc report a size of 0.
  ASSERT_EQ(std::filesystem::file_size("/proc/self/status"), 0u);
  // With a reported size of 0, only reading on until the end finds the text.
  EXPECT_TRUE(ReadHostFile("/proc/self/status", 1 << 20, bytes));
  EXPECT_NE(bytes.find("Name:"), std::string::npos);
}

}  // namespace
