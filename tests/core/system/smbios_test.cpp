/*
 * Builds SMBIOS tables byte by byte and checks three steps on them: finding a structure, reading
 * the machine's UUID and loading the table from the firmware. The builders make single structures
 * and Join strings them into a table, which a test passes on directly or writes as the machine's
 * firmware file for LoadTable. Fake firmware functions play systems that refuse or overclaim, and
 * a test that installs one puts the previous one back. The last test compares the UUID with what
 * dmidecode prints for the same table.
 */
#include "core/system/smbios.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "platform/machine/firmware.h"
#include "platform/system/last_error.h"
#include "support/machine_fixture.h"
#include "support/peers.h"
#include "support/spawn.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One structure: header (type, length, handle), the rest of the formatted
// area, then the strings and the closing NUL.
Bytes Structure(std::uint8_t type, std::uint16_t handle, const Bytes& formatted,
                const std::vector<std::string>& strings = {}) {
  // The length byte covers the 4 header bytes and the formatted area but not the strings, so
  // formatted may hold at most 251 bytes. The handle is stored low byte first.
  Bytes out{type, static_cast<std::uint8_t>(4 + formatted.size()), static_cast<std::uint8_t>(handle),
            static_cast<std::uint8_t>(handle >> 8)};
  out.insert(out.end(), formatted.begin(), formatted.end());
  for (const std::string& text : strings) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }
  // A structure ends in two NULs. The last string's own NUL is the first of them; without strings
  // both must be added here.
  if (strings.empty()) out.push_back(0);
  out.push_back(0);
  return out;
}

// A System Information structure (SMBIOS 2.4 layout) holding uuid.
Bytes SystemInformation(const Bytes& uuid) {
  // These are 1-based indexes into the strings passed below: 1 is Maker, 4 is SN-1. With the 4
  // header bytes before them, the uuid starts at offset 8.
  Bytes formatted{1, 2, 3, 4};  // manufacturer, product, version, serial
  formatted.insert(formatted.end(), uuid.begin(), uuid.end());
  formatted.insert(formatted.end(), {6, 0, 0});  // wake-up type, SKU, family
  return Structure(1, 0x0100, formatted, {"Maker", "Model", "1.0", "SN-1"});
}

Bytes BiosInformation() {
  return Structure(0, 0x0000, {1, 2, 0x00, 0xE0, 3, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0},
                   {"Vendor", "V1.2.3", "01/02/2024"});
}

// Type 127 marks the end of the table. With nothing but a header and two NULs it takes 6 bytes.
Bytes EndOfTable() { return Structure(127, 0xFEFF, {}); }

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const Bytes kUuid{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                  0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// The 0 is the structure count, which sets no limit, so the walk is bounded by the bytes alone.
SMBIOS::Table TableOf(const Bytes& bytes) { return SMBIOS::Table{bytes, 0}; }

TEST(SmbiosFindStructure, WalksFormattedAreasAndStringSets) {
  const Bytes twoStructures = Join({BiosInformation(), SystemInformation(kUuid)});
  // 18 bytes of header and formatted area plus 26 for the string set put the second structure at
  // offset 44.
  const std::size_t secondOffset = BiosInformation().size();
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t count;
    std::uint8_t type;
    std::ptrdiff_t expectedOffset;  // -1: null
  };
  // The last two tables do start with the type asked for and must still give null: one has 3
  // bytes, less than a header, and the other claims a length of 30 with 6 bytes present.
  const std::vector<Case> cases = {
      {"first structure", twoStructures, 0, 0, 0},
      {"after a string set", twoStructures, 0, 1, static_cast<std::ptrdiff_t>(secondOffset)},
      {"count stops the walk", twoStructures, 1, 1, -1},
      {"count large enough", twoStructures, 2, 1, static_cast<std::ptrdiff_t>(secondOffset)},
      {"missing type", twoStructures, 0, 17, -1},
      {"empty table", {}, 0, 1, -1},
      {"fewer than four bytes", {1, 4, 0}, 0, 1, -1},
      {"formatted area past the end", {1, 30, 0, 0, 0, 0}, 0, 1, -1},
  };
  for (const Case& c : cases) {
    const std::uint8_t* found = SMBIOS::FindStructure(c.bytes.data(), c.bytes.size(), c.count, c.type);
    if (c.expectedOffset < 0) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      // The result points into the caller's buffer, not to a copy, so it lasts only as long as
      // those bytes.
      EXPECT_EQ(found, c.bytes.data() + c.expectedOffset) << c.name;
    }
  }
}

TEST(SmbiosFindStructure, UnterminatedStringsEndTheWalk) {
  // The string has its own NUL, but the second one that closes the set is absent, so the walk runs
  // out of bytes.
  const Bytes bytes{0, 4, 0, 0, 'a', 'b', 0};
  EXPECT_EQ(SMBIOS::FindStructure(bytes.data(), bytes.size(), 0, 1), nullptr);
}

TEST(SmbiosGetBiosGuid, ReadsTheUuidOfTheFirstSystemInformation) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t expectedCode;
    std::string expectedText;
  };
  // The reverse of kUuid, so the text shows which of two structures was read.
  const Bytes otherUuid{0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88,
                        0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x00};
  // The type 1 in the last case has length 4 + 4 = 8 and ends just where the UUID would begin, so
  // it counts as no System Information.
  const std::vector<Case> cases = {
      {"type 1 after type 0", Join({BiosInformation(), SystemInformation(kUuid), EndOfTable()}), 0,
       "00112233-4455-6677-8899-AABBCCDDEEFF"},
      {"the first of two", Join({SystemInformation(otherUuid), SystemInformation(kUuid)}), 0,
       "FFEEDDCC-BBAA-9988-7766-554433221100"},
      {"no type 1", Join({BiosInformation(), EndOfTable()}), SMBIOS::kNoSystemInformation, ""},
      {"empty table", {}, SMBIOS::kNoSystemInformation, ""},
      {"type 1 too short for a uuid", Structure(1, 1, {1, 2, 3, 4}, {"a"}), SMBIOS::kNoSystemInformation, ""},
  };
  for (const Case& c : cases) {
    Common::Guid guid;
    const Common::Error error = SMBIOS::GetBiosGuid(TableOf(c.bytes), guid);
    EXPECT_EQ(error.GetCode(), c.expectedCode) << c.name;
    if (c.expectedCode == 0) {
      EXPECT_EQ(guid.ToString(), c.expectedText) << c.name;
    }
  }
}

// Writes the table as the machine's firmware table.
void WriteMachineTable(const TestMachine& machine, const Bytes& table) {
  std::filesystem::create_directories(machine.Root() + "/firmware");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the caller loads it.
  std::ofstream(machine.Root() + "/firmware/smbios.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
}

TEST(SmbiosLoadTable, ReadsTheMachineTable) {
  TestMachine machine;
  const Bytes table = Join({BiosInformation(), SystemInformation(kUuid), EndOfTable()});
  WriteMachineTable(machine, table);
  // Starts with old bytes and a count of 7 to show that LoadTable replaces both instead of adding
  // to them.
  SMBIOS::Table loaded{{1, 2, 3}, 7};
  ASSERT_FALSE(SMBIOS::LoadTable(loaded).IsSet());
  EXPECT_EQ(loaded.bytes, table);
  EXPECT_EQ(loaded.count, 0u);
  Common::Guid guid;
  ASSERT_FALSE(SMBIOS::GetBiosGuid(loaded, guid).IsSet());
  EXPECT_EQ(guid.ToString(), "00112233-4455-6677-8899-AABBCCDDEEFF");
}

// Plays a system that refuses the table.
std::uint32_t RefusingFirmware(std::uint32_t, std::uint32_t, void*, std::uint32_t) {
  // The 0 returned signals the failure and the last error gives the reason, which the test below
  // expects to find in the reported error.
  Platform::SetLastError(Platform::Win32::ERROR_ACCESS_DENIED);
  return 0;
}

// Plays a system whose header claims more bytes than it delivers.
std::uint32_t OverclaimingFirmware(std::uint32_t, std::uint32_t, void* buffer, std::uint32_t size) {
  // A call without a large enough buffer only learns the size, 10, so a caller can ask first and
  // fetch afterwards.
  if (buffer != nullptr && size >= 10) {
    // Eight header bytes, then two of table data. Bytes 4 to 7 hold the length, low byte first:
    // 0xFFFF, or 65535, where only 10 - 8 = 2 bytes follow.
    const std::uint8_t data[10] = {0, 2, 4, 0, 0xFF, 0xFF, 0, 0, 0xAB, 0xCD};
    std::copy(data, data + 10, static_cast<std::uint8_t*>(buffer));
  }
  return 10;
}

TEST(SmbiosLoadTable, ReportsMissingAndRefusedFirmwareTables) {
  struct Case {
    const char* name;
    SMBIOS::FirmwareTableFunction function;
    std::uint32_t expectedCode;
  };
  const std::vector<Case> cases = {
      {"function missing", nullptr, SMBIOS::kFirmwareTableFunctionMissing},
      {"table refused", &RefusingFirmware, SMBIOS::kFirmwareTableRefused},
  };
  for (const Case& c : cases) {
    const SMBIOS::FirmwareTableFunction previous = SMBIOS::SetFirmwareTableFunctionForTesting(c.function);
    SMBIOS::Table table;
    const Common::Error error = SMBIOS::LoadTable(table);
    SMBIOS::SetFirmwareTableFunctionForTesting(previous);
    EXPECT_EQ(error.GetCode(), c.expectedCode) << c.name;
    if (c.expectedCode == SMBIOS::kFirmwareTableRefused) {
      const Common::ErrorNode* node = error.GetNode();
      EXPECT_EQ(node->type->GetNumberParam(node, "LastError"), Platform::Win32::ERROR_ACCESS_DENIED);
      EXPECT_EQ(error.GetCause().GetCode(), Common::kSystemErrorCode) << c.name;
    }
  }
}

TEST(SmbiosLoadTable, TrustsTheHeaderLengthOnlyAsFarAsTheData) {
  const SMBIOS::FirmwareTableFunction previous = SMBIOS::SetFirmwareTableFunctionForTesting(&OverclaimingFirmware);
  SMBIOS::Table table;
  const Common::Error error = SMBIOS::LoadTable(table);
  SMBIOS::SetFirmwareTableFunctionForTesting(previous);
  ASSERT_FALSE(error.IsSet());
  EXPECT_EQ(table.bytes, (Bytes{0xAB, 0xCD}));
}

// dmidecode's --dump-bin form: the entry point padded to 32 bytes, whose table
// address is 32, then the table.
Bytes DumpFile(const Bytes& table, std::uint16_t structureCount, bool version3) {
  Bytes entry(32, 0);
  // Sets one byte so that the range adds up to 0 modulo 256: a sum of 0xF0 gives 0x10. That byte
  // must still be 0 while the sum is taken.
  auto checksum = [&](std::size_t from, std::size_t length, std::size_t at) {
    std::uint8_t sum = 0;
    for (std::size_t i = from; i < from + length; ++i) sum = static_cast<std::uint8_t>(sum + entry[i]);
    entry[at] = static_cast<std::uint8_t>(-sum);
  };
  // Both forms below write only 16 bits of the length, so the table must stay under 64 KiB.
  const auto length = static_cast<std::uint16_t>(table.size());
  // The version 3 entry point carries no structure count, so structureCount matters only in the
  // other branch, where its low byte alone is stored.
  if (version3) {
    std::copy_n("_SM3_", 5, entry.begin());
    entry[6] = 0x18;
    entry[7] = 3;
    entry[10] = 1;
    entry[12] = static_cast<std::uint8_t>(length);
    entry[13] = static_cast<std::uint8_t>(length >> 8);
    entry[16] = 32;
    checksum(0, 0x18, 5);
  } else {
    std::copy_n("_SM_", 4, entry.begin());
    entry[5] = 0x1F;
    entry[6] = 2;
    entry[7] = 4;
    entry[8] = 0x40;
    std::copy_n("_DMI_", 5, entry.begin() + 0x10);
    entry[0x16] = static_cast<std::uint8_t>(length);
    entry[0x17] = static_cast<std::uint8_t>(length >> 8);
    entry[0x18] = 32;
    entry[0x1C] = static_cast<std::uint8_t>(structureCount);
    entry[0x1E] = 0x24;
    // The inner checksum must come first: the outer one covers all 31 bytes, including the byte
    // set here.
    checksum(0x10, 15, 0x15);
    checksum(0, 0x1F, 4);
  }
  return Join({entry, table});
}

std::string RunDmidecode(const std::string& dumpPath) {
  const std::vector<std::string> command = {TestSupport::FindProgram("dmidecode"), "--from-dump", dumpPath, "-s",
                                            "system-uuid"};
  const TestSupport::ProgramResult result = TestSupport::RunProgram(command);
  EXPECT_TRUE(result.Succeeded()) << result.Describe(command);
  std::string out = result.output;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // Newer dmidecode prints lower-case hexadecimal.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// From SMBIOS 2.6 on, dmidecode shows the first three fields little-endian;
// our reading keeps table order, so both agree only before 2.6.
std::string SwapFirstFields(const std::string& text) {
  // Walks back from the end of the field two digits, or one byte, at a time: 4C4C4544 becomes
  // 44454C4C.
  auto reversed = [&](std::size_t from, std::size_t length) {
    std::string out;
    for (std::size_t i = from + length; i > from; i -= 2) out += text.substr(i - 2, 2);
    return out;
  };
  // Position 18 is the third hyphen, so the last eight bytes keep their order.
  return reversed(0, 8) + "-" + reversed(9, 4) + "-" + reversed(14, 4) + text.substr(18);
}

TEST(SmbiosDmidecodeOracle, BiosUuidMatchesDmidecode) {
  ORVA_REQUIRE_PEER(TestSupport::RequirePrograms({"dmidecode"}));
  TestMachine machine;
  const Bytes uuid{0x4C, 0x4C, 0x45, 0x44, 0x00, 0x38, 0x31, 0x10,
                   0x80, 0x4E, 0xB2, 0xC0, 0x4F, 0x37, 0x48, 0x32};
  const Bytes table = Join({BiosInformation(), SystemInformation(uuid), EndOfTable()});
  struct Case {
    const char* name;
    bool version3;
  };
  for (const Case& c : {Case{"SMBIOS 2.4", false}, Case{"SMBIOS 3.0", true}}) {
    const std::string dumpPath = machine.Folder() + "/dump.bin";
    // The 3 is the number of structures joined into the table above.
    const Bytes dump = DumpFile(table, 3, c.version3);
    std::ofstream(dumpPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(dump.data()), static_cast<std::streamsize>(dump.size()));
    WriteMachineTable(machine, table);

    SMBIOS::Table loaded;
    ASSERT_FALSE(SMBIOS::LoadTable(loaded).IsSet()) << c.name;
    Common::Guid guid;
    ASSERT_FALSE(SMBIOS::GetBiosGuid(loaded, guid).IsSet()) << c.name;
    const std::string expected = RunDmidecode(dumpPath);
    // A UUID is 32 digits and 4 hyphens; another length means dmidecode printed something else,
    // which the message then shows.
    ASSERT_EQ(expected.size(), 36u) << c.name << ": dmidecode said '" << expected << "'";
    EXPECT_EQ(c.version3 ? SwapFirstFields(guid.ToString()) : guid.ToString(), expected) << c.name;
  }
}

}  // namespace
