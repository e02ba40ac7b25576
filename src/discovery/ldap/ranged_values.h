#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Multi-valued attributes read range after range. Active Directory hands out
// at most a server-set number of values per request and names the range it
// sent ("member;range=0-999", the last one "member;range=2000-*"); servers
// without ranged retrieval send the attribute whole, which is then served
// in the same ranges from memory.
namespace DedIzeriz::Detail {

inline constexpr std::uint32_t kRangeSize = 1000;

struct ValueRange {
  bool present = false;    // the server sent this range of the attribute
  bool last = false;       // nothing follows it
  std::uint32_t high = 0;  // the last index it covers, when not last
  std::vector<std::string> values;
};

class RangeSource {
 public:
  virtual ~RangeSource() = default;
  // Values low..high (inclusive) as the server answers for them.
  virtual ValueRange Read(std::uint32_t low, std::uint32_t high) = 0;
};

// Appends every value in order. A missing range ends the read, and so do an
// empty one and the last one; true when any value was read.
bool ReadInRanges(RangeSource& source, std::vector<std::string>& values);

// A range of an attribute held whole.
ValueRange SliceRange(const std::vector<std::string>& whole, std::uint32_t low, std::uint32_t high);

// The range a returned attribute description names for the attribute
// ("name;range=low-high", "name;range=low-*"); false for another attribute
// or no range option.
bool ParseRangeOption(const std::string& description, const std::string& name, std::uint32_t& low, std::uint32_t& high,
                      bool& last);

}  // namespace DedIzeriz::Detail
