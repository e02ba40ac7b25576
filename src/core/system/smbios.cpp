/*
 * Walks the raw SMBIOS table and extracts the machine's UUID from it. GetBiosGuid asks
 * FindStructure for the System Information structure, checks that it is long enough and converts
 * the bytes.
 */
#include "core/system/smbios.h"

namespace SMBIOS {
namespace {

constexpr std::uint8_t kSystemInformationType = 1;
constexpr std::size_t kUuidOffset = 8;
constexpr std::size_t kUuidSize = 16;
constexpr std::size_t kHeaderSize = 4;

// Bytes 00 11 22 33 with a count of 4 give 0x00112233; count may be at most 4.
std::uint32_t BigEndian(const std::uint8_t* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

const std::uint8_t* FindStructure(const std::uint8_t* bytes, std::size_t size, std::uint32_t count,
                                  std::uint8_t type) noexcept {
  std::size_t position = 0;
  for (std::uint32_t visited = 0; count == 0 || visited < count; ++visited) {
    // position never exceeds size, so the subtraction cannot wrap. The check must precede the
    // reads of the type and length bytes.
    if (size - position < kHeaderSize) return nullptr;
    const std::uint8_t* structure = bytes + position;
    const std::size_t formatted = structure[1];
    if (formatted > size - position) return nullptr;
    if (structure[0] == type) return structure;
    // The strings end at the first pair of zero bytes inside the table.
    std::size_t next = position + formatted;
    while (next + 1 < size && (bytes[next] != 0 || bytes[next + 1] != 0)) ++next;
    if (next + 1 >= size) return nullptr;
    // Skips the two zero bytes. A structure of 4 formatted bytes without strings at position 0 has
    // them at 4 and 5, so the next one starts at 6.
    position = next + 2;
  }
  return nullptr;
}

Common::Error GetBiosGuid(const Table& table, Common::Guid& guid) noexcept {
  const std::uint8_t* structure =
      FindStructure(table.bytes.data(), table.bytes.size(), table.count, kSystemInformationType);
  // Structures of SMBIOS before 2.1 are too short to hold a UUID: they count as none.
  if (structure == nullptr || structure[1] < kUuidOffset + kUuidSize) {
    return Common::Error::FromCode(COMMON_ERROR_LOCATION, kNoSystemInformation);
  }
  const std::uint8_t* uuid = structure + kUuidOffset;
  // Reading the first three fields as big-endian numbers is what keeps their printed digits in the
  // order of the stored bytes.
  guid.Data1 = BigEndian(uuid, 4);
  guid.Data2 = static_cast<std::uint16_t>(BigEndian(uuid + 4, 2));
  guid.Data3 = static_cast<std::uint16_t>(BigEndian(uuid + 6, 2));
  for (int i = 0; i < 8; ++i) guid.Data4[i] = uuid[8 + i];
  return {};
}

}  // namespace SMBIOS
