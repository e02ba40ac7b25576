/*
 * Hashes a text with MD5 and lays the 16 digest bytes out as a GUID. The other two functions only
 * compose the text and pass it to MakeUuidFromText, so any change in how they compose it changes
 * the resulting UUIDs.
 */
#include "vsphere/conversion/name_uuids.h"

#include <cstdint>

#include "core/system/guid.h"
#include "core/system/md5.h"
#include "soapStub.h"

namespace VirtualWareRaw {

std::string MakeUuidFromText(std::string_view text) {
  Common::Md5 md5;
  md5.Update(text.data(), text.size());
  std::uint8_t digest[Common::Md5::kDigestSize];
  md5.Final(digest);

  Common::Guid guid;
  // Bytes 01 02 03 04 give 0x04030201. Shifting instead of copying memory keeps the result
  // independent of the host's byte order.
  guid.Data1 = static_cast<std::uint32_t>(digest[0]) | static_cast<std::uint32_t>(digest[1]) << 8 |
               static_cast<std::uint32_t>(digest[2]) << 16 | static_cast<std::uint32_t>(digest[3]) << 24;
  guid.Data2 = static_cast<std::uint16_t>(digest[4] | digest[5] << 8);
  guid.Data3 = static_cast<std::uint16_t>(digest[6] | digest[7] << 8);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = digest[8 + i];
  return guid.ToString();
}

std::string MakeUuidFromStrings(const ns1__ArrayOfPhysicalNic& nics) {
  std::string macs;
  for (const ns1__PhysicalNic* nic : nics.PhysicalNic) {
    if (nic == nullptr) continue;
    macs.append(nic->mac).append(" ");
  }
  return MakeUuidFromText(macs);
}

std::string MakeUuidFromName(std::string_view suffix, std::string_view first, std::string_view second) {
  // "-a" with "host" and "other" hashes "host-a"; with an empty first text, "other-a".
  std::string text(first.empty() ? second : first);
  text.append(suffix);
  return MakeUuidFromText(text);
}

}  // namespace VirtualWareRaw
