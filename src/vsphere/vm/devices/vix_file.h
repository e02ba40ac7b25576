#pragma once

// One file of an existing virtual machine as its host lays it out (the
// configuration, disks, snapshots, logs, swap): a copy of the host's entry,
// so it outlives the reply it was read from.

#include <cstdint>
#include <string>

namespace VirtualWareRaw {

class VixFile {
 public:
  virtual ~VixFile() = default;
  // The datastore path, "[datastore] folder/file".
  virtual const std::string& GetName() = 0;
  // The host's kind of file: "config", "diskDescriptor", "diskExtent",
  // "log", "nvram", "snapshotData", "swap" and the like.
  virtual const std::string& GetType() = 0;
  // In bytes.
  virtual std::int64_t GetSize() = 0;
};

}  // namespace VirtualWareRaw
