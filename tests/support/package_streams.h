#pragma once

// Where the contents of an MSI package's streams lie in its file, found
// through the trust layer's compound-file reader: tests change bytes the
// signature covers (or does not) by their place in a stream, not by offsets
// that hold only for one build of a package.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct PackageStream {
  std::string name;      // the stored name, non-ASCII characters as \uXXXX
  std::uint32_t size = 0;
  bool mini = false;       // held in the mini stream
  bool signature = false;  // one of the root's signature streams, which the digest skips
  std::vector<std::pair<std::uint64_t, std::size_t>> ranges;  // (file offset, size), in content order

  // The file offset of content byte index (below size).
  std::uint64_t Offset(std::uint64_t index) const;
  // The file offset just past the content's last byte.
  std::uint64_t End() const { return ranges.back().first + ranges.back().second; }
};

// Every stream of the package with content; empty when it is not a
// well-formed compound file.
std::vector<PackageStream> PackageStreams(const std::string& package);

// The file offset of a byte inside some stream's content the digest covers,
// for tests that need one tampered byte; throws when the package has none.
std::uint64_t DigestedByteOf(const std::string& package);

}  // namespace TestSupport
