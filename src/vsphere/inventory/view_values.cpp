/*
 * Turns what the server reports about machines and hosts into plain texts and numbers for the
 * records. Names are widened first, and a machine's name is percent-decoded after that; a host's
 * network cards are hashed into an identifier. The remaining functions map a state or keyword to a
 * fixed code, with a fallback for values they do not know.
 */
#include "vsphere/inventory/view_values.h"

#include <cstdio>

#include "core/strings/text_conversion.h"
#include "core/strings/uri.h"
#include "core/system/guid.h"
#include "core/system/md5.h"

namespace VirtualWareRaw::detail {

std::wstring WidenName(std::string_view text) {
  std::wstring wide;
  // A converted text is also turned down when the input holds a NUL or the result is longer than
  // its bytes.
  if (Common::Utf8ToWide(wide, text.data(), static_cast<std::ptrdiff_t>(text.size())) &&
      wide.size() <= text.size() && text.find('\0') == std::string_view::npos) {
    return wide;
  }
  wide.clear();
  // Through unsigned char byte 0xE9 becomes 0x00E9 instead of being sign-extended.
  for (const char byte : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
  return wide;
}

std::wstring DecodeMachineName(std::string_view text) { return Common::UriDecode(WidenName(text)); }

std::string UuidFromNicAddresses(const ns1__ArrayOfPhysicalNic& nics) {
  std::string text;
  // The order counts: the same cards listed differently give another GUID.
  for (const ns1__PhysicalNic* nic : nics.PhysicalNic) {
    if (nic != nullptr) text += nic->mac + " ";
  }
  Common::Md5 md5;
  md5.Update(text.data(), text.size());
  std::uint8_t digest[Common::Md5::kDigestSize];
  md5.Final(digest);
  Common::Guid guid;
  // Low byte first: 01 02 03 04 gives 0x04030201. The fourth byte is shifted as unsigned to keep
  // it out of an int's sign bit.
  guid.Data1 = static_cast<std::uint32_t>(digest[0] | digest[1] << 8 | digest[2] << 16) |
               static_cast<std::uint32_t>(digest[3]) << 24;
  guid.Data2 = static_cast<std::uint16_t>(digest[4] | digest[5] << 8);
  guid.Data3 = static_cast<std::uint16_t>(digest[6] | digest[7] << 8);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = digest[8 + i];
  return guid.ToString();
}

std::int32_t OwnPowerState(ns1__VirtualMachinePowerState state) {
  switch (state) {
    case ns1__VirtualMachinePowerState__poweredOff: return 2;
    case ns1__VirtualMachinePowerState__poweredOn: return 1;
    case ns1__VirtualMachinePowerState__suspended: return 3;
  }
  return 5;
}

std::int32_t OwnVmConnectionState(ns1__VirtualMachineConnectionState state) {
  // The number passes through unchanged, so the result depends on the order of the schema's enum.
  const auto value = static_cast<std::int32_t>(state);
  return value >= 0 && value <= 3 ? value : 4;
}

std::int32_t OwnHostConnectionState(ns1__HostSystemConnectionState state) {
  switch (state) {
    case ns1__HostSystemConnectionState__connected: return 0;
    case ns1__HostSystemConnectionState__notResponding: return 1;
    default: return 2;
  }
}

std::int32_t OwnFaultToleranceType(std::string_view text) {
  if (text == "recordReplay" || text == "1") return 2;
  if (text == "checkpointing" || text == "2") return 1;
  return 0;
}

std::int32_t OwnDiskMode(std::string_view text) {
  if (text == "persistent") return 1;
  if (text == "independent_persistent") return 2;
  if (text == "independent_nonpersistent") return 3;
  return 0;
}

}  // namespace VirtualWareRaw::detail
