/*
 * Reads attributes with many values piece by piece. ReadInRanges drives the loop and takes each
 * piece from a RangeSource; SliceRange cuts such a piece from values held in memory, and
 * ParseRangeOption reads the bounds a server names in its answer. Indexes start at 0 and both
 * bounds are inclusive throughout.
 */
#include "discovery/ldap/ranged_values.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace DedIzeriz::Detail {
namespace {

// Accepts digits only, over the whole text: an empty string, "12x", "-1" or a number beyond 32
// bits is refused.
bool ParseNumber(const std::string& text, std::uint32_t& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ReadInRanges(RangeSource& source, std::vector<std::string>& values) {
  // The list may already hold values, so success is measured by growth and not by size.
  const std::size_t before = values.size();
  std::uint32_t low = 0;
  for (;;) {
    ValueRange range = source.Read(low, low + kRangeSize - 1);
    if (!range.present || range.values.empty()) break;
    values.insert(values.end(), std::make_move_iterator(range.values.begin()),
                  std::make_move_iterator(range.values.end()));
    // A server may send fewer than asked; the next range starts after the
    // one it named. A range that does not move on ends the read.
    if (range.last || range.high < low) break;
    // Continues from what was sent, not from what was asked: if 0 to 999 was asked and the answer
    // ends at 499, the next request is 500 to 1499.
    low = range.high + 1;
  }
  return values.size() > before;
}

ValueRange SliceRange(const std::vector<std::string>& whole, std::uint32_t low, std::uint32_t high) {
  ValueRange range;
  range.present = low < whole.size();
  if (!range.present) return range;
  // Widened before adding 1, since the largest 32-bit high would otherwise wrap to 0. With 2500
  // values, 2000 to 2999 gives an end of 2500, so the slice holds 500 values, is the last one and
  // has a high of 2499.
  const std::size_t end = std::min<std::size_t>(whole.size(), std::size_t{high} + 1);
  range.values.assign(whole.begin() + low, whole.begin() + static_cast<std::ptrdiff_t>(end));
  range.last = end == whole.size();
  range.high = static_cast<std::uint32_t>(end - 1);
  return range;
}

bool ParseRangeOption(const std::string& description, const std::string& name, std::uint32_t& low, std::uint32_t& high,
                      bool& last) {
  static const std::string kOption = ";range=";
  // The length test requires at least one character after ";range=" and keeps the offsets below
  // inside the string.
  if (description.size() <= name.size() + kOption.size() ||
      strncasecmp(description.c_str(), name.c_str(), name.size()) != 0 ||
      strncasecmp(description.c_str() + name.size(), kOption.c_str(), kOption.size()) != 0)
    return false;
  const std::string bounds = description.substr(name.size() + kOption.size());
  const std::size_t dash = bounds.find('-');
  if (dash == std::string::npos || !ParseNumber(bounds.substr(0, dash), low)) return false;
  const std::string upper = bounds.substr(dash + 1);
  // For "member;range=2000-*" low is 2000, last is true and high is just 0, so callers must look
  // at last before high. When the function returns false, low may already have been overwritten.
  last = upper == "*";
  high = 0;
  return last || ParseNumber(upper, high);
}

}  // namespace DedIzeriz::Detail
