#pragma once

// A storage of a compound file held as values: its class, its streams and
// its sub-storages, each named by its stored name. What a transform carries
// of a database's sub-storages, and how the writer takes a whole file.
// Private to the Windows Installer stand-in.

#include <array>
#include <string>
#include <vector>

#include "platform/linux/trust/compound_file.h"

namespace Platform::MsiInternal {

using ClassId = std::array<unsigned char, 16>;

struct CompoundStream {
  std::u16string name;  // at most 31 UTF-16 units
  std::string bytes;
  bool operator==(const CompoundStream&) const = default;
};

struct CompoundStorage {
  std::u16string name;  // ignored for a file's root
  ClassId clsid{};
  std::vector<CompoundStream> streams;    // by name
  std::vector<CompoundStorage> storages;  // by name
  bool operator==(const CompoundStorage&) const = default;
};

// Reads the storage at entry (0: the root) with everything below it, in
// name order; false when a stream's chain is damaged.
bool ReadCompoundStorage(const Detail::CompoundFile& file, std::size_t entry, CompoundStorage& storage);

}  // namespace Platform::MsiInternal
