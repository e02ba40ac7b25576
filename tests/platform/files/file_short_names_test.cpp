/*
 * Gives files short names through an open handle and reads them back from the folder's listing, so
 * what counts is what a directory query reports and not just the result of the setter. Every test
 * starts with a folder of three files on a machine of its own. One helper opens an entry, sets the
 * name and hands back the error, another asks the listing for that one entry. The tests cover
 * which names are well formed, clashes between entries of the folder, and the access the handle
 * needs.
 */
#include "platform/files/file_short_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_listing.h"
#include "platform/machine/machine_text.h"

namespace {

using namespace Platform;

class ShortNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(Host("dir").c_str(), 0755);
    for (const char* name : {"Long File Name.txt", "other.txt", "third.txt"}) std::ofstream(Host("dir/") + name) << "x";
  }
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }

  // Sets the short name through a handle with the access given.
  std::uint32_t Set(const std::string& name, const wchar_t* shortName,
                    std::uint32_t access = Win32::GENERIC_WRITE | Win32::DELETE) {
    // Backup semantics let CreateFileW open a folder as well: an empty entry name gives the path
    // of "dir" itself.
    HANDLE file = CreateFileW(Win("dir/" + name).c_str(), access, Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE,
                              Win32::OPEN_EXISTING, Win32::FILE_FLAG_BACKUP_SEMANTICS);
    EXPECT_NE(file, nullptr);
    // The error is read before CloseHandle, which may set one of its own. Zero stands for success.
    const std::uint32_t error = SetFileShortNameW(file, shortName) ? 0 : GetLastError();
    CloseHandle(file);
    return error;
  }

  // The short name that the folder's listing gives the entry.
  std::wstring Listed(const std::string& name) {
    HANDLE listing = nullptr;
    EXPECT_EQ(NtOpenDirectoryFile(L"\\??\\" + Win("dir"), &listing), NtStatus::STATUS_SUCCESS);
    std::vector<unsigned char> buffer(4096);
    std::uint32_t returned = 0;
    const std::wstring pattern = Utf8ToUtf16Units(name);
    std::wstring shortName;
    // Asks for a single entry that matches the pattern, from the start of the listing. If the
    // query fails the result stays empty, just as for an entry without a short name.
    if (NtQueryDirectoryFile(listing, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                             kFileBothDirectoryInformation, true, &pattern, true, &returned) == 0) {
      // Byte 68 of the record holds the short name's length in bytes and the name starts at byte
      // 70, two bytes a character with the low one first. "A" is length 2 and the bytes 41 00, so
      // the loop runs once. The units are joined by hand because wchar_t is wider than two bytes
      // on the host.
      for (unsigned i = 0; i < buffer[68] / 2u; ++i) {
        shortName.push_back(static_cast<wchar_t>(buffer[70 + 2 * i] | buffer[71 + 2 * i] << 8));
      }
    }
    CloseHandle(listing);
    return shortName;
  }

  TestMachine machine_;
};

TEST_F(ShortNamesTest, ValidNamesAreListedAndInvalidOnesRefused) {
  struct Case {
    const wchar_t* shortName;
    std::uint32_t error;
  };
  // The limit is eight characters, one dot and three more: "12345678.123" just fits, while nine
  // before the dot or four after it are refused. A space may stand inside a part, as in "A B.C",
  // but not right before the dot.
  const std::vector<Case> cases = {
      {L"LONGFI~1.TXT", 0},
      {L"A", 0},
      {L"12345678.123", 0},
      {L"A B.C", 0},
      {L"123456789", Win32::ERROR_INVALID_PARAMETER},
      {L"A.1234", Win32::ERROR_INVALID_PARAMETER},
      {L"A.B.C", Win32::ERROR_INVALID_PARAMETER},
      {L".A", Win32::ERROR_INVALID_PARAMETER},
      {L"A.", Win32::ERROR_INVALID_PARAMETER},
      {L"AB .C", Win32::ERROR_INVALID_PARAMETER},
      {L"A*", Win32::ERROR_INVALID_PARAMETER},
      {L"A+B", Win32::ERROR_INVALID_PARAMETER},
      {L"A\\B", Win32::ERROR_INVALID_PARAMETER},
      {L"\u00C9T\u00C9", Win32::ERROR_INVALID_PARAMETER},
      {L"A\tB", Win32::ERROR_INVALID_PARAMETER},
  };
  // All cases work on the same file, so this carries the last accepted name from one to the next.
  // After the fourth case it is "A B.C" and stays so through the refusals.
  std::wstring kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.shortName[0]) << " " << std::wstring(c.shortName).size());
    EXPECT_EQ(Set("Long File Name.txt", c.shortName), c.error);
    if (c.error == 0) kept = c.shortName;
    EXPECT_EQ(Listed("Long File Name.txt"), kept);  // a refused name leaves the last one
  }
  EXPECT_EQ(Listed("other.txt"), L"");  // entries without one list none
  // An empty name is valid and takes the short name away.
  EXPECT_EQ(Set("Long File Name.txt", L""), 0u);
  EXPECT_EQ(Listed("Long File Name.txt"), L"");
}

TEST_F(ShortNamesTest, NamesAreUniqueInTheFolder) {
  // The clashes below need this name in place first.
  ASSERT_EQ(Set("other.txt", L"OTHER~1.TXT"), 0u);
  struct Case {
    const char* what;
    std::string entry;
    const wchar_t* shortName;
    std::uint32_t error;
  };
  // Names are compared without regard to case, against both the long and the short names of the
  // other entries. An entry's own names do not count as a clash. The last case opens the folder
  // itself.
  const std::vector<Case> cases = {
      {"another entry's long name, other case", "third.txt", L"OTHER.TXT", Win32::ERROR_ALREADY_EXISTS},
      {"another entry's short name, other case", "third.txt", L"other~1.txt", Win32::ERROR_ALREADY_EXISTS},
      {"its own long name", "third.txt", L"THIRD.TXT", 0},
      {"its own short name again", "other.txt", L"OTHER~1.TXT", 0},
      {"a free name in a folder", "", L"DIR~1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Set(c.entry, c.shortName), c.error);
  }
  EXPECT_EQ(Listed("third.txt"), L"THIRD.TXT");
}

TEST_F(ShortNamesTest, TheHandleMustAllowWritingOrDeleting) {
  // Reading alone is refused; the right to delete is enough without the right to write.
  EXPECT_EQ(Set("other.txt", L"OTHER~1", Win32::GENERIC_READ), Win32::ERROR_ACCESS_DENIED);
  EXPECT_EQ(Set("other.txt", L"OTHER~1", Win32::DELETE), 0u);
  EXPECT_EQ(Listed("other.txt"), L"OTHER~1");
}

}  // namespace
