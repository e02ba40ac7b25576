/*
 * Serialises a map of summary properties into an OLE property set stream with a single section.
 * The values are laid out first, because the table that precedes them needs the offset of each
 * one; header, table and values are then joined. Integers are written little-endian, and property
 * offsets count from the start of the section, not of the stream.
 */
#include "platform/linux/msi/transform/summary_stream.h"

#include <vector>

namespace Platform::MsiInternal {

namespace {

constexpr std::uint32_t kCodepageId = 1;
constexpr std::uint32_t kTypeI2 = 2;
constexpr std::uint32_t kTypeI4 = 3;
constexpr std::uint32_t kTypeText = 30;
// FMTID_SummaryInformation, {F29F85E0-4FF9-1068-AB91-08002B27B3D9}.
constexpr unsigned char kSummaryFormat[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                              0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};

void AppendSummaryU32(std::string& out, std::uint32_t value) {
  for (int b = 0; b < 4; ++b) out += static_cast<char>((value >> (8 * b)) & 0xFF);
}

}  // namespace

std::string BuildSummaryStream(const std::map<std::uint32_t, SummaryValue>& properties) {
  std::string values;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> offsets;  // id, offset in the section
  // The section opens with its size and count, 8 bytes, then 8 bytes per property. With two
  // properties the first value is at offset 24.
  const std::size_t tableSize = 8 + properties.size() * 8;
  for (const auto& [id, value] : properties) {
    offsets.emplace_back(id, static_cast<std::uint32_t>(tableSize + values.size()));
    if (const auto* text = std::get_if<std::string>(&value)) {
      AppendSummaryU32(values, kTypeText);
      AppendSummaryU32(values, static_cast<std::uint32_t>(text->size() + 1));
      values += *text;
      values += '\0';
      // Pads to a multiple of four so the next value starts aligned. "abcd" has a stored length of
      // 5 with its terminator and takes 8 bytes.
      values.resize((values.size() + 3) / 4 * 4, '\0');
    } else {
      const auto number = static_cast<std::uint32_t>(std::get<std::int32_t>(value));
      AppendSummaryU32(values, id == kCodepageId ? kTypeI2 : kTypeI4);
      // The codepage is a 16-bit value, so its upper two bytes are zero padding.
      AppendSummaryU32(values, id == kCodepageId ? (number & 0xFFFF) : number);
    }
  }
  std::string stream;
  stream += "\xFE\xFF";  // byte order
  stream += std::string(2, '\0');  // format version 0
  AppendSummaryU32(stream, 0x00020006);  // written on Windows NT 6.2
  stream += std::string(16, '\0');
  AppendSummaryU32(stream, 1);  // one property set
  stream.append(reinterpret_cast<const char*>(kSummaryFormat), sizeof kSummaryFormat);
  // The fields before the section add up to this: 2 + 2 + 4 + 16 + 4 + 16 + 4 = 48.
  AppendSummaryU32(stream, 48);  // where the section starts
  AppendSummaryU32(stream, static_cast<std::uint32_t>(tableSize + values.size()));
  AppendSummaryU32(stream, static_cast<std::uint32_t>(properties.size()));
  for (const auto& [id, offset] : offsets) {
    AppendSummaryU32(stream, id);
    AppendSummaryU32(stream, offset);
  }
  return stream + values;
}

}  // namespace Platform::MsiInternal
