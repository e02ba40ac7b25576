/*
 * Stores firmware files under a test machine's root and checks what GetSystemFirmwareTable makes
 * of them: an 8-byte header, then the table unchanged. Each layout case gets its own TestMachine,
 * so an entry point written for one cannot reach the next. The files must be in place before the
 * size query, whose answer sizes both the short buffer and the full read.
 */
#include "platform/machine/firmware.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/last_error.h"
#include "support/machine_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Fills an entry point with zeros, then puts the anchor, less its terminator, at the start and the
// three version bytes from versionAt on. versionAt + 2 must stay below size. The 2.x case sets
// offsets 6 to 8 to 2, 8, 0, which come back as header bytes 1 to 3.
Bytes EntryPoint(const char* anchor, std::size_t size, std::size_t versionAt, std::uint8_t major,
                 std::uint8_t minor, std::uint8_t revision) {
  Bytes entry(size, 0);
  std::copy(anchor, anchor + std::string(anchor).size(), entry.begin());
  entry[versionAt] = major;
  entry[versionAt + 1] = minor;
  entry[versionAt + 2] = revision;
  return entry;
}

TEST(Firmware, GivesTheMachineTableInTheRawSmbiosLayout) {
  // These 16 bytes are the 16 in each expected header, so the full answer is 8 + 16 = 24 bytes.
  const Bytes table{1, 8, 0, 1, 0, 0, 0, 0, 0, 0, 127, 4, 0xFF, 0xFE, 0, 0};
  struct Case {
    const char* name;
    std::optional<Bytes> entryPoint;
    Bytes expectedHeader;
  };
  const std::vector<Case> cases = {
      {"no entry point", std::nullopt, {0, 0, 0, 0, 16, 0, 0, 0}},
      {"SMBIOS 2.x", EntryPoint("_SM_", 31, 6, 2, 8, 0), {0, 2, 8, 0, 16, 0, 0, 0}},
      {"SMBIOS 3.x", EntryPoint("_SM3_", 24, 7, 3, 4, 1), {0, 3, 4, 1, 16, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    WriteFile(machine.Root() + "/firmware/smbios.bin", table);
    if (c.entryPoint) WriteFile(machine.Root() + "/firmware/smbios_entry_point", *c.entryPoint);

    const std::uint32_t size = Platform::GetSystemFirmwareTable(Platform::kFirmwareProviderRsmb, 0, nullptr, 0);
    ASSERT_EQ(size, Platform::kRawSmbiosHeaderSize + table.size()) << c.name;
    // One byte short, and filled with 0xEE so that a partial write would show.
    Bytes small(size - 1, 0xEE);
    EXPECT_EQ(Platform::GetSystemFirmwareTable(Platform::kFirmwareProviderRsmb, 0, small.data(), size - 1), size);
    EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_INSUFFICIENT_BUFFER) << c.name;
    EXPECT_EQ(small, Bytes(size - 1, 0xEE)) << c.name;

    Bytes raw(size);
    ASSERT_EQ(Platform::GetSystemFirmwareTable(Platform::kFirmwareProviderRsmb, 0, raw.data(), size), size);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 8), c.expectedHeader) << c.name;
    EXPECT_EQ(Bytes(raw.begin() + 8, raw.end()), table) << c.name;
  }
}

TEST(Firmware, RefusesOtherProvidersAndTables) {
  TestMachine machine;
  WriteFile(machine.Root() + "/firmware/smbios.bin", {127, 4, 0, 0, 0, 0});
  struct Case {
    std::uint32_t provider;
    std::uint32_t tableId;
  };
  for (const Case& c : {Case{0x41435049 /* 'ACPI' */, 0}, Case{Platform::kFirmwareProviderRsmb, 1}}) {
    // Cleared on each pass, or the first refusal's error could pass for the second's.
    Platform::SetLastError(0);
    EXPECT_EQ(Platform::GetSystemFirmwareTable(c.provider, c.tableId, nullptr, 0), 0u);
    EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
