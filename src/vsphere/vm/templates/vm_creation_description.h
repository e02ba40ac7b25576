#pragma once

// What a caller gives to describe a machine to create, and where it goes.

#include <cstdint>
#include <string>

#include "vsphere/vocabulary/guest_os_types.h"

namespace VirtualWareRaw {

struct VMPlacement {
  std::string FolderId;
  std::string HostId;
  std::string ResourcePoolId;
  // The datastore's name.
  std::string StorageName;
  std::string DatastoreId;
  // A datastore cluster; empty when none.
  std::string StoragePodId;
};

struct VMCreationDescription {
  std::wstring Name;
  std::wstring Annotation;
  GuestOsType GuestOsId = static_cast<GuestOsType>(0);
  std::uint64_t MemoryMB = 0;
  std::string HardwareVersion;
  bool ChangeBlockTracking = false;
  VMPlacement Placement;
};

}  // namespace VirtualWareRaw
