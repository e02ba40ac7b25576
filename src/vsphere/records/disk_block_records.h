#pragma once

// Plain copies of what the disk manager answers about one disk file of a
// snapshot: the lease it grants, and the block map of a region of the file.
// The session's objects do not outlive its next use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VirtualWareRaw {

struct DiskLeaseGrant {
  std::string leaseId;
  // When the reply gives one.
  std::optional<std::int32_t> timeoutSeconds;
};

struct HostDiskBlockInfoExtent {
  std::int64_t logicalStart = 0;
  std::int64_t physicalStart = 0;
  std::int64_t length = 0;
  bool readOnly = false;
  bool lazyZero = false;
};

struct HostDiskBlockInfoMapping {
  std::string element;  // names the storage device of the entry
  std::vector<HostDiskBlockInfoExtent> extent;
};

struct HostDiskBlockInfo {
  std::int64_t size = 0;
  std::int64_t granularity = 0;
  std::int32_t minBlockSize = 0;
  std::int64_t provisionBlockSize = 0;
  // The region this reply describes: the next one starts at mapStart + mapLength.
  std::int64_t mapStart = 0;
  std::int64_t mapLength = 0;
  std::vector<HostDiskBlockInfoMapping> map;
};

}  // namespace VirtualWareRaw
