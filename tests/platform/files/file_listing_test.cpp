/*
 * Tests directory listings through the NT-style calls: opening a folder by its NT path, then
 * querying it again and again until a status ends the listing. The helper Names does that loop and
 * decodes the raw records, so the tests can look at plain names and at the final status. The
 * second test pairs each way an open can fail with its NT status and the Win32 error it maps to.
 */
#include "platform/files/file_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/machine_fixture.h"
#include "platform/files/drive_map.h"
#include "platform/threading/event.h"
#include "platform/files/file_handle.h"
#include "platform/machine/machine_text.h"

namespace {

using namespace Platform;

class FileListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Host("dir/inner"));
    std::ofstream(Host("file")) << "f";
  }
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }

  // Collects names over as many calls as the buffer size requires, and leaves the status that
  // ended the loop in last. The pattern goes with the first call only; the listing has to remember
  // it.
  std::vector<std::wstring> Names(HANDLE listing, std::uint32_t bufferSize, const std::wstring* pattern,
                                  NTSTATUS& last) {
    std::vector<std::wstring> names;
    std::vector<unsigned char> buffer(bufferSize);
    std::uint32_t returned = 0;
    bool first = true;
    while ((last = NtQueryDirectoryFile(listing, buffer.data(), bufferSize, kFileIdBothDirectoryInformation, false,
                                        first ? pattern : nullptr, false, &returned)) == NtStatus::STATUS_SUCCESS) {
      first = false;
      for (std::size_t at = 0;;) {
        // Read by offset: distance to the next record at 0, length of the name in bytes at 60, the
        // name itself from 104.
        const unsigned char* record = buffer.data() + at;
        const std::uint32_t length = record[60] | record[61] << 8;
        std::wstring name;
        // wchar_t has 32 bits on Linux, so each 16-bit unit is put together from its two bytes
        // instead of being copied.
        for (std::uint32_t i = 0; i < length; i += 2) name.push_back(static_cast<wchar_t>(record[104 + i] | record[105 + i] << 8));
        names.push_back(name);
        const std::uint32_t next = record[0] | record[1] << 8 | record[2] << 16;
        if (next == 0) break;
        // The distance counts from the start of this record, not of the buffer; 0 marks the last
        // one.
        at += next;
      }
    }
    return names;
  }

  TestMachine machine_;
};

TEST_F(FileListingTest, ListingsFillTheBufferAndEndWithNoMoreFiles) {
  for (int i = 0; i < 100; ++i) std::ofstream(Host("dir/entry-" + std::to_string(i)));
  HANDLE listing = nullptr;
  ASSERT_EQ(NtOpenDirectoryFile(L"\\??\\" + Win("dir"), &listing), NtStatus::STATUS_SUCCESS);
  NTSTATUS last = 0;
  // A record takes more than 104 bytes, so at most nine fit into 1024 and the listing must carry
  // on over many calls without losing or repeating a name.
  const auto all = Names(listing, 1024, nullptr, last);
  EXPECT_EQ(last, NtStatus::STATUS_NO_MORE_FILES);
  EXPECT_EQ(all.size(), 103u) << "100 entries, inner, . and ..";
  const std::wstring pattern = L"ENTRY-9?";
  // Ten names match, but a buffer of no bytes cannot take even one.
  ASSERT_EQ(NtQueryDirectoryFile(listing, nullptr, 0, kFileIdBothDirectoryInformation, false, &pattern, true, nullptr),
            NtStatus::STATUS_BUFFER_OVERFLOW);
  CloseHandle(listing);

  ASSERT_EQ(NtOpenDirectoryFile(L"\\??\\" + Win("dir"), &listing), NtStatus::STATUS_SUCCESS);
  // Upper case in the pattern finds the lower-case names, and ? needs one character: entry-90 to
  // entry-99 match, entry-9 does not.
  const auto nineties = Names(listing, 8192, &pattern, last);
  EXPECT_EQ(nineties.size(), 10u);
  CloseHandle(listing);

  const std::wstring none = L"zzz*";
  ASSERT_EQ(NtOpenDirectoryFile(L"\\??\\" + Win("dir"), &listing), NtStatus::STATUS_SUCCESS);
  EXPECT_TRUE(Names(listing, 8192, &none, last).empty());
  // A pattern that matches nothing ends differently from a listing that has run out of names.
  EXPECT_EQ(last, NtStatus::STATUS_NO_SUCH_FILE);
  CloseHandle(listing);
}

TEST_F(FileListingTest, OpeningFoldersAndStatusCodes) {
  struct Case {
    std::wstring path;
    NTSTATUS status;
    std::uint32_t dosError;
  };
  const std::vector<Case> cases = {
      {L"\\??\\" + Win("nothing"), NtStatus::STATUS_OBJECT_NAME_NOT_FOUND, Win32::ERROR_FILE_NOT_FOUND},
      {L"\\??\\" + Win("no/thing"), NtStatus::STATUS_OBJECT_PATH_NOT_FOUND, Win32::ERROR_PATH_NOT_FOUND},
      {L"\\??\\" + Win("file"), NtStatus::STATUS_NOT_A_DIRECTORY, Win32::ERROR_DIRECTORY},
      {Win("dir"), NtStatus::STATUS_OBJECT_NAME_INVALID, 123},
  };
  for (const Case& c : cases) {
    HANDLE listing = nullptr;
    EXPECT_EQ(NtOpenDirectoryFile(c.path, &listing), c.status) << Utf16UnitsToUtf8(c.path);
    EXPECT_EQ(listing, nullptr);
    EXPECT_EQ(RtlNtStatusToDosError(c.status), c.dosError);
  }
  // A status without an error of its own gets this general one.
  EXPECT_EQ(RtlNtStatusToDosError(0xC0001234), Win32::ERROR_MR_MID_NOT_FOUND);
}

}  // namespace
