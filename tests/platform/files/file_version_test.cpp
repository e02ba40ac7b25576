/*
 * Reads the four-part file version out of the resources of PE images built for the test. The first
 * tests hand the reader bytes in memory, whole, cut short or with one byte damaged, and look at
 * the error and the numbers. The later ones go through MsiGetFileVersion, which finds a file on
 * the simulated machine and writes the version as text into the caller's buffer.
 */
#include "platform/files/file_version.h"

#include <gtest/gtest.h>

#include <string>

#include "support/machine_fixture.h"
#include "support/pe_version_image.h"

namespace {

using Platform::FileVersionNumbers;
using Platform::ReadPeFileVersion;

TEST(PeFileVersion, ReadsTheFixedFileVersion) {
  const auto image = TestSupport::MakePeVersionImage(5, 0, 17763, 1);
  FileVersionNumbers v;
  ASSERT_EQ(0u, ReadPeFileVersion(image.data(), image.size(), v));
  EXPECT_EQ(5, v.major);
  EXPECT_EQ(0, v.minor);
  EXPECT_EQ(17763, v.build);
  EXPECT_EQ(1, v.revision);
}

TEST(PeFileVersion, EveryTruncationIsAnErrorNotACrash) {
  const auto image = TestSupport::MakePeVersionImage(3, 1, 4000, 2435);
  // The buffer stays whole and just the size passed shrinks, so the reader has to go by the size.
  // 0x2B3 bytes still fail and 0x2B4 succeed, though the padding is cut off.
  for (std::size_t size = 0; size < image.size(); ++size) {
    FileVersionNumbers v;
    const std::uint32_t result = ReadPeFileVersion(image.data(), size, v);
    // The image is padded: the version block ends at 0x2B4.
    if (size >= 0x2B4) EXPECT_EQ(0u, result) << size;
    else EXPECT_NE(0u, result) << size;
  }
}

// Each case changes one byte of an otherwise good image. The resources start at 0x200: byte 16 is
// the type of the first entry after the directory header, byte 22 part of that entry's offset. The
// version block lies 0x58 further on, with its key after three 16-bit fields, at 6, and the
// signature of the fixed part at 40.
TEST(PeFileVersion, DamagedPartsGiveTheirErrors) {
  struct Case {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
    std::uint32_t expected;
  } cases[] = {
      {"not MZ", 0, 'X', Platform::Win32::ERROR_FILE_INVALID},
      {"not PE", 0x40, 'X', Platform::Win32::ERROR_FILE_INVALID},
      {"no version type", 0x200 + 16, 3, Platform::Win32::ERROR_FILE_INVALID},
      {"wrong key", 0x200 + 0x58 + 6, 'X', Platform::Win32::ERROR_INVALID_DATA},
      {"wrong signature", 0x200 + 0x58 + 40, 0, Platform::Win32::ERROR_INVALID_DATA},
      {"directory offset far outside", 0x200 + 22, 0x7F, Platform::Win32::ERROR_FILE_INVALID},
  };
  for (const Case& c : cases) {
    auto image = TestSupport::MakePeVersionImage(1, 2, 3, 4);
    image[c.offset] = c.value;
    FileVersionNumbers v;
    EXPECT_EQ(c.expected, ReadPeFileVersion(image.data(), image.size(), v)) << c.name;
  }
}

TEST(MsiGetFileVersion, TextOfAFileOnTheMachine) {
  TestMachine machine;
  TestSupport::WritePeVersionFile(L"C:\\Windows\\System32\\msi.dll", 4, 5, 6001, 22159);
  wchar_t text[32];
  std::uint32_t size = 32;
  // The size goes in as the room in characters and comes back as the text's length without the
  // NUL. The path's letter case does not matter.
  ASSERT_EQ(0u, Platform::MsiGetFileVersion(L"c:\\windows\\system32\\MSI.DLL", text, &size));
  EXPECT_EQ(std::wstring(L"4.5.6001.22159"), text);
  EXPECT_EQ(14u, size);

  // Fourteen characters hold the text but not its NUL, so the call fails and still reports 14.
  size = 14;
  EXPECT_EQ(Platform::Win32::ERROR_MORE_DATA, Platform::MsiGetFileVersion(L"C:\\Windows\\System32\\msi.dll", text, &size));
  EXPECT_EQ(14u, size);
  size = 32;
  EXPECT_EQ(Platform::Win32::ERROR_FILE_NOT_FOUND, Platform::MsiGetFileVersion(L"C:\\Windows\\nothing.dll", text, &size));
}


TEST(MsiGetFileVersion, AFreshMachineHasTheWindowsInstallerItsSystemShipped) {
  struct Case {
    const char* profile;
    const wchar_t* version;
  };
  // The version follows the machine's profile. No file is written here, so the text comes from
  // what the profile sets up.
  for (const Case& c : {Case{"default", L"5.0.20348.1"}, Case{"win60-server", L"4.0.6002.1"},
                        Case{"win51-workstation", L"3.1.2600.1"}}) {
    SCOPED_TRACE(c.profile);
    TestMachine machine(c.profile);
    wchar_t text[32];
    std::uint32_t size = 32;
    ASSERT_EQ(0u, Platform::MsiGetFileVersion(L"C:\\Windows\\System32\\msi.dll", text, &size));
    EXPECT_EQ(std::wstring(c.version), text);
  }
}

}  // namespace
