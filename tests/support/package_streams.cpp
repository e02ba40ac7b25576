/*
 * Maps the streams of an MSI package to the file offsets of their bytes, so that a test can pick
 * one byte to change. PackageStreams walks the tree of storages and records where the content of
 * each non-empty stream lies; Offset turns a place in that content into a file offset;
 * DigestedByteOf joins the two for a stream not marked as a signature.
 */
#include "support/package_streams.h"

#include <cstdio>
#include <stdexcept>

#include "platform/linux/trust/compound_file.h"

namespace TestSupport {

namespace {

using Platform::Detail::CompoundFile;

std::string Printable(const std::string& stored) {
  std::string name;
  for (std::size_t i = 0; i + 1 < stored.size(); i += 2) {
    const unsigned unit = static_cast<unsigned char>(stored[i]) | static_cast<unsigned char>(stored[i + 1]) << 8;
    if (unit == 0) break;
    if (unit >= 0x20 && unit < 0x7F) {
      name += static_cast<char>(unit);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", unit);
      name += escaped;
    }
  }
  return name;
}

}  // namespace

std::uint64_t PackageStream::Offset(std::uint64_t index) const {
  for (const auto& [offset, length] : ranges) {
    // With ranges (1000, 64) and (5000, 64), index 70 passes the first, becomes 6 and gives 5006.
    if (index < length) return offset + index;
    index -= length;
  }
  throw std::out_of_range("past the stream's content");
}

std::vector<PackageStream> PackageStreams(const std::string& package) {
  const Platform::Detail::MemorySource source(package);
  CompoundFile file;
  std::vector<PackageStream> streams;
  if (!file.Open(source)) return streams;
  const auto& entries = file.Entries();
  // Only the entries in the tree: the digest reads no other.
  std::vector<std::size_t> pending{0};
  while (!pending.empty()) {
    const std::size_t parent = pending.back();
    pending.pop_back();
    for (std::size_t index : entries[parent].children) {
      const CompoundFile::Entry& entry = entries[index];
      if (entry.type == CompoundFile::kStorage) pending.push_back(index);
      if (entry.type != CompoundFile::kStream || entry.size == 0) continue;
      PackageStream stream;
      stream.name = Printable(entry.name);
      stream.size = entry.size;
      stream.mini = entry.size < 4096;
      // The names are compared in Printable's escaped form, and only directly below the root: the
      // same name inside a storage is not marked.
      stream.signature =
          parent == 0 && (stream.name == "\\u0005DigitalSignature" || stream.name == "\\u0005MsiDigitalSignatureEx");
      const bool read = file.StreamRanges(entry, [&](std::uint64_t offset, std::size_t size) {
        stream.ranges.emplace_back(offset, size);
        return true;
      });
      // One unreadable stream voids the whole result, so callers never get a partial list.
      if (!read) return {};
      streams.push_back(std::move(stream));
    }
  }
  return streams;
}

std::uint64_t DigestedByteOf(const std::string& package) {
  // Listed streams are never empty, so half the size is a valid index: size 1 gives 0.
  for (const PackageStream& stream : PackageStreams(package))
    if (!stream.signature) return stream.Offset(stream.size / 2);
  throw std::runtime_error("the package has no digested stream");
}

}  // namespace TestSupport
