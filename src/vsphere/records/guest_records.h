#pragma once

// What the guest operations answer, as plain records: a page of a folder
// listing, a file transfer's place, and the processes of a listing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/records/guest_file_entry.h"

namespace VirtualWareRaw {

struct GuestFileListing {
  std::vector<GuestFileEntry> files;
  // How many entries the folder holds beyond this page.
  std::int32_t remaining = 0;
};

// Where a file of the guest is to be fetched.
struct GuestFileTransfer {
  std::int64_t size = 0;
  std::string url;
};

struct GuestProcessEntry {
  std::int64_t pid = 0;
  std::string name;
  // Once the process has ended.
  std::optional<std::int32_t> exitCode;
};

}  // namespace VirtualWareRaw
