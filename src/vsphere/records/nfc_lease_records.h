#pragma once

// What an HTTP NFC lease of a machine import tells, as plain values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/records/managed_object_reference.h"

namespace VirtualWareRaw {

// The fault of a lease that failed: its message (empty when it has none)
// and the generated type id of its fault object (0 without one).
struct NfcLeaseFault {
  std::wstring message;
  std::uint32_t typeId = 0;
};

// The lease's "state" and "error".
struct NfcLeaseStatus {
  bool initializing = false;
  std::optional<NfcLeaseFault> fault;
};

struct LeaseDeviceUrl {
  std::string key;
  std::string importKey;
  std::string url;
};

// The lease's "info": what it is for and where each device goes; a missing
// device entry is an empty one.
struct NfcLeaseInfo {
  std::optional<ManagedObjectReference> entity;
  std::vector<LeaseDeviceUrl> deviceUrls;
};

}  // namespace VirtualWareRaw
