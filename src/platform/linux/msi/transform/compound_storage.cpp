/*
 * Copies a storage and all below it from an opened compound file into plain values. It descends
 * through the child lists, and the first unreadable stream ends the whole read with false. The
 * result may then be partly filled and must not be used.
 */
#include "platform/linux/msi/transform/compound_storage.h"

#include <algorithm>

#include "platform/linux/msi/transform/stream_names.h"

namespace Platform::MsiInternal {

bool ReadCompoundStorage(const Detail::CompoundFile& file, std::size_t entry, CompoundStorage& storage) {
  const auto& node = file.Entries()[entry];
  storage = {};
  storage.name = EntryName(node.name);
  storage.clsid = node.clsid;
  // The reader already refuses directories that loop or nest too deep.
  for (std::size_t child : node.children) {
    const auto& childEntry = file.Entries()[child];
    if (childEntry.type == Detail::CompoundFile::kStream) {
      CompoundStream stream{EntryName(childEntry.name), {}};
      if (!file.ReadStream(childEntry, stream.bytes)) return false;
      storage.streams.push_back(std::move(stream));
    } else if (childEntry.type == Detail::CompoundFile::kStorage) {
      CompoundStorage sub;
      if (!ReadCompoundStorage(file, child, sub)) return false;
      storage.storages.push_back(std::move(sub));
    }
  }
  // Sorting makes the defaulted comparison of two storages independent of the order in which their
  // files list the entries.
  std::sort(storage.streams.begin(), storage.streams.end(),
            [](const CompoundStream& a, const CompoundStream& b) { return a.name < b.name; });
  std::sort(storage.storages.begin(), storage.storages.end(),
            [](const CompoundStorage& a, const CompoundStorage& b) { return a.name < b.name; });
  return true;
}

}  // namespace Platform::MsiInternal
