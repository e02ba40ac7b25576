#pragma once

// Property values of the views taken as the schema type they must have:
// by their exact SOAP type, else by a checked cast; null when absent or of
// another type. And the conversions of those values into the records' own
// values.

#include <cstdint>
#include <string>
#include <string_view>

#include "soapH.h"

namespace VirtualWareRaw::detail {

template <class T>
const T* ValueAs(const xsd__anyType* value) {
  if (value == nullptr) return nullptr;
  if (value->soap_type() == T().soap_type()) return static_cast<const T*>(value);
  return dynamic_cast<const T*>(value);
}

// UTF-8, or each byte widened when the text is not UTF-8.
std::wstring WidenName(std::string_view text);
// WidenName, then percent escapes decoded (throws Common::UriDecode's error).
std::wstring DecodeMachineName(std::string_view text);
// The GUID text of the MD5 of every NIC's MAC address followed by a blank.
std::string UuidFromNicAddresses(const ns1__ArrayOfPhysicalNic& nics);

// poweredOff 2, poweredOn 1, suspended 3, else 5.
std::int32_t OwnPowerState(ns1__VirtualMachinePowerState state);
// connected 0 ... inaccessible 3, else 4.
std::int32_t OwnVmConnectionState(ns1__VirtualMachineConnectionState state);
// connected 0, notResponding 1, else 2.
std::int32_t OwnHostConnectionState(ns1__HostSystemConnectionState state);
// "recordReplay" (or its index 1) 2, "checkpointing" (2) 1, else 0.
std::int32_t OwnFaultToleranceType(std::string_view text);
// "persistent" 1, "independent_persistent" 2, "independent_nonpersistent" 3, else 0.
std::int32_t OwnDiskMode(std::string_view text);

}  // namespace VirtualWareRaw::detail
